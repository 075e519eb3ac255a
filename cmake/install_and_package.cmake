# What `cmake --install` puts where, and the Debian packages `make package` builds from
# it. Two components: `main` (the generator, the setup program, their manual pages and
# the documents) and `view` (the viewer and its manual page), so that a board that wants
# no pictures does not pull in the picture library.

# A file compressed as Debian installs its documents (gzip -9 -n) into OUTDIR, built with
# the programs; where gzip is missing, the file as it is. VAR gets the path to install.
find_program(KELVA_GZIP gzip)
set(kelva_gzipped "")
function(kelva_gzip source outdir var)
  if(NOT KELVA_GZIP)
    set(${var} ${source} PARENT_SCOPE)
    return()
  endif()
  get_filename_component(name ${source} NAME)
  set(out ${outdir}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${KELVA_GZIP} -9 -n -c ${source} > ${out}
    DEPENDS ${source} VERBATIM)
  set(kelva_gzipped ${kelva_gzipped} ${out} PARENT_SCOPE)
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# The manual pages of docs/man. The viewer's page goes with the viewer.
file(GLOB kelva_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.[1-8])
foreach(page ${kelva_man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section ${name})
  if(name MATCHES "^kelvarineview\\.")
    set(component view)
  else()
    set(component main)
  endif()
  kelva_gzip(${page} ${CMAKE_BINARY_DIR}/man out)
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# Each package's copyright file (the licence, in Debian's copyright format) and its
# changelog, in its own documentation folder, as Debian's packages have them.
set(KELVA_PACKAGE_CONTACT "the Kelvarine team <maintainers@kelvarine.invalid>" CACHE STRING
    "The packages' maintainer: a name and an address in angle brackets")
set(kelva_debian_dir ${CMAKE_BINARY_DIR}/debian)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kelva_licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" kelva_copyright "${kelva_licence}")
set(kelva_copyright "${CMAKE_MATCH_1}")
# The licence's terms, from the paragraph after the title and the copyright line.
string(FIND "${kelva_licence}" "Permission" kelva_terms_start)
string(SUBSTRING "${kelva_licence}" ${kelva_terms_start} -1 kelva_licence)
string(REGEX REPLACE "\n+$" "" kelva_licence "${kelva_licence}")
string(REGEX REPLACE "\n\n" "\n.\n" kelva_licence "${kelva_licence}")
string(REGEX REPLACE "\n" "\n " kelva_licence "${kelva_licence}")
file(WRITE ${kelva_debian_dir}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n\n"
  "Files: *\n"
  "Copyright: ${kelva_copyright}\n"
  "License: Expat\n"
  " ${kelva_licence}\n")
kelva_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${kelva_debian_dir} kelva_changelog)
if(kelva_gzipped)
  add_custom_target(kelva_gzipped_documents ALL DEPENDS ${kelva_gzipped})
endif()
install(FILES ${kelva_debian_dir}/copyright ${kelva_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT main)
if(TARGET kelvarineview)
  install(FILES ${kelva_debian_dir}/copyright ${kelva_changelog}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvarine-view COMPONENT view)
endif()

# The documents, with the example files a sysop starts from. The README goes in as a
# user's document (user_readme.awk), made when it is installed: its commands name the
# programs in the bin folder of that install (/usr/bin in the packages). Its pictures
# go beside it.
find_program(KELVA_AWK NAMES awk mawk gawk REQUIRED)
set(kelva_user_readme ${CMAKE_BINARY_DIR}/user_doc/README.md)
# The folders as an install sees them: under the prefix it is given, unless absolute.
foreach(dir BINDIR DOCDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(kelva_installed_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(kelva_installed_${dir} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
install(CODE "
  file(MAKE_DIRECTORY \"${CMAKE_BINARY_DIR}/user_doc\")
  execute_process(COMMAND \"${KELVA_AWK}\" -v \"bindir=${kelva_installed_BINDIR}\"
                          -f \"${PROJECT_SOURCE_DIR}/cmake/user_readme.awk\"
                          \"${PROJECT_SOURCE_DIR}/README.md\"
                  OUTPUT_FILE \"${kelva_user_readme}\" RESULT_VARIABLE kelva_failed)
  if(kelva_failed)
    message(FATAL_ERROR \"the user's README could not be made: \${kelva_failed}\")
  endif()
  file(INSTALL DESTINATION \"${kelva_installed_DOCDIR}\" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"${kelva_user_readme}\")
  " COMPONENT main)
file(GLOB kelva_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${kelva_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT main)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT main)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT main)

# The packages' file dates, so that every build of the same sources gives the same
# packages: SOURCE_DATE_EPOCH where it is set when cpack runs, else the date of the last
# commit of the source folder's git checkout, else the date of the changelog's latest
# entry, as Debian's own tools take it (cpack_project_config.cmake).
set(CPACK_KELVA_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# Debian packages: kelvarine_VERSION_ARCH.deb and kelvarine-view_VERSION_ARCH.deb, each
# with the run-time dependencies dpkg-shlibdeps finds in its binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Kelvarine team")
set(CPACK_PACKAGE_CONTACT "${KELVA_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack_folder_modes.cmake)

set(CPACK_COMPONENTS_ALL main)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME kelvarine)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_MAIN_DESCRIPTION
  "news bulletins for a bulletin board system
The sysop types up to ten pages of news in kelvarineconfig, a windowed,
menu-driven text-mode program; kelvarine, run from the board's nightly event,
turns them into the two screen files the board shows its callers: one with
ANSI colours and cursor moves, and a plain-text companion.")

if(TARGET kelvarineview)
  list(APPEND CPACK_COMPONENTS_ALL view)
  set(CPACK_DEBIAN_VIEW_PACKAGE_NAME kelvarine-view)
  set(CPACK_DEBIAN_VIEW_PACKAGE_SECTION comm)
  set(CPACK_COMPONENT_VIEW_DEPENDS main)
  set(CPACK_DEBIAN_VIEW_DESCRIPTION
    "viewer for the screen files of kelvarine
kelvarineview plays a screen file on the terminal as the board shows it to a
caller, and makes pictures (PNG or UTF-8 text) of its pages.")
  # The viewer loads the picture library only when it makes pictures, so no binary
  # links it and dpkg-shlibdeps cannot see it: the package that holds it is named here.
  if(ANSILOVE_LIBRARY)
    find_program(KELVA_DPKG_QUERY dpkg-query)
    get_filename_component(kelva_ansilove_real ${ANSILOVE_LIBRARY} REALPATH)
    if(KELVA_DPKG_QUERY)
      execute_process(COMMAND ${KELVA_DPKG_QUERY} -S ${kelva_ansilove_real}
                      OUTPUT_VARIABLE kelva_ansilove_owner ERROR_QUIET
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
      string(REGEX MATCH "^[^:]+" kelva_ansilove_package "${kelva_ansilove_owner}")
      if(kelva_ansilove_package)
        set(CPACK_DEBIAN_VIEW_PACKAGE_DEPENDS ${kelva_ansilove_package})
      endif()
    endif()
  endif()
endif()

include(CPack)
