#!/usr/bin/env bash
# Pictures of every scene of content/build.json for the README, taken by the program itself:
# docs/screens/<Scene>.png at 960x540. The first scene is left out: it only hands over.
#   tools/screenshots.sh            uses build/release/supermarket (building it when missing)
#   BUILD=build/ci tools/screenshots.sh    another build folder
#   FRAMES=120 tools/screenshots.sh        let each scene run longer before its picture
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

build="${BUILD:-build/release}"
frames="${FRAMES:-90}"
size="${SIZE:-960x540}"
out="docs/screens"

if [ ! -x "$build/supermarket" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF
  cmake --build "$build" -j 3 --target supermarket
fi
game="$build/supermarket"

# The scene names in build order: the quoted words of the list, comment lines left out.
mapfile -t scenes < <(grep -v '^[[:space:]]*//' content/build.json | tr ',[]{}' '\n\n\n\n\n' |
                      sed -n 's/^[[:space:]]*"\([A-Za-z0-9_]*\)"[[:space:]]*$/\1/p')
if [ "${#scenes[@]}" -lt 2 ]; then
  echo "screenshots: no scenes found in content/build.json" >&2
  exit 1
fi

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# A grown-up accepts the consent panel once, so that it covers none of the pictures.
printf 'at 90 tap @Engine/PrivacyPolicy/Content/Panel/Accept\n' >"$data/accept.txt"
"$game" --headless --frames 100 --data-dir "$data/save" --script "$data/accept.txt" >/dev/null

mkdir -p "$out"
for scene in "${scenes[@]:1}"; do
  "$game" --headless --data-dir "$data/save" --scene "$scene" --frames "$frames" --size "$size" \
          --screenshot "$out/$scene.png" >/dev/null
  echo "$out/$scene.png"
done
