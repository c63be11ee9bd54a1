#!/usr/bin/env bash
# Fails when a C++ source or header of src/, tests/ or bench/ is not as clang-format
# (the repository's .clang-format) writes it, naming the files; `make format` fixes them.
# Ends with "format: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "format: $formatter not found (scripts/install-deps.sh --lint installs it)" >&2
  exit 2
fi
mapfile -d '' files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
# One run over every file; each place that would change is reported as FILE:LINE:COL: error.
report=$("$formatter" --dry-run --Werror "${files[@]}" 2>&1 >/dev/null)
bad=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
failed=0
if [ -n "$bad" ]; then
  failed=$(printf '%s\n' "$bad" | wc -l)
  printf 'not formatted: %s\n' $bad
elif [ -n "$report" ]; then
  printf '%s\n' "$report" >&2 # clang-format itself failed
  failed=${#files[@]}
fi
echo "format: $((${#files[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
