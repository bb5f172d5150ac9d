# The 32-bit Windows program, cross-built from the same tree (see
# mingw-i686.cmake). Windows has the regional settings and COM that Linux gets
# from our stand-ins, and no Qt, so this build takes its own list of folders:
# the calculation, the toolkit-neutral parts of the window and the camera
# link, and the Win32 front end over them.
enable_language(C)  # GoogleTest's projects ask for it
enable_language(RC)

# The regional settings and COM are the system's own here (platform/ gives
# only their headers).
add_subdirectory(platform)
add_subdirectory(calc)
add_subdirectory(camera)
add_subdirectory(app/core)

if(QUORVEL_TESTS)
  # Debian ships GoogleTest as source: build it with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
  # List the tests when ctest runs them rather than at build time, so that
  # only running the tests needs wine.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/calc/CMakeLists.txt)
    add_subdirectory(tests/calc)
  endif()
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/app/win32/CMakeLists.txt)
  add_subdirectory(app/win32)
endif()
if(QUORVEL_TESTS)
  add_subdirectory(tests/win32)
endif()
