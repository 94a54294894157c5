#!/usr/bin/env bash
# Command lines `busline` must refuse, row by row: combinations of options it
# cannot do, values out of range or not numbers, files it cannot read or
# write. Each refusal exits non-zero with one line on standard error naming
# the option (or file) and why, and nothing claimed as done on standard output.
# Usage: command_line_test.sh BUSLINE CONTENT
set -uo pipefail
busline=$(realpath "${1:?usage: command_line_test.sh BUSLINE CONTENT}")
content=$(realpath "${2:?}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/busline-command-line.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failures=0

# refused TEXT ARGS...: exits non-zero, one line on standard error holding
# TEXT, and no "wrote" or outcome on standard output. A guard ends a run that
# would play instead of refusing.
refused() {
  local text=$1
  shift
  timeout -s KILL 120 "$busline" "$@" >out 2>err
  local status=$?
  local lines
  lines=$(wc -l <err)
  if [ "$status" -eq 0 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$text" err ||
     grep -qE "^wrote|^outcome" out; then
    echo "busline $*: exit $status, $lines lines on standard error (expected one with: $text):" >&2
    head -n 5 err >&2
    failures=$((failures + 1))
  fi
}

p=(--content "$content")
# --- Combinations that would do nothing, or something else than asked ---
refused "--screenshot: headless play draws nothing" play "${p[@]}" --headless --screenshot a.png --at 1
refused "--yourself: headless play is driven" play "${p[@]}" --headless --yourself --level 3
refused "--seconds: only a monkey plays for a set time" play "${p[@]}" --headless --seconds 5
refused "--jobs: only --all plays levels at once" play "${p[@]}" --headless --jobs 2
refused "--paced: only --all judges" play "${p[@]}" --headless --paced
refused "--bench: give --level N or --all" play "${p[@]}" --headless --bench
refused "--all: plays every level" play "${p[@]}" --headless --all --level 3
refused "--monkey: --all plays every level" play "${p[@]}" --headless --all --monkey 3
refused "--record: only headless play records" play "${p[@]}" --fresh --level 3 --record a.rec
refused "--data-dir: /etc/passwd is not a folder" play "${p[@]}" --headless --data-dir /etc/passwd
refused "--all: draws every level" map 3 --all maps "${p[@]}"
# --- Values ---
refused "--seconds: --seconds takes a number, not \"nan\"" play "${p[@]}" --headless --monkey 1 --seconds nan
refused "--at: nan is not a number" play "${p[@]}" --fresh --screenshot a.png --at nan
refused "--level: --level takes a whole number, not \"abc\"" play "${p[@]}" --headless --level abc
refused "--level: --level must be from 0 to 39" play "${p[@]}" --headless --level 40
refused "--jobs: --jobs must be from 1 to 1024" play "${p[@]}" --headless --all --jobs 0
refused "LEVEL: 40 is not a level (0 to 39)" map 40 "${p[@]}"
# --- Files that cannot be read, or written to the end ---
# (Never a device as the file to write: a write lands beside the file and is
# renamed over it.)
refused "/dev/zero: cannot be read: a device, not a file" replay /dev/zero "${p[@]}"
refused "cannot write \"/proc/version\"" map 0 --out /proc/version "${p[@]}"
refused "cannot write \"$scratch/no/folder/a.png\"" map 0 --out "$scratch/no/folder/a.png" "${p[@]}"
refused "cannot write \"/proc/version\"" play "${p[@]}" --fresh --level 3 --screenshot /proc/version --at 1
refused "cannot write the recording \"/proc/version\"" play "${p[@]}" --headless --quiet --level 0 --monkey 1 --seconds 1 --record /proc/version

echo "command lines refused: $failures failed rows"
[ "$failures" -eq 0 ]
