#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ZB40_BUILD_DIR).
#
#   bash scripts/build.sh           everything: the program, its tests and benchmarks
#   bash scripts/build.sh program   the window, zb40ctl and the module simulator
#                                   only; a new build folder is configured
#                                   without the tests (no GoogleTest needed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_BUILD_DIR:-$root/build}
mode=${1:-all}
case "$mode" in
  all | program) ;;
  *) echo "usage: bash scripts/build.sh [program]" >&2; exit 2 ;;
esac
if [[ ! -f "$build/build.ninja" ]]; then
  testing=ON
  [[ $mode == program ]] && testing=OFF
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing"
elif [[ $mode == all ]] && grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -DBUILD_TESTING=ON
fi
if [[ $mode == program ]]; then
  cmake --build "$build" -j"$(nproc)" --target zb40-programator zb40ctl zb40sim
else
  cmake --build "$build" -j"$(nproc)"
fi
