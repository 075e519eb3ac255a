# Run by cpack between staging the files and packing them: every folder of the packages
# is rwxr-xr-x, as Debian's are, whatever the builder's umask (CPack makes the top ones
# with the umask's modes, and CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS misses them).
file(GLOB_RECURSE kelva_folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(folder ${kelva_folders})
  if(IS_DIRECTORY ${folder} AND NOT IS_SYMLINK ${folder})
    file(CHMOD ${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                               GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
