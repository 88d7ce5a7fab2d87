#!/usr/bin/env bash
# Entry point of `make bench`: sizes, then start-up (first frame, fully drawn,
# signed out and signed in) and memory against the bare WebKitGTK window, then
# the CPU used at rest beside that window. Ends non-zero when a ratio is over
# its budget (BENCH_CHECK=0 reports without failing). Runs: BENCH_RUNS (default 7).
#
#   bench/run.sh [BUILD_DIR]
set -euo pipefail
BENCH=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:-$BENCH/../build}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)

echo "== sizes"
"$BENCH/size.sh" --build "$BUILD"
echo
echo "== start-up and memory"
check=(--check)
[ "${BENCH_CHECK:-1}" = 0 ] && check=()
"$BENCH/startup.sh" --build "$BUILD" "${check[@]}"
echo
echo "== CPU at rest"
"$BENCH/idle.sh" --build "$BUILD"
