#!/usr/bin/env bash
# Builds the libFuzzer targets of the frame and settings-record decoders with
# clang (address and undefined-behaviour sanitizers) and runs each of them.
#
#   scripts/fuzz.sh [seconds] [target...]
#
#   seconds   how long each target runs (default 60)
#   target    frame, record (default: both)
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
[[ ${#targets[@]} -gt 0 ]] || targets=(frame record)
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

declare -A source_of=([frame]=FrameDecoderFuzz.cpp [record]=RecordDecoderFuzz.cpp)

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
  if ! "$cxx" "${flags[@]}" "$root/tests/fuzz/$source" "${core_sources[@]}" -o "$binary"; then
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
