# Sourced by scripts/build-windows-qt and scripts/test: which Qt for Windows the Windows build
# uses and where its cached build lives. The cache folder is keyed by the Qt version, the
# configure line and the toolchain file, so a change to any of them builds a new Qt beside the
# old one.
qt_version=6.4.2
# Shared (Qt's DLLs beside the exe): a static Qt would oblige us to let users relink it.
# The modules and features turned off are ones the programs do not use; the dfsg source
# lacks wintab, hence no tablet events.
qt_configure=(-xplatform win32-g++ -qt-host-path /usr -release -shared -nomake examples
  -nomake tests -no-opengl -no-dbus -no-feature-network -no-feature-sql -no-feature-xml
  -no-feature-concurrent -qt-zlib -qt-pcre -qt-freetype -qt-harfbuzz -qt-libpng -qt-libjpeg
  -no-feature-tabletevent)
qt_toolchain=$root/cmake/mingw64-toolchain.cmake
qt_key=$( { printf '%s\n' "$qt_version" "${qt_configure[@]}"; cat "$qt_toolchain"; } |
  sha256sum | cut -c1-10)
qt_cache=${XDG_CACHE_HOME:-$HOME/.cache}/mtbe-calculator
# Holds a file named "complete" only once the build has been installed whole.
windows_qt=$qt_cache/qt-$qt_version-mingw64-$qt_key
