#!/usr/bin/env bash
# Pictures of every scene of content/build.json for the README, taken by the program itself:
# docs/screens/<Scene>.png at 960x540. The first scene is left out: it only hands over; the
# checkouts are pictured after a little shopping, as a child reaches them. The table of them
# in README.md (between its screens markers) is written again.
#   tools/screenshots.sh            uses build/release/supermarket (building it when missing)
#   BUILD=build/ci tools/screenshots.sh    another build folder
#   FRAMES=120 tools/screenshots.sh        let each scene run longer before its picture
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
# shellcheck source=tools/accept_consent.sh
source tools/accept_consent.sh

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
accept_consent "$game" "$data/save"

# The checkouts picture nothing without a cart: a child shops a little first.
cat >"$data/Scanner.txt" <<'EOF2'
at 40 drag @Canvas/Main/Aisle/Bg/R0 @Canvas/Main/Aisle/Cart 12
at 60 drag @Canvas/Main/Aisle/Bg/R1 @Canvas/Main/Aisle/Cart 12
at 80 drag @Canvas/Main/Aisle/Bg/R2 @Canvas/Main/Aisle/Cart 12
at 100 drag @Canvas/Main/Aisle/Bg/R3 @Canvas/Main/Aisle/Cart 12
at 120 drag @Canvas/Main/Aisle/Bg/R4 @Canvas/Main/Aisle/Cart 12
at 280 expect-scene Scanner
EOF2
cat >"$data/Cashier.txt" <<'EOF2'
at 40 tap @Canvas/Main/Map/Fruit
at 50 expect-scene AisleFruit
at 80 drag @Canvas/Main/Aisle/Bg/R0 @Canvas/Main/Aisle/Cart 12
at 100 drag @Canvas/Main/Aisle/Bg/R1 @Canvas/Main/Aisle/Cart 12
at 120 drag @Canvas/Main/Aisle/Bg/R2 @Canvas/Main/Aisle/Cart 12
at 150 tap @Canvas/Main/ToMap
at 160 expect-scene Map
at 190 tap @Canvas/Main/Map/Checkout
at 200 expect-scene Cashier
EOF2
declare -A start=([Scanner]=AisleExpress [Cashier]=Map)
declare -A lead=([Scanner]=280 [Cashier]=200)

mkdir -p "$out"
for scene in "${scenes[@]:1}"; do
  args=(--scene "$scene" --frames "$frames")
  if [ -n "${start[$scene]:-}" ]; then
    args=(--scene "${start[$scene]}" --script "$data/$scene.txt" --frames "$((lead[$scene] + frames))")
  fi
  "$game" --headless --data-dir "$data/save" "${args[@]}" --size "$size" --screenshot "$out/$scene.png" >/dev/null
  echo "$out/$scene.png"
done

# The README's table of them, three to a row, between its two screens markers.
table="$data/table.md"
{
  echo '| | | |'
  echo '|---|---|---|'
  row=""
  n=0
  for scene in "${scenes[@]:1}"; do
    row+="| <img src=\"$out/$scene.png\" width=\"300\" alt=\"$scene\"><br>$scene "
    n=$((n + 1))
    if [ $((n % 3)) -eq 0 ]; then echo "$row|"; row=""; fi
  done
  if [ -n "$row" ]; then
    while [ $((n % 3)) -ne 0 ]; do row+="| "; n=$((n + 1)); done
    echo "$row|"
  fi
} >"$table"
awk -v table="$table" '
  /<!-- screens -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- \/screens -->/ { skip = 0 }
  !skip { print }' README.md >"$data/README.md"
cp "$data/README.md" README.md
