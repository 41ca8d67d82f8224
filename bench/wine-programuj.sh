#!/usr/bin/env bash
# "Programuj" of the real window, the Windows build under Wine (through a Wine
# COM port) against the Linux build, on the same module simulator (answering at
# once) and the same private Xvfb, both driven with xdotool the same way:
# "Otwórz", "Odczytaj", "Limit SMS:" 7, "Programuj". Timed from the simulator's
# log as its lines appear: the whole command (the click to the read-back's
# answer: the backup read, the write, the read-back, with the program's nominal
# waits) and the write alone ("#*ZP#" to the 254th acknowledgement). Prints
# the medians of each build and the ratio Wine / Linux.
#
#   bench/wine-programuj.sh [runs]      (default 3)
# Needs the Linux build (build/ or ZB40_BUILD_DIR) and the Windows one
# (build-win/ or ZB40_WIN_BUILD_DIR, scripts/build-windows.sh program).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/wine-window.sh"
now() { date +%s.%N; }

# one BUILD N: one Programuj; appends "whole write" seconds to $work/BUILD.times
one() {
  local dir=$work/$1-$2 app
  mkdir -p "$dir/program" "$dir/runtime"
  chmod 700 "$dir/runtime"
  start_simulator "$dir" --log "$dir/sim.log"
  # Each line of the log with the time it appeared.
  stamp_lines "$dir/sim.log" "$dir/stamped"
  if [[ $1 == wine ]]; then
    ln -sfn "$sim_tty" "$com1"
    cp "$windows/src/app/zb40-programator.exe" "$dir/program/"
    (cd "$dir/program" && "$run" "$dir/program/zb40-programator.exe" >"$dir/app.log" 2>&1) &
  else
    cp "$linux/src/app/zb40-programator" "$dir/program/"
    (cd "$dir/program" && ZB40_PORT_DIR=$dir XDG_RUNTIME_DIR=$dir/runtime XDG_DATA_HOME=$dir/data \
      XDG_CONFIG_HOME=$dir/config exec "$dir/program/zb40-programator" >"$dir/app.log" 2>&1) &
  fi
  app=$!
  local main
  main=$(window '^KALDOR' 120)
  sleep 3
  open_and_read '^KALDOR' "$dir/sim.log"
  sleep 1
  change_limit_sms "$main"
  local clicked
  clicked=$(now)
  click_programuj "$main"
  if wait_line "$dir/sim.log" '^event write complete' 1 60 && wait_line "$dir/sim.log" '^tx DANE' 3 20; then
    sleep 0.5
    awk -v c="$clicked" '
      / rx #\*ZP#/ { zp = $1 } / event write complete/ { done = $1 } / tx DANE/ { last = $1 }
      END { printf "%.3f %.3f\n", last - c, done - zp }' "$dir/stamped" >>"$work/$1.times"
  else
    echo "wine-programuj: $1 run $2 did not complete" >&2
  fi
  if [[ $1 == wine ]]; then stop_wine; else kill "$app" 2>/dev/null; fi
  wait "$app" 2>/dev/null
  kill "$stamp_pid" "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
}

# In the private X server: every run of both builds.
drive() {
  work=$1 runs=$2
  wait_poll=0.05
  stop_wine
  for n in $(seq "$runs"); do [[ -n ${ZB40_BENCH_ONLY_WINE:-} ]] || one linux "$n"; one wine "$n"; done
  rm -f "$com1"
}

when_in_display "$@"
runs=${1:-3}
default_builds
require_files wine-programuj "$sim" "$linux/src/app/zb40-programator" "$windows/src/app/zb40-programator.exe" "$run"
work=$(mktemp -d)
[[ -n ${ZB40_BENCH_KEEP:-} ]] && echo "work folder: $work"
trap '[[ -n ${ZB40_BENCH_KEEP:-} ]] || rm -rf "$work"' EXIT
in_private_display 1024x768x24 "$0" "$work" "$runs"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }
for build in linux wine; do
  [[ -s $work/$build.times ]] || { echo "wine-programuj: no completed run for $build" >&2; exit 1; }
done
lw=$(cut -d' ' -f1 "$work/linux.times" | median) ww=$(cut -d' ' -f1 "$work/wine.times" | median)
lc=$(cut -d' ' -f2 "$work/linux.times" | median) wc=$(cut -d' ' -f2 "$work/wine.times" | median)
echo "Programuj, whole (click to read-back answer), median of $(wc -l <"$work/linux.times")/$(wc -l <"$work/wine.times") runs: Linux ${lw} s, Wine ${ww} s, ratio Wine/Linux $(awk -v a="$ww" -v b="$lw" 'BEGIN { printf "%.2f", a / b }')"
echo "the write alone (254 characters): Linux ${lc} s, Wine ${wc} s, ratio Wine/Linux $(awk -v a="$wc" -v b="$lc" 'BEGIN { printf "%.2f", a / b }')"
