# What only the Windows build needs, 32- or 64-bit, cross-built from the same
# tree (see mingw-i686.cmake and mingw-x86_64.cmake); the top CMakeLists.txt
# includes it before its folders, and says which of them this build takes.
enable_language(C)  # GoogleTest's projects ask for it
enable_language(RC)
