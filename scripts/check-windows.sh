#!/usr/bin/env bash
# The checks for Windows that run on this Linux machine (no Qt for Windows can
# be installed here, so the window itself is not built for Windows):
#  1. every source of src/ and tools/ (but the POSIX side of the platform
#     layer and the pseudo-terminal simulator's POSIX-only files) compiled for Windows with MinGW-w64 against Qt's
#     headers, Q_OS_WIN in force, nothing linked;
#  2. the core, the platform layer and their tests cross-compiled with MinGW
#     (GoogleTest from the sources libgtest-dev ships, linked statically) and
#     the tests run under Wine: headless, in a fresh Wine prefix of their own.
#     Among them, on Windows only: a file held by a second process for 0.5 s
#     (the save waits and succeeds) and for 5 s (one clear failure, the old
#     file whole), a drive-relative target, device names asked of the system,
#     and a Qt-free console program in zb40ctl's place (console_close_stand_in,
#     on the platform layer) sent CTRL_CLOSE_EVENT in the middle of its
#     simulated write, which finishes its .wynik before it ends;
#  3. the window program's subsystem: a Qt-free stand-in linked with the window
#     program's target properties (cmake/Zb40WindowProgram.cmake) is a
#     "Windows GUI" program, as objdump reads its header.
# Prints what failed, a count per part and last "N passed, N failed"
# (compiled sources plus test cases); exits 1 when anything failed.
#
# Needs a configured Linux build for the compile definitions of each source
# (build/, or ZB40_BUILD_DIR; configured here when missing) and builds the
# Windows one in build-windows/ (or ZB40_WINDOWS_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
linux_build=${ZB40_BUILD_DIR:-$root/build}
windows_build=${ZB40_WINDOWS_BUILD_DIR:-$root/build-windows}
cxx=x86_64-w64-mingw32-g++-posix
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
qt=/usr/include/x86_64-linux-gnu/qt6
jobs=$(nproc)
started=$(date +%s)

for tool in "$cxx" "$wine" cmake python3; do
  command -v "$tool" >/dev/null || { echo "check-windows: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX="$work/wine"
cleanup() {
  [[ -d $WINEPREFIX ]] && "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

total_passed=0
total_failed=0

# ---------------------------------------------------------------------------
echo "== 1. Every source compiled for Windows (MinGW-w64, Qt's headers, Q_OS_WIN)"
if [[ ! -f $linux_build/compile_commands.json ]]; then
  cmake -S "$root" -B "$linux_build" -G Ninja >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; echo "check-windows: the Linux build cannot be configured" >&2; exit 1; }
fi

# The POSIX side of the platform layer (src/platform/*_posix.cpp), which a
# Windows build does not take, and the POSIX-only pseudo-terminal simulator
# stay out.
mapfile -t sources < <(find src tools -name '*.cpp' ! -path 'src/platform/*_posix.cpp' \
  ! -path 'tools/zb40sim/main.cpp' ! -path 'tools/zb40sim/PseudoTerminal.cpp' | sort)

# Each source's own compile definitions (-D…) from the Linux build; a source
# that build does not know gets none.
python3 - "$linux_build/compile_commands.json" "$root" "$work/defines" "${sources[@]}" <<'EOF'
import json, os, shlex, sys
commands, root, out = sys.argv[1:4]
defines = {}
for entry in json.load(open(commands)):
    words = entry.get("arguments") or shlex.split(entry["command"])
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    defines[path] = [w for w in words if w.startswith("-D")]
os.makedirs(out, exist_ok=True)
for source in sys.argv[4:]:
    with open(os.path.join(out, source.replace("/", "__")), "w") as f:
        f.write("\n".join(defines.get(source, [])))
EOF

compile_one() {
  local source=$1 key=${1//\//__}
  local -a defines=()
  mapfile -t defines <"$work/defines/$key"
  if "$cxx" -std=c++20 -fsyntax-only -I src -I tools/zb40sim \
      -I "$qt" -I "$qt/QtCore" -I "$qt/QtGui" -I "$qt/QtWidgets" -I "$qt/QtSerialPort" -I "$qt/QtPrintSupport" -I "$qt/QtTest" \
      "${defines[@]}" "$source" >"$work/$key.log" 2>&1; then
    echo ok >"$work/$key.result"
  else
    echo failed >"$work/$key.result"
  fi
}
running=0
for source in "${sources[@]}"; do
  compile_one "$source" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

compiled_passed=0
compiled_failed=0
for source in "${sources[@]}"; do
  key=${source//\//__}
  if [[ $(cat "$work/$key.result") == ok ]]; then
    compiled_passed=$((compiled_passed + 1))
  else
    compiled_failed=$((compiled_failed + 1))
    echo "FAILED: $source"
    grep -m 3 'error' "$work/$key.log" | sed 's/^/    /' || true
  fi
done
echo "-- compiled for Windows: $compiled_passed of ${#sources[@]} sources passed, $compiled_failed failed"
total_passed=$((total_passed + compiled_passed))
total_failed=$((total_failed + compiled_failed))

# ---------------------------------------------------------------------------
echo "== 2. The core and the platform layer built with MinGW, their tests run under Wine"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cases_passed=0
cases_failed=0
if cmake -S "$root" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-toolchain.cmake" -DZB40_CORE_AND_PLATFORM_ONLY=ON \
      "${launcher[@]}" >"$work/windows-configure.log" 2>&1 &&
   cmake --build "$windows_build" -j"$jobs" >"$work/windows-build.log" 2>&1; then
  # The stand-ins are run by the tests, or only read (section 3).
  mapfile -t programs < <(find "$windows_build/tests" -name '*.exe' ! -name '*_stand_in.exe' | sort)
  export WINEDEBUG=-all
  for program in "${programs[@]}"; do
    name=$(basename "$program")
    log="$work/$name.log"
    # Headless: no display, and a prefix nobody else uses (made by the first start).
    status=0
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$wine" "$program" --gtest_color=no >"$log" 2>&1) || status=$?
    ok=$(grep -c '^\[       OK \] ' "$log" || true)
    bad=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" || true)
    if ((status != 0 && bad == 0)); then
      bad=1 # ended before its cases could say so (a crash, or Wine failed to start it)
      echo "FAILED: $name ended with status $status:"
      tail -n 20 "$log" | sed 's/^/    /'
    fi
    if ((bad > 0)); then
      grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | sed 's/^/    /' || true
      grep -B2 -A8 ': Failure$' "$log" | head -n 60 | sed 's/^/    /' || true
    fi
    echo "   $name: $ok passed, $bad failed"
    cases_passed=$((cases_passed + ok))
    cases_failed=$((cases_failed + bad))
  done
else
  echo "FAILED: the Windows build of the core and the platform layer:"
  grep -E 'error|Error' "$work/windows-configure.log" "$work/windows-build.log" | head -n 30 | sed 's/^/    /' || true
  cases_failed=1
fi
echo "-- under Wine: $cases_passed test cases passed, $cases_failed failed"
total_passed=$((total_passed + cases_passed))
total_failed=$((total_failed + cases_failed))

# ---------------------------------------------------------------------------
echo "== 3. The window program is a Windows GUI program (no console window)"
stand_in=$(find "$windows_build/tests" -name 'window_program_stand_in.exe' | head -n 1)
objdump=x86_64-w64-mingw32-objdump
if [[ -n $stand_in ]] && "$objdump" -p "$stand_in" >"$work/subsystem.txt" 2>&1 &&
   grep -qE '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' "$work/subsystem.txt"; then
  echo "   $(grep -E '^Subsystem' "$work/subsystem.txt" | tr -s '[:space:]' ' ')"
  echo "-- subsystem: 1 passed, 0 failed"
  total_passed=$((total_passed + 1))
else
  echo "FAILED: window_program_stand_in.exe is no Windows GUI program:"
  grep -E '^Subsystem' "$work/subsystem.txt" 2>/dev/null | sed 's/^/    /' || echo "    (not built)"
  echo "-- subsystem: 0 passed, 1 failed"
  total_failed=$((total_failed + 1))
fi

echo "(took $(($(date +%s) - started)) s)"
echo "$total_passed passed, $total_failed failed"
((total_failed == 0))
