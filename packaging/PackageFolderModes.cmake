# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, Debian.cmake) once the packages'
# files are staged and before they are packed: every staged folder becomes
# 0755, as Debian's folders are, whatever the umask of whoever made the
# packages. The install gives the folders it has to make that mode only as far
# as the umask lets mkdir: under 077 they would be 0700, and an ordinary user
# could not reach the program's icons, documentation or driver folder. The
# files keep the modes their install rules gave them.
file(CHMOD_RECURSE ${CPACK_TEMPORARY_DIRECTORY}
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
