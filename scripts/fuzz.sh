#!/usr/bin/env bash
# Builds the libFuzzer targets of the frame and settings-record decoders, of
# the port map parser and of the programming history's reader with clang (address and undefined-behaviour sanitizers)
# and runs each of them.
#
#   scripts/fuzz.sh [seconds] [target...]
#
#   seconds   how long each target runs (default 60)
#   target    frame, record, portmap, history (default: all four)
#
# Output goes to $FUZZ_OUT (default fuzz-out/ in the project): the binaries, a
# working corpus per target (seeded from tests/fuzz/seeds/), the log of each run
# and any crash file. Exit status 0 when every target ran its time without a
# finding; 1 when a target found a crash (its log and crash file are named).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(frame record portmap history)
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
       -I"$root/src" -I"$root/tests/core")

declare -A source_of=([frame]=FrameDecoderFuzz.cpp [record]=RecordDecoderFuzz.cpp [portmap]=PortMapParserFuzz.cpp
                      [history]=HistoryFolderFuzz.cpp)
# The port map parser works on Qt's strings: it is built with Qt Core (not
# instrumented itself), as position-independent code as Qt asks.
qt_core_flags() { pkg-config --cflags --libs Qt6Core; }
declare -A extra_sources_of=([portmap]="$root/src/link/PortMap.cpp $root/src/core/ShownText.cpp"
  [history]="$root/src/files/ProgrammingHistory.cpp $root/src/files/ModuleBackups.cpp $root/src/files/WholeFile.cpp
             $root/src/files/RegularFile.cpp $root/src/platform/NativeFile.cpp $root/src/platform/NativeFile_posix.cpp
             $root/src/platform/FileReplacement_posix.cpp $root/src/platform/DiskWrites_posix.cpp
             $root/src/platform/SystemError_posix.cpp $root/src/core/ShownText.cpp $root/src/core/PolishPlural.cpp
             $root/src/core/SettingsAfterRead.cpp ${core_sources[*]}")

mkdir -p "$out"
status=0
for target in "${targets[@]}"; do
  source=${source_of[$target]:-}
  if [[ -z $source ]]; then
    echo "fuzz.sh: unknown target '$target' (known: ${!source_of[*]})" >&2
    exit 2
  fi
  binary="$out/fuzz-$target"
  echo "fuzz.sh: building $binary"
  target_flags=()
  target_sources=("${core_sources[@]}")
  if [[ $target == portmap || $target == history ]]; then
    if ! qt=$(qt_core_flags 2>/dev/null); then
      echo "fuzz.sh: Qt Core not found by pkg-config (qt6-base-dev)" >&2
      exit 2
    fi
    read -r -a target_flags <<<"-fPIC $qt"
    target_sources=(${extra_sources_of[$target]})
  fi
  if ! "$cxx" "${flags[@]}" "$root/tests/fuzz/$source" "${target_sources[@]}" "${target_flags[@]}" -o "$binary"; then
    echo "fuzz.sh: could not build the $target target (is libclang-rt-14-dev installed?)" >&2
    exit 2
  fi

  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/seeds/$target/"* "$corpus/" 2>/dev/null || true
  log="$out/fuzz-$target.log"
  echo "fuzz.sh: running $target for $seconds s (log: $log)"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
       -artifact_prefix="$out/$target-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz.sh: $target: no finding, $runs executions"
  else
    echo "fuzz.sh: $target: FINDING, see $log and $out/$target-*" >&2
    tail -n 30 "$log" >&2
    status=1
  fi
done
exit $status
