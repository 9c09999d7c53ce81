#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) and runs them on the committed
# corpus, three at a time, one job each.
#   tools/fuzz.sh [SECONDS] [TARGET...]   default: 600 seconds, every target
# New inputs go to build-fuzz/corpus/<target>; findings (crash-*, leak-*, timeout-*) to
# build-fuzz/findings/<target>. The committed corpus is only read.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene_loader saved_record png base64 input_script saved_scene)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHALVANE_BUILD_FUZZ=ON -DHALVANE_SANITIZE=ON -DHALVANE_BUILD_TESTS=OFF \
  -DHALVANE_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build build-fuzz -j 3

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local target="$1"
  local work="build-fuzz/corpus/$target" findings="build-fuzz/findings/$target"
  mkdir -p "$work" "$findings"
  # Scene files and saved records are text that grows with nesting; give them room.
  local max_len=4096
  case "$target" in scene_loader | saved_record | saved_scene) max_len=65536 ;; esac
  "build-fuzz/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" \
    -max_len="$max_len" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$findings/" >"build-fuzz/$target.log" 2>&1 || true
  local found
  found="$(find "$findings" -type f | wc -l)"
  echo "$target: $(grep -E '^#[0-9]+.*(DONE|pulse)' "build-fuzz/$target.log" | tail -1) findings: $found"
}

running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge 3 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
