#!/usr/bin/env bash
# The kill test: ROUNDS times, starts busline_savestress on one store, kills
# it with SIGKILL at a seeded random moment within its bursts of saves, and
# reads the store back. Every acknowledged save must be there, whole (all of
# its keys), and at most the one save in flight may have landed without its
# acknowledgement. Usage: kill_test.sh SAVESTRESS ROUNDS [SEED]
set -euo pipefail
stress=$1
rounds=$2
RANDOM=${3:-20261224}
dir=$(mktemp -d "${TMPDIR:-/tmp}/busline-kill.XXXXXX")
trap 'rm -rf "$dir"' EXIT
store="$dir/settings.db"
acked=0
lost=0
faults=0
for ((round = 1; round <= rounds; round++)); do
  "$stress" "$store" >"$dir/acks" 2>"$dir/errors" &
  pid=$!
  # 0 to 40 ms: before the first save, inside a burst, or between bursts.
  sleep "0.0$(printf '%02d' $((RANDOM % 40)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  last=$(tail -n 1 "$dir/acks")
  [ -n "$last" ] && acked=$last
  if ! stored=$("$stress" --read "$store"); then
    echo "round $round: the store did not read back: $stored" >&2
    cat "$dir/errors" >&2
    exit 1
  fi
  if [ "$stored" -lt "$acked" ]; then
    echo "round $round: save $acked was acknowledged, the store holds $stored" >&2
    lost=$((lost + acked - stored))
    faults=$((faults + 1))
  elif [ "$stored" -gt $((acked + 1)) ]; then
    echo "round $round: the store holds $stored, past the last acknowledged save $acked + 1" >&2
    faults=$((faults + 1))
  fi
  acked=$stored
done
echo "kill test: $rounds rounds, $acked saves kept, $lost acknowledged saves lost, $faults faulty rounds"
[ "$faults" -eq 0 ]
