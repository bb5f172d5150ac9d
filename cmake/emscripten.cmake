# Build for web browsers and node with Debian's emscripten (scripts/build-web):
#   cmake -S . -B build-web -G Ninja --toolchain cmake/emscripten.cmake
# The calculation only, in the software extended type (the top-level
# CMakeLists.txt), with the page of web/ around it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# C++ exceptions are how the calculation reports a fault; emscripten leaves
# them out unless asked, at compile and at link, and a throw then aborts.
# They are WebAssembly's own (browsers since 2021-22: Chrome 95, Firefox 100,
# Safari 15.2): emscripten's other kind sends every call that may throw,
# made while something needs cleaning up, out through JavaScript and back
# (ComputeOptics took 3 to 6% more instructions so). Optimised across files
# too (-flto), so that the software type's arithmetic is inlined where it is
# used: 4 to 8% fewer instructions, and a smaller module.
# (Set, not appended: CMake reads this file more than once.)
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -flto")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto")

# Debian's emscripten runs its JavaScript optimiser on node with the system's
# own JavaScript packages, where node does not look by itself: without them
# every link fails (on acorn).
set(CMAKE_CXX_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)

# Test programs run under node; they are built for it alone, compiled before
# they start (node 20's fetch cannot read a file path).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node CACHE FILEPATH "")
set(QUORVEL_NODE_PROGRAM_LINK_OPTIONS -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1)
