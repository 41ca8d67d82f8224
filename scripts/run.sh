#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
#
#   bash scripts/run.sh        the program, with the real serial ports
#   bash scripts/run.sh demo   the program with a simulated ZB40 module as COM1
#
# The demo starts the module simulator (tools/zb40sim) on a pseudo-terminal and
# points the program's port folder at it (ZB40_PORT_DIR), so "Otwórz",
# "Odczytaj" and "Programuj" work without hardware. What the simulated module
# holds after each write is kept in <demo folder>/module-frame.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
if [[ -n "$mode" && "$mode" != demo ]]; then
  echo "usage: bash scripts/run.sh [demo]" >&2
  exit 2
fi

# Only what the program needs: no GoogleTest, no Wine, no MinGW.
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh" program
build=${ZB40_BUILD_DIR:-$root/build}
program="$build/src/app/zb40-programator"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<'EOT'
The program is built, but it is a desktop program and this session has no
graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run this command again from a terminal inside a desktop session
(or over "ssh -X" with X forwarding).
EOT
  exit 1
fi

if [[ "$mode" != demo ]]; then
  exec "$program"
fi

demo=$(mktemp -d "${TMPDIR:-/tmp}/zb40-demo-XXXXXX")
"$build/tools/zb40sim/zb40sim" --dir "$demo" --port 1 --save "$demo/module-frame.txt" > "$demo/simulator.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^READY' "$demo/simulator.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^READY' "$demo/simulator.out" || { echo "The module simulator did not start." >&2; exit 1; }
echo "Demo: a simulated ZB40 module is on COM1 (module PIN 5826); what it holds: $demo/module-frame.txt"
echo "zb40ctl at the same module (while the window's port is closed): ZB40_PORT_DIR=$demo $build/src/cli/zb40ctl show com:1"
ZB40_PORT_DIR="$demo" "$program"
