# The C++ runtime (libstdc++ and libgcc) linked into the programs. Loading the shared
# libstdc++ and binding its symbols is most of a short run's work: a page save of 264
# lines runs 1.8 M instructions dynamically linked and 0.24 M with the runtime linked in
# (a minimal C save: 0.18 M), 1.21x against 1.02x the C save's time; binding every symbol
# at start for the hardening (-z now) is 0.02 M of those 0.24 M. The programs stay
# linked to the C library and to ncurses, which are C; they export no C++ symbols, so
# the shared libstdc++ that the picture library brings with it when the viewer loads it
# keeps to itself. The cost: about 220 KiB more per program, and a fix to libstdc++
# reaches the programs when they are rebuilt, not when the system's library is updated.
# Off in the sanitizer and fuzzing builds, whose runtimes expect the shared one.
option(KELVA_STATIC_CXX_RUNTIME "Link libstdc++ and libgcc into the programs" ON)

# Links the C++ runtime into each program named, when the option is on.
function(kelva_static_cxx_runtime)
  if(KELVA_STATIC_CXX_RUNTIME AND NOT KELVA_SANITIZE AND NOT KELVA_FUZZ)
    foreach(target IN LISTS ARGN)
      target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endforeach()
  endif()
endfunction()
