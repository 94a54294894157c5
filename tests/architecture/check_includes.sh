#!/usr/bin/env bash
# The layout is the architecture: every folder of src/ and bench/ may include
# its own headers and those of the folders its row of the include table
# allows, and the third-party header families its row says it sees. The
# table is written by the build from the libraries' DEPENDS and SEES in
# src/CMakeLists.txt (include_table.txt in the build folder, one row a
# folder: "folder|allowed folders|families"). A folder with sources but no
# row breaks the layout too. Prints every include that breaks a rule, with
# its file and line, and fails if there is one.
# Usage: check_includes.sh ROOT TABLE   (ROOT holds src/ and bench/)
set -uo pipefail
root="${1:?usage: check_includes.sh ROOT TABLE}"
table="${2:?usage: check_includes.sh ROOT TABLE}"
[ -r "$table" ] || { echo "$table: no include table (configure the build first)"; exit 1; }
table="$(realpath "$table")"
cd "$root" || exit 1

folders="$(find src bench \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u)"
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' src bench |
awk -v table="$table" -v folders="$folders" '
function report(where, what) { print where ": " what; ++failures }
function dirname(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
BEGIN {
    # Which headers belong to which third-party family.
    family["Bullet"] = "^(bt[A-Za-z0-9_]*\\.h|(LinearMath|BulletCollision|BulletDynamics|BulletSoftBody|bullet)/)"
    family["SDL"] = "^SDL"
    family["OpenGL"] = "^((GL|GLES[0-9]*|EGL|KHR)/|glad)"
    family["ImGui"] = "^(backends/)?imgui"
    while ((getline row < table) > 0) {
        if (row == "") continue
        split(row, field, "|")
        known[field[1]] = 1
        allowedText[field[1]] = field[2]
        n = split(field[2], list, " ")
        for (i = 1; i <= n; ++i) may[field[1], list[i]] = 1
        n = split(field[3], list, " ")
        for (i = 1; i <= n; ++i) sees[field[1], list[i]] = 1
    }
    n = split(folders, list, "\n")
    for (i = 1; i <= n; ++i)
        if (!(list[i] in known))
            report(list[i], "a folder of sources with no row in the include table: give it a library (or rows) in CMake")
}
{
    first = index($0, ":"); file = substr($0, 1, first - 1)
    rest = substr($0, first + 1); second = index(rest, ":")
    where = file ":" substr(rest, 1, second - 1); text = substr(rest, second + 1)
    if (!match(text, /include[ \t]*[<"][^>"]+[>"]/)) next
    spelled = substr(text, RSTART, RLENGTH); sub(/^include[ \t]*/, "", spelled)
    header = substr(spelled, 2, length(spelled) - 2)
    folder = dirname(file)
    for (f in family)
        if (header ~ family[f]) {
            if (!((folder, f) in sees))
                report(where, "includes " spelled ", a header of " f ", which " folder " does not see")
            next
        }
    if (substr(spelled, 1, 1) != "\"") next
    target = header ~ /\// ? "src/" dirname(header) : folder
    if (target == folder || (folder, target) in may) next
    allowed = allowedText[folder] == "" ? "nothing of the project" : allowedText[folder]
    report(where, "includes " spelled ", but " folder " may include only: " allowed)
}
END {
    if (failures) { print failures " include(s) break the layout"; exit 1 }
    print "every include follows the layout"
}'
