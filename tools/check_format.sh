#!/usr/bin/env bash
# Fails when a tracked C++ file does not follow .clang-format, naming each such file and the
# command that fixes them. Uses Debian's clang-format (CLANG_FORMAT names another); versions
# differ in small ways, so the tree is kept in the form of the one the test command installs.
#   tools/check_format.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
clang_format="${CLANG_FORMAT:-clang-format}"

if ! command -v "$clang_format" >/dev/null; then
  echo "check_format: $clang_format is missing (Debian package clang-format)" >&2
  exit 2
fi

# --dry-run writes nothing; it names each place that would change as
# "FILE:LINE:COLUMN: error: code should be clang-formatted". One process at a time, so that
# no two write into the same line (the whole tree takes a few seconds). Deleted files that git
# still tracks are passed over.
status=0
report="$(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' |
  xargs -0 -r sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh |
  xargs -0 -r "$clang_format" --style=file --dry-run --Werror 2>&1)" || status=$?
unformatted="$(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  LC_ALL=C sort -u)"

# Anything else that failed (an unreadable file, a broken .clang-format) is shown as it came.
if [ "$status" -ne 0 ] && [ -z "$unformatted" ]; then
  printf '%s\n' "$report" >&2
  echo "check_format: $clang_format failed" >&2
  exit 2
fi

if [ -n "$unformatted" ]; then
  mapfile -t files <<<"$unformatted"
  echo "check_format: ${#files[@]} C++ file(s) do not follow .clang-format ($("$clang_format" --version)):" >&2
  printf '  %s\n' "${files[@]}" >&2
  echo "Fix them with:" >&2
  echo "  $clang_format -i ${files[*]}" >&2
  exit 1
fi
echo "check_format: every tracked C++ file follows .clang-format"
