#!/usr/bin/env bash
# Takes a picture of the Windows build's window running under Wine (the
# windows platform plugin) in a private X server: docs/windows-window.png.
# The program starts from its build folder through build-win/wine-run, which
# finds Qt's DLLs and plugins through WINEPATH (Qt's bin folder) and nothing
# else; the build's own Wine prefix, whose processes are ended first.
# Usage: scripts/windows-screenshot.sh [output.png]  (build: $ZB40_WIN_BUILD_DIR or build-win/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_WIN_BUILD_DIR:-$root/build-win}
out=${1:-$root/docs/windows-window.png}
program=$build/src/app/zb40-programator.exe
[[ -f $program && -x $build/wine-run ]] || { echo "Build it first (scripts/build-windows.sh): $program missing" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "Missing $tool (packages xvfb, xdotool, imagemagick)" >&2; exit 1; }
done
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$build/wine-run")
wineserver=/usr/lib/wine/wineserver
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
run=$1 program=$2 out=$3 prefix=$4 wineserver=$5
# A Wine session started without this display cannot open windows on it.
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
"$run" "$program" >/dev/null 2>&1 &
id=$(timeout 120 xdotool search --sync --onlyvisible --name '^KALDOR' | head -n1)
sleep 4 # let it paint
import -window "$id" "$out"
WINEPREFIX=$prefix "$wineserver" -k
INNER
chmod +x "$work/shoot.sh"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$work/shoot.sh" "$build/wine-run" "$program" "$out" "$prefix" "$wineserver"
echo "Saved $out"
