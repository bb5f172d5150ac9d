# Cross-build for 32-bit Windows with Debian's mingw-w64 (the program as it
# ships):
#   cmake -S . -B build-win32 -G Ninja --toolchain cmake/mingw-i686.cmake
set(QUORVEL_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QUORVEL_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
