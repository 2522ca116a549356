#!/usr/bin/env bash
# Fails, listing them, when tracked C++ files (*.cpp, *.h) differ from what clang-format
# makes of them with the repository's .clang-format. Without clang-format it says so and
# passes: the check is a convenience for developers, not a build dependency.
# Usage: scripts/check_format.sh [file...]   (default: every tracked C++ file)
set -euo pipefail

cd "${BASH_SOURCE[0]%/*}/.."
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check_format: $formatter not installed, format not checked"
  exit 0
fi

if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

unformatted=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
    unformatted+=("$file")
  fi
done

if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "check_format: ${#unformatted[@]} file(s) differ from clang-format's form:"
  printf '  %s\n' "${unformatted[@]}"
  echo "fix with: $formatter -i --style=file <file>"
  exit 1
fi
echo "check_format: ${#files[@]} file(s) formatted"
