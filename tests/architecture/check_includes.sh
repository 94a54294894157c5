#!/usr/bin/env bash
# The layout is the architecture: each folder of src/ may include only the
# folders it declares below, which match the libraries' dependencies in
# src/CMakeLists.txt. Bullet is seen only by platform/physics/bullet; OpenGL
# and ImGui only by the front end and its SDL host, OpenGL's headers in the
# front end only through frontend/Gl.h, and SDL only by the host. Prints every include that breaks a
# rule, with its file and line, and fails if there is one.
set -uo pipefail
src="${1:?usage: check_includes.sh SRC_DIR}"

# folder: the project folders its files may include (besides itself).
declare -A allowed=(
  [platform/services]=""
  [platform/core]="platform/services"
  [platform/ui]="platform/core platform/services"
  [platform/paths]="platform/core platform/services"
  [platform/physics]="platform/core platform/services"
  [platform/physics/bullet]="platform/physics platform/core platform/services"
  [platform/view]="platform/core platform/ui platform/physics platform/services"
  [platform/content]="platform/core platform/ui platform/services"
  [platform]="platform/core platform/ui platform/paths platform/physics platform/view platform/content platform/services"
)
game_folders="progress level characters stops bus_events menu"
engine="platform platform/core platform/ui platform/paths platform/physics platform/view platform/content platform/services"
for g in $game_folders; do allowed[$g]="$engine $game_folders"; done
allowed[game]="$engine $game_folders platform/physics/bullet world"
# The world builds plain scene content from level descriptions: engine rooms only.
allowed[world]="$engine"
# The autopilot reads the engine, the world's roads and the scripts' state.
allowed[autopilot]="$engine world $game_folders"
# The front end every host shares: the engine's rooms it draws from; OpenGL and ImGui, never SDL.
allowed[frontend]="$engine"
# The SDL host: the front end it runs, and the only folder that sees SDL.
allowed[hosts/sdl]="$engine frontend"
# Measuring the game: plays it as the autopilot does and times it.
allowed[perf]="$engine $game_folders world game autopilot"

bullet_headers='<(bt[A-Za-z]*|Bullet[A-Za-z]*|LinearMath|BulletCollision|BulletDynamics)[/.]'
third_party_banned="$bullet_headers"'|<SDL|<GL/|<GLES|<imgui|"imgui'
# What each window folder may not see, besides Bullet.
declare -A window_banned=(
  [frontend]="$bullet_headers"'|<SDL'
  [hosts/sdl]="$bullet_headers"
)
gl_door="frontend/Gl.h"
failures=0

folder_of() {  # the folder of an include path: "platform/core/Engine.h" -> "platform/core"
  dirname "$1"
}

for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  for file in "$src/$folder"/*.h "$src/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    rel="${file#$src/}"
    while IFS=: read -r line text; do
      if [[ "$text" =~ \#include\ \"([^\"]+)\" ]]; then
        target="$(folder_of "${BASH_REMATCH[1]}")"
        [ "$target" = "$folder" ] && continue
        ok=0
        for a in ${allowed[$folder]}; do [ "$target" = "$a" ] && ok=1; done
        if [ $ok -eq 0 ]; then
          echo "$rel:$line: includes ${BASH_REMATCH[1]}, but $folder may include only: ${allowed[$folder]:-nothing of the project}"
          failures=$((failures + 1))
        fi
      fi
      banned="${window_banned[$folder]:-$third_party_banned}"
      if [ "$folder" != "platform/physics/bullet" ] && [[ "$text" =~ \#include ]] &&
         echo "$text" | grep -Eq "$banned"; then
        echo "$rel:$line: includes a physics, window or graphics library header; only platform/physics/bullet may see Bullet, only the front end and its host OpenGL and ImGui, and only the SDL host SDL"
        failures=$((failures + 1))
      fi
      if [ "$folder" = "frontend" ] && [ "$rel" != "$gl_door" ] && echo "$text" | grep -Eq '#include *<(GL/|GLES)'; then
        echo "$rel:$line: includes OpenGL's headers; the front end sees OpenGL only through $gl_door"
        failures=$((failures + 1))
      fi
    done < <(grep -n '#include' "$file")
  done
done

if [ $failures -gt 0 ]; then
  echo "$failures include(s) break the layout"
  exit 1
fi
echo "every include follows the layout"
