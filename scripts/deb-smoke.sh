#!/usr/bin/env bash
# Smoke check of the Debian package: deb-smoke.sh <build-dir>
#
# Builds the program and its .deb (cpack) in the given, already configured build folder,
# unpacks the package into a temporary root (nothing is installed into the system), checks
# its control fields, dependencies and files, runs the unpacked command-line tool zb40ctl
# (its help, and "show" on a settings file written here), then starts the unpacked program twice:
#   1. offscreen: it must still run after 3 s and end on SIGTERM without a crash;
#   2. under Xvfb: its main window ("KALDOR - ...") must appear, and the program must end
#      with exit status 0 when the window is closed (WM_DELETE_WINDOW, as a window manager's
#      close button sends it).
# Exit status 0 when everything passed; 1 with a "deb-smoke: FAIL" message otherwise.
set -euo pipefail

readonly app=zb40-programator
readonly cli=zb40ctl
readonly expected_depends=(libqt6core6 libqt6widgets6 libqt6serialport6 libqt6printsupport6
                           qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core)
readonly icon_sizes=(16 32 48 64 128 256)

say()  { printf 'deb-smoke: %s\n' "$*"; }
fail() { printf 'deb-smoke: FAIL: %s\n' "$*" >&2; exit 1; }

[[ $# -eq 1 ]] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
[[ -d $1 ]] || fail "build folder '$1' does not exist"
build=$(cd "$1" && pwd)
[[ -f $build/CPackConfig.cmake ]] || fail "$build has no CPackConfig.cmake: configure the project there first"

# ---------------------------------------------------------------------------- tools
# command -> Debian package that brings it
declare -A tool_package=(
  [cpack]=cmake [dpkg-deb]=dpkg [dpkg-shlibdeps]=dpkg-dev [file]=file [readelf]=binutils
  [desktop-file-validate]=desktop-file-utils [Xvfb]=xvfb [xdotool]=xdotool [python3]=python3 [gzip]=gzip
)
missing=()
for tool in "${!tool_package[@]}"; do
  command -v "$tool" >/dev/null || missing+=("${tool_package[$tool]}")
done
if command -v python3 >/dev/null && ! python3 -c 'import ctypes' 2>/dev/null; then
  missing+=(python3)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    say "installing missing tools: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    # dpkg-shlibdeps is looked up when the project is configured
    cmake "$build" >/dev/null
  else
    fail "missing packages: ${missing[*]} (install them, or run as root)"
  fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zb40-deb-smoke.XXXXXX")
app_pid= xvfb_pid=
cleanup() {
  [[ -n $app_pid ]] && kill -KILL "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill -TERM "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

show_log() { [[ -s $1 ]] && { echo "---- $1" >&2; tail -n 40 "$1" >&2; echo "----" >&2; }; return 0; }

# ---------------------------------------------------------------------------- package
say "building $app in $build"
cmake --build "$build" --target "$app" "$cli" zb40ctl_manual >"$work/build.log" 2>&1 \
  || { show_log "$work/build.log"; fail "build of $app and $cli failed"; }

say "running cpack -G DEB"
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { show_log "$work/cpack.log"; fail "cpack failed"; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$work/cpack.log" | tail -n 1)
[[ -n $deb && -f $deb ]] || { show_log "$work/cpack.log"; fail "cpack did not report a .deb"; }
say "package: $deb"

# ---------------------------------------------------------------------------- control fields
field() { dpkg-deb -f "$deb" "$1"; }
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $(field Package) == "$app" ]] || fail "Package is '$(field Package)', expected '$app'"
[[ -n $project_version && $(field Version) == "$project_version" ]] \
  || fail "Version is '$(field Version)', the project's is '$project_version'"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] \
  || fail "Architecture is '$(field Architecture)', dpkg says '$(dpkg --print-architecture)'"
[[ $(field Section) == electronics ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
depends=$(field Depends)
say "Depends: $depends"

# names in Depends, without versions, architecture qualifiers or alternatives' bars
mapfile -t dep_names < <(tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/:[a-z0-9]*//; s/[[:space:]]//g' | sed '/^$/d')
has_dep() { local d; for d in "${dep_names[@]}"; do [[ $d == "$1" ]] && return 0; done; return 1; }
for d in "${expected_depends[@]}"; do
  has_dep "$d" || fail "Depends lacks $d (the Qt libraries in Depends are those the executable links: does it link them all?)"
done
for d in "${dep_names[@]}"; do
  dpkg-query -W "$d" >/dev/null 2>&1 || apt-cache show "$d" >/dev/null 2>&1 \
    || fail "Depends names '$d', which is no known package"
done

# ---------------------------------------------------------------------------- files
root="$work/root"
dpkg-deb -x "$deb" "$root"
exe="$root/usr/bin/$app"
[[ -f $exe && -x $exe ]] || fail "the package has no executable usr/bin/$app"
[[ $(head -c 4 "$exe" | od -An -c | tr -d ' ') == '177ELF' ]] || fail "usr/bin/$app is no ELF executable"
cli_exe="$root/usr/bin/$cli"
[[ -f $cli_exe && -x $cli_exe ]] || fail "the package has no executable usr/bin/$cli"
[[ $(head -c 4 "$cli_exe" | od -An -c | tr -d ' ') == '177ELF' ]] || fail "usr/bin/$cli is no ELF executable"
manual="$root/usr/share/man/man1/$cli.1.gz"
[[ -f $manual ]] || fail "the package has no manual page usr/share/man/man1/$cli.1.gz"
gzip -dc "$manual" | grep -q '^\.TH ZB40CTL 1 ' || fail "usr/share/man/man1/$cli.1.gz is no manual page of $cli"
desktop="$root/usr/share/applications/$app.desktop"
[[ -f $desktop ]] || fail "the package has no usr/share/applications/$app.desktop"
desktop-file-validate "$desktop" || fail "$app.desktop does not validate"
grep -qx "Exec=$app" "$desktop" && grep -qx "Icon=$app" "$desktop" \
  || fail "$app.desktop does not start '$app' with icon '$app'"

png_size() {  # width x height from the PNG header
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  echo "${w}x${h}"
}
for s in "${icon_sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${s}x${s}/apps/$app.png"
  [[ -f $png ]] || fail "the package has no ${s}x${s} icon"
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] || fail "${s}x${s} icon is no PNG"
  [[ $(png_size "$png") == "${s}x${s}" ]] || fail "${s}x${s} icon measures $(png_size "$png")"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/$app.svg"
[[ -f $svg ]] && grep -q '<svg' "$svg" || fail "the package has no scalable SVG icon"

# Every library the executables link directly must come from a package it depends on.
owner_of() {  # package that holds a library file; tries the /lib and /usr/lib spellings
  local p=$1 alt owner
  if [[ $p == /usr/* ]]; then alt=${p#/usr}; else alt=/usr$p; fi
  for c in "$p" "$alt" "$(readlink -f "$p")"; do
    owner=$(dpkg -S "$c" 2>/dev/null | head -n 1 | cut -d: -f1) && [[ -n $owner ]] && { echo "$owner"; return 0; }
  done
  return 1
}
for binary in "$exe" "$cli_exe"; do
  name=$(basename "$binary")
  ldd "$binary" >"$work/ldd.txt" 2>&1 || { show_log "$work/ldd.txt"; fail "ldd failed on the unpacked $name"; }
  ! grep -q 'not found' "$work/ldd.txt" || { show_log "$work/ldd.txt"; fail "the unpacked $name misses libraries"; }
  while read -r soname; do
    path=$(awk -v n="$soname" '$1 == n && $2 == "=>" {print $3}' "$work/ldd.txt")
    [[ -n $path ]] || fail "ldd does not resolve $soname ($name)"
    owner=$(owner_of "$path") || fail "no package holds $path ($soname, $name)"
    has_dep "$owner" || fail "$name links $soname from package $owner, which Depends lacks"
  done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
say "files, icons and dependencies OK"

# ---------------------------------------------------------------------------- start-up
# A fresh home and runtime folder for each start, so no settings, lock or instance
# marker of another run is seen; the program runs from the unpacked root's bin folder.
fresh_env() {
  local home="$work/$1"
  mkdir -p "$home/run" "$home/config" "$home/data" "$home/cache"
  chmod 700 "$home/run"
  echo "HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache"
}

# Waits up to $1 seconds for the program to end; the exit status goes to $app_status.
wait_for_end() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then return 1; fi
  app_status=0
  wait "$app_pid" || app_status=$?
  app_pid=
  return 0
}

describe_status() {
  local s=$1
  if ((s > 128)); then echo "signal $((s - 128)), SIG$(kill -l $((s - 128)) 2>/dev/null || echo '?')"
  else echo "exit status $s"; fi
}

# ---------------------------------------------------------------------------- zb40ctl
say "running the unpacked $cli"
cli_env=$(fresh_env cli)
cli_status=0
env -u DISPLAY -u WAYLAND_DISPLAY $cli_env "$cli_exe" --help >"$work/cli-help.txt" 2>"$work/cli-help.err" || cli_status=$?
[[ $cli_status -eq 0 ]] || { show_log "$work/cli-help.err"; fail "$cli --help ended with exit status $cli_status"; }
for expected in 'Użycie: zb40ctl POLECENIE' '  show ŹRÓDŁO' '  diff A B' '  ports ' '  read -p N' '  program -p N' '  restore WPIS.frame' '  1    diff' '  history'; do
  grep -qF -- "$expected" "$work/cli-help.txt" || { show_log "$work/cli-help.txt"; fail "$cli --help lacks '$expected'"; }
done
# A settings record laid out by the file format: main programming phone at 0,
# "Czas blokady wejść" (index 14: 30 min.) at 192, relay Pk2 "Rozw." at 374.
python3 - "$work/sample.dan" <<'PY'
import struct, sys
record = bytearray(404)
phone = b"+48601000310"
record[0] = len(phone)
record[1:1 + len(phone)] = phone
record[192:196] = struct.pack("<i", 14)
record[374] = 1
open(sys.argv[1], "wb").write(record)
PY
cli_status=0
env -u DISPLAY -u WAYLAND_DISPLAY $cli_env "$cli_exe" show "$work/sample.dan" >"$work/cli-show.txt" 2>"$work/cli-show.err" || cli_status=$?
[[ $cli_status -eq 0 ]] || { show_log "$work/cli-show.err"; fail "$cli show ended with exit status $cli_status"; }
[[ ! -s $work/cli-show.err ]] || { show_log "$work/cli-show.err"; fail "$cli show wrote messages for a whole settings file"; }
for expected in '  Główny tel. progr.: +48601000310' '  Czas blokady wejść: 30 min.' '  Pk2: Rozw.' '  Pk1: (brak wyboru)' 'Kody zdarzeń'; do
  grep -qxF -- "$expected" "$work/cli-show.txt" || { show_log "$work/cli-show.txt"; fail "$cli show lacks the line '$expected'"; }
done
say "$cli: --help and show OK"

say "starting the unpacked program offscreen"
rm -f "$root/usr/bin/default.dan"
(cd "$root/usr/bin" && exec env -u DISPLAY -u WAYLAND_DISPLAY $(fresh_env offscreen) \
   QT_QPA_PLATFORM=offscreen ./"$app") >"$work/offscreen.log" 2>&1 &
app_pid=$!
sleep 3
if ! kill -0 "$app_pid" 2>/dev/null; then
  wait_for_end 1 || true
  show_log "$work/offscreen.log"
  fail "the program ended within 3 s of its start: $(describe_status "$app_status")"
fi
kill -TERM "$app_pid"
if ! wait_for_end 10; then
  show_log "$work/offscreen.log"
  fail "the program did not end within 10 s of SIGTERM"
fi
if [[ $app_status -ne 0 && $app_status -ne 143 ]]; then
  show_log "$work/offscreen.log"
  fail "the program ended on SIGTERM with $(describe_status "$app_status"), neither 0 nor SIGTERM"
fi
say "offscreen: still running after 3 s; ended on SIGTERM: $(describe_status "$app_status") OK"

say "starting the unpacked program under Xvfb"
rm -f "$root/usr/bin/default.dan"
# -noreset: no server reset (and refused connections) each time the last client leaves.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { show_log "$work/xvfb.log"; fail "Xvfb did not start"; }
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display number within 10 s"
display=":$(head -n 1 "$work/display")"

(cd "$root/usr/bin" && exec env -u WAYLAND_DISPLAY $(fresh_env xvfb) DISPLAY="$display" \
   QT_QPA_PLATFORM=xcb ./"$app") >"$work/xvfb-app.log" 2>&1 &
app_pid=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^KALDOR - ' 2>/dev/null | head -n 1) || true
if [[ -z $window ]]; then
  show_log "$work/xvfb-app.log"
  kill -0 "$app_pid" 2>/dev/null || { wait_for_end 1 || true; fail "the program ended without showing its window: $(describe_status "$app_status")"; }
  fail "no window titled 'KALDOR - ...' appeared within 20 s"
fi
title=$(DISPLAY=$display xdotool getwindowname "$window")
say "window shown: $title"
[[ $title == *"Osterny programator modułów ZB40"* ]] || fail "unexpected window title '$title'"
sleep 1
kill -0 "$app_pid" 2>/dev/null || { wait_for_end 1 || true; show_log "$work/xvfb-app.log"; fail "the program ended by itself after showing its window: $(describe_status "$app_status")"; }

# Close the window as a window manager's close button does: a WM_DELETE_WINDOW message.
DISPLAY=$display python3 - "$window" <<'PY' || fail "could not send WM_DELETE_WINDOW to the window"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33                      # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.l[1] = 0                       # CurrentTime
sent = x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
sys.exit(0 if sent else 1)
PY
if ! wait_for_end 10; then
  show_log "$work/xvfb-app.log"
  fail "the program did not end within 10 s of its window being closed"
fi
if [[ $app_status -ne 0 ]]; then
  show_log "$work/xvfb-app.log"
  fail "the program ended with $(describe_status "$app_status") after its window was closed"
fi
say "Xvfb: window closed, program ended with exit status 0 OK"
if [[ -f $root/usr/bin/default.dan ]]; then
  say "default.dan written beside the executable at shutdown ($(stat -c %s "$root/usr/bin/default.dan") bytes)"
else
  say "note: no default.dan beside the executable after shutdown"
fi
kill -TERM "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

say "PASS"
