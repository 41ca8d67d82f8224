#!/usr/bin/env bash
# zb40ctl.exe under Wine against the Linux zb40ctl, each with a module
# simulator of its own (tools/zb40sim on a pseudo-terminal; under Wine the
# pseudo-terminal is the COM port, a link in the Wine prefix's dosdevices):
#   read -p 1 -o FILE     the two settings files are equal byte for byte;
#   program -p 1 FILE     (one setting changed with the Linux zb40ctl set) the
#                         two simulators hold the same frame afterwards and
#                         received the same bytes.
# Prints each comparison and "N passed, N failed"; exits 1 when one failed.
#
# Needs the Linux build (build/ or ZB40_BUILD_DIR: zb40ctl, zb40sim) and the
# Windows one (build-win/ or ZB40_WIN_BUILD_DIR, made by build-windows.sh:
# zb40ctl.exe and its wine-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=${ZB40_BUILD_DIR:-$root/build}
windows=${ZB40_WIN_BUILD_DIR:-$root/build-win}
sim=$linux/tools/zb40sim/zb40sim
ctl=$linux/src/cli/zb40ctl
ctl_exe=$windows/src/cli/zb40ctl.exe
run=$windows/wine-run
for f in "$sim" "$ctl" "$ctl_exe" "$run"; do
  [[ -x $f || -f $f ]] || { echo "wine-compare-zb40ctl: $f is missing (build it first)" >&2; exit 1; }
done
# COM1 of the build's Wine prefix is the link wine-com/COM1 (build-windows.sh);
# Wine remakes the prefix's own dosdevices/com1 at every start.
com1=$windows/wine-com/COM1

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$com1"
  rm -rf "$work"
}
trap cleanup EXIT

# start_sim NAME: a simulator in $work/NAME; sets slave to its pseudo-terminal.
start_sim() {
  local dir=$work/$1
  mkdir -p "$dir"
  "$sim" --dir "$dir" --port 1 --log "$dir/sim.log" --save "$dir/held.frame" >"$dir/ready" 2>"$dir/err" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q '^READY' "$dir/ready" 2>/dev/null && break
    sleep 0.1
  done
  slave=$(awk '/^READY/ { print $3 }' "$dir/ready")
  [[ -n $slave ]] || { echo "wine-compare-zb40ctl: the simulator did not start: $(cat "$dir/err")" >&2; exit 1; }
}

passed=0
failed=0
same() { # WHAT FILE1 FILE2
  if cmp -s "$2" "$3"; then
    echo "   same: $1 ($(stat -c %s "$2") bytes)"
    passed=$((passed + 1))
  else
    echo "FAILED: $1 differs ($2, $3)"
    failed=$((failed + 1))
  fi
}
received() { sed -n 's/^rx //p' "$1"; }

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config

# Linux: read, one setting changed, program.
start_sim linux
ZB40_PORT_DIR=$work/linux "$ctl" read -p 1 -o "$work/linux.dan" >"$work/linux-read.out" 2>&1 ||
  { echo "FAILED: the Linux zb40ctl read:"; cat "$work/linux-read.out"; exit 1; }
"$ctl" set "$work/linux.dan" -o "$work/changed.dan" 'Limit SMS=7' >/dev/null
ZB40_PORT_DIR=$work/linux "$ctl" program -p 1 "$work/changed.dan" >"$work/linux-program.out" 2>&1 ||
  { echo "FAILED: the Linux zb40ctl program:"; cat "$work/linux-program.out"; exit 1; }

# Wine: the same through COM1, from a copy of zb40ctl.exe in the work folder
# (the copy keeps its programming history beside itself).
mkdir -p "$work/ctl"
cp "$ctl_exe" "$work/ctl/"
ctl_exe=$work/ctl/zb40ctl.exe
start_sim wine
ln -sfn "$slave" "$com1"
started=$(date +%s%N)
status=0
(cd "$work" && timeout 120 "$run" "$ctl_exe" read -p 1 -o 'wine.dan' >"$work/wine-read.out" 2>&1) || status=$?
read_ms=$((($(date +%s%N) - started) / 1000000))
if ((status != 0)); then
  echo "FAILED: zb40ctl.exe read ended with $status:"
  sed 's/^/    /' "$work/wine-read.out"
  failed=$((failed + 1))
else
  echo "   zb40ctl.exe read: ${read_ms} ms"
  same "read -p 1: the settings file" "$work/linux.dan" "$work/wine.dan"
fi
started=$(date +%s%N)
status=0
(cd "$work" && timeout 180 "$run" "$ctl_exe" program -p 1 'changed.dan' >"$work/wine-program.out" 2>&1) || status=$?
program_ms=$((($(date +%s%N) - started) / 1000000))
if ((status != 0)); then
  echo "FAILED: zb40ctl.exe program ended with $status:"
  sed 's/^/    /' "$work/wine-program.out"
  failed=$((failed + 1))
else
  echo "   zb40ctl.exe program: ${program_ms} ms"
  same "program -p 1: the frame the module holds" "$work/linux/held.frame" "$work/wine/held.frame"
  received "$work/linux/sim.log" >"$work/linux.rx"
  received "$work/wine/sim.log" >"$work/wine.rx"
  same "read and program: every byte the module received" "$work/linux.rx" "$work/wine.rx"
fi
echo "$passed passed, $failed failed"
((failed == 0))
