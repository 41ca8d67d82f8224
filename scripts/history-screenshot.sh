#!/usr/bin/env bash
# Takes a picture of the dialog "Historia programowania" with a few entries of
# two sites, made in a temporary data folder, in a private X server
# (xvfb-run), and saves docs/history-dialog.png.
# Usage: scripts/history-screenshot.sh [output.png]   (build dir: $ZB40_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_BUILD_DIR:-$root/build}
out=${1:-$root/docs/history-dialog.png}
tool="$build/tools/screenshots/zb40-screenshots"
[[ -x "$tool" ]] || { echo "Build the target zb40-screenshots first: $tool missing" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "Missing xvfb-run (package xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
mkdir -p "$(dirname "$out")"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$tool" history "$out"
echo "Saved $out"
