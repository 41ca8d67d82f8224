#!/usr/bin/env bash
# Builds the program for 64-bit Windows on this Linux machine: the window
# (zb40-programator.exe), zb40ctl.exe and the tests, with MinGW-w64 against Qt
# for Windows, into build-win/ (or $ZB40_WIN_BUILD_DIR).
#
#   bash scripts/build-windows.sh           everything: the programs and the tests
#   bash scripts/build-windows.sh program   the window and zb40ctl only
#   bash scripts/build-windows.sh TARGET…   the named targets
#
# Qt for Windows: $ZB40_QT_WINDOWS when set (an unpacked Qt, the folder that
# holds bin/ and lib/cmake/Qt6); otherwise the prepared archive
# qt-6.4.2-mingw-w64.tar.xz ($ZB40_QT_WINDOWS_ARCHIVE, or the shared folder
# qt-windows/ beside the repository), checked against its SHA256SUMS and
# unpacked once into ${XDG_CACHE_HOME:-~/.cache}/zb40/. Without either, it says
# how to build one (scripts/build-qt-windows.sh).
#
# Windows programs that the build or the tests run go through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR): <build>/wine-run, which uses a Wine prefix of
# the build's own (<build>/wine-prefix, made fresh here) and finds Qt's DLLs
# through WINEPATH. The last line printed names the Qt folder used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_WIN_BUILD_DIR:-$root/build-win}
wine=${ZB40_WINE:-/usr/lib/wine/wine64}
wineserver=${ZB40_WINESERVER:-$(dirname "$wine")/wineserver}
archive_name=qt-6.4.2-mingw-w64.tar.xz

for tool in x86_64-w64-mingw32-g++-posix cmake ninja "$wine"; do
  command -v "$tool" >/dev/null || {
    echo "build-windows: $tool is missing (Debian: g++-mingw-w64-x86-64-posix, cmake, ninja-build, wine64)" >&2
    exit 1
  }
done

# ---------------------------------------------------------------------------
# Qt for Windows
find_archive() {
  if [[ -n ${ZB40_QT_WINDOWS_ARCHIVE:-} ]]; then
    echo "$ZB40_QT_WINDOWS_ARCHIVE"
    return
  fi
  # Beside the repository; for a git worktree, beside its main checkout too.
  local common
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for dir in "$root/../shared/qt-windows" ${common:+"$(dirname "$common")/../shared/qt-windows"}; do
    if [[ -f $dir/$archive_name ]]; then
      echo "$(cd "$dir" && pwd)/$archive_name"
      return
    fi
  done
}

if [[ -n ${ZB40_QT_WINDOWS:-} ]]; then
  qt=$(cd "$ZB40_QT_WINDOWS" && pwd)
else
  archive=$(find_archive)
  if [[ -z $archive || ! -f $archive ]]; then
    cat >&2 <<EOF
build-windows: no Qt for Windows. Either
  - put the prepared $archive_name (with its SHA256SUMS) in ../shared/qt-windows/
    beside the repository, or name it in ZB40_QT_WINDOWS_ARCHIVE, or
  - point ZB40_QT_WINDOWS at an unpacked Qt for Windows (MinGW-w64, 6.4), or
  - build one from Debian's qt6-base source package and the qtserialport sources:
      bash scripts/build-qt-windows.sh QTBASE_SRC QTSERIALPORT_SRC PREFIX
    (about 45 minutes on two cores; then ZB40_QT_WINDOWS=PREFIX).
EOF
    exit 2
  fi
  sums=$(dirname "$archive")/SHA256SUMS
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/zb40
  want=$(awk -v n="$archive_name" '$2 == n || $2 == "*" n { print $1 }' "$sums" 2>/dev/null || true)
  [[ -n $want ]] || { echo "build-windows: no checksum of $archive_name in $sums" >&2; exit 1; }
  dest=$cache/qt-windows-$want
  qt=$dest/qt6-mingw
  if [[ ! -f $dest/unpacked ]]; then
    got=$(sha256sum "$archive" | cut -d' ' -f1)
    if [[ $got != "$want" ]]; then
      echo "build-windows: $archive does not match its SHA256SUMS ($got, expected $want)" >&2
      exit 1
    fi
    echo "Unpacking $archive into $dest"
    rm -rf "$dest"
    mkdir -p "$dest"
    tar -xJf "$archive" -C "$dest"
    touch "$dest/unpacked"
  fi
fi
toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
[[ -f $toolchain ]] || { echo "build-windows: $qt holds no Qt for Windows ($toolchain is missing)" >&2; exit 1; }

# ---------------------------------------------------------------------------
# Wine for what the build and the tests run: a prefix of this build's own.
windows_path() { # /a/b -> Z:\a\b
  local p=${1//\//\\}
  printf 'Z:%s' "$p"
}
mkdir -p "$build"
linux_simulator=${ZB40_BUILD_DIR:-$root/build}/tools/zb40sim/zb40sim
prefix=$build/wine-prefix
runner=$build/wine-run
cat >"$runner" <<EOF
#!/bin/sh
# Runs a Windows program of this build under Wine, in the build's own prefix,
# with Qt's DLLs found in $qt. A program of this build (a path ending
# in .exe) starts through zb40-wine-start.exe (tools/winecom), which gives
# QSerialPort the serial completions Wine does not queue.
export WINEPREFIX='$prefix'
export WINEPATH='$(windows_path "$qt/bin")'
export WINEDEBUG="\${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="\${WINEDLLOVERRIDES:-mscoree,mshtml=}"
starter='$build/tools/winecom/zb40-wine-start.exe'
# The tests start this build's programs through the starter too; their module
# simulator is the Linux build's (ZB40_SIMULATOR; by default that of
# ZB40_BUILD_DIR or build/ beside the sources), its pseudo-terminal linked into
# the folder that COM1…COM8 of the prefix are.
export ZB40_WINE_START='$(windows_path "$build/tools/winecom/zb40-wine-start.exe")'
export ZB40_WINE_COM_DIR='$build/wine-com'
export ZB40_SIMULATOR="\${ZB40_SIMULATOR:-$linux_simulator}"
case "\$1" in
  /*.exe)
    if [ -f "\$starter" ]; then
      program=\$(printf 'Z:%s' "\$1" | tr / '\\\\')
      shift
      exec '$wine' "\$starter" "\$program" "\$@"
    fi ;;
esac
exec '$wine' "\$@"
EOF
chmod +x "$runner"
# COM1…COM8 of the prefix are the links <build>/wine-com/COM1…COM8, which a
# test or check points at a simulator's pseudo-terminal (Wine's own mapping
# would give COM1 to /dev/ttyS0).
ports=$build/wine-com
mkdir -p "$ports"
if [[ ! -f $prefix/system.reg ]] || ! grep -q 'wine-com' "$prefix/system.reg"; then
  echo "Making the Wine prefix $prefix"
  rm -rf "$prefix"
  env -u DISPLAY "$runner" wineboot --init >/dev/null 2>&1 || true
  for n in 1 2 3 4 5 6 7 8; do
    env -u DISPLAY "$runner" reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$ports/COM$n" /f >/dev/null 2>&1
  done
  WINEPREFIX=$prefix "$wineserver" -k || true
  WINEPREFIX=$prefix "$wineserver" -w || true
fi

# ---------------------------------------------------------------------------
mode=${1:-all}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
testing=ON
[[ $mode == program ]] && testing=OFF
configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$runner" \
    -DZB40_GTEST_FROM_SOURCES=ON -DBUILD_TESTING="$1" \
    "${launcher[@]}"
}
if [[ ! -f $build/build.ninja ]]; then
  configure "$testing"
elif [[ $testing == ON ]] && grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
  configure ON
fi
jobs=${ZB40_JOBS:-$(nproc)}
case $mode in
  all) cmake --build "$build" -j"$jobs" ;;
  program) cmake --build "$build" -j"$jobs" --target zb40-programator zb40ctl zb40-wine-start zb40-wine-comm zb40-wine-session-end ;;
  *) cmake --build "$build" -j"$jobs" --target "$@" ;;
esac
echo "Qt for Windows: $qt"
