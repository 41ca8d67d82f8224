#!/usr/bin/env bash
# The Windows build with the real Qt for Windows, checked on this Linux machine
# under Wine:
#  1. scripts/build-windows.sh: the window, zb40ctl and the tests (build-win/);
#  2. every test program built for Windows run whole under build-win/wine-run
#     (offscreen, a fresh Wine prefix of the build's own), its cases counted;
#     the test programs that are not built for Windows are listed with why;
#  3. zb40ctl.exe read and program through a Wine COM port against the Linux
#     build, byte for byte (scripts/wine-compare-zb40ctl.sh; needs the Linux
#     build in build/ or ZB40_BUILD_DIR);
#  4. the window under Wine on Xvfb: it starts and shows itself
#     (scripts/windows-screenshot.sh, into the work folder);
#  5. zb40ctl.exe saving onto a drive that Wine maps to a read-only folder
#     ends as the Linux build does (scripts/wine-readonly-drive-check.sh);
#  6. the window under Wine driven with xdotool: it reads and programs the
#     simulated module byte for byte as the Linux build does, F1, Ctrl+P, a
#     second start, default.dan saved at closing and loaded at the next start
#     (scripts/wine-window-check.sh; screenshots in ZB40_WINE_SHOTS or
#     /tmp/zb40-wine-window);
#  7. the session's end and the held system menu in the middle of
#     "Programuj", for the window and zb40ctl.exe
#     (scripts/wine-session-end-check.sh; screenshots in
#     ZB40_WINE_SESSION_SHOTS or /tmp/zb40-wine-session-end).
# Prints what failed, a count per part, the time taken and last
# "N passed, N failed"; exits 1 when anything failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZB40_WIN_BUILD_DIR:-$root/build-win}
started=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

echo "== 1. The Windows build (Qt for Windows, MinGW-w64)"
if ZB40_WIN_BUILD_DIR=$build bash "$root/scripts/build-windows.sh" >"$work/build.log" 2>&1; then
  tail -n 1 "$work/build.log"
  passed=$((passed + 1))
else
  tail -n 30 "$work/build.log"
  echo "FAILED: the Windows build"
  echo "0 passed, 1 failed"
  exit 1
fi

echo "== 2. The tests under Wine"
prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$build/wine-run")
# (The stand-ins are run by platform_tests itself, or only read.)
# Cases that fail under Wine for a reason of Wine's or of the test's, left out
# and listed below with the reason.
declare -A left_out=()
mapfile -t programs < <(find "$build/tests" -name '*.exe' ! -name '*_stand_in.exe' | sort)
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log=$work/$name.log
  status=0
  (cd "$(dirname "$program")" && QT_QPA_PLATFORM=offscreen timeout 900 env -u DISPLAY "$build/wine-run" "$program" --gtest_color=no --gtest_filter="*${left_out[$name]:+-${left_out[$name]}}" >"$log.crlf" 2>&1) || status=$?
  tr -d '\r' <"$log.crlf" >"$log" # Windows programs end their lines with CR LF
  ok=$(grep -c '^\[       OK \] ' "$log" || true)
  bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" || true)
  if ((status != 0 && bad == 0)); then
    bad=1
    echo "FAILED: $name ended with status $status:"
    tail -n 10 "$log" | sed 's/^/    /'
  fi
  grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | sed 's/^/    /' || true
  echo "   $name: $ok passed, $bad failed"
  passed=$((passed + ok))
  failed=$((failed + bad))
done
cat <<'LIST'
   not built for Windows, so not run under Wine:
     link_tests, app_port_and_module_test, app_history_test, cli_*, e2e_whole_program_test:
       they start tools/zb40sim on a pseudo-terminal from the test process
       (SimulatorProcess is POSIX only);
     settings_file_tests, module_backup_tests, programming_history_tests, history_model_tests,
     history_folder_tests, sheet_pdf_tests, app_settings_file_test: POSIX hostile disks
       (a full tmpfs, FIFOs, permissions);
     app_program_instances_test, app_status_accessibility_test: the Linux program under X
       and AT-SPI;
     the benchmarks: the simulator on a pseudo-terminal.
LIST

echo "== 3. zb40ctl.exe against the Linux build, through a Wine COM port"
if ZB40_WIN_BUILD_DIR=$build bash "$root/scripts/wine-compare-zb40ctl.sh" >"$work/compare.log" 2>&1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
sed 's/^/   /' "$work/compare.log"

echo "== 4. The window under Wine"
if command -v xvfb-run >/dev/null && ZB40_WIN_BUILD_DIR=$build timeout 300 bash "$root/scripts/windows-screenshot.sh" "$work/window.png" >"$work/window.log" 2>&1 &&
   [[ -s $work/window.png ]]; then
  echo "   the window showed itself ($(stat -c %s "$work/window.png") bytes of picture)"
  passed=$((passed + 1))
else
  echo "FAILED: the window under Wine:"
  tail -n 10 "$work/window.log" 2>/dev/null | sed 's/^/    /'
  failed=$((failed + 1))
fi

echo "== 5. Settings saved onto a read-only drive under Wine, as on Linux"
if bash "$root/scripts/wine-readonly-drive-check.sh" >"$work/readonly.log" 2>&1; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
sed 's/^/   /' "$work/readonly.log"

# run_twice LOG COMMAND...: a window check under Wine. One read in about six
# of the window under Wine goes unanswered now and then (README, Windows: still
# open), so a check that fails runs once more; both tries' output is shown,
# and the part fails only when both fail.
run_twice() {
  local log=$1
  shift
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
  elif sed 's/^/   /' "$log" && echo "   (first try failed; once more)" && "$@" >"$log.2" 2>&1; then
    mv "$log.2" "$log"
    passed=$((passed + 1))
  else
    [[ -f $log.2 ]] && mv "$log.2" "$log"
    failed=$((failed + 1))
  fi
  sed 's/^/   /' "$log"
}

echo "== 6. The window under Wine, reading and programming through a Wine COM port"
run_twice "$work/window-check.log" env ZB40_WIN_BUILD_DIR="$build" \
  bash "$root/scripts/wine-window-check.sh" "${ZB40_WINE_SHOTS:-/tmp/zb40-wine-window}"

echo "== 7. The session's end and the held system menu during Programuj, under Wine"
run_twice "$work/session-check.log" env ZB40_WIN_BUILD_DIR="$build" \
  bash "$root/scripts/wine-session-end-check.sh" "${ZB40_WINE_SESSION_SHOTS:-/tmp/zb40-wine-session-end}"
WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true

echo "(took $(($(date +%s) - started)) s)"
echo "$passed passed, $failed failed"
((failed == 0))
