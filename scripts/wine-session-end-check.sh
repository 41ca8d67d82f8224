#!/usr/bin/env bash
# What the Windows build does under Wine when the session ends, or the window is
# held, in the middle of "Programuj" (a simulated module on a Wine COM port that
# acknowledges each character after 30 ms, so a write takes about 10 s):
#   1. `wineboot --end-session` (Wine's logoff: WM_QUERYENDSESSION to every
#      top-level window, and WM_ENDSESSION when all agree): the window refuses,
#      the session goes on and the write ends verified;
#   2. the same refused question, then WM_ENDSESSION (TRUE) all the same, as
#      Windows sends it when the user logs off anyway
#      (tools/winecom/zb40-wine-session-end.exe --anyway): the write stops after
#      the character under way, the history entry says where ("przerwany końcem
#      sesji po znaku nr N", N the last position the module received),
#      default.dan is saved and the program ends;
#   3. `zb40ctl.exe program` and `wineboot --end-session`: zb40ctl's hidden
#      window takes the question as a second Ctrl+C: the write stops after the
#      character under way, its entry says where, the session ends;
#   4. in Wine's virtual desktop (where Wine draws the title bar and runs the
#      system menu's loop in DefWindowProc, as Windows does), the window's
#      system menu opened (Alt+Space) and held open for 5 s: the module goes on
#      receiving characters meanwhile, and the write ends verified.
# Screenshots in the output folder (default /tmp/zb40-wine-session-end). Prints
# each check and "N passed, N failed"; exits 1 when one failed.
# Needs the Linux build (build/ or ZB40_BUILD_DIR: zb40sim, zb40ctl) and the
# Windows one (build-win/ or ZB40_WIN_BUILD_DIR: zb40-programator.exe,
# zb40ctl.exe, tools/winecom), xvfb-run, xdotool, import.
# Usage: scripts/wine-session-end-check.sh [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/wine-window.sh"

# The characters of the write the module has received (after "#*ZP#").
written() { sed -n '/^event write request/,$p' "$1" | grep -c '^rx ' || true; }
# The last history entry's outcome, under FOLDER/kopie.
outcome() { local f; f=$(ls "$1"/kopie/*.wynik 2>/dev/null | sort | tail -n1); [[ -n $f ]] && tr -d '\r\n' <"$f"; }

# start_window CASE [DESKTOP]: a copy of the window in $work/CASE/program, its
# window id in $main, its name's pattern in $title and its process in $app; in
# Wine's virtual desktop named DESKTOP when given ($main is then the desktop's
# window).
start_window() {
  mkdir -p "$work/$1/program"
  cp "$windows/src/app/zb40-programator.exe" "$work/$1/program/"
  local exe
  exe=$(winpath "$work/$1/program/zb40-programator.exe")
  if [[ -n ${2:-} ]]; then
    (cd "$work/$1/program" && "$run" explorer "/desktop=$2,1024x720" "$(winpath "$windows/tools/winecom/zb40-wine-start.exe")" "$exe" \
      >"$work/$1/app.log" 2>&1) &
    app=$!
    title="^$2 - Wine desktop"
    main=$(window "$title" 60)
  else
    (cd "$work/$1/program" && "$run" "$work/$1/program/zb40-programator.exe" >"$work/$1/app.log" 2>&1) &
    app=$!
    title='^KALDOR'
    main=$(window "$title" 120)
  fi
  [[ -n $main ]]
}
# read_change_program CASE: Otwórz, Odczytaj, "Limit SMS:" 7, Programuj on
# $main (its client area at $dx,$dy); true once the write has begun.
read_change_program() {
  sleep 3
  open_and_read "$title" "$work/$1/sim.log" "$dx" "$dy" || return 1
  sleep 1
  change_limit_sms "$main" "$dx" "$dy"
  click_programuj "$main" "$dx" "$dy"
  wait_line "$work/$1/sim.log" '^event write request' 1 30
}
# client_area: sets dx dy to where the program's window shows inside the
# virtual desktop's window $main: 2 px before the first pixel of the "Pliki"
# group's red (its frame starts 2 px into the client area), once it is drawn
# (up to 30 s); false when it never was.
client_area() {
  local end=$((SECONDS + 30)) picture=$work/menu/desktop.png red
  while ((SECONDS < end)); do
    import -window "$main" "$picture" 2>/dev/null
    red=$(convert "$picture" -fill black +opaque '#ff0000' -format '%[fx:maxima.r > 0]' info: 2>/dev/null)
    if [[ $red == 1 ]]; then
      read -r dx dy < <(convert "$picture" -fill black +opaque '#ff0000' -trim -format '%X %Y\n' info: | tr -d '+')
      dx=$((dx - 2)) dy=$((dy - 2))
      return 0
    fi
    sleep 1
  done
  return 1
}
# until_written CASE N: until the module has received N characters of the write.
until_written() {
  local end=$((SECONDS + 60))
  while ((SECONDS < end)); do
    (($(written "$work/$1/sim.log") >= $2)) && return 0
    sleep 0.1
  done
  return 1
}
# ends_verified CASE SHOT VERIFIED OTHER UNFINISHED: once the module of CASE
# has the write and its read-back and the window has ended the command, its
# history entry: VERIFIED when
# it says "zweryfikowany", OTHER when not (printf formats of the entry's
# text); UNFINISHED when the write did not complete.
ends_verified() {
  if wait_line "$work/$1/sim.log" '^event write complete' 1 60 && wait_line "$work/$1/sim.log" '^event read request' 3 20; then
    window_idle 30 "$dx" "$dy" || true
    shot "$2"
    local got
    got=$(outcome "$work/$1/program")
    # shellcheck disable=SC2059 # the formats are this script's own
    if [[ $got == zweryfikowany ]]; then pass "$(printf "$3" "$got")"; else fail "$(printf "$4" "$got")"; fi
  else
    fail "$5"
  fi
}

# In the private X server: the checks.
drive() {
  work=$1 shots=$2
  passed=0 failed=0
  pass() { echo "   ok: $1"; passed=$((passed + 1)); }
  fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
  trap 'stop_wine; stop_simulators' EXIT
  stop_wine
  dx=0 dy=0

  echo "-- 1. wineboot --end-session in the middle of Programuj"
  start_sim refused --ack-delay 30
  if start_window refused && read_change_program refused && until_written refused 60; then
    status=0
    WINEPREFIX=$prefix WINEDEBUG=+wineboot "$wine" wineboot --end-session >"$work/refused/wineboot.log" 2>&1 || status=$?
    shot 1-wineboot-refused
    queried=$(grep -c 'received response WM_QUERYENDSESSION.*lresult 0' "$work/refused/wineboot.log" || true)
    if ((status != 0 && queried > 0)); then
      pass "wineboot --end-session: WM_QUERYENDSESSION refused, the session goes on"
    else
      fail "wineboot --end-session: exit $status, refusals seen $queried"
      sed 's/^/    /' "$work/refused/wineboot.log" | tail -n 5
    fi
    ends_verified refused 1-after "the write went on and ended verified (history: %s)" \
      "the write's history entry says \"%s\", not \"zweryfikowany\"" "the write did not complete after the refused session end"
  else
    shot 1-failed
    fail "case 1: the window did not start its write"
  fi
  stop_wine

  echo "-- 2. the session ends anyway (WM_ENDSESSION after the refusal)"
  start_sim anyway --ack-delay 30
  if start_window anyway && read_change_program anyway && until_written anyway 60; then
    "$run" "$windows/tools/winecom/zb40-wine-session-end.exe" zb40-programator.exe --anyway 2>&1 | tr -d '\r' >"$work/anyway/sender.log"
    shot 2-session-ended
    sed 's/^/    /' "$work/anyway/sender.log"
    grep -q 'WM_QUERYENDSESSION.*refused' "$work/anyway/sender.log" && pass "the window refused the question while writing" ||
      fail "the window did not refuse the question"
    ended "$app" 30 || fail "the window did not end"
    sleep 4 # the simulator's own timeout ends its write mode
    n=$(written "$work/anyway/sim.log")
    got=$(outcome "$work/anyway/program")
    if [[ $got == "przerwany końcem sesji po znaku nr $((n + 5))" ]]; then
      pass "the write stopped after the character under way: $n characters sent, history: $got"
    else
      fail "history \"$got\", module received $n characters (last position $((n + 5)))"
    fi
    [[ -s $work/anyway/program/default.dan ]] && pass "default.dan saved ($(stat -c %s "$work/anyway/program/default.dan") bytes)" ||
      fail "no default.dan saved at the session's end"
  else
    shot 2-failed
    fail "case 2: the window did not start its write"
  fi
  stop_wine

  echo "-- 3. zb40ctl.exe program and wineboot --end-session"
  start_sim console --ack-delay 30
  mkdir -p "$work/console/ctl"
  cp "$windows/src/cli/zb40ctl.exe" "$work/console/ctl/"
  linux_change "$work/console" "$work/console"
  (cd "$work/console" && "$run" "$work/console/ctl/zb40ctl.exe" program -p 1 changed.dan >"$work/console/ctl.log" 2>&1) &
  ctlpid=$!
  if until_written console 60; then
    status=0
    WINEPREFIX=$prefix WINEDEBUG=+wineboot "$wine" wineboot --end-session >"$work/console/wineboot.log" 2>&1 || status=$?
    ended "$ctlpid" 30 || fail "zb40ctl.exe did not end"
    sleep 4
    n=$(written "$work/console/sim.log")
    got=$(outcome "$work/console/ctl")
    asked=$(grep -c 'received response WM_QUERYENDSESSION' "$work/console/wineboot.log" || true)
    if ((status == 0 && asked > 0)) && [[ $got == "przerwany Ctrl+C po pozycji $((n + 5))" ]]; then
      pass "zb40ctl.exe: the session ended, the write stopped after the character under way ($n sent, history: $got)"
    else
      fail "zb40ctl.exe at the session's end: wineboot $status, answers $asked, history \"$got\", $n characters sent"
      tr -d '\r' <"$work/console/ctl.log" | tail -n 5 | sed 's/^/    /'
    fi
  else
    fail "case 3: zb40ctl.exe did not start its write"
    tr -d '\r' <"$work/console/ctl.log" | tail -n 5 | sed 's/^/    /'
  fi
  stop_wine

  echo "-- 4. the system menu held open for 5 s in Wine's virtual desktop"
  start_sim menu --ack-delay 30
  if start_window menu zb40; then
    sleep 4
    shot 4-desktop
    client_area || dx=0 dy=0
    if read_change_program menu && until_written menu 40; then
      xdotool key alt+space
      sleep 0.5
      before=$(written "$work/menu/sim.log")
      shot 4-menu-open
      sleep 5
      after=$(written "$work/menu/sim.log")
      shot 4-menu-after-5s
      xdotool key Escape
      if ((after > before)); then
        pass "with the system menu open the characters went on ($before, 5 s later $after)"
      else
        fail "with the system menu open the characters stopped at $before"
      fi
      ends_verified menu 4-after "the write ended verified (history: %s)" "the write's history entry says \"%s\"" \
        "the write did not complete with the system menu opened"
    else
      shot 4-failed
      fail "case 4: the window in the virtual desktop did not start its write (client area at $dx,$dy)"
    fi
  else
    fail "case 4: no virtual desktop"
  fi
  echo "$passed passed, $failed failed"
  ((failed == 0))
}

when_in_display "$@"
shots=${1:-/tmp/zb40-wine-session-end}
default_builds
require_files wine-session-end-check "$sim" "$ctl" "$windows/src/app/zb40-programator.exe" "$windows/src/cli/zb40ctl.exe" \
  "$windows/tools/winecom/zb40-wine-session-end.exe" "$windows/tools/winecom/zb40-wine-start.exe" "$run"
require_display_tools wine-session-end-check
mkdir -p "$shots"
work=$(mktemp -d)
trap remove_work EXIT
checks_in_private_display 1280x900x24 "$0" "$work" "$shots"
