#!/usr/bin/env bash
# Takes a picture of the Windows build's window running under Wine (the
# windows platform plugin) in a private X server: docs/windows-window.png.
# The program starts from a copy in a work folder (no default.dan of the build
# folder is loaded or written) through build-win/wine-run, which finds Qt's
# DLLs and plugins through WINEPATH (Qt's bin folder) and nothing else; the
# build's own Wine prefix, whose processes are ended first.
#
# With --read, the window is taken after "Otwórz" on COM1 and "Odczytaj" from
# the module simulator of the Linux build (build/ or ZB40_BUILD_DIR), linked
# as the prefix's COM1: the settings read from the module fill it.
# Usage: scripts/windows-screenshot.sh [--read] [output.png]
#   (build: $ZB40_WIN_BUILD_DIR or build-win/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/wine-window.sh"

# In the private X server: the picture.
drive() {
  work=$1 out=$2 read=$3
  trap 'stop_wine; stop_simulators' EXIT
  stop_wine
  [[ $read == yes ]] && start_sim module
  (cd "$work/program" && "$run" "$work/program/zb40-programator.exe" >"$work/app.log" 2>&1) &
  main=$(window '^KALDOR' 120)
  [[ -n $main ]] || { echo "windows-screenshot: the window did not show" >&2; exit 1; }
  sleep 4 # let it paint
  if [[ $read == yes ]]; then
    open_and_read '^KALDOR' "$work/module/sim.log" || { echo "windows-screenshot: the module was not asked" >&2; exit 1; }
    sleep 1 # the window shows what it read
    # The pointer away from the buttons, so that none is drawn as hovered.
    xdotool mousemove --window "$main" 5 5
    sleep 1
  fi
  current_window '^KALDOR'
  import -window "$main" "$out"
}

when_in_display "$@"

read=no
if [[ ${1:-} == --read ]]; then
  read=yes
  shift
fi
default_builds
out=${1:-$root/docs/windows-window.png}
[[ -f $windows/src/app/zb40-programator.exe && -x $run ]] ||
  { echo "Build it first (scripts/build-windows.sh): $windows/src/app/zb40-programator.exe missing" >&2; exit 1; }
[[ $read == no ]] || require_files windows-screenshot "$sim"
require_display_tools windows-screenshot
out=$(realpath -m "$out")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$(dirname "$out")"
cp "$windows/src/app/zb40-programator.exe" "$work/program/"
in_private_display 1024x768x24 "$0" "$work" "$out" "$read"
echo "Saved $out"
