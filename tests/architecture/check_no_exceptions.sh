#!/usr/bin/env bash
# The game builds for hosts whose C++ library has no exceptions, no streams
# on files and no std::filesystem (WebAssembly). So no code in src/ throws or
# catches, save the one place that raises content errors and its catcher,
# which both stand behind __cpp_exceptions; files go through
# platform/services/FileSystem.h. Then the engine's sources that hold those
# places are compiled with -fno-exceptions, so the build without them stays
# whole. Prints every break of a rule with its file and line.
set -uo pipefail
src="${1:?usage: check_no_exceptions.sh SRC_DIR CXX [INCLUDE_DIR...]}"
cxx="${2:?usage: check_no_exceptions.sh SRC_DIR CXX [INCLUDE_DIR...]}"
shift 2
failed=0

# The boundary: the only files that may name throw, try and catch.
boundary="platform/core/ContentError.h platform/core/ContentError.cpp"

while IFS= read -r hit; do
  file="${hit%%:*}"
  relative="${file#"$src"/}"
  [[ " $boundary " == *" $relative "* ]] && continue
  echo "$hit: exceptions are not for this game (return the error, or raiseContentError)"
  failed=1
done < <(grep -rnE '(^|[^A-Za-z_])(throw|try|catch)[[:space:]]*[({;"]|std::exception_ptr|std::current_exception|rethrow_exception' \
           --include='*.h' --include='*.cpp' "$src" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')

while IFS= read -r hit; do
  echo "$hit: files go through platform/services/FileSystem.h"
  failed=1
done < <(grep -rnE '#include[[:space:]]*<(filesystem|fstream)>|std::(filesystem|ifstream|ofstream|fstream)' \
           --include='*.h' --include='*.cpp' "$src" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')

includes=(-I"$src")
for dir in "$@"; do includes+=(-isystem "$dir"); done
for file in platform/core/ContentError.cpp platform/core/Engine.cpp \
            platform/core/SequenceScheduler.cpp platform/content/JsonFile.cpp \
            platform/services/FileSystem.cpp platform/services/CommandLine.cpp \
            platform/services/SettingsStore.cpp; do
  if ! "$cxx" -std=c++20 -fno-exceptions -fsyntax-only -Wall -Wextra "${includes[@]}" \
       "$src/$file" 2>&1; then
    echo "$src/$file: does not compile without exceptions"
    failed=1
  fi
done
exit $failed
