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
source "$root/scripts/lib/wine-window.sh"

# In the private X server: the checks.
drive() {
  work=$1 shots=$2
  wait_poll=0.2
  passed=0 failed=0
  pass() { echo "   ok: $1"; passed=$((passed + 1)); }
  fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
  trap 'stop_wine; stop_simulators' EXIT
  stop_wine

  echo "-- read, one setting changed, program"
  start_sim first
  launch first '^KALDOR' 120
  first=$launched main=$shown
  if [[ -z $main ]]; then
    fail "the window did not show"
    echo "$passed passed, $failed failed"
    exit 1
  fi
  sleep 3
  shot 1-started
  open_and_read '^KALDOR' "$work/first/sim.log" || fail "Odczytaj: the module was not asked"
  sleep 1 # the window shows what it read
  shot 2-read
  change_limit_sms "$main"
  shot 3-changed
  click_programuj "$main"
  sleep 1.5
  shot 4-programming
  programmed first 2 "Programuj: the module holds the Linux build's frame for the same change (261 bytes)" \
    "Programuj: the module's frame differs from the Linux build's" "Programuj: the write did not complete" 5-programmed

  echo "-- F1, Ctrl+P"
  opens F1 '^Instrukcja instalatora' 20 6-guide "F1 opens the guide" "the guide did not close on Escape" "F1 did not open the guide"
  opens ctrl+p '^Karta ustawień modułu ZB40' 30 7-print-preview "Ctrl+P opens the print preview" \
    "the print preview did not close on Escape" "Ctrl+P did not open the print preview"

  echo "-- a second start"
  launch second '^Osterny programator' 60
  second=$launched box=$shown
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
  close_window_program
  if ended "$first" 60 && [[ -s $work/program/default.dan ]]; then
    pass "closing saves default.dan beside the program ($(stat -c %s "$work/program/default.dan") bytes)"
  else
    fail "closing did not end the program with default.dan saved"
  fi
  gone "$main" 10 || true
  start_sim next
  launch next '^KALDOR' 120
  next=$launched main=$shown
  if [[ -n $main ]]; then
    sleep 3
    shot 9-next-start
    current_window '^KALDOR'
    click "$main" "${OTWORZ[@]}"
    sleep 2
    click_programuj "$main"
    programmed next 1 "the next start loads default.dan: Programuj on a fresh module writes the same frame" \
      "after the next start the written frame differs (default.dan not loaded?)" \
      "after the next start, Programuj did not complete" 10-next-programmed
    close_window_program
    ended "$next" 60 || fail "the next start did not end on WM_CLOSE"
  else
    fail "the next start showed no window"
  fi
  echo "$passed passed, $failed failed"
  ((failed == 0))
}

# launch NAME TITLE SECONDS: the program's copy started, its output in
# $work/NAME.log; sets launched (its process) and shown (the id of its first
# window of TITLE, empty when none showed within SECONDS).
launch() {
  (cd "$work/program" && "$run" "$work/program/zb40-programator.exe" >"$work/$1.log" 2>&1) &
  launched=$!
  shown=$(window "$2" "$3")
}

# programmed SIM READS SAME DIFFERS UNFINISHED SHOT: once the module of
# $work/SIM has completed the write and been asked READS times in all, its
# frame compared with the Linux build's (the SAME or DIFFERS line); UNFINISHED,
# with the module's counts, when the write did not complete. SHOT is taken
# once the window has ended the command (window_idle).
programmed() {
  local log=$work/$1/sim.log
  if wait_line "$log" '^event write complete' 1 60 && wait_line "$log" '^event read request' "$2" 20; then
    window_idle 30 || true
    shot "$6"
    if cmp -s "$work/$1/held.frame" "$work/reference.frame"; then pass "$3"; else fail "$4"; fi
  else
    shot "$6"
    fail "$5 (the module got $(grep -c '^event read request' "$log") read requests and sent $(grep -c '^tx ' "$log") answers)"
  fi
}

# opens KEY TITLE SECONDS SHOT OPENED NOT-CLOSED NOT-OPENED: KEY on the main
# window opens a window of TITLE, which Escape closes.
opens() {
  local opened
  xdotool windowfocus "$main"
  sleep 0.5
  xdotool key "$1"
  opened=$(window "$2" "$3")
  if [[ -n $opened ]]; then
    sleep 2
    shot "$4"
    pass "$5"
    xdotool windowfocus "$opened"
    xdotool key Escape
    gone "$opened" 10 || fail "$6"
  else
    shot "$4"
    fail "$7"
  fi
}

when_in_display "$@"
shots=${1:-/tmp/zb40-wine-window}
default_builds
require_files wine-window-check "$sim" "$ctl" "$windows/src/app/zb40-programator.exe" "$run"
require_display_tools wine-window-check
mkdir -p "$shots"
work=$(mktemp -d)
trap 'stop_simulators; remove_work' EXIT

# The Linux reference: the same change made with the Linux zb40ctl.
start_simulator "$work/linux" --save "$work/linux/held.frame"
{ linux_change "$work/linux" "$work/linux" && ZB40_PORT_DIR=$work/linux "$ctl" program -p 1 "$work/linux/changed.dan" >>"$work/linux/log" 2>&1; } ||
  { echo "wine-window-check: the Linux reference failed:"; cat "$work/linux/log"; exit 1; }
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
cp "$work/linux/held.frame" "$work/reference.frame"

mkdir -p "$work/program"
cp "$windows/src/app/zb40-programator.exe" "$work/program/"
checks_in_private_display 1024x768x24 "$0" "$work" "$shots"
