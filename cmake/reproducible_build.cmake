# Builds that do not depend on where they are made: two builds of the same sources in
# two folders give the same bytes, and so the same packages. The compiler writes the
# source and build folders' paths (debug data, __FILE__) relative to them. Left out of
# Debug builds, whose debugger wants the full paths.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-ffile-prefix-map=a=b KELVA_HAS_FILE_PREFIX_MAP)
if(KELVA_HAS_FILE_PREFIX_MAP)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
                      "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
endif()
# Installed folders get the same permissions whatever the builder's umask (the packages'
# folders: cpack_folder_modes.cmake).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
