#!/usr/bin/env bash
# The Windows build's window under Wine (the windows platform plugin, on a
# private Xvfb), driven with xdotool against the module simulator on a Wine
# COM port, checked against the Linux build:
#   1. "Otwórz" on COM1, "Odczytaj", "Limit SMS:" set to 7, "Programuj": the
#      simulator holds the same 261 characters as one programmed by the Linux
#      zb40ctl with the same change (read, set "Limit SMS=7", program);
#   2. F1 opens the guide ("Instrukcja instalatora");
#   3. Ctrl+P opens the print preview ("Karta ustawień modułu ZB40");
#   4. a second start shows "Program jest już uruchomiony !!!" and ends;
#   5. closing (WM_CLOSE, as the close button sends it) saves default.dan
#      beside the program, and the next start loads it: "Otwórz" and
#      "Programuj" at once, on a fresh simulator, write the same frame again.
# A screenshot of each step goes to the output folder (default
# /tmp/zb40-wine-window). Prints each check and "N passed, N failed"; exits 1
# when one failed.
#
# The program runs from a copy in a work folder (its default.dan and backups
# land there), with Qt's DLLs from build-win/wine-run's WINEPATH and nothing
# else. Needs the Linux build (build/ or ZB40_BUILD_DIR: zb40ctl, zb40sim) and
# the Windows one (build-win/ or ZB40_WIN_BUILD_DIR: zb40-programator.exe,
# zb40-wine-start.exe, wine-run), xvfb-run, xdotool and import (ImageMagick).
# Usage: scripts/wine-window-check.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=${ZB40_BUILD_DIR:-$root/build}
windows=${ZB40_WIN_BUILD_DIR:-$root/build-win}
shots=${1:-/tmp/zb40-wine-window}
sim=$linux/tools/zb40sim/zb40sim
ctl=$linux/src/cli/zb40ctl
program=$windows/src/app/zb40-programator.exe
run=$windows/wine-run
for f in "$sim" "$ctl" "$program" "$run"; do
  [[ -f $f ]] || { echo "wine-window-check: $f is missing (build it first)" >&2; exit 1; }
done
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "wine-window-check: $tool is missing (packages xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Linux reference: the same change made with the Linux zb40ctl.
mkdir -p "$work/linux"
"$sim" --dir "$work/linux" --port 1 --save "$work/linux/held.frame" >"$work/linux/ready" 2>&1 &
simpid=$!
for _ in $(seq 100); do grep -q '^READY' "$work/linux/ready" 2>/dev/null && break; sleep 0.1; done
(
  export ZB40_PORT_DIR=$work/linux XDG_DATA_HOME=$work/linux/data XDG_CONFIG_HOME=$work/linux/config
  "$ctl" read -p 1 -o "$work/linux/read.dan" &&
    "$ctl" set "$work/linux/read.dan" -o "$work/linux/changed.dan" 'Limit SMS=7' &&
    "$ctl" program -p 1 "$work/linux/changed.dan"
) >"$work/linux/log" 2>&1 || { echo "wine-window-check: the Linux reference failed:"; cat "$work/linux/log"; kill "$simpid"; exit 1; }
kill "$simpid"
wait "$simpid" 2>/dev/null || true
cp "$work/linux/held.frame" "$work/reference.frame"

mkdir -p "$work/program"
cp "$program" "$work/program/"

cat >"$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside the private X server.
set -uo pipefail
work=$1 sim=$2 run=$3 shots=$4 windows=$5
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$run")
wineserver=/usr/lib/wine/wineserver
exe=$work/program/zb40-programator.exe
com1=$windows/wine-com/COM1
passed=0 failed=0
pass() { echo "   ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }
# wait_line FILE PATTERN COUNT SECONDS: until FILE holds COUNT lines matching PATTERN.
wait_line() {
  local end=$((SECONDS + $4))
  while ((SECONDS < end)); do
    (($(grep -c -- "$2" "$1" 2>/dev/null || true) >= $3)) && return 0
    sleep 0.2
  done
  return 1
}
# window NAME-REGEX SECONDS: the first visible window of that name (a search
# can fail while another window goes away: it is asked again).
window() {
  local end=$((SECONDS + $2)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.3
  done
}
gone() { # gone ID SECONDS: until the window is no longer visible
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}
ended() { # ended PID SECONDS
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; } # relative to the window
sims=()
start_sim() { # start_sim NAME: a simulator in $work/NAME behind COM1
  mkdir -p "$work/$1"
  "$sim" --dir "$work/$1" --port 1 --log "$work/$1/sim.log" --save "$work/$1/held.frame" >"$work/$1/ready" 2>"$work/$1/err" &
  sims+=($!)
  for _ in $(seq 100); do grep -q '^READY' "$work/$1/ready" 2>/dev/null && break; sleep 0.1; done
  ln -sfn "$(awk '/^READY/ { print $3 }' "$work/$1/ready")" "$com1"
}
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null; done
  rm -f "$com1"
}
trap cleanup EXIT
# A Wine session started without this display cannot open windows on it.
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null

# The window's controls, relative to its client area (fixed geometry).
OTWORZ=(176 75) ODCZYTAJ=(504 454) PROGRAMUJ=(630 454) LIMIT_SMS=(592 140)

echo "-- read, one setting changed, program"
start_sim first
(cd "$work/program" && "$run" "$exe" >"$work/first.log" 2>&1) &
first=$!
main=$(window '^KALDOR' 120)
if [[ -z $main ]]; then
  fail "the window did not show"
  echo "$passed passed, $failed failed"
  exit 1
fi
sleep 3
shot 1-started
asked=no
for _ in 1 2 3; do # a click lost while the window still settles is made again
  click "$main" "${OTWORZ[@]}"
  sleep 2
  click "$main" "${ODCZYTAJ[@]}"
  wait_line "$work/first/sim.log" '^tx ' 1 10 && { asked=yes; break; }
done
[[ $asked == yes ]] || fail "Odczytaj: the module was not asked"
sleep 3 # the answer's wait, then the window shows it
shot 2-read
click "$main" "${LIMIT_SMS[@]}"
sleep 1
xdotool key 7
sleep 0.5
xdotool key Return
sleep 1
shot 3-changed
click "$main" "${PROGRAMUJ[@]}"
sleep 1.5
shot 4-programming
if wait_line "$work/first/sim.log" '^event write complete' 1 60 && wait_line "$work/first/sim.log" '^event read request' 2 20; then
  sleep 3 # the read-back's wait
  shot 5-programmed
  if cmp -s "$work/first/held.frame" "$work/reference.frame"; then
    pass "Programuj: the module holds the Linux build's frame for the same change (261 bytes)"
  else
    fail "Programuj: the module's frame differs from the Linux build's"
  fi
else
  shot 5-programmed
  fail "Programuj: the write did not complete (the module got $(grep -c '^event read request' "$work/first/sim.log") read requests and sent $(grep -c '^tx ' "$work/first/sim.log") answers)"
fi

echo "-- F1, Ctrl+P"
xdotool windowfocus "$main"
sleep 0.5
xdotool key F1
guide=$(window '^Instrukcja instalatora' 20)
if [[ -n $guide ]]; then
  sleep 2
  shot 6-guide
  pass "F1 opens the guide"
  xdotool windowfocus "$guide"
  xdotool key Escape
  gone "$guide" 10 || fail "the guide did not close on Escape"
else
  shot 6-guide
  fail "F1 did not open the guide"
fi
xdotool windowfocus "$main"
sleep 0.5
xdotool key ctrl+p
preview=$(window '^Karta ustawień modułu ZB40' 30)
if [[ -n $preview ]]; then
  sleep 2
  shot 7-print-preview
  pass "Ctrl+P opens the print preview"
  xdotool windowfocus "$preview"
  xdotool key Escape
  gone "$preview" 10 || fail "the print preview did not close on Escape"
else
  shot 7-print-preview
  fail "Ctrl+P did not open the print preview"
fi

echo "-- a second start"
(cd "$work/program" && "$run" "$exe" >"$work/second.log" 2>&1) &
second=$!
box=$(window '^Osterny programator' 60)
if [[ -n $box ]]; then
  sleep 1
  shot 8-second-start
  xdotool windowfocus "$box"
  xdotool key Return
  if ended "$second" 30; then
    pass "a second start shows its box and ends"
  else
    fail "the second start did not end after its box"
  fi
else
  shot 8-second-start
  fail "a second start showed no box"
fi

echo "-- closing saves default.dan, the next start loads it"
rm -f "$work/program/default.dan"
WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine64 taskkill /im zb40-programator.exe >/dev/null 2>&1
if ended "$first" 60 && [[ -s $work/program/default.dan ]]; then
  pass "closing saves default.dan beside the program ($(stat -c %s "$work/program/default.dan") bytes)"
else
  fail "closing did not end the program with default.dan saved"
fi
gone "$main" 10 || true
start_sim next
(cd "$work/program" && "$run" "$exe" >"$work/next.log" 2>&1) &
next=$!
main=$(window '^KALDOR' 120)
if [[ -n $main ]]; then
  sleep 3
  shot 9-next-start
  click "$main" "${OTWORZ[@]}"
  sleep 2
  click "$main" "${PROGRAMUJ[@]}"
  if wait_line "$work/next/sim.log" '^event write complete' 1 60 && wait_line "$work/next/sim.log" '^event read request' 1 20; then
    sleep 3
    shot 10-next-programmed
    if cmp -s "$work/next/held.frame" "$work/reference.frame"; then
      pass "the next start loads default.dan: Programuj on a fresh module writes the same frame"
    else
      fail "after the next start the written frame differs (default.dan not loaded?)"
    fi
  else
    shot 10-next-programmed
    fail "after the next start, Programuj did not complete (the module got $(grep -c '^event read request' "$work/next/sim.log") read requests and sent $(grep -c '^tx ' "$work/next/sim.log") answers)"
  fi
  WINEPREFIX=$prefix WINEDEBUG=-all /usr/lib/wine/wine64 taskkill /im zb40-programator.exe >/dev/null 2>&1
  ended "$next" 60 || fail "the next start did not end on WM_CLOSE"
else
  fail "the next start showed no window"
fi
echo "$passed passed, $failed failed"
((failed == 0))
INNER
chmod +x "$work/drive.sh"
status=0
xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$work/drive.sh" "$work" "$sim" "$run" "$shots" "$windows" || status=$?
echo "(screenshots in $shots)"
exit "$status"
