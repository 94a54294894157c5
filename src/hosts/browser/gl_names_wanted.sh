#!/usr/bin/env bash
# The gl* functions the given static libraries call without defining them,
# one a line, sorted: `gl_names_wanted.sh OUT LIBRARY...`. The module's link
# allows exactly these to stay undefined (as imports from "env").
set -euo pipefail
out=$1
shift
llvm-nm-19 --undefined-only --just-symbol-name "$@" 2>/dev/null | grep -E '^gl[A-Z][A-Za-z0-9]*$' |
  sort -u >"$out.new"
if [ ! -s "$out.new" ]; then
  echo "gl_names_wanted.sh: no GL function found in $*" >&2
  exit 1
fi
mv "$out.new" "$out"
