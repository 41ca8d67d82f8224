#!/usr/bin/env bash
# zb40ctl sheet against zb40ctl show on the same settings file, each a whole
# process (start-up included), timed in turn by farm-bench; prints the ratio of
# the medians (sheet / show), wall and CPU. The sheet aims at under 3x show.
# Usage: bench/sheet_vs_show.sh [runs]   (build dir: $ZB40_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_BUILD_DIR:-$root/build}
runs=${1:-10}
tool="$build/src/cli/zb40ctl"
[[ -x "$tool" ]] || { echo "Build zb40ctl first: $tool missing" >&2; exit 1; }
command -v farm-bench >/dev/null || { echo "Missing farm-bench" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A settings file as the window saves it: the window's design defaults.
python3 - "$work/ustawienia.dan" <<'PY'
import sys
b = bytearray(404)
def text(o, s):
    b[o] = len(s); b[o + 1:o + 1 + len(s)] = s
for o in (0, 32, 53, 74, 95, 116, 137, 378):
    text(o, b"+48600100200")
text(168, b"T1")
for i, code in enumerate([b"NB", b"AZ", b"A1", b"A2", b"A3", b"A4", b"A5", b"A6", b"A7", b"A8", b"OB"]):
    text(224 + 5 * i, code)
for i, code in enumerate([b"PZ", b"P1", b"P2", b"P3", b"P4", b"P5", b"P6", b"P7", b"P8", b"CB"]):
    text(279 + 5 * i, code)
open(sys.argv[1], "wb").write(b)
PY
report=$(farm-bench -n "$runs" --vs "$tool show $work/ustawienia.dan" -- \
         "$tool" sheet "$work/ustawienia.dan" -o "$work/karta.pdf")
echo "$report" | grep -E '^(A|B) (wall|cpu) s|^A/B (wall|cpu)'
echo "$report" | awk '/^A\/B wall/ { printf "zb40ctl sheet / zb40ctl show, wall (median): %.2fx\n", $4 }
                      /^A\/B cpu/  { printf "zb40ctl sheet / zb40ctl show, cpu (median):  %.2fx\n", $4 }'
