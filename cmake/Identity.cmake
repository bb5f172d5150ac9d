# Who the program is and where it keeps its files: the one place each of these
# is set. The top CMakeLists.txt includes this first, before project(), and
# every folder reads the values from there: the version header
# (app/core/VersionRecord.h.in), the desktop files and the manual page
# (packaging/), the Windows resource script (app/win32), the Debian packages
# (packaging/Debian.cmake). scripts/test-packages reads the driver folder from
# the package build's cache (QUORVEL_DRIVER_DIR, the top CMakeLists.txt).

set(QUORVEL_VERSION 1.0.0.0)
# The day this version was released, for the metainfo, the manual page and the
# Debian changelog.
set(QUORVEL_RELEASE_DATE 2026-12-15)

# The version record: the strings each platform shows where it has a place
# for them (a resource on Windows; --version, the application object and the
# desktop metainfo elsewhere).
set(QUORVEL_FILE_DESCRIPTION "Quorvel")
set(QUORVEL_RELEASE_COMMENTS "Release")
set(QUORVEL_COMPANY_NAME "The Quorvel developers")
# Year and holder, as Debian's copyright file takes them.
set(QUORVEL_COPYRIGHT_HOLDER "2026 ${QUORVEL_COMPANY_NAME}")
set(QUORVEL_LEGAL_COPYRIGHT "Copyright (C) ${QUORVEL_COPYRIGHT_HOLDER}")

# The reverse-DNS id that names the desktop entry, the metainfo and the icon
# (packaging/) and that the window announces to the desktop (app/qt).
set(QUORVEL_APP_ID org.quorvel.Quorvel)

# Folders of the install, each under one of GNUInstallDirs' folders; the top
# CMakeLists.txt makes the whole paths once GNUInstallDirs has them.
#   under the library folder: where the program loads camera drivers from,
#   and nowhere else (platform/)
set(QUORVEL_DRIVER_FOLDER quorvel/drivers)
#   under the include folder: quorvel-dev's public headers, each folder's under
#   its own name
set(QUORVEL_DEV_INCLUDE_FOLDER quorvel)
