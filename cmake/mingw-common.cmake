# What both Windows cross-builds share (mingw-i686.cmake, mingw-x86_64.cmake);
# each sets QUORVEL_MINGW_TRIPLET, CMAKE_SYSTEM_PROCESSOR and QUORVEL_WINE_LOADER
# before it includes this file.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix compilers have std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_C_COMPILER ${QUORVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# double and float arithmetic on SSE, as on Linux x86-64, so that only long
# double runs on the x87: the calculation then gives the same bits as the
# Linux build. (The 64-bit compiler does this by default; saying it for both
# keeps the two builds' flags the same.)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Static run-time libraries: every .exe and .dll stands alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Tests of our own targets run under wine, named by its loader for this width:
# /usr/bin/wine picks the 32-bit loader whenever it is installed, whatever the
# program. The suite's wine prefix and display come from scripts/wine-env.
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_WINE_LOADER})
