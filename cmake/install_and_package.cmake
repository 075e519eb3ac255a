# What `cmake --install` puts where, and the Debian packages `make package` builds from
# it. Two components: `main` (the generator, the setup program, their manual pages and
# the documents) and `view` (the viewer and its manual page), so that a board that wants
# no pictures does not pull in the picture library.

# The manual pages of docs/man, compressed as Debian installs them. The viewer's page
# goes with the viewer.
find_program(KELVA_GZIP gzip)
file(GLOB kelva_man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.[1-8])
set(kelva_man_outputs "")
foreach(page ${kelva_man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section ${name})
  if(name MATCHES "^kelvarineview\\.")
    set(component view)
  else()
    set(component main)
  endif()
  if(KELVA_GZIP)
    set(out ${CMAKE_BINARY_DIR}/man/${name}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${KELVA_GZIP} -9 -n -c ${page} > ${out}
      DEPENDS ${page} VERBATIM)
    list(APPEND kelva_man_outputs ${out})
  else()
    set(out ${page})
  endif()
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()
if(kelva_man_outputs)
  add_custom_target(kelva_man_pages ALL DEPENDS ${kelva_man_outputs})
endif()

# The documents, with the example files a sysop starts from.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT main)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT main)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT main)

# Debian packages: kelvarine_VERSION_ARCH.deb and kelvarine-view_VERSION_ARCH.deb, each
# with the run-time dependencies dpkg-shlibdeps finds in its binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Kelvarine team")
set(CPACK_PACKAGE_CONTACT "the Kelvarine team")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)

set(CPACK_COMPONENTS_ALL main)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME kelvarine)
set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_MAIN_DESCRIPTION
  "news bulletins for a bulletin board system
The sysop types up to ten pages of news in kelvarineconfig, a windowed, menu-driven
text-mode program; kelvarine, run from the board's nightly event, turns them into the
two screen files the board shows its callers: one with ANSI colours and cursor moves,
and a plain-text companion.")

if(TARGET kelvarineview)
  list(APPEND CPACK_COMPONENTS_ALL view)
  set(CPACK_DEBIAN_VIEW_PACKAGE_NAME kelvarine-view)
  set(CPACK_DEBIAN_VIEW_PACKAGE_SECTION comm)
  set(CPACK_COMPONENT_VIEW_DEPENDS main)
  set(CPACK_DEBIAN_VIEW_DESCRIPTION
    "viewer for the screen files of kelvarine
kelvarineview plays a screen file on the terminal as the board shows it to a caller,
and makes pictures (PNG) of its pages.")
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
