#!/usr/bin/env bash
# The include check refuses what the table forbids and lets pass what it
# allows. In a copy of the tree it plants, from the include table, one
# include per folder pair (a header of the other folder in a source of the
# first) and one header of every third-party family per folder; then a new
# folder no library declares. The check must report every forbidden plant,
# at its file and line, and nothing else.
# Usage: planted_includes.sh ROOT TABLE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="${1:?usage: planted_includes.sh ROOT TABLE}"
table="${2:?usage: planted_includes.sh ROOT TABLE}"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$root/bench" "$copy/"

declare -A allowed sees source header lines
declare -A family_header=([Bullet]="<btBulletDynamicsCommon.h>" [SDL]="<SDL.h>"
                          [OpenGL]="<GL/gl.h>" [ImGui]="<imgui.h>")
folders=()
while IFS='|' read -r folder may seen; do
  [ -n "$folder" ] || continue
  folders+=("$folder")
  allowed[$folder]=" $may "
  sees[$folder]=" $seen "
  source[$folder]="$(ls "$copy/$folder"/*.cpp "$copy/$folder"/*.h 2>/dev/null | head -n 1)"
  header[$folder]="$(cd "$copy/$folder" && ls *.h 2>/dev/null | head -n 1)"
  [ -n "${source[$folder]}" ] && lines[$folder]=$(wc -l <"${source[$folder]}")
done <"$table"

expected="$copy/expected"
: >"$expected"
plant() {  # plant FOLDER INCLUDE FORBIDDEN
  local file="${source[$1]}"
  echo "#include $2" >>"$file"
  lines[$1]=$((lines[$1] + 1))
  [ "$3" = 1 ] && echo "${file#"$copy"/}:${lines[$1]}" >>"$expected"
  return 0
}
for folder in "${folders[@]}"; do
  [ -n "${source[$folder]}" ] || continue
  for other in "${folders[@]}"; do
    # Only src/ is an include root: bench's headers are its own.
    [ "$other" != "$folder" ] && [ "${other#src/}" != "$other" ] && [ -n "${header[$other]}" ] || continue
    forbidden=1
    [[ "${allowed[$folder]}" == *" $other "* ]] && forbidden=0
    plant "$folder" "\"${other#src/}/${header[$other]}\"" $forbidden
  done
  for f in "${!family_header[@]}"; do
    forbidden=1
    [[ "${sees[$folder]}" == *" $f "* ]] && forbidden=0
    plant "$folder" "${family_header[$f]}" $forbidden
  done
done
mkdir "$copy/src/undeclared"
echo '#include "platform/core/Math.h"' >"$copy/src/undeclared/Room.cpp"
printf '%s\n' src/undeclared src/undeclared/Room.cpp:1 >>"$expected"

report="$copy/report"
if bash "$here/check_includes.sh" "$copy" "$table" >"$report"; then
  echo "the check passed a tree with $(wc -l <"$expected") forbidden includes planted"
  exit 1
fi
reported="$(grep -Eo '^[^ ]+: ' "$report" | sed 's/: $//' | sort)"
missed="$(comm -23 <(sort "$expected") <(echo "$reported"))"
extra="$(comm -13 <(sort "$expected") <(echo "$reported"))"
if [ -n "$missed" ] || [ -n "$extra" ]; then
  [ -n "$missed" ] && echo "forbidden includes the check let pass:" && echo "$missed"
  [ -n "$extra" ] && echo "includes the check refused that the table allows:" && grep -F "$extra" "$report"
  exit 1
fi
echo "the check refused each of $(wc -l <"$expected") planted forbidden includes and passed the allowed ones"
