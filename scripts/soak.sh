#!/usr/bin/env bash
# The soak: level-bus pairs under seeded random input (the monkey), on one
# stored player carried from run to run, in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The player starts with every level open and
# every bus owned, so every pair can be played.
#
# The order of the 160 pairs and each run's monkey seed are drawn from one
# seed, printed first, so a failing soak can be run again as it was. It plays
# at least PAIRS pairs of that order, then goes on, round the order again,
# until MINUTES of wall time have passed. After every run the store is
# reopened and checked: it opens without a word, no counter went down, no bus
# was taken away and the points did not drop. A crash, a hang (a run past its
# time limit), a sanitizer report or a store check that fails ends the soak
# with a failure naming the level, bus and seed.
# Usage: soak.sh BUSLINE SAVESTRESS MINUTES SECONDS_PER_RUN [PAIRS [SEED]]
set -uo pipefail
busline="${1:?usage: soak.sh BUSLINE SAVESTRESS MINUTES SECONDS_PER_RUN [PAIRS [SEED]]}"
stress="${2:?}"
minutes="${3:?}"
seconds="${4:?}"
pairs="${5:-160}"
seed="${6:-$(( $(date +%s) % 1000000 ))}"
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
echo "soak: seed $seed, at least $pairs level-bus pairs, then until $minutes min (again: $0 $busline $stress $minutes $seconds $pairs $seed)"

# The pairs in an order shuffled from the seed (Fisher-Yates).
RANDOM=$seed
order=()
for level in $(seq 0 39); do for bus in 0 1 2 3; do order+=("$level $bus"); done; done
for ((i = ${#order[@]} - 1; i > 0; i--)); do
  j=$((RANDOM % (i + 1)))
  swap=${order[i]}; order[i]=${order[j]}; order[j]=$swap
done

# Every level open and every bus owned: what a player who has played it all has.
opened=(Level1=10 Level2=15 Level3=15 Bus1IsUnlock=1 Bus2IsUnlock=1 Bus3IsUnlock=1)
"$stress" --set "$store/settings.db" "${opened[@]}" || { echo "soak: cannot set up the store"; exit 1; }

value() { grep -E "^$1=" "$store/now" | cut -d= -f2; }
# The store after a run: opens without a word, holds what it held and more.
store_kept() {
  "$stress" --show "$store/settings.db" >"$store/now" || return 1
  for pair in "${opened[@]}"; do
    [ "$(value "${pair%%=*}")" -ge "${pair#*=}" ] || { echo "\"${pair%%=*}\" went down"; return 1; }
  done
  [ "$(value Points || echo 0)" -ge "$points" ] || { echo "\"Points\" dropped below $points"; return 1; }
  points=$(value Points || echo 0)
}

started=$(date +%s)
deadline=$(( started + minutes * 60 ))
runs=0
points=0
declare -A played=()
while [ "$runs" -lt "$pairs" ] || [ "$(date +%s)" -lt "$deadline" ]; do
  read -r level bus <<<"${order[runs % ${#order[@]}]}"
  monkey=$RANDOM
  # A run may take its game time many times over under the sanitizers,
  # never minutes: past that it hangs.
  if ! timeout 300 "$busline" play --level "$level" --bus "$bus" --monkey "$monkey" \
       --seconds "$seconds" --headless --quiet --data-dir "$store" >"$store/last.log" 2>&1 ||
     ! problem=$(store_kept); then
    echo "soak: level $level, bus $bus, monkey seed $monkey (soak seed $seed) failed after $runs good runs:"
    [ -n "${problem:-}" ] && echo "  store: $problem" && cat "$store/now"
    tail -n 30 "$store/last.log"
    exit 1
  fi
  runs=$((runs + 1))
  played["$level $bus"]=1
done
echo "soak: $runs monkey runs of $seconds s, ${#played[@]} of 160 level-bus pairs played, in $(( ($(date +%s) - started) / 60 )) min (seed $seed), no crash, hang, report or lost progress"
