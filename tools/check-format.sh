#!/usr/bin/env bash
# Fails, listing them, when a tracked C or C++ file is not formatted as .clang-format says.
# clang-format 14 is the formatter of record: another version may format some lines otherwise.
#
#   bash tools/check-format.sh          check every tracked *.c, *.cpp and *.h file
#   bash tools/check-format.sh --fix    format them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: bash tools/check-format.sh [--fix]" >&2; exit 2 ;;
esac
bash tools/deps.sh clang-format-14
# Generated files are formatted by their generators (or keep clang-format off where their rows
# run past the line length), so every file is checked.
mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
if [ "$fix" -eq 1 ]; then
  clang-format-14 -i --style=file "${files[@]}"
  exit 0
fi
unformatted=()
for f in "${files[@]}"; do
  if ! clang-format-14 --dry-run --Werror --style=file "$f" > /dev/null 2>&1; then
    unformatted+=("$f")
  fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not formatted as .clang-format says (bash tools/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "all ${#files[@]} C and C++ files are formatted"
