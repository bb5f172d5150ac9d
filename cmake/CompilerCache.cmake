# Every compilation goes through ccache when it is installed, with one cache
# for all of this user's build trees and clones of Quorvel: the same source
# compiled with the same flags is compiled once, whichever tree or folder asks
# again (the package build after the Linux build, CI's clone after the working
# copy's).
#
# ccache gives another folder's object only when nothing in it names the folder
# it was made in, so
# - paths under this clone's root are made relative before hashing and
#   compiling (base dir): the compiler sees ../calc/Optics.cpp, whichever clone
#   or build tree it compiles in;
# - the debug information names the build tree, where the compiler ran, "."
#   instead of its absolute path: with the relative paths above, every tree
#   and clone writes the same debug information (and ccache hashes that "."
#   for the folder, so its objects pass between them). A debugger finds the
#   sources from the build tree.
# - precompiled headers are allowed (they change nothing ccache would miss
#   here: no __DATE__ or __TIME__ in the code, and the defines are the ones on
#   the command line, which ccache hashes), and so are headers the build has
#   only just made (the precompiled ones, moc's): ccache hashes what they hold
#   either way, but by default it will not trust a header younger than the
#   compilation in its manifest, and compiles again.
# On a miss, ccache learns the included files from the compiler's own list of
# them (-MD, which Ninja builds always ask for: depend mode) instead of running
# the preprocessor first, so an empty cache costs hardly anything: the Linux
# tree built in 70.8 s so, 73.3 s in ccache's usual mode, 70.1 s without it.
# The cache is bounded by QUORVEL_CCACHE_MAX_SIZE and lives in
# QUORVEL_CCACHE_DIR; the README says how to empty it.
find_program(QUORVEL_CCACHE ccache)
option(QUORVEL_COMPILER_CACHE "Compile through ccache (when it is installed)" ON)
set(QUORVEL_CCACHE_DIR "" CACHE PATH "ccache's folder for Quorvel (empty: \$XDG_CACHE_HOME/quorvel/ccache or ~/.cache/quorvel/ccache)")
set(QUORVEL_CCACHE_MAX_SIZE "3G" CACHE STRING "The largest the compiler cache may grow (ccache's max_size)")

if(NOT QUORVEL_COMPILER_CACHE OR NOT QUORVEL_CCACHE)
  return()
endif()

if(QUORVEL_CCACHE_DIR)
  set(cacheDir ${QUORVEL_CCACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(cacheDir $ENV{XDG_CACHE_HOME}/quorvel/ccache)
else()
  set(cacheDir $ENV{HOME}/.cache/quorvel/ccache)
endif()

# The settings travel with each compile command, so a build started by hand
# (`cmake --build build`) uses the same cache the same way as ./test does.
set(launcher /usr/bin/env
    CCACHE_DIR=${cacheDir}
    CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_MAXSIZE=${QUORVEL_CCACHE_MAX_SIZE}
    CCACHE_DEPEND=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${QUORVEL_CCACHE})
set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fdebug-prefix-map=${PROJECT_BINARY_DIR}=.>)
