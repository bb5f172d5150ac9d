# The Debian packages, made by CPack's DEB generator from the install rules of
# every folder, one package per install component:
#   quorvel      the window and the command, their manual pages, what a
#                desktop needs (packaging/CMakeLists.txt) and the driver folder
#   quorvel-dev  the calculation for other programs (calc/CMakeLists.txt)
# `cpack -G DEB` makes them in a tree configured with CMAKE_INSTALL_PREFIX=/usr;
# scripts/test-packages builds, checks, installs and removes them.
#
# Included by the top CMakeLists.txt after every folder: CPack packs what those
# install, and the compression below must follow their install rules.

set(QUORVEL_PACKAGES quorvel quorvel-dev)
set(QUORVEL_MAINTAINER "${QUORVEL_COMPANY_NAME} <developers@quorvel.example>")

# Each package's copyright file (the machine-readable format) and changelog,
# from the version record's notice and the release's version and date.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d ${QUORVEL_RELEASE_DATE}
                OUTPUT_VARIABLE QUORVEL_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)

# Debian keeps manual pages and changelogs compressed by gzip -9n (no name or
# time stamp, so the same text always gives the same bytes). This compresses
# the ones this install has just written, whichever folder installed them, and
# puts the compressed names in the list of installed files. The list holds
# paths without DESTDIR.
set(compressManualsAndChangelogs [[
  set(installed)
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    if(file MATCHES "/man/man[1-9]/[^/]+\\.[1-9]$|/doc/[^/]+/changelog$")
      execute_process(COMMAND gzip -9nf "$ENV{DESTDIR}${file}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "gzip could not compress $ENV{DESTDIR}${file}")
      endif()
      string(APPEND file .gz)
    endif()
    list(APPEND installed "${file}")
  endforeach()
  set(CMAKE_INSTALL_MANIFEST_FILES "${installed}")
]])
foreach(package IN LISTS QUORVEL_PACKAGES)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  install(CODE "${compressManualsAndChangelogs}" COMPONENT ${package})
endforeach()
# What lintian reports about the quorvel package on purpose, each with the
# reason, naming the driver folder of cmake/Identity.cmake.
configure_file(${PROJECT_SOURCE_DIR}/packaging/lintian/quorvel.in ${PROJECT_BINARY_DIR}/packaging/lintian/quorvel @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/lintian/quorvel DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        COMPONENT quorvel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${QUORVEL_COMPANY_NAME}")
set(CPACK_PACKAGE_CONTACT "${QUORVEL_MAINTAINER}")
# The program loads drivers from a folder under the prefix it was built for
# (platform/), so the packages install under that same prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL ${QUORVEL_PACKAGES})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE quorvel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps reads the libraries the programs link from the programs
# themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_QUORVEL_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_QUORVEL_PACKAGE_SECTION science)
# Qt loads its plugins at run time, where dpkg-shlibdeps cannot see them: the
# window opens on Wayland through qt6-wayland's plugin and falls back to X11
# through qt6-qpa-plugins' xcb plugin (app/qt/Platform.cpp), and with neither
# it cannot open at all; TIFF images are read through
# qt6-image-formats-plugins' plugin. CFITSIO too is loaded only when a FITS
# file is read (measure/FitsLibrary.h); its package is named after its library
# as Debian names shared libraries' packages (libcfitsio.so.10: libcfitsio10).
string(REGEX REPLACE "^(lib.+)\\.so\\.([0-9]+)$" "\\1\\2" cfitsio_package "${QUORVEL_CFITSIO_SONAME}")
set(CPACK_DEBIAN_QUORVEL_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, qt6-image-formats-plugins, ${cfitsio_package}")
set(CPACK_DEBIAN_QUORVEL_DESCRIPTION
"focal length and focal ratio of a telescope with its CCD camera
Quorvel works out the equivalent focal length of a telescope together with
its CCD camera, in millimetres, and the overall focal ratio, from one image of
two stars whose separation is known. Type the two stars' pixel coordinates,
their separation in arc minutes and seconds, the size of one camera pixel and
the telescope's aperture, and read the two results.

This package holds the window, Quorvel, and the same calculation as a command
for scripts, quorvel-optics.")

set(CPACK_DEBIAN_QUORVEL-DEV_PACKAGE_NAME quorvel-dev)
set(CPACK_DEBIAN_QUORVEL-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_QUORVEL-DEV_DESCRIPTION
"focal length calculation of Quorvel as a static C++ library
Quorvel's calculation for other programs, in C++20: ComputeOptics works out
the equivalent focal length of telescope and camera and the focal ratio from
the nine inputs as typed, and ParseNumberText and FormatFixed read and write
numbers in the 80-bit extended format with the user's decimal separator
(LoadDecimalMark), with the same results as the program, bit for bit.

The package holds the static libraries, the headers, a CMake package
(find_package(Quorvel), target Quorvel::calc) and a pkg-config file
(quorvel).")

set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/PackageFolderModes.cmake)

include(CPack)
