# Read by cpack for each generator. Each component's description starts with its own
# summary line; without this the project's summary would come first in both packages.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)

# The date every file of the packages gets, and their archives' members: the builder's
# SOURCE_DATE_EPOCH, else the last commit's date (only where the source folder is the top
# of its own checkout, not a tarball unpacked inside some other one), else the date of
# the changelog's latest entry. CPack's DEB generator takes it from the environment.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(kelva_epoch "")
  find_program(KELVA_GIT git)
  if(KELVA_GIT)
    execute_process(COMMAND ${KELVA_GIT} -C ${CPACK_KELVA_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE kelva_top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE kelva_failed)
    get_filename_component(kelva_top "${kelva_top}" REALPATH)
    get_filename_component(kelva_source "${CPACK_KELVA_SOURCE_DIR}" REALPATH)
    if(NOT kelva_failed AND kelva_top STREQUAL kelva_source)
      execute_process(COMMAND ${KELVA_GIT} -C ${CPACK_KELVA_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE kelva_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT kelva_epoch MATCHES "^[0-9]+$")
    find_program(KELVA_DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(KELVA_DPKG_PARSECHANGELOG)
      execute_process(COMMAND ${KELVA_DPKG_PARSECHANGELOG}
                              -l ${CPACK_KELVA_SOURCE_DIR}/cmake/debian/changelog -STimestamp
                      OUTPUT_VARIABLE kelva_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(NOT kelva_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date for the packages' files: set SOURCE_DATE_EPOCH, or install "
                        "dpkg-dev for the changelog's date")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${kelva_epoch})
endif()
