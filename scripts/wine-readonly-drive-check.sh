#!/usr/bin/env bash
# zb40ctl.exe under Wine saving settings onto a drive letter that Wine maps to
# a read-only folder (a read-only tmpfs mounted for the check, as R:): a new
# file, and a file that is there already. Each must end as the Linux build
# ends on the same folder (exit status 3), with one message that names the
# file, the file there unchanged and nothing else left in the folder.
# Needs root (the mount); without it the check says so and runs nothing.
# Prints each check and "N passed, N failed"; exits 1 when one failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=${ZB40_BUILD_DIR:-$root/build}
windows=${ZB40_WIN_BUILD_DIR:-$root/build-win}
ctl=$linux/src/cli/zb40ctl
ctl_exe=$windows/src/cli/zb40ctl.exe
run=$windows/wine-run
for f in "$ctl" "$ctl_exe" "$run"; do
  [[ -e $f ]] || { echo "wine-readonly-drive-check: $f is missing (build it first)" >&2; exit 1; }
done
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$run")
work=$(mktemp -d)
mounted=false
cleanup() {
  rm -f "$prefix/dosdevices/r:"
  $mounted && umount "$work/drive" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/drive"
if ! mount -t tmpfs -o size=1m,mode=0777 tmpfs "$work/drive" 2>/dev/null; then
  echo "   not run: mounting a read-only folder needs root"
  echo "0 passed, 0 failed"
  exit 0
fi
mounted=true
"$ctl" set defaults -o "$work/drive/stary.dan" 'Tel. klienta=601000311' >/dev/null
cp "$work/drive/stary.dan" "$work/stary.before"
mount -o remount,ro "$work/drive"
ln -sfn "$work/drive" "$prefix/dosdevices/r:"

passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "   ok: $what"
    passed=$((passed + 1))
  else
    echo "   FAILED: $what"
    failed=$((failed + 1))
  fi
}
# try NAME SOURCE: zb40ctl.exe and zb40ctl save NAME on the read-only drive.
try() {
  local name=$1 source=$2 status=0 linux_status=0
  local source_exe=$source
  [[ $source == defaults ]] || source_exe="R:\\$source"
  (cd "$work" && "$run" "$ctl_exe" set "$source_exe" -o "R:\\$name" 'Tel. klienta=601000310' >"$work/out" 2>"$work/err.crlf") || status=$?
  tr -d '\r' <"$work/err.crlf" >"$work/err"
  local linux_source=$source
  [[ $source == defaults ]] || linux_source="$work/drive/$source"
  "$ctl" set "$linux_source" -o "$work/drive/$name" 'Tel. klienta=601000310' >/dev/null 2>&1 || linux_status=$?
  echo "   R:\\$name: exit status $status (Linux $linux_status): $(head -n 1 "$work/err")"
  check "exit status 3, as the Linux build's" test "$status" = 3 -a "$linux_status" = 3
  check "one line, naming the file" \
    test "$(wc -l <"$work/err")" = 1 -a "$(grep -cF "zb40ctl: Nie można zapisać pliku R:\\$name: " "$work/err")" = 1
}
try nowy.dan defaults
check "no new file, and nothing else, on the drive" test "$(ls -A "$work/drive")" = stary.dan
try stary.dan stary.dan
check "the file there unchanged" cmp -s "$work/stary.before" "$work/drive/stary.dan"
check "nothing else on the drive" test "$(ls -A "$work/drive")" = stary.dan
echo "$passed passed, $failed failed"
((failed == 0))
