# Cross-build for 64-bit Windows with Debian's mingw-w64:
#   cmake -S . -B build-win64 -G Ninja --toolchain cmake/mingw-x86_64.cmake
# long double is still the x87's 80-bit format there, so the results are the
# same bits as the 32-bit program's.
set(QUORVEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QUORVEL_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
