#!/usr/bin/env bash
# Builds Qt 6.4.2 for 64-bit Windows with MinGW-w64 on a Debian 12 machine, the
# Qt that scripts/build-windows.sh builds the program against:
#   - qtbase from Debian's own source package, qt6-base 6.4.2 (the version of
#     the Linux build's Qt): `apt-get source qt6-base` after adding a deb-src
#     line for bookworm main;
#   - Qt Serial Port from the qtserialport 6.4.2 release sources (tag v6.4.2).
# Shared libraries, Release; only what the program uses: Core, Gui, Widgets,
# PrintSupport, Test, SerialPort, with the windows, offscreen and minimal
# platform plugins. Host tools (moc, rcc, uic) come from Debian's
# qt6-base-dev-tools. About 45 minutes on two cores. Not run in CI.
#
# Usage: scripts/build-qt-windows.sh QTBASE_SRC_DIR QTSERIALPORT_SRC_DIR [PREFIX]
#   PREFIX defaults to ~/.cache/zb40/qt6-mingw; then
#   ZB40_QT_WINDOWS=PREFIX bash scripts/build-windows.sh
# A tarball of PREFIX's folder (tar -cJf qt-6.4.2-mingw-w64.tar.xz -C
# "$(dirname PREFIX)" qt6-mingw, with its sha256sum in SHA256SUMS) is the
# archive that build-windows.sh unpacks by itself.
set -euo pipefail
if (($# < 2)); then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 2
fi
for tool in x86_64-w64-mingw32-g++-posix cmake ninja /usr/lib/qt6/libexec/moc; do
  command -v "$tool" >/dev/null || [[ -x $tool ]] || {
    echo "build-qt-windows: $tool is missing (Debian: g++-mingw-w64-x86-64-posix, cmake, ninja-build, qt6-base-dev-tools)" >&2
    exit 1
  }
done
base=$(cd "$1" && pwd)
serial=$(cd "$2" && pwd)
prefix=${3:-${XDG_CACHE_HOME:-$HOME/.cache}/zb40/qt6-mingw}
work=${QTW_WORK:-${TMPDIR:-/tmp}/qt-windows-build}
mkdir -p "$work"
tc=$work/mingw.cmake
cat >"$tc" <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC
# Debian's source package leaves out the third-party Wintab header (src/3rdparty/wintab), so the
# windows platform plugin is built without Wintab tablet support (pen input through WM_POINTER stays).
w=$base/src/plugins/platforms/windows
sed -i 's|#if QT_CONFIG(tabletevent)|#if 0 // no Wintab header in this source package|' "$w/qwindowscontext.cpp"
sed -i '/#if QT_CONFIG(tabletevent)/{N;s|#if QT_CONFIG(tabletevent)\n#  include "qwindowstabletsupport.h"|#if 0 // no Wintab header in this source package\n#  include "qwindowstabletsupport.h"|}' "$w/qwindowspointerhandler.cpp"
sed -i 's|qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent|qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION FALSE|' "$w/CMakeLists.txt"
sed -i 's|qt_internal_extend_target(QWindowsDirect2DIntegrationPlugin CONDITION QT_FEATURE_tabletevent|qt_internal_extend_target(QWindowsDirect2DIntegrationPlugin CONDITION FALSE|' "$base/src/plugins/platforms/direct2d/CMakeLists.txt"
cmake -S "$base" -B "$work/qtbase" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
  -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF
cmake --build "$work/qtbase" -j"$(nproc)"
cmake --install "$work/qtbase"
# Relocatable: the toolchain file that Qt's own toolchain file loads lives inside the prefix.
cp "$tc" "$prefix/lib/cmake/mingw-w64-toolchain.cmake"
sed -i "s|set(__qt_initially_configured_toolchain_file \"$tc\")|set(__qt_initially_configured_toolchain_file \"\${CMAKE_CURRENT_LIST_DIR}/../mingw-w64-toolchain.cmake\")|" \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
cmake -S "$serial" -B "$work/qtserialport" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
cmake --build "$work/qtserialport" -j"$(nproc)"
cmake --install "$work/qtserialport"
# The MinGW runtime beside Qt's DLLs, as a deployment would put it beside the program.
for f in /usr/lib/gcc/x86_64-w64-mingw32/*-posix/libstdc++-6.dll /usr/lib/gcc/x86_64-w64-mingw32/*-posix/libgcc_s_seh-1.dll \
         /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll; do
  [ -f "$f" ] && cp -f "$f" "$prefix/bin/"
done
echo "Qt for Windows in $prefix"
