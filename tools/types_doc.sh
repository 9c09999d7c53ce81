#!/usr/bin/env bash
# docs/types.md, the reference of what scene data can configure, is the program's own
# `supermarket --list-types`. This writes it again, or with --check fails when it is stale.
#   tools/types_doc.sh                  uses build/release/supermarket (building it first)
#   BUILD=build/dev tools/types_doc.sh  another build folder
#   tools/types_doc.sh --check          compare instead of writing (the test command does)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

build="${BUILD:-build/release}"
doc="docs/types.md"
check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *)
    echo "usage: tools/types_doc.sh [--check]" >&2
    exit 2
    ;;
esac

# Runs a build step quietly; its output is shown when it fails.
quietly() {
  local log
  if ! log="$("$@" 2>&1)"; then
    printf '%s\n' "$log" >&2
    echo "types_doc: the program does not build in $build" >&2
    exit 1
  fi
}

# The program must be the tree's own: an older binary would describe older types.
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF
fi
quietly cmake --build "$build" -j "${JOBS:-4}" --target supermarket

generated() {
  echo "<!-- Written by tools/types_doc.sh from \`supermarket --list-types\`: change the code, not this file. -->"
  "$build/supermarket" --list-types
}

# Taken whole first, so that a program that fails is an error, not a short document.
text="$(generated)"

if ! $check; then
  printf '%s\n' "$text" >"$doc"
  echo "types_doc: wrote $doc"
  exit 0
fi

if ! diff -u --label "$doc" --label "supermarket --list-types" "$doc" <(printf '%s\n' "$text") >&2
then
  echo "types_doc: $doc does not match the registered types and their fields." >&2
  echo "Write it again with: tools/types_doc.sh (BUILD=<build folder> to use another build)" >&2
  exit 1
fi
echo "types_doc: $doc matches the registered types"
