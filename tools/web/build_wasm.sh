#!/usr/bin/env bash
# Builds the browser program into build/web/wasm/: supermarket.js, supermarket.wasm and the
# page shell index.html. Needs Debian's emscripten and node-acorn (apt-get install -y
# emscripten node-acorn). Usage: tools/web/build_wasm.sh [Release|RelWithDebInfo|Debug]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_type="${1:-Release}"
out="$root/build/web"
cmake_dir="$out/cmake"
mkdir -p "$out/wasm" "$out/emcache"

for tool in emcc emcmake; do
  command -v "$tool" >/dev/null || { echo "build_wasm.sh: $tool is missing: apt-get install -y emscripten node-acorn" >&2; exit 1; }
done
[ -d /usr/share/nodejs/acorn ] || { echo "build_wasm.sh: node-acorn is missing: apt-get install -y node-acorn" >&2; exit 1; }

# The packaged config keeps its cache frozen in /usr/share; ours lets it build the system
# libraries once into the build folder, offline.
config_src="$(em-config EMSCRIPTEN_ROOT 2>/dev/null)/.emscripten"
[ -f "$config_src" ] || config_src=/usr/share/emscripten/.emscripten
config="$out/em-config"
{
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' -e '/^CACHE *=/d' "$config_src"
  printf "\nCACHE = '%s'\n" "$out/emcache"
} > "$config"
export EM_CONFIG="$config"
# The optimiser's JavaScript passes need acorn, which Debian keeps outside node's own path.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The machine is shared.
export EMCC_CORES="${EMCC_CORES:-3}"

emcmake cmake -S "$root" -B "$cmake_dir" -G Ninja -DHALVANE_WEB=ON -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" >/dev/null
cmake --build "$cmake_dir" -j3 --target supermarket

cp "$cmake_dir/supermarket.js" "$cmake_dir/supermarket.wasm" "$out/wasm/"
cp "$root/web/index.html" "$out/wasm/index.html"
echo "build_wasm.sh: $(du -b "$out/wasm/supermarket.wasm" | cut -f1) bytes of wasm in $out/wasm"
