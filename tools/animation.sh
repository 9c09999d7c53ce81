#!/usr/bin/env bash
# An animated picture of an aisle being shopped, for the README, made by the program itself:
# docs/screens/aisle.apng. A child drags a few fruits into the cart in the fruit aisle, played
# headless at 960x540 and kept at 30 frames a second, 480 pixels wide.
#   tools/animation.sh                    uses build/release/supermarket
#   BUILD=build/dev tools/animation.sh    another build folder
#   OUT=/tmp/aisle.apng tools/animation.sh    another file
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
# shellcheck source=tools/accept_consent.sh
source tools/accept_consent.sh

build="${BUILD:-build/release}"
out="${OUT:-docs/screens/aisle.apng}"
game="$build/supermarket"
if [ ! -x "$game" ]; then
  echo "animation: $game is missing; build it first:" >&2
  echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $build --target supermarket" >&2
  exit 1
fi

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
accept_consent "$game" "$data/save"

# Unhurried drags, as a small hand makes them, with a pause after each to see the cart fill.
aisle=@Canvas/Main/Aisle
cat >"$data/shop.txt" <<EOF
at 40 drag $aisle/Bg/R0 $aisle/Cart 36
at 120 drag $aisle/Bg/R1 $aisle/Cart 36
at 200 drag $aisle/Bg/R2 $aisle/Cart 36
at 280 drag $aisle/Bg/R3 $aisle/Cart 36
at 390 expect-scene AisleFruit
EOF

mkdir -p "$(dirname "$out")"
"$game" --headless --data-dir "$data/save" --scene AisleFruit --script "$data/shop.txt" \
  --size 960x540 --animation "$out" --animation-every 2 --animation-width 480 >/dev/null
echo "$out: $(stat -c %s "$out") bytes"
