#!/usr/bin/env bash
# The desktop build and the WebAssembly build play alike: each level named
# ends with the same outcome line, state hash included, under Node as on the
# desktop; and a run the desktop recorded replays in the WebAssembly build
# to its recorded hash. `compare_builds.sh BUSLINE BUSLINE_MJS CONTENT LEVEL...`
set -uo pipefail
native=$1 web=$2 content=$3
shift 3
failures=0
work=$(mktemp -d)

# Node 20 itself (V8 11.3) dies of a segmentation fault now and then while it
# runs the module, before the module has said anything: such a run is run
# again, at most twice, and said so. A run that ends otherwise counts as it is.
web_run() {
  local out status
  for attempt in 1 2 3; do
    out=$(node "$web" "$@")
    status=$?
    [ $status -lt 128 ] && break
    echo "Node died of signal $((status - 128)) running: $*; again" >&2
  done
  printf '%s\n' "$out"
}
trap 'rm -rf "$work"' EXIT

for level in "$@"; do
  a=$("$native" play --level "$level" --bus 0 --headless --quiet --content "$content" | tail -n 1)
  b=$(web_run play --level "$level" --bus 0 --headless --quiet --content "$content" | tail -n 1)
  if [ -n "$a" ] && [ "$a" = "$b" ]; then
    echo "level $level: the same in both builds: $a"
  else
    echo "level $level differs: desktop \"$a\", WebAssembly \"$b\""
    failures=$((failures + 1))
  fi
done

"$native" play --level 3 --bus 0 --headless --quiet --content "$content" --record "$work/desktop.rec" >/dev/null
recorded=$("$native" replay "$work/desktop.rec" --content "$content" | grep -Eo 'hash [0-9a-f]{16}$')
replayed=$(web_run replay "$work/desktop.rec" --content "$content" | grep -Eo 'hash [0-9a-f]{16}$')
if [ -n "$recorded" ] && [ "$recorded" = "$replayed" ]; then
  echo "a desktop recording of level 3 replays in the WebAssembly build to its $recorded"
else
  echo "a desktop recording of level 3 replays in the WebAssembly build to \"$replayed\", not \"$recorded\""
  failures=$((failures + 1))
fi
exit $((failures > 0))
