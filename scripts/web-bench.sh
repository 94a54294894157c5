#!/usr/bin/env bash
# The WebAssembly build's figures for `make bench`, when build-web holds it:
#   wasm_realtime_factor_vs_native  level 3 played by the autopilot under
#       Node against the desktop build, same machine, same run (goal >= 0.5)
#   wasm_module_gzip_bytes  the module's size gzip'd, and its ratio to 3 MB
#   wasm_first_frame_ms  from reading the module to its first frame under
#       Node, and its ratio to the desktop's whole start to the first frame
# and, when the site is built, the browser's (bench/browser_bench.mjs) in
# headless Chromium pinned to two cores: the frame work's p50 and p99 and
# the first menu frame against their goals, the site's transfer gzip'd.
# `web-bench.sh BUSLINE BUILD_WEB CONTENT`
set -euo pipefail
native=$1 web=$2 content=$3
module="$web/busline.wasm"
[ -f "$module" ] || exit 0

seconds_of() {  # wall seconds of a command, its output dropped
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

play=(play --level 3 --bus 0 --headless --quiet --content "$content")
native_seconds=$(seconds_of "$native" "${play[@]}")
web_seconds=$(seconds_of node "$web/busline.mjs" "${play[@]}")
printf 'wasm_realtime_factor_vs_native  desktop %.2f s, Node %.2f s  %.3f\n' \
  "$native_seconds" "$web_seconds" "$(awk -v a="$native_seconds" -v b="$web_seconds" 'BEGIN { print a / b }')"

bytes=$(gzip -9c "$module" | wc -c)
printf 'wasm_module_gzip_bytes  %d  %.3f\n' "$bytes" "$(awk -v a="$bytes" 'BEGIN { print a / 3000000 }')"

first=$(BUSLINE_FIRST_FRAME=1 node "$web/busline.mjs" play --level 3 --bus 0 --headless --quiet \
  --monkey 1 --seconds 0 --content "$content" 2>&1 >/dev/null | grep -Eo '[0-9.]+ ms' | head -n 1)
native_first=$(seconds_of "$native" play --level 3 --bus 0 --headless --quiet --monkey 1 --seconds 0 \
  --content "$content")
printf 'wasm_first_frame_ms  %s  %.3f\n' "${first% ms}" \
  "$(awk -v a="${first% ms}" -v b="$native_first" 'BEGIN { print a / (b * 1000) }')"

if [ -f "$web/site/game.wasm" ]; then
  BUSLINE_SITE="$web/site" taskset -c 0,1 node "$(dirname "$0")/../bench/browser_bench.mjs" "$web/site"
fi
