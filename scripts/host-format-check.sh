#!/usr/bin/env bash
# Checks that the host's C++ (host/src, host/tests, host/tools) is formatted
# as .clang-format says. Changes nothing; lists each file that differs and
# exits non-zero. To fix a file: clang-format -i <file>.
#   scripts/host-format-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null ||
  { echo "host-format-check: clang-format is missing (run scripts/setup.sh)" >&2; exit 1; }

mapfile -d '' files < <(find host/src host/tests host/tools -type f \
  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print0 | sort -z)

if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  unformatted=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*\[-Wclang-format-violations\]$/\1/p' \
    <<<"$report" | sort -u)
  [ -n "$unformatted" ] || { echo "$report" >&2; exit 1; }
  sed 's/^/host-format-check: not formatted: /' <<<"$unformatted" >&2
  echo "host-format-check: $(wc -l <<<"$unformatted") of ${#files[@]} files differ from .clang-format" >&2
  exit 1
fi
echo "host-format-check: ${#files[@]} files formatted"
