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
linux=${ZB40_BUILD_DIR:-$root/build}
windows=${ZB40_WIN_BUILD_DIR:-$root/build-win}
runs=${1:-3}
for f in "$linux/tools/zb40sim/zb40sim" "$linux/src/app/zb40-programator" "$windows/src/app/zb40-programator.exe" "$windows/wine-run"; do
  [[ -f $f ]] || { echo "wine-programuj: $f is missing (build it first)" >&2; exit 1; }
done
work=$(mktemp -d)
[[ -n ${ZB40_BENCH_KEEP:-} ]] && echo "work folder: $work"
trap '[[ -n ${ZB40_BENCH_KEEP:-} ]] || rm -rf "$work"' EXIT

cat >"$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
set -uo pipefail
work=$1 linux=$2 windows=$3 runs=$4
sim=$linux/tools/zb40sim/zb40sim
run=$windows/wine-run
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$run")
wineserver=/usr/lib/wine/wineserver
com1=$windows/wine-com/COM1
OTWORZ=(176 75) ODCZYTAJ=(504 454) PROGRAMUJ=(630 454) LIMIT_SMS=(592 140)
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
window() {
  local end=$((SECONDS + $2)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.3
  done
}
wait_line() { # FILE PATTERN COUNT SECONDS
  local end=$((SECONDS + $4))
  while ((SECONDS < end)); do
    (($(grep -c -- "$2" "$1" 2>/dev/null || true) >= $3)) && return 0
    sleep 0.05
  done
  return 1
}
now() { date +%s.%N; }
# one BUILD N: one Programuj; appends "whole write" seconds to $work/BUILD.times
one() {
  local dir=$work/$1-$2 app
  mkdir -p "$dir/program" "$dir/runtime"
  chmod 700 "$dir/runtime"
  "$sim" --dir "$dir" --port 1 --log "$dir/sim.log" >"$dir/ready" 2>&1 &
  local simpid=$!
  for _ in $(seq 100); do grep -q '^READY' "$dir/ready" 2>/dev/null && break; sleep 0.1; done
  # Each line of the log with the time it appeared.
  perl -MTime::HiRes=time,sleep -e '
    $| = 1; my $f; sleep 0.005 until open $f, "<", $ARGV[0];
    while (1) { while (my $l = <$f>) { printf "%.4f %s", time, $l } sleep 0.002; seek $f, 0, 1 }' \
    "$dir/sim.log" >"$dir/stamped" &
  local stamper=$!
  if [[ $1 == wine ]]; then
    ln -sfn "$(awk '/^READY/ { print $3 }' "$dir/ready")" "$com1"
    cp "$windows/src/app/zb40-programator.exe" "$dir/program/"
    (cd "$dir/program" && "$run" "$dir/program/zb40-programator.exe" >/dev/null 2>&1) &
  else
    cp "$linux/src/app/zb40-programator" "$dir/program/"
    (cd "$dir/program" && ZB40_PORT_DIR=$dir XDG_RUNTIME_DIR=$dir/runtime XDG_DATA_HOME=$dir/data \
      XDG_CONFIG_HOME=$dir/config exec "$dir/program/zb40-programator" >/dev/null 2>&1) &
  fi
  app=$!
  local main
  main=$(window '^KALDOR' 120)
  sleep 3
  for _ in 1 2 3; do # a click lost while the window still settles is made again
    click "$main" "${OTWORZ[@]}"
    sleep 2
    click "$main" "${ODCZYTAJ[@]}"
    wait_line "$dir/sim.log" '^tx ' 1 10 && break
  done
  sleep 3
  click "$main" "${LIMIT_SMS[@]}"
  sleep 1
  xdotool key 7
  sleep 0.5
  xdotool key Return
  sleep 1
  local clicked
  clicked=$(now)
  click "$main" "${PROGRAMUJ[@]}"
  if wait_line "$dir/sim.log" '^event write complete' 1 60 && wait_line "$dir/sim.log" '^tx DANE' 3 20; then
    sleep 0.5
    awk -v c="$clicked" '
      / rx #\*ZP#/ { zp = $1 } / event write complete/ { done = $1 } / tx DANE/ { last = $1 }
      END { printf "%.3f %.3f\n", last - c, done - zp }' "$dir/stamped" >>"$work/$1.times"
  else
    echo "wine-programuj: $1 run $2 did not complete" >&2
  fi
  if [[ $1 == wine ]]; then WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null; WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null
  else kill "$app" 2>/dev/null; fi
  wait "$app" 2>/dev/null
  kill "$stamper" "$simpid" 2>/dev/null
  wait "$simpid" 2>/dev/null
}
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
for n in $(seq "$runs"); do [[ -n ${ZB40_BENCH_ONLY_WINE:-} ]] || one linux "$n"; one wine "$n"; done
rm -f "$com1"
INNER
chmod +x "$work/drive.sh"
xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$work/drive.sh" "$work" "$linux" "$windows" "$runs"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }
for build in linux wine; do
  [[ -s $work/$build.times ]] || { echo "wine-programuj: no completed run for $build" >&2; exit 1; }
done
lw=$(cut -d' ' -f1 "$work/linux.times" | median) ww=$(cut -d' ' -f1 "$work/wine.times" | median)
lc=$(cut -d' ' -f2 "$work/linux.times" | median) wc=$(cut -d' ' -f2 "$work/wine.times" | median)
echo "Programuj, whole (click to read-back answer), median of $(wc -l <"$work/linux.times")/$(wc -l <"$work/wine.times") runs: Linux ${lw} s, Wine ${ww} s, ratio Wine/Linux $(awk -v a="$ww" -v b="$lw" 'BEGIN { printf "%.2f", a / b }')"
echo "the write alone (254 characters): Linux ${lc} s, Wine ${wc} s, ratio Wine/Linux $(awk -v a="$wc" -v b="$lc" 'BEGIN { printf "%.2f", a / b }')"
