#!/usr/bin/env bash
# Every `busline` command line shown in README.md and docs/ runs as the text
# says. The lines are gathered from the text itself: those in code blocks,
# and those in `quotes` with arguments but no placeholder (FILE, DIR, N). Each
# must have a row below telling how it ends and what it prints, and each row
# must still be shown, so neither can drift from the other. `make` lines are
# what CI itself runs and are not run here.
#
# The lines run in a scratch folder that sees the content and the tests, with
# `busline` and `build/busline` the game under test, on a scratch data
# folder, drawing off screen. A window plays until SIGTERM ends it, which it
# must say. With QUICK=1 (the sanitizer build) the long rows only show they
# start: SIGTERM ends them after a while.
# Usage: docs_test.sh BUSLINE SOURCE_DIR
set -uo pipefail
busline=$(realpath "${1:?usage: docs_test.sh BUSLINE SOURCE_DIR}")
source_dir=$(realpath "${2:?}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/busline-docs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/build" "$scratch/data" "$scratch/home"
ln -s "$busline" "$scratch/bin/busline"
ln -s "$busline" "$scratch/build/busline"
ln -s "$source_dir/content" "$scratch/content"
ln -s "$source_dir/tests" "$scratch/tests"
export PATH="$scratch/bin:$PATH" HOME="$scratch/home" BUSLINE_DATA_DIR="$scratch/data"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:-detect_leaks=0}"
quick=${QUICK:-0}
failures=0

# The command lines the text shows, one per line, without their comments.
shown() {
  local file
  for file in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    awk '/^```/ { fenced = !fenced; next }
         fenced && /^(build\/)?busline / { print; next }
         !fenced && /^    (build\/)?busline / { sub(/^    /, ""); print }' "$file"
    grep -oE '`(build/)?busline [^`]*`' "$file" | tr -d '`' |
      awk 'NF >= 3 && !/(^| )[A-Z][A-Z.]*( |$)/'
  done | sed -E 's/ +# .*$//' | sort -u
}

# COMMAND @@ HOW @@ STATUS @@ PATTERN @@ FILE, in the order they run:
# HOW is "run" (it ends by itself), "stop" (SIGTERM ends it once it has
# started) or "long" (runs to its end, or starts only with QUICK=1); PATTERN
# is an extended regular expression its output must match ("-": any);
# FILE is a file it must leave in the scratch folder or its data folder
# ("-": none).
rows=(
  'build/busline play --headless @@ run @@ 0 @@ ^outcome: complete, .*, hash [0-9a-f]{16}$ @@ -'
  'build/busline play --level 3 --bus 0 --headless @@ run @@ 0 @@ ^outcome: complete, .*, hash [0-9a-f]{16}$ @@ -'
  'busline play --headless --profile @@ run @@ 0 @@ ^profile: [0-9]+ frames @@ -'
  'build/busline play --level 3 --bus 0 --monkey 7 --seconds 120 --headless @@ long @@ 0 @@ ^outcome: monkey played 120 s of game time @@ -'
  'build/busline play --headless --record run.rec @@ run @@ 0 @@ ^outcome: complete, .*, hash [0-9a-f]{16}$ @@ run.rec'
  'build/busline play --headless --quiet --record run.rec @@ run @@ 0 @@ ^outcome: complete, .*, hash [0-9a-f]{16}$ @@ run.rec'
  'build/busline replay run.rec @@ run @@ 0 @@ ^ended in scene "GamePlay" after [0-9]+ frames \([0-9.]+ s of game time\), hash [0-9a-f]{16}$ @@ -'
  'build/busline play --fresh --level 3 --screenshot shot.png --at 30 @@ run @@ 0 @@ - @@ shot.png'
  'build/busline map 3 @@ run @@ 0 @@ ^wrote level03.png$ @@ level03.png'
  'busline map 3 @@ run @@ 0 @@ ^wrote level03.png$ @@ level03.png'
  'busline check content/levels/*.json @@ run @@ 0 @@ against the contracts of [0-9]+ scripts and 40 level descriptions: no problems$ @@ -'
  'busline check content/scenes/MainMenu.json content/scenes/GamePlay.json @@ run @@ 0 @@ - @@ -'
  'busline scenario tests/scenarios/stops/one_passenger_stop.json tests/scenarios/stops/parking_gauge.json @@ run @@ 0 @@ - @@ -'
  'build/busline play --fullscreen @@ stop @@ 143 @@ ^busline: stopped by SIGTERM, progress saved$ @@ settings.db'
  'busline play --profile @@ stop @@ 143 @@ ^profile: [0-9]+ frames @@ -'
  'build/busline play --fresh --level 3 --bus 0 @@ stop @@ 143 @@ ^busline: stopped by SIGTERM, progress saved$ @@ -'
  'build/busline play --fresh --level 3 --yourself @@ stop @@ 143 @@ ^busline: stopped by SIGTERM, progress saved$ @@ -'
  'build/busline play --all --headless @@ long @@ 0 @@ ^160 passed, 0 failed$ @@ -'
  'build/busline play --all --headless --bench @@ long @@ 0 @@ ^realtime factor over 40 levels @@ -'
)

field() { awk -v n="$2" 'BEGIN { FS = " @@ " } { print $n }' <<<"$1" | sed -E 's/^ +| +$//g'; }

# A fenced block's lines after a command, up to the next command or the
# block's end, are its output as the text shows it: they must match exactly.
shown_output() {
  local command=$1 file
  for file in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    awk -v c="$command" '/^```/ { fenced = !fenced; on = 0; next }
         fenced && $0 == c { on = 1; next }
         fenced && /^(build\/)?busline / { on = 0 }
         on { print }' "$file"
  done
}

mapfile -t commands < <(shown)
declare -A checked=()
cd "$scratch"
for row in "${rows[@]}"; do
  command=$(field "$row" 1)
  how=$(field "$row" 2)
  status=$(field "$row" 3)
  pattern=$(field "$row" 4)
  leaves=$(field "$row" 5)
  [ "$pattern" = - ] && pattern=""
  [ "$leaves" = - ] && leaves=""
  checked["$command"]=1
  if ! printf '%s\n' "${commands[@]}" | grep -qxF -- "$command"; then
    echo "row \"$command\": no longer shown in README.md or docs/; drop or update the row" >&2
    failures=$((failures + 1))
    continue
  fi
  rm -f "$leaves" 2>/dev/null
  case "$how" in
    run) timeout -s KILL 900 bash -c "$command" >out 2>&1; got=$? ;;
    stop) timeout --preserve-status -s TERM 20 bash -c "exec $command" >out 2>&1; got=$? ;;
    long)
      if [ "$quick" = 1 ]; then
        timeout --preserve-status -s TERM 20 bash -c "exec $command" >out 2>&1
        got=$?
        [ $got -eq 143 ] && continue
      else
        timeout -s KILL 900 bash -c "$command" >out 2>&1
        got=$?
      fi ;;
  esac
  expected=$(shown_output "$command")
  problem=""
  [ "$got" -eq "$status" ] || problem="exit $got, not $status"
  [ -z "$problem" ] && [ -n "$pattern" ] && ! grep -qE -- "$pattern" out && problem="no line matches $pattern"
  [ -z "$problem" ] && [ -n "$expected" ] && [ "$(grep -vE '^$' out)" != "$expected" ] &&
    problem="it printed other lines than the text shows: $expected"
  if [ -z "$problem" ] && [ -n "$leaves" ]; then
    [ -s "$leaves" ] || [ -s "$scratch/data/$leaves" ] || problem="it left no $leaves"
  fi
  if [ -n "$problem" ]; then
    echo "\"$command\": $problem; it printed:" >&2
    tail -n 6 out >&2
    failures=$((failures + 1))
  fi
done
for command in "${commands[@]}"; do
  if [ -z "${checked[$command]:-}" ]; then
    echo "\"$command\" is shown in README.md or docs/ but no row checks it" >&2
    failures=$((failures + 1))
  fi
done
echo "command lines of the docs: ${#commands[@]} shown, $failures failed"
[ "$failures" -eq 0 ]
