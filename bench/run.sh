#!/usr/bin/env bash
# Builds the project and runs every benchmark; each figure is printed on a line
# of its own. The start-up benchmark needs an X display: it gets a private Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${ZB40_BUILD_DIR:-$root/build}
runs=${ZB40_BENCH_RUNS:-5}

echo "== start-up of the real program (Xvfb) =="
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/bench_startup" "$build/src/app/zb40-programator" "$runs"

echo "== exit with a 2 GiB sparse default.dan (Xvfb) =="
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/bench_default_file" "$build/src/app/zb40-programator" 2048 3

echo "== Programuj against the module simulator (offscreen) =="
QT_QPA_PLATFORM=offscreen "$build/bench/bench_programuj" "$runs" 0 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_programuj" "$runs" 2 2>/dev/null

echo "== zb40ctl program against the module simulator (a process per module) =="
"$build/bench/bench_zb40ctl_program" "$build/src/cli/zb40ctl" "$runs" 0
"$build/bench/bench_zb40ctl_program" "$build/src/cli/zb40ctl" "$runs" 2

echo "== frame write loop alone (link layer) =="
"$build/bench/bench_write"

echo "== zb40ctl sheet against zb40ctl show (whole processes, same file) =="
"$root/bench/sheet_vs_show.sh" "$runs"

echo "== a write into a history folder of 10,000 entries (window and zb40ctl alike) =="
"$build/bench/bench_history_folder" 10000
