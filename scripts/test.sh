#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# What the program needs, and the tests, the package check and the Windows checks too.
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh"
build=${ZB40_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
