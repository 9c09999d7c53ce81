#!/usr/bin/env bash
# One entry point for a fresh machine: installs what the build needs from Debian's packages,
# builds, and then runs the game or the tests.
#   tools/setup.sh run          build and start the game
#   tools/setup.sh run --web    build the browser version and serve it on 127.0.0.1 (PORT, default 8080)
#   tools/setup.sh test         build with the sanitizers and run every test, then the browser test
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

packages=(
  build-essential cmake ninja-build pkg-config ccache python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libspdlog-dev libcurl4-openssl-dev libpng-dev zlib1g-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev librsvg2-dev
  fonts-noto-color-emoji fonts-comfortaa fonts-dejavu-core festival festvox-us-slt-hts espeak-ng sox
  xvfb xauth xdotool
  libcpp-httplib-dev clang-format
)
# The browser version: its compiler, and the browser and npm for its test. Each is installed
# only when what it gives is missing (a machine may have node and npm from elsewhere).
web_build_tools=(emcc:emscripten /usr/share/nodejs/acorn:node-acorn /usr/include/stb/stb_image.h:libstb-dev brotli:brotli)
web_test_tools=(chromium:chromium node:nodejs npm:npm)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Packages for "what:package" pairs whose command (or, with a leading /, path) is missing.
missing_tools() {
  local pair what
  for pair in "$@"; do
    what="${pair%%:*}"
    if [ "${what#/}" != "$what" ]; then [ -e "$what" ] && continue
    else command -v "$what" >/dev/null && continue; fi
    echo "${pair#*:}"
  done
}

jobs="$(nproc)"

configure_and_build() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  run)
    shift
    if [ "${1:-}" = "--web" ]; then
      shift
      install_packages $(missing_tools "${web_build_tools[@]}")
      JOBS="$jobs" bash tools/web/build_site.sh
      exec python3 tools/web/serve.py build/web/site --port "${PORT:-8080}" "$@"
    fi
    install_packages
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF
    exec build/release/supermarket "$@"
    ;;
  test)
    install_packages $(missing_tools "${web_build_tools[@]}" "${web_test_tools[@]}")
    # Every folder this command makes goes away however it ends.
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    # The cheap checks first: they need no build.
    bash tools/check_format.sh
    bash tools/check_layers.sh
    configure_and_build build/ci -DCMAKE_BUILD_TYPE=Debug -DHALVANE_SANITIZE=ON
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build/ci --output-on-failure -j "$jobs"
    build/ci/supermarket --check-content
    # docs/types.md is the program's --list-types; a change of a type or field rewrites it.
    BUILD=build/ci JOBS="$jobs" bash tools/types_doc.sh --check
    # The run command's optimised build must keep compiling too.
    configure_and_build build/release -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF
    mkdir "$scratch/data"
    build/release/supermarket --headless --frames 60 --data-dir "$scratch/data"
    # The browser version in Chromium, driven by touch.
    JOBS="$jobs" bash tools/web/build_site.sh
    if [ -f tools/web/build_wasm.sh ]; then
      [ -d tests/web/node_modules/playwright-core ] || (cd tests/web && npm ci --no-audit --no-fund)
      node tests/web/visit.mjs
    else
      echo "setup: the browser test is skipped: there is no browser build (tools/web/build_wasm.sh) yet"
    fi
    ;;
  *)
    echo "usage: tools/setup.sh run [--web]|test" >&2
    exit 2
    ;;
esac
