#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the program need.
# Safe to run again: it only installs what is missing. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n libgl-dev
  libgtest-dev libx11-dev
  fonts-dejavu-core
  xvfb xauth xdotool x11-utils openbox wmctrl
  dbus-daemon libglib2.0-bin at-spi2-core
  dpkg-dev file desktop-file-utils python3
  poppler-utils
  g++-mingw-w64-x86-64-posix wine64
)
# Optional extras (fuzzers, screenshots): asked for with ZB40_EXTRA_PACKAGES=1.
if [[ "${ZB40_EXTRA_PACKAGES:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev imagemagick)
fi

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
