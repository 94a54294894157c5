#!/usr/bin/env bash
# The soak: every level with every bus under seeded random input (the
# monkey), on one stored player carried from run to run, for a wall-clock
# budget, in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# A crash, a hang (a run past its time limit), a sanitizer report or a store
# that no longer opens ends the soak with a failure naming the level, bus and
# seed, so the run can be repeated. Usage: soak.sh BUSLINE MINUTES SECONDS
set -uo pipefail
busline="${1:?usage: soak.sh BUSLINE MINUTES SECONDS_PER_RUN}"
minutes="${2:?}"
seconds="${3:?}"
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

deadline=$(( $(date +%s) + minutes * 60 ))
runs=0
seed=1
while [ "$(date +%s)" -lt "$deadline" ]; do
  for level in $(seq 0 39); do
    for bus in 0 1 2 3; do
      [ "$(date +%s)" -lt "$deadline" ] || break 3
      # A run may take its game time many times over under the sanitizers,
      # never minutes: past that it hangs.
      if ! timeout 300 "$busline" play --level "$level" --bus "$bus" --monkey "$seed" \
           --seconds "$seconds" --headless --quiet --data-dir "$store" >"$store/last.log" 2>&1; then
        echo "soak: level $level, bus $bus, seed $seed failed after $runs good runs:"
        tail -n 30 "$store/last.log"
        exit 1
      fi
      runs=$((runs + 1))
      seed=$((seed + 1))
    done
  done
done
echo "soak: $runs monkey runs of $seconds s over every level and bus, no crash, hang, report or lost store"
