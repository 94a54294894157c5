#!/usr/bin/env bash
# The programs take no transcendental function from the C library: each of
# these names is defined in the program itself (src/platform/maths), so the
# desktop and the WebAssembly build compute them alike. Prints every name a
# program still imports, and fails if there is one.
set -uo pipefail
names='sin|cos|tan|asin|acos|atan|atan2|hypot|exp|expm1|log|pow|tanh|fmod|sincos'
failures=0
for program in "$@"; do
  imported=$(nm -D --undefined-only "$program" | awk '{print $2}' | sed 's/@.*//' |
    grep -Ex "($names)f?" || true)
  for name in $imported; do
    echo "$program imports $name from the C library"
    failures=$((failures + 1))
  done
done
exit $((failures > 0))
