# Link-time optimisation for the optimised builds: the file layer's small steps (a part
# closed and the next one opened, a write handed on) are inlined into the generator's
# page loop across the libraries, which runs between some 60,000 file calls at 10,000
# pages, where every call and every cold line of code after a system call counts. Off in
# the sanitizer and fuzzing builds, and wherever the compiler cannot do it.
option(KELVA_LTO "Optimise the release builds across the libraries at link time" ON)

if(KELVA_LTO AND NOT KELVA_SANITIZE AND NOT KELVA_FUZZ)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT kelva_ipo_supported OUTPUT kelva_ipo_output LANGUAGES CXX)
  if(kelva_ipo_supported)
    foreach(config IN ITEMS RELEASE RELWITHDEBINFO MINSIZEREL)
      set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_${config} ON)
    endforeach()
  else()
    message(STATUS "Link-time optimisation is not supported here: ${kelva_ipo_output}")
  endif()
endif()
