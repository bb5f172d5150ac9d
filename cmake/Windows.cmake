# The Windows program, 32- or 64-bit, cross-built from the same tree (see
# mingw-i686.cmake and mingw-x86_64.cmake). Windows has the regional settings
# and COM that Linux gets from our stand-ins, and no Qt, so this build takes
# its own list of folders: the error kinds, the calculation, the
# toolkit-neutral parts of the window and the camera link, and the Win32 front
# end over them.
enable_language(C)  # GoogleTest's projects ask for it
enable_language(RC)

# The regional settings and COM are the system's own here (platform/ gives
# only their headers).
add_subdirectory(errors)
add_subdirectory(platform)
add_subdirectory(calc)
add_subdirectory(camera)
add_subdirectory(app/core)

add_subdirectory(app/win32)
if(QUORVEL_TESTS)
  add_subdirectory(tests)
endif()

# The program and how to start it, as a zip.
include(packaging/WindowsZip.cmake)
