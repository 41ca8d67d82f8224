#!/usr/bin/env bash
# Takes a picture of the main window: starts the built program in a private
# X server (xvfb-run), waits for its window and saves docs/main-window.png.
# The program runs from a copy in a temporary folder, so that no default.dan
# of yours is loaded or written.
# Usage: scripts/screenshot.sh [output.png]   (build dir: $ZB40_BUILD_DIR or build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_BUILD_DIR:-$root/build}
out=${1:-$root/docs/main-window.png}
program="$build/src/app/zb40-programator"
[[ -x "$program" ]] || { echo "Build the program first (scripts/build.sh): $program missing" >&2; exit 1; }
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "Missing $tool (packages xvfb, xdotool)" >&2; exit 1; }
done
# The window is taken by ImageMagick's import, or without it by the project's
# own zb40-screenshots (the same picture of the X window).
if command -v import >/dev/null; then
  grab=(import -window)
elif [[ -x "$build/tools/screenshots/zb40-screenshots" ]]; then
  grab=("$build/tools/screenshots/zb40-screenshots" window)
else
  echo "Missing import (package imagemagick) or zb40-screenshots (build target zb40-screenshots)" >&2; exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$program" "$work/"
mkdir -m 700 "$work/runtime"

cat >"$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
work=$1 out=$2
shift 2 # the rest: the grabbing command
XDG_RUNTIME_DIR="$work/runtime" "$work/zb40-programator" &
pid=$!
id=$(timeout 20 xdotool search --sync --onlyvisible --name '^KALDOR' | head -n1)
sleep 1.5   # let it paint
"$@" "$id" "$out"
kill "$pid"; wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-noreset -screen 0 1024x768x24" "$work/shoot.sh" "$work" "$out" "${grab[@]}"
echo "Saved $out"
