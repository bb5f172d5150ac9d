# The Windows program as a zip, by CPack's ZIP generator: `cpack -G ZIP` in a
# Windows tree (cmake/Windows.cmake) makes Quorvel-<version>-win32.zip or
# -win64.zip, holding Quorvel.exe (app/win32), which stands alone, and
# README.txt, how to start it, with Windows' line ends. scripts/test-windows
# makes and checks both.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QUORVEL_WINDOWS_BITS 64)
  set(QUORVEL_WINDOWS_RUNS_ON "64-bit Windows")
else()
  set(QUORVEL_WINDOWS_BITS 32)
  set(QUORVEL_WINDOWS_RUNS_ON "32-bit and 64-bit Windows")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/README.txt.in ${PROJECT_BINARY_DIR}/packaging/README.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt DESTINATION . COMPONENT quorvel)

set(CPACK_GENERATOR ZIP)
# All four parts: CPack's own default stops at the third.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The executable without its debugging information, which only a debugger of
# the build's own would read.
set(CPACK_STRIP_FILES ON)
include(CPack)
