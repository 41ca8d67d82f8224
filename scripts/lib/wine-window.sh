# What the scripts that drive the Windows build's window under Wine share
# (scripts/wine-window-check.sh, scripts/wine-session-end-check.sh,
# scripts/windows-screenshot.sh, scripts/wine-compare-zb40ctl.sh,
# bench/wine-programuj.sh): the builds and the Wine prefix, a private X
# server, the module simulator on a pseudo-terminal linked as COM1, waiting for
# windows, lines and processes, clicks with xdotool, cleaning up.
#
# With ZB40_WINE_KEEP set, a script keeps its work folder (remove_work) and the
# simulators' logs with times (start_sim), for tracing a failure.
#
# Sourced, not run: `source "$root/scripts/lib/wine-window.sh"`. The
# clean-up functions never fail (a script's EXIT trap runs them under
# `set -e`). The functions set and read plain global variables, named in each
# one's comment; work (the script's work folder) and shots (its screenshots'
# folder) are the sourcing script's.
# shellcheck shell=bash disable=SC2154

# The window's controls, relative to its client area (fixed geometry).
# shellcheck disable=SC2034 # used by the scripts that source this file
OTWORZ=(176 75) ODCZYTAJ=(504 454) PROGRAMUJ=(630 454) LIMIT_SMS=(592 140)

# wine_window_builds LINUX WINDOWS: names what the scripts use of the two builds
# (either may be absent; require_files checks what a script needs): sim and ctl
# (the Linux zb40sim and zb40ctl), windows (the Windows build folder), run (its
# wine-run), prefix (the Wine prefix wine-run uses), wine and wineserver, com1
# (the link that the prefix's COM1 is: build-windows.sh points the prefix's
# COM1 at it; Wine's own mapping would give COM1 to /dev/ttyS0).
wine_window_builds() {
  linux=$1 windows=$2
  sim=$linux/tools/zb40sim/zb40sim
  ctl=$linux/src/cli/zb40ctl
  run=$windows/wine-run
  prefix=
  [[ -f $run ]] && prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$run")
  wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
  com1=$windows/wine-com/COM1
}

# require_files NAME FILE…: ends the script (status 1) when a file is missing,
# saying so as NAME.
require_files() {
  local name=$1 f
  shift
  for f in "$@"; do
    [[ -f $f ]] || { echo "$name: $f is missing (build it first)" >&2; exit 1; }
  done
}

# require_display_tools NAME: ends the script (status 1) when xvfb-run, xdotool
# or import (ImageMagick) is missing, saying so as NAME.
require_display_tools() {
  local tool
  for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null ||
      { echo "$1: $tool is missing (packages xvfb, xdotool, imagemagick)" >&2; exit 1; }
  done
}

# default_builds: wine_window_builds for build/ and build-win/ beside the
# scripts ($root), or ZB40_BUILD_DIR and ZB40_WIN_BUILD_DIR.
default_builds() { wine_window_builds "${ZB40_BUILD_DIR:-$root/build}" "${ZB40_WIN_BUILD_DIR:-$root/build-win}"; }

# in_private_display SIZE SCRIPT ARGUMENT…: runs `bash SCRIPT --in-display
# LINUX WINDOWS ARGUMENT…` (the builds of wine_window_builds) in a private X
# server of its own (Xvfb, screen SIZE such as 1024x768x24); its exit status
# is the script's. The script hands its arguments to when_in_display first.
in_private_display() {
  local size=$1 script=$2
  shift 2
  xvfb-run -a -s "-noreset -screen 0 $size" bash "$script" --in-display "$linux" "$windows" "$@"
}

# when_in_display ARGUMENT…: nothing, unless the arguments are those of
# in_private_display (--in-display first): then names the builds and ends the
# script with the status of its function `drive`, given the rest.
when_in_display() {
  [[ ${1:-} == --in-display ]] || return 0
  wine_window_builds "$2" "$3"
  shift 3
  set +e
  drive "$@"
  exit
}

# checks_in_private_display SIZE SCRIPT ARGUMENT…: in_private_display, then
# "(screenshots in $shots)"; ends the script with the checks' status.
checks_in_private_display() {
  local status=0
  in_private_display "$@" || status=$?
  echo "(screenshots in $shots)"
  exit "$status"
}

# winpath PATH: the Windows form of a Linux path (Z:\…).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# stop_wine: ends every process of the build's prefix ($prefix) and waits for
# its server to go. A Wine session started without the current display cannot
# open windows on it, so each script calls it before its first start.
stop_wine() {
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null || true
}

# close_window_program: closes every running window program of the prefix the
# way the close button does (WM_CLOSE, through taskkill without /f).
close_window_program() {
  WINEPREFIX=$prefix WINEDEBUG=-all "$wine" taskkill /im zb40-programator.exe >/dev/null 2>&1
}

# wait_line FILE PATTERN COUNT SECONDS: true once FILE holds COUNT lines that
# match PATTERN (grep), false when SECONDS went by first. Looks every
# $wait_poll seconds (0.1 unless set).
wait_line() {
  local end=$((SECONDS + $4))
  while ((SECONDS < end)); do
    (($(grep -c -- "$2" "$1" 2>/dev/null || true) >= $3)) && return 0
    sleep "${wait_poll:-0.1}"
  done
  return 1
}

# window NAME-REGEX SECONDS: prints the id of the first visible window of that
# name, nothing when none showed within SECONDS (a search can fail while
# another window goes away: it is asked again).
window() {
  local end=$((SECONDS + $2)) id
  while ((SECONDS < end)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.3
  done
}

# gone ID SECONDS: true once the window ID is no longer visible.
gone() {
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  return 1
}

# ended PID SECONDS: true once the process PID has ended.
ended() {
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}

# click WINDOW X Y: a left click at X,Y relative to the window.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# shot NAME: a screenshot of the whole screen as $shots/NAME.png.
shot() { import -window root "$shots/$1.png" 2>/dev/null || true; }

# start_simulator DIR OPTION…: the Linux simulator ($sim) as module 1 in DIR,
# with the OPTIONs (--log, --save, --ack-delay …); its ready line in DIR/ready,
# its errors in DIR/err. Sets sim_pid and sim_tty (its pseudo-terminal, empty
# when it did not start within 10 s) and adds the pid to sims (stop_simulators).
sims=()
start_simulator() {
  local dir=$1
  shift
  mkdir -p "$dir"
  "$sim" --dir "$dir" --port 1 "$@" >"$dir/ready" 2>"$dir/err" &
  sim_pid=$!
  sims+=("$sim_pid")
  for _ in $(seq 100); do grep -q '^READY' "$dir/ready" 2>/dev/null && break; sleep 0.1; done
  sim_tty=$(awk '/^READY/ { print $3 }' "$dir/ready")
}

# start_sim NAME OPTION…: a simulator in $work/NAME (start_simulator, logging to
# $work/NAME/sim.log and keeping its frame in $work/NAME/held.frame), behind
# the prefix's COM1. With ZB40_WINE_KEEP set, the log's lines are also kept
# with the time each appeared, in $work/NAME/sim.stamped.
start_sim() {
  local name=$1
  shift
  start_simulator "$work/$name" --log "$work/$name/sim.log" --save "$work/$name/held.frame" "$@"
  ln -sfn "$sim_tty" "$com1"
  if [[ -n ${ZB40_WINE_KEEP:-} ]]; then
    stamp_lines "$work/$name/sim.log" "$work/$name/sim.stamped"
    sims+=("$stamp_pid")
  fi
}

# stop_simulators: ends every simulator start_simulator started, and removes
# the COM1 link.
stop_simulators() {
  local p
  for p in "${sims[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -f "$com1"
}

# remove_work: removes the work folder $work, or with ZB40_WINE_KEEP set keeps
# it (the simulators' logs, the programs' output) and says where it is.
remove_work() {
  if [[ -n ${ZB40_WINE_KEEP:-} ]]; then
    echo "(work folder kept: $work)" >&2
  else
    rm -rf "$work"
  fi
}

# linux_change DIR PORT-DIR: the Linux reference for the window's change: the
# Linux zb40ctl ($ctl) reads module 1 of PORT-DIR into DIR/read.dan and sets
# "Limit SMS" to 7 in DIR/changed.dan; its output goes to DIR/log. True when
# both succeeded. (Programming DIR/changed.dan is the caller's.)
linux_change() {
  mkdir -p "$1"
  (
    export ZB40_PORT_DIR=$2 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config
    "$ctl" read -p 1 -o "$1/read.dan" && "$ctl" set "$1/read.dan" -o "$1/changed.dan" 'Limit SMS=7'
  ) >>"$1/log" 2>&1
}

# window_idle SECONDS [DX DY]: true once the window $main (its client area at
# DX,DY) runs no module command: while one runs, the window's settings are
# disabled and the "Limit SMS:" list shows its number in grey; idle, in black.
# Looks at a picture of the window every 0.3 s, for up to SECONDS.
window_idle() {
  local end=$((SECONDS + $1)) darkest
  while ((SECONDS < end)); do
    darkest=$(import -window "$main" png:- 2>/dev/null |
      convert - -crop "22x14+$((577 + ${2:-0}))+$((133 + ${3:-0}))" +repage -colorspace gray -format '%[fx:minima < 0.2]' info: 2>/dev/null)
    [[ $darkest == 1 ]] && return 0
    sleep 0.3
  done
  return 1
}

# current_window NAME-REGEX: keeps $main when that window is still there, or
# sets it to the visible window of that name (waiting up to 10 s). Wine may
# replace a new top-level window's X window while the program sets it up: an
# id found before that is gone, and clicks sent to it (BadWindow) are lost.
current_window() {
  xdotool getwindowname "$main" >/dev/null 2>&1 || main=$(window "$1" 10)
}

# open_and_read NAME-REGEX SIM-LOG [DX DY]: "Otwórz", then "Odczytaj" on the
# window $main (current_window NAME-REGEX; its client area at DX,DY, 0,0
# unless given); made again, up to three times, while the module's log SIM-LOG
# shows no answer within 10 s (a click lost while the window still settles).
# Once the module answered, waits (up to 60 s) until the window has ended the
# read (window_idle): its settings take clicks again. True once the module
# answered.
open_and_read() {
  local title=$1 log=$2 dx=${3:-0} dy=${4:-0}
  for _ in 1 2 3; do
    current_window "$title"
    click "$main" $((OTWORZ[0] + dx)) $((OTWORZ[1] + dy))
    sleep 2
    click "$main" $((ODCZYTAJ[0] + dx)) $((ODCZYTAJ[1] + dy))
    if wait_line "$log" '^tx ' 1 10; then
      window_idle 60 "$dx" "$dy" || true
      return 0
    fi
  done
  return 1
}

# change_limit_sms WINDOW [DX DY]: types 7 into "Limit SMS:" and Enter.
change_limit_sms() {
  click "$1" $((LIMIT_SMS[0] + ${2:-0})) $((LIMIT_SMS[1] + ${3:-0}))
  sleep 1
  xdotool key 7
  sleep 0.5
  xdotool key Return
  sleep 1
}

# click_programuj WINDOW [DX DY]: clicks "Programuj".
click_programuj() { click "$1" $((PROGRAMUJ[0] + ${2:-0})) $((PROGRAMUJ[1] + ${3:-0})); }

# stamp_lines LOG OUT: in the background, copies each line of LOG (waiting
# for it to exist) to OUT as it appears, after the time it appeared (seconds
# since the epoch, to 0.1 ms); sets stamp_pid.
stamp_lines() {
  perl -MTime::HiRes=time,sleep -e '
    $| = 1; my $f; sleep 0.005 until open $f, "<", $ARGV[0];
    while (1) { while (my $l = <$f>) { printf "%.4f %s", time, $l } sleep 0.002; seek $f, 0, 1 }' \
    "$1" >"$2" &
  stamp_pid=$!
}
