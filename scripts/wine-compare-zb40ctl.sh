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
source "$root/scripts/lib/wine-window.sh"
default_builds
require_files wine-compare-zb40ctl "$sim" "$ctl" "$windows/src/cli/zb40ctl.exe" "$run"

work=$(mktemp -d)
cleanup() {
  stop_simulators
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_sim NAME: a simulator in $work/NAME; sets sim_tty to its pseudo-terminal.
start_sim() {
  start_simulator "$work/$1" --log "$work/$1/sim.log" --save "$work/$1/held.frame"
  [[ -n $sim_tty ]] || { echo "wine-compare-zb40ctl: the simulator did not start: $(cat "$work/$1/err")" >&2; exit 1; }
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
# wine_ctl COMMAND SECONDS ARGUMENT…: zb40ctl.exe COMMAND ARGUMENT… in the work
# folder, at most SECONDS, its output in $work/wine-COMMAND.out; prints its
# time, or its failure with the output. True when it succeeded.
wine_ctl() {
  local command=$1 limit=$2 started status=0 ms
  shift 2
  started=$(date +%s%N)
  (cd "$work" && timeout "$limit" "$run" "$ctl_exe" "$command" "$@" >"$work/wine-$command.out" 2>&1) || status=$?
  ms=$((($(date +%s%N) - started) / 1000000))
  if ((status != 0)); then
    echo "FAILED: zb40ctl.exe $command ended with $status:"
    sed 's/^/    /' "$work/wine-$command.out"
    failed=$((failed + 1))
    return 1
  fi
  echo "   zb40ctl.exe $command: ${ms} ms"
}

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
cp "$windows/src/cli/zb40ctl.exe" "$work/ctl/"
ctl_exe=$work/ctl/zb40ctl.exe
start_sim wine
ln -sfn "$sim_tty" "$com1"
wine_ctl read 120 -p 1 -o 'wine.dan' && same "read -p 1: the settings file" "$work/linux.dan" "$work/wine.dan"
if wine_ctl program 180 -p 1 'changed.dan'; then
  same "program -p 1: the frame the module holds" "$work/linux/held.frame" "$work/wine/held.frame"
  received "$work/linux/sim.log" >"$work/linux.rx"
  received "$work/wine/sim.log" >"$work/wine.rx"
  same "read and program: every byte the module received" "$work/linux.rx" "$work/wine.rx"
fi
echo "$passed passed, $failed failed"
((failed == 0))
