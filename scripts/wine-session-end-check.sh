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
linux=${ZB40_BUILD_DIR:-$root/build}
windows=${ZB40_WIN_BUILD_DIR:-$root/build-win}
shots=${1:-/tmp/zb40-wine-session-end}
sim=$linux/tools/zb40sim/zb40sim
ctl=$linux/src/cli/zb40ctl
for f in "$sim" "$ctl" "$windows/src/app/zb40-programator.exe" "$windows/src/cli/zb40ctl.exe" \
  "$windows/tools/winecom/zb40-wine-session-end.exe" "$windows/tools/winecom/zb40-wine-start.exe" "$windows/wine-run"; do
  [[ -f $f ]] || { echo "wine-session-end-check: $f is missing (build it first)" >&2; exit 1; }
done
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "wine-session-end-check: $tool is missing" >&2; exit 1; }
done
mkdir -p "$shots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside the private X server.
set -uo pipefail
work=$1 sim=$2 ctl=$3 windows=$4 shots=$5
run=$windows/wine-run
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$run")
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
starter=$(winpath "$windows/tools/winecom/zb40-wine-start.exe")
sender=$windows/tools/winecom/zb40-wine-session-end.exe
com1=$windows/wine-com/COM1
passed=0 failed=0
pass() { echo "   ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }
wait_line() { # FILE PATTERN COUNT SECONDS
  local end=$((SECONDS + $4))
  while ((SECONDS < end)); do
    (($(grep -c -- "$2" "$1" 2>/dev/null || true) >= $3)) && return 0
    sleep 0.1
  done
  return 1
}
window() { # NAME-REGEX SECONDS
  local end=$((SECONDS + $2)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.3
  done
}
ended() { # PID SECONDS
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The characters of the write the module has received (after "#*ZP#").
written() { sed -n '/^event write request/,$p' "$1" | grep -c '^rx ' || true; }
# The last history entry's outcome, under FOLDER/kopie.
outcome() { local f; f=$(ls "$1"/kopie/*.wynik 2>/dev/null | sort | tail -n1); [[ -n $f ]] && tr -d '\r\n' <"$f"; }
sims=()
start_sim() { # NAME: a slow simulator in $work/NAME behind COM1
  mkdir -p "$work/$1"
  "$sim" --dir "$work/$1" --port 1 --ack-delay 30 --log "$work/$1/sim.log" --save "$work/$1/held.frame" \
    >"$work/$1/ready" 2>"$work/$1/err" &
  sims+=($!)
  for _ in $(seq 100); do grep -q '^READY' "$work/$1/ready" 2>/dev/null && break; sleep 0.1; done
  ln -sfn "$(awk '/^READY/ { print $3 }' "$work/$1/ready")" "$com1"
}
stop_wine() { WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null; WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null; }
cleanup() {
  stop_wine
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null; done
  rm -f "$com1"
}
trap cleanup EXIT
stop_wine # a Wine session started without this display cannot open windows on it

# The window's controls, relative to its client area (fixed geometry).
OTWORZ=(176 75) ODCZYTAJ=(504 454) PROGRAMUJ=(630 454) LIMIT_SMS=(592 140)

# start_window CASE [DESKTOP]: a copy of the window in $work/CASE/program, its
# window id in $main (relative clicks go to $target, offset by $dx $dy).
start_window() {
  mkdir -p "$work/$1/program"
  cp "$windows/src/app/zb40-programator.exe" "$work/$1/program/"
  local exe
  exe=$(winpath "$work/$1/program/zb40-programator.exe")
  if [[ -n ${2:-} ]]; then
    (cd "$work/$1/program" && "$run" explorer "/desktop=$2,1024x720" "$starter" "$exe" >"$work/$1/app.log" 2>&1) &
    app=$!
    main=$(window "^$2 - Wine desktop" 60)
  else
    (cd "$work/$1/program" && "$run" "$work/$1/program/zb40-programator.exe" >"$work/$1/app.log" 2>&1) &
    app=$!
    main=$(window '^KALDOR' 120)
  fi
  [[ -n $main ]]
}
# read_change_program CASE: Otwórz, Odczytaj, "Limit SMS:" 7, Programuj; true
# once the write has begun.
read_change_program() {
  sleep 3
  local asked=no
  for _ in 1 2 3; do # a click lost while the window still settles is made again
    click "$target" $((OTWORZ[0] + dx)) $((OTWORZ[1] + dy))
    sleep 2
    click "$target" $((ODCZYTAJ[0] + dx)) $((ODCZYTAJ[1] + dy))
    wait_line "$work/$1/sim.log" '^tx ' 1 10 && { asked=yes; break; }
  done
  [[ $asked == yes ]] || return 1
  sleep 3
  click "$target" $((LIMIT_SMS[0] + dx)) $((LIMIT_SMS[1] + dy))
  sleep 1
  xdotool key 7
  sleep 0.5
  xdotool key Return
  sleep 1
  click "$target" $((PROGRAMUJ[0] + dx)) $((PROGRAMUJ[1] + dy))
  wait_line "$work/$1/sim.log" '^event write request' 1 30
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

echo "-- 1. wineboot --end-session in the middle of Programuj"
start_sim refused
dx=0 dy=0
if start_window refused && target=$main && read_change_program refused && until_written refused 60; then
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
  if wait_line "$work/refused/sim.log" '^event write complete' 1 60 && wait_line "$work/refused/sim.log" '^event read request' 3 20; then
    sleep 4
    shot 1-after
    got=$(outcome "$work/refused/program")
    [[ $got == zweryfikowany ]] && pass "the write went on and ended verified (history: $got)" ||
      fail "the write's history entry says \"$got\", not \"zweryfikowany\""
  else
    fail "the write did not complete after the refused session end"
  fi
else
  shot 1-failed
  fail "case 1: the window did not start its write"
fi
stop_wine

echo "-- 2. the session ends anyway (WM_ENDSESSION after the refusal)"
start_sim anyway
if start_window anyway && target=$main && read_change_program anyway && until_written anyway 60; then
  "$run" "$sender" zb40-programator.exe --anyway 2>&1 | tr -d '\r' >"$work/anyway/sender.log"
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
start_sim console
mkdir -p "$work/console/ctl"
cp "$windows/src/cli/zb40ctl.exe" "$work/console/ctl/"
(
  export ZB40_PORT_DIR=$work/console XDG_DATA_HOME=$work/console/data XDG_CONFIG_HOME=$work/console/config
  "$ctl" read -p 1 -o "$work/console/read.dan" && "$ctl" set "$work/console/read.dan" -o "$work/console/changed.dan" 'Limit SMS=7'
) >"$work/console/linux.log" 2>&1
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
start_sim menu
if start_window menu zb40; then
  target=$main
  sleep 4
  shot 4-desktop
  # The window's client area inside the desktop: where its top-left pixel of
  # the "Pliki" group's red shows (the first red pixel of the picture).
  import -window "$main" "$work/menu/desktop.png" 2>/dev/null
  read -r dx dy < <(convert "$work/menu/desktop.png" -fill black +opaque '#ff0000' -trim -format '%X %Y\n' info: 2>/dev/null | tr -d '+') || true
  dx=$((${dx:-0} - 2)) dy=$((${dy:-0} - 2)) # the group's frame starts 2 px into the client area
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
    if wait_line "$work/menu/sim.log" '^event write complete' 1 60 && wait_line "$work/menu/sim.log" '^event read request' 3 20; then
      sleep 4
      shot 4-after
      got=$(outcome "$work/menu/program")
      [[ $got == zweryfikowany ]] && pass "the write ended verified (history: $got)" ||
        fail "the write's history entry says \"$got\""
    else
      fail "the write did not complete with the system menu opened"
    fi
  else
    shot 4-failed
    fail "case 4: the window in the virtual desktop did not start its write (client area at $dx,$dy)"
  fi
else
  fail "case 4: no virtual desktop"
fi
echo "$passed passed, $failed failed"
((failed == 0))
INNER
chmod +x "$work/drive.sh"
status=0
xvfb-run -a -s "-noreset -screen 0 1280x900x24" "$work/drive.sh" "$work" "$sim" "$ctl" "$windows" "$shots" || status=$?
echo "(screenshots in $shots)"
exit "$status"
