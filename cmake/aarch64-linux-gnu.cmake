# Cross-build for 64-bit ARM Linux with Debian's cross compiler, against the
# arm64 libraries of Debian's multiarch (scripts/ensure-aarch64-packages):
#   cmake -S . -B build-aarch64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The cross compiler's own C library lies under /usr/aarch64-linux-gnu, the
# arm64 packages under / like the machine's own: their headers in /usr/include
# are shared by every architecture (those that differ are in
# /usr/include/aarch64-linux-gnu), their libraries and CMake packages are in
# /usr/lib/aarch64-linux-gnu. The library architecture above makes every
# search look there, not in /usr/lib/x86_64-linux-gnu (only Qt's tool
# packages, below, come from there). Programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 .pc files only, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt is the arm64 one; its build tools (moc, uic, rcc) are the build
# machine's, from the amd64 Qt's CMake packages.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# No flags of its own: double and float arithmetic on ARM has no excess
# precision, like SSE on x86-64, and the top-level CMakeLists.txt already
# forbids contraction into fused multiply-adds, which GCC would otherwise do
# here.

# Tests of our own targets run under qemu's user-mode emulation, with the
# loader and C library of the arm64 libc6 (/lib/ld-linux-aarch64.so.1), which
# find the multiarch libraries in /lib/aarch64-linux-gnu. "-L /" switches off
# qemu's path rewriting, whatever QEMU_LD_PREFIX or /etc/qemu-binfmt say. The
# cross compiler's folder, /usr/aarch64-linux-gnu, is not the prefix: its
# loader is another build than the multiarch C library it would load, and
# threads hang under that pair; and qemu would take "/" itself for that folder,
# so the driver loader's walk down from "/" would find no /tmp.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
