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
# (The stand-ins are run by platform_tests itself, or only read; the port
# holder by the tests that need another program on a port.) The tests that
# need a module start the Linux build's simulator (wine-run names it), whose
# pseudo-terminal is a Wine COM port.
# Cases that cannot run under Wine, for a reason of Wine's or because they
# check what only Linux has, are left out and listed with the reason.
declare -A left_out=()
reasons=()
# leave_out PROGRAM PATTERNS REASON (PATTERNS: gtest's, joined by ":")
leave_out() {
  left_out[$1]=${left_out[$1]:+${left_out[$1]}:}$2
  reasons+=("$1: $2"$'\n'"       $3")
}
leave_out link_tests 'DeviceProbeTest.*:PortNames.*' \
  'the Linux probe and names of devices (/dev/null, init, /dev/ttyS<n>); the Windows side is in platform_line_tests'
leave_out link_tests 'PortMapLines.EachLineIsReadOrNamedForWhatIsWrong:PortMapLines.AMapSkipsWhatItCannotUseAndSaysWhy:PortMapLines.AControlCharacterInTheDeviceRefusesTheLine:PortMapLines.AMessageQuotesAtMostFortyCharactersOfTheFile' \
  "the map's Linux lines (N=/dev/...), read by the rules of the system the test runs on"
leave_out link_tests 'PortMapFileTest.TheMapLivesInTheProgramsSettingsFolder:PortMapFileTest.ProblemsNameTheFileAndTheLine:PortMapFileTest.AMapThatIsNoPlainFileIsSkippedWhole:PortMapFileTest.TheMapComesBeforeTheBuiltInRuleAndThePortDirBeforeTheMap:PortMapFileTest.EachMapLineOpensTheDeviceWindowsKnowsByThatName:PortMapFileTest.WritingALineCreatesTheFileOrKeepsWhatElseItHolds:PortMapFileTest.AMapThatCannotBeReadIsNotOverwritten:PortMapFileTest.TwentyThousandBrokenLinesGiveTenMessagesAndACount:PortMapFileTest.TenBrokenLinesAreNamedWithoutACountAndElevenWithOne:PortMapFileTest.AMapOverSixtyFourKibibytesIsRefusedWhole' \
  "the map's file in the Linux settings folder (XDG_CONFIG_HOME), which Windows does not read"
leave_out link_tests 'TVaCommTest.MissingDeviceIsAnInvalidPortNumber' \
  'Wine opens a COM port whose link leads nowhere, then fails as "Can'"'"'t open device"'
leave_out link_tests 'TVaCommTest.DeviceThatTakesNoLineSettingsIsReleasedWithTheDcbError' \
  'a port linked to /dev/null (Linux)'
leave_out link_tests 'TVaCommLineLossTest.LineLostWhileIdleIsRecordedOnceForTheWindow:TVaCommLineLossTest.PendingLineErrorIsRaisedByTheNextOperationOnce' \
  "Wine does not end a pending WaitCommEvent when the pseudo-terminal hangs up: a line lost while idle shows at the next read or write (the cases during a read or write pass)"
leave_out link_tests 'Holders/HeldPort.*' \
  'Wine opens a COM port a second time (Windows refuses it); flock is Linux'"'"'s'
leave_out app_port_and_module_test 'PortReactionsTest.PortHeldByAnotherProgramCannotBeOpened' \
  'Wine opens a COM port a second time (Windows refuses it)'
leave_out app_port_and_module_test 'PortReactionsTest.MissingDeviceIsAnInvalidPortNumberAndChangesNoOtherPanel' \
  'Wine opens a COM port whose link leads nowhere, then fails as "Can'"'"'t open device"'
leave_out app_port_and_module_test 'PortChooserTest.APortGetsANumberOfThePortBoxInThePortMap:PortChooserTest.WithNoPortsTheListSaysSoAndNothingCanBeAssigned:PortChooserTest.ABluetoothPortIsOpenedOnlyAfterTheInstallerSaysSo:PortReactionsTest.ThePortMapNamesTheDeviceAndItsSkippedLinesAreShownOnce:PortReactionsTest.ABrokenMapOfTwentyThousandLinesGivesABoxOfTwelveLines' \
  "Linux devices and the map's file in the Linux settings folder (XDG_CONFIG_HOME)"
leave_out app_port_and_module_test 'ProgrammingQuestionsTest.AHistoryThatCannotBeWrittenAsksAndNieSendsNothingPastTheRead:ModuleCommandsTest.ABackupThatCannotBeWrittenIsAskedAboutBeforeEachProgramming' \
  'a folder made unwritable by POSIX permissions, which Windows does not have'
leave_out app_history_test 'HistoryWindowTest.AHistoryThatCannotBeWrittenIsAskedAboutAndTheSecondBoxSaysTheStateIsNotKept' \
  "a data folder under a file, set through XDG_DATA_HOME, which Windows does not read"
leave_out cli_tests 'CliModuleTest.ProgramLeavesTheModuleHoldingWhatTheWindowsProgramujWrites:CliModuleTest.RestoreAfterABrokenWriteLeavesTheModuleAsItsBackup:CliModuleTest.EveryWayAWriteEndsIsRecordedInItsHistoryEntry:CliHistoryTest.HistoryListsTheEntriesNewestFirstWithTheSitesNumbers:CliHistoryTest.ARestoreIsMarkedWithTheEntryItRestored:CliHistoryTest.AnEmptyOrMissingHistoryIsSaidSoNamingTheFolder:CliHistoryTest.FilesThatAreNoEntryAreNoProblemAndOnlyAnEntrysStrayFileIsNoted:CliHistoryTest.AFolderThatCannotBeReadIsOneMessageAndNothingOnStandardOutput:CliHistoryTest.TheLongFormGivesEachEntrysFilesAndItsChangesHeadedByHowItEnded' \
  "zb40ctl.exe's history: each test gives zb40ctl a history folder of its own through XDG_DATA_HOME; zb40ctl.exe outside Program Files keeps it beside itself, one for all tests"
leave_out cli_tests 'CliModuleTest.CtrlC*:CliModuleTest.ASecondCtrlC*' \
  "Ctrl+C sent as a POSIX signal, and the port's lock files (Windows' console events are platform_tests' cases; zb40ctl.exe at the session's end is part 7)"
leave_out cli_tests 'CliModuleTest.BadInputGivesItsMessageAndExitStatus' \
  'a missing and a held port: Wine opens both (see link_tests)'
leave_out cli_tests 'CliModuleTest.APortIsOpenedWithThePortMapsProblemsTold:CliTest.EveryCommandHasItsHelp:CliTest.Ports*:CliTest.MapWritesItsLineAndKeepsTheRestOfTheFile' \
  "Linux devices, ZB40_PORT_DIR and the map's file in the Linux settings folder (XDG_CONFIG_HOME)"
leave_out cli_tests 'CliTest.BadInputGivesItsMessageAndExitStatus:CliTest.AnUnreadableFileIsAFileErrorNamingIt' \
  'a device and a FIFO as settings files, and a file made unreadable by POSIX permissions'
leave_out cli_settings_edit_tests 'SettingsEditTest.RefusalsLeaveOutAsItWas' \
  "Qt's own Polish texts (the JSON parser's): the build's zb40ctl.exe does not find Qt's translations, which the packages ship beside it"
mapfile -t programs < <(find "$build/tests" -name '*.exe' ! -name '*_stand_in.exe' ! -name 'zb40_port_holder.exe' | sort)
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  log=$work/$name.log
  status=0
  (cd "$(dirname "$program")" && QT_QPA_PLATFORM=offscreen timeout 900 env -u DISPLAY "$build/wine-run" "$program" --gtest_color=no --gtest_filter="*${left_out[$name]:+-${left_out[$name]}}" >"$log.crlf" 2>&1) || status=$?
  tr -d '\r' <"$log.crlf" >"$log" # Windows programs end their lines with CR LF
  ok=$(grep -c '^\[       OK \] ' "$log" || true)
  bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" || true)
  if ((bad > 0)); then
    # A case that failed runs once more on its own (a test's programs and
    # the simulator start through Wine on a loaded machine): it counts as
    # failed only when it fails again. The first failure is shown either way.
    mapfile -t failures < <(grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | awk '{ print $4 }' | sed 's/,$//')
    echo "   $name: ${#failures[@]} failed on the first run:"
    grep -E -B1 -A6 '^\.\./.*: Failure$' "$log" | head -n 40 | sed 's/^/      /'
    again=$(IFS=:; echo "${failures[*]}")
    status=0
    (cd "$(dirname "$program")" && QT_QPA_PLATFORM=offscreen timeout 900 env -u DISPLAY "$build/wine-run" "$program" --gtest_color=no --gtest_filter="$again" >"$log.again.crlf" 2>&1) || status=$?
    tr -d '\r' <"$log.again.crlf" >"$log.again"
    passed_again=$(grep -c '^\[       OK \] ' "$log.again" || true)
    echo "   $name: on their own again, $passed_again of ${#failures[@]} passed"
    ok=$((ok + passed_again))
    bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log.again" || true)
    log=$log.again
  fi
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
echo "   left out under Wine:"
printf '     %s\n' "${reasons[@]}"
cat <<'LIST'
   not built for Windows, so not run under Wine:
     e2e_whole_program_test: the Linux program under X with xdotool (the window
       under Wine is parts 6 and 7);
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

# run_twice LOG COMMAND...: a window check under Wine, which drives a desktop
# with xdotool and waits on a loaded machine's timing (the failures traced so
# far were the checks' own, README, Windows). A check that fails runs once
# more; both tries' output is shown, and the part fails only when both fail.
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
