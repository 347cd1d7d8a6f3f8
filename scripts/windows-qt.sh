# Sourced by scripts/build-windows-qt and scripts/test: which Qt for Windows the Windows build
# uses and where its cached build lives. The cache folder is keyed by the Qt version, the
# configure line and the toolchain file, so a change to any of them builds a new Qt beside the
# old one.
qt_version=6.4.2
# The configure line, shared with the Windows build's licence notices.
mapfile -t qt_configure < <(grep -v '^#' "$root/cmake/windows-qt-configure.txt")
qt_toolchain=$root/cmake/mingw64-toolchain.cmake
qt_key=$( { printf '%s\n' "$qt_version" "${qt_configure[@]}"; cat "$qt_toolchain"; } |
  sha256sum | cut -c1-10)
qt_cache=${XDG_CACHE_HOME:-$HOME/.cache}/mtbe-calculator
# Holds a file named "complete" only once the build has been installed whole.
windows_qt=$qt_cache/qt-$qt_version-mingw64-$qt_key
