#!/usr/bin/env bash
# `busline play` on a stored player, row by row: a store that is not a file,
# a damaged store, levels and buses the player has not got, two games at
# once on one store, and SIGINT and SIGTERM in the middle of play. Each row
# sets up a fresh data folder, runs one command line, and checks its exit
# status, a text it must print (standard output and error together) and what
# the store holds afterwards. A guard ends any run that blocks.
# Usage: play_store_test.sh BUSLINE SAVESTRESS CONTENT
set -uo pipefail
busline=${1:?usage: play_store_test.sh BUSLINE SAVESTRESS CONTENT}
stress=${2:?}
content=${3:?}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/busline-play-store.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failures=0
# Seconds a run may take before it counts as blocked: a whole level under the
# sanitizers, and far less for a run that should end at once.
guard=600
quick=60

play() { timeout -s KILL "$guard" "$busline" play --content "$content" "$@"; }
soon() { timeout -s KILL "$quick" "$busline" play --content "$content" "$@"; }
stored() { "$stress" --show "$1/settings.db" | grep -E "^$2=" | cut -d= -f2; }

# row NAME STATUS TEXT SETUP COMMAND...: runs COMMAND in the row's folder $d
# after SETUP, and checks its status and that TEXT is in what it printed.
row() {
  local name=$1 status=$2 text=$3 setup=$4
  shift 4
  d="$scratch/$name"
  mkdir -p "$d"
  $setup "$d"
  "$@" >"$d.out" 2>&1
  local got=$?
  if [ "$got" -ne "$status" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$d.out"; }; then
    echo "$name: exit $got (expected $status), output:" >&2
    tail -n 8 "$d.out" >&2
    echo "  (expected to contain: $text)" >&2
    failures=$((failures + 1))
  fi
}

# check NAME CONDITION...: a check of the store after a row.
check() {
  local name=$1
  shift
  if ! "$@"; then
    echo "$name: store check failed: $*" >&2
    failures=$((failures + 1))
  fi
}

none() { :; }
fifo() { mkfifo "$1/settings.db"; }
junk() { echo "level=3" >"$1/settings.db"; }
is() { [ "$1" = "$2" ]; }

# --- What stands where the store should be ---
row fifo_store 1 "is a FIFO, not a file" fifo soon --headless --quiet --level 0 --monkey 1 --seconds 1 --data-dir "$scratch/fifo_store"
check fifo_store grep -qF "progress could not be saved" "$scratch/fifo_store.out"
row damaged_store 0 "moved it to" junk play --headless --quiet --level 0 --data-dir "$scratch/damaged_store"
check damaged_store test -f "$scratch/damaged_store/settings.db.corrupt-1"

# --- The stored player plays what they have opened and own ---
row locked_level 1 "level 7 is not open" none soon --headless --quiet --level 7 --bus 0 --data-dir "$scratch/locked_level"
check locked_level is "$(stored "$scratch/locked_level" Level1)" ""
row unowned_bus 1 "bus 3 is not owned" none soon --headless --quiet --level 0 --bus 3 --data-dir "$scratch/unowned_bus"
check unowned_bus is "$(stored "$scratch/unowned_bus" Bus3IsUnlock)" ""
row first_level 0 "outcome: complete" none play --headless --quiet --level 0 --bus 0 --data-dir "$scratch/first_level"
check first_level is "$(stored "$scratch/first_level" Level1)" 2
points0=$(stored "$scratch/first_level" Points)
check first_level test "${points0:-0}" -gt 0

# --- Two games at once on one store: both completions count ---
one_more() { cp "$scratch/first_level/settings.db" "$1/"; }
row level1_alone 0 "outcome: complete" one_more play --headless --quiet --level 1 --data-dir "$scratch/level1_alone"
gain1=$(( $(stored "$scratch/level1_alone" Points) - points0 ))
both() {
  one_more "$1"
  play --headless --quiet --level 0 --data-dir "$1" >"$1/level0.out" 2>&1 &
  play --headless --quiet --level 1 --data-dir "$1" >"$1/level1.out" 2>&1
  local one=$?
  wait $!
  return $(( $? + one ))
}
row two_games 0 "" none both "$scratch/two_games"
check two_games is "$(stored "$scratch/two_games" Points)" $((points0 + points0 + gain1))
check two_games is "$(stored "$scratch/two_games" Level1)" 3

# --- Signals end play cleanly and say so ---
# The guard sends the signal to a run that plays far longer than it waits.
stop() { local signal=$1 wait=$2; shift 2; timeout --preserve-status -s "$signal" "$wait" "$@"; }
row sigint_headless 130 "stopped by SIGINT" none stop INT 5 "$busline" play --content "$content" --headless --quiet --level 0 --monkey 1 --seconds 86400 --data-dir "$scratch/sigint_headless"
check sigint_headless is "$(stored "$scratch/sigint_headless" level)" 0
row sigterm_headless 143 "stopped by SIGTERM" none stop TERM 5 "$busline" play --content "$content" --headless --quiet --level 0 --monkey 1 --seconds 86400 --data-dir "$scratch/sigterm_headless"
row sigterm_window 143 "stopped by SIGTERM" none stop TERM 8 "$busline" play --content "$content" --data-dir "$scratch/sigterm_window"
check sigterm_window is "$(stored "$scratch/sigterm_window" Level1)" 1
row sigint_window 130 "stopped by SIGINT" none stop INT 8 "$busline" play --content "$content" --data-dir "$scratch/sigint_window"

echo "play on a stored player: $failures failed rows"
[ "$failures" -eq 0 ]
