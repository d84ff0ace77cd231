#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted by the project's .clang-format; with --fix,
# formats them in place. Exits 1 and names the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t listed < <(git ls-files '*.cpp' '*.h')
files=()
for f in "${listed[@]}"; do
  [ -f "$f" ] && files+=("$f")
done
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One clang-format for all the files: it names each file that differs, and starting it once per
# file cost a minute.
if ! report=$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  echo "Not formatted by .clang-format (run: bash scripts/format.sh --fix):" >&2
  printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/  \1/p' |
    sort -u >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted"
