# Every compilation goes through ccache when it is installed, with one cache
# for all of this user's build trees and clones of Quorvel: the same source
# compiled with the same flags is compiled once, whichever tree or folder asks
# again (the sanitizer tree after a clean clone's, CI's clone after the
# working copy's).
#
# ccache gives another folder's object only when nothing in it names the folder
# it was made in, so
# - paths under this clone's root are made relative before hashing (base
#   dir): the same file in /a/quorvel and /b/quorvel hashes the same;
# - the debug information names the root as "." and the build folder as
#   ./build... instead of their absolute paths, so an object taken from another
#   clone carries no trace of it (and ccache then leaves the working folder
#   out of the hash, as it does whenever the two agree);
# - precompiled headers are allowed (they change nothing ccache would miss
#   here: no __DATE__ or __TIME__ in the code, and the defines are the ones on
#   the command line, which ccache hashes).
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
    CCACHE_SLOPPINESS=pch_defines,time_macros
    ${QUORVEL_CCACHE})
set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.>)
