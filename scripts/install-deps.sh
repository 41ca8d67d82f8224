#!/usr/bin/env bash
# Installs the Debian 12 packages that a set-up command needs, by group:
#
#   bash scripts/install-deps.sh run    building and running the program (run.sh)
#   bash scripts/install-deps.sh test   also the tests, the benchmarks, the Debian
#                                       package check, the Windows checks
#                                       (MinGW-w64, Wine, NSIS) and the fuzz
#                                       targets (clang); the default
#
# Safe to run again: it only installs what is missing. Needs root (or sudo).
set -euo pipefail
group=${1:-test}

# Building and running the program.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  fonts-dejavu-core
)
# The tests (GoogleTest, an X server and the accessibility bus for the window's
# tests, the layer check), the benchmarks and the Debian package check.
test_packages=(
  libgtest-dev libx11-dev
  xvfb xauth xdotool x11-utils openbox wmctrl
  dbus-daemon libglib2.0-bin at-spi2-core
  dpkg-dev file desktop-file-utils python3
  poppler-utils
)
# The Windows checks: MinGW-w64, Wine, and NSIS with unzip for the installer and the ZIP;
# osslsigncode and openssl sign them, imagemagick takes the window's screenshot.
windows_packages=(
  g++-mingw-w64-x86-64-posix wine64 nsis unzip
  osslsigncode openssl imagemagick
)

# The fuzz targets, built and run briefly by CI (clang with libFuzzer), and a
# compiler cache that CI's builds use when it is there.
fuzz_packages=(
  clang libclang-rt-14-dev ccache
)

case "$group" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" "${fuzz_packages[@]}") ;;
  *) echo "usage: bash scripts/install-deps.sh [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Missing packages: ${missing[*]}; run as root or install sudo." >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
