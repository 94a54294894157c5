#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer in their own
# build folder and runs each for FUZZ_SECONDS (default 60), starting from the
# seeds in tests/fuzz/corpus/<target>/. What a target finds is kept in
# <build>/findings/; the script fails if any target found a crash, a leak or
# a hang. Usage: scripts/fuzz.sh [build folder] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
shift || true
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-6}

bash scripts/setup.sh fuzz
CC=clang-19 CXX=clang++-19 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUSLINE_FUZZ=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# The targets write their inputs as files; in memory, the store's syncs cost nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/findings/$target.log"
  echo "fuzz_$target: ${seconds}s"
  if "./$build/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
       -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 \
       "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed "s/^/  /"
  else
    status=1
    echo "  found a fault; see $log and $findings/" >&2
    grep -E "ERROR|SUMMARY" "$log" | head -5 | sed "s/^/  /" >&2
  fi
done
exit $status
