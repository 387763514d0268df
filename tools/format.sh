#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format.
# Usage: tools/format.sh [--check] [FILE...]
#   no files: every C++ source git tracks (.cpp, .h, .hpp);
#   --check:  changes nothing; prints how many lines of each file the format would
#             change and their total, and ends 1 when any would change.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root" || exit 2
format="${CLANG_FORMAT:-clang-format}"
command -v "$format" >/dev/null || { echo "format.sh: $format not found (set CLANG_FORMAT)" >&2; exit 2; }
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
fi
if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$format" -i --style=file
  exit $?
fi
total=0
for f in "${files[@]}"; do
  n=$("$format" --style=file "$f" | diff "$f" - | grep -c '^<')
  if [ "$n" -gt 0 ]; then echo "$n $f"; total=$((total + n)); fi
done
echo "$total lines would change"
[ "$total" -eq 0 ]
