#!/bin/sh
# Runs a command as on a desktop where a screen reader is on: a private X server
# with a window manager, and a D-Bus session whose accessibility bus (AT-SPI)
# is switched on, so that Qt's bridge to AT-SPI is active in the program.
# Exit code 77 (skipped) when the tools are not installed.
if [ -z "$ZB40_ACCESSIBILITY_SESSION" ]; then
  for tool in dbus-run-session Xvfb gdbus openbox wmctrl; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed" >&2; exit 77; }
  done
  [ -e /usr/share/dbus-1/services/org.a11y.Bus.service ] || { echo "at-spi2-core not installed" >&2; exit 77; }
  ZB40_ACCESSIBILITY_SESSION=1 exec dbus-run-session -- sh "$0" "$@"
fi

# Inside the private D-Bus session.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null || exit 1

dir=$(mktemp -d) || exit 1
# The server picks a free display itself and names it on descriptor 3.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$dir/display" 2>/dev/null &
xvfb=$!
wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
waitFor() { # waitFor <what> <command...>: up to 10 s
  what=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "$what did not start" >&2; finish; exit 1; }
    sleep 0.1
  done
}
waitFor "the X server" test -s "$dir/display"
DISPLAY=:$(cat "$dir/display")
export DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
waitFor "the window manager" sh -c 'wmctrl -m >/dev/null 2>&1'

"$@"
status=$?
finish
exit "$status"
