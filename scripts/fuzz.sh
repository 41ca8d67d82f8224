#!/usr/bin/env bash
# Builds the libFuzzer targets of the frame and settings-record decoders, of
# the port map parser, of the programming history's reader, of the main
# window's own round trip, of the settings that zb40ctl reads from outside
# (make's JSON, set's NAME=VALUE, its command line) with clang (address and
# undefined-behaviour sanitizers) and runs each of them.
#
#   scripts/fuzz.sh [seconds] [target...]
#   scripts/fuzz.sh --ci [target...]
#
#   seconds   how long each target runs (default 60)
#   target    frame, record, portmap, history, window-frame, window-record,
#             settings-json, record-json, settings-input, command-line
#             (default: all)
#   --ci      the regression check: every target built and run for 20 s
#             ($FUZZ_CI_SECONDS) on its seeds and its kept corpus; a target
#             that does not build is reported and the others still run.
#             Exit status 1 when any target did not build or found a crash.
#
# The window targets and command-line need the project's libraries; they are
# built by CMake in $FUZZ_OUT/window-build, a clang build of the project whose
# libraries are all instrumented (the first build takes a while; later ones
# are incremental). $FUZZ_RUNS, when set, also ends each run after that many
# executions; $FUZZ_TIMEOUT (default 10) is the seconds one input may take
# before it counts as a hang.
#
# Output goes to $FUZZ_OUT (default fuzz-out/ in the project): the binaries, a
# working corpus per target (seeded from tests/fuzz/seeds/ and kept from run
# to run), the log of each run and any crash file. Exit status 0 when every
# target ran its time without a finding; 1 when a target found a crash (its
# log and crash file are named); 2 when a target could not be built (--ci: 1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
ci=false
if [[ ${1:-} == --ci ]]; then
  ci=true
  shift
  seconds=${FUZZ_CI_SECONDS:-20}
else
  seconds=${1:-60}
  shift || true
fi
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(frame record portmap history window-frame window-record
                                       settings-json record-json settings-input command-line)
out=${FUZZ_OUT:-$root/fuzz-out}
cxx=${CXX_FUZZ:-clang++}

if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: seconds must be a whole number, got '$seconds'" >&2
  exit 2
fi
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz.sh: $cxx not found. Install clang and its fuzzer runtime, e.g." >&2
  echo "         apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi

core_sources=(
  "$root/src/core/BaseConversion.cpp"
  "$root/src/core/Cp1250.cpp"
  "$root/src/core/FieldEncoding.cpp"
  "$root/src/core/ParameterFrame.cpp"
  "$root/src/core/SettingsRecord.cpp"
)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I"$root/tests/core"
       # The installed program's folders, which the settings' locations tell from a portable copy's.
       -DZB40_INSTALL_BINDIR=\"/usr/local/bin\" -DZB40_PACKAGE_BINDIR=\"/usr/bin\")

declare -A source_of=([frame]=FrameDecoderFuzz.cpp [record]=RecordDecoderFuzz.cpp [portmap]=PortMapParserFuzz.cpp
                      [history]=HistoryFolderFuzz.cpp
                      [window-frame]=WindowFrameFuzz.cpp [window-record]=WindowRecordFuzz.cpp
                      [settings-json]=SettingsJsonFuzz.cpp [record-json]=RecordJsonFuzz.cpp
                      [settings-input]=SettingsInputFuzz.cpp [command-line]=CommandLineFuzz.cpp)
# The longest input that still means something to a target: a window target
# reads a frame (and one byte after it) or a record, record-json a record;
# the record target reads a record and takes the whole input as CP1250 text,
# for which a little more than a record is enough. Longer inputs only slow a
# run down. The other targets keep libFuzzer's own limit.
declare -A max_len_of=([window-frame]=262 [window-record]=404 [record-json]=420 [record]=512)
# Built by CMake with the project's libraries.
cmake_target() { [[ $1 == window-* || $1 == command-line ]]; }
# The whole core: what the settings' readers use (the standard library only).
all_core=("$root"/src/core/*.cpp)
# The port map parser works on Qt's strings: it is built with Qt Core (not
# instrumented itself), as position-independent code as Qt asks.
qt_core_flags() { pkg-config --cflags --libs Qt6Core; }
declare -A extra_sources_of=([portmap]="$root/src/link/PortMap.cpp $root/src/core/ShownText.cpp"
  [history]="$root/src/files/ProgrammingHistory.cpp $root/src/files/ModuleBackups.cpp $root/src/files/WholeFile.cpp
             $root/src/files/SettingsLocations.cpp $root/src/files/ShownPath.cpp $root/src/platform/KnownFolders_posix.cpp
             $root/src/files/RegularFile.cpp $root/src/platform/NativeFile.cpp $root/src/platform/NativeFile_posix.cpp
             $root/src/platform/FileReplacement.cpp $root/src/platform/FileReplacement_posix.cpp $root/src/platform/DiskWrites_posix.cpp
             $root/src/platform/SystemError_posix.cpp $root/src/core/ShownText.cpp $root/src/core/PolishPlural.cpp
             $root/src/core/SettingsAfterRead.cpp ${core_sources[*]}"
  [settings-json]="$root/src/cli/SettingsFromJson.cpp $root/src/cli/SettingsReport.cpp ${all_core[*]}"
  [record-json]="$root/src/cli/SettingsFromJson.cpp $root/src/cli/SettingsReport.cpp ${all_core[*]}"
  [settings-input]="${all_core[*]}")

# The window targets: a CMake build with clang in which every library carries
# the sanitizers and libFuzzer's coverage; only the fuzz target links libFuzzer.
build_window_target() {
  local target=$1 binary=$2 build="$out/window-build" sanitizers=-fsanitize=fuzzer-no-link,address,undefined
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [[ ! -f $build/build.ninja ]] &&
     ! cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
         "${launcher[@]}" -DZB40_WINDOW_FUZZ=ON \
         "-DCMAKE_CXX_FLAGS=$sanitizers -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
         "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >"$out/window-configure.log" 2>&1; then
    echo "fuzz.sh: could not configure $build (see $out/window-configure.log)" >&2
    return 1
  fi
  cmake -S "$root" -B "$build" -DZB40_WINDOW_FUZZ=ON >>"$out/window-configure.log" 2>&1 &&
    cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "fuzz-$target" >"$out/$target-build.log" 2>&1 &&
    cp "$build/tests/fuzz/fuzz-$target" "$binary"
}

mkdir -p "$out"
status=0
unbuilt=()
for target in "${targets[@]}"; do
  if [[ -z ${source_of[$target]:-} ]]; then
    echo "fuzz.sh: unknown target '$target' (known: ${!source_of[*]})" >&2
    exit 2
  fi
done
for target in "${targets[@]}"; do
  source=${source_of[$target]}
  binary="$out/fuzz-$target"
  echo "fuzz.sh: building $binary"
  rm -f "$binary"
  target_flags=()
  target_sources=("${core_sources[@]}")
  built=true
  if cmake_target "$target"; then
    build_window_target "$target" "$binary" || built=false
  else
    if [[ $target == portmap || $target == history || $target == settings-json || $target == record-json ]]; then
      if ! qt=$(qt_core_flags 2>/dev/null); then
        echo "fuzz.sh: Qt Core not found by pkg-config (qt6-base-dev)" >&2
        exit 2
      fi
      read -r -a target_flags <<<"-fPIC $qt"
    fi
    # (The lists span lines: read up to the end, not the first line only.)
    [[ -z ${extra_sources_of[$target]:-} ]] || read -r -d '' -a target_sources <<<"${extra_sources_of[$target]}" || true
    "$cxx" "${flags[@]}" "$root/tests/fuzz/$source" "${target_sources[@]}" "${target_flags[@]}" -o "$binary" \
      >"$out/$target-build.log" 2>&1 || built=false
  fi
  if ! $built; then
    echo "fuzz.sh: could not build the $target target (see $out/$target-build.log; is libclang-rt-14-dev installed?)" >&2
    tail -n 20 "$out/$target-build.log" >&2 || true
    $ci || exit 2
    unbuilt+=("$target")
    status=1
    continue
  fi

  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/seeds/$target/"* "$corpus/" 2>/dev/null || true
  log="$out/fuzz-$target.log"
  limits=(-max_total_time="$seconds")
  [[ -z ${max_len_of[$target]:-} ]] || limits+=(-max_len="${max_len_of[$target]}")
  [[ -z ${FUZZ_RUNS:-} ]] || limits+=(-runs="$FUZZ_RUNS")
  echo "fuzz.sh: running $target for ${FUZZ_RUNS:+$FUZZ_RUNS executions or }$seconds s (log: $log)"
  if QT_QPA_PLATFORM=offscreen LSAN_OPTIONS="suppressions=$root/tests/fuzz/window-lsan.supp" \
       "$binary" "${limits[@]}" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$out/$target-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz.sh: $target: no finding, $runs executions"
  else
    echo "fuzz.sh: $target: FINDING, see $log and $out/$target-*" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
done
if [[ ${#unbuilt[@]} -gt 0 ]]; then
  echo "fuzz.sh: not built: ${unbuilt[*]}" >&2
fi
exit $status
