#!/usr/bin/env bash
# Checks the first-frame detector against windows whose content is known:
# it must fire on page text, must not fire on an empty window of any plain
# colour, and must not fire before text is really on screen.
#
#   bench/selftest.sh [--build DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build
[ "${1:-}" = --build ] && BUILD=$2
OUT=$BUILD/bench
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

if [ "${BENCH_SELFTEST_INNER:-}" != 1 ]; then
  make -s -C "$ROOT/bench" OUT="$OUT" "$OUT/firstframe" "$OUT/fixture" "$OUT/baseline"
  SCRATCH=$(mktemp -d /tmp/quorvel-bench-selftest.XXXXXX)
  trap 'rm -rf "$SCRATCH"' EXIT
  mkdir -m 700 "$SCRATCH/run"
  HOME=$SCRATCH XDG_RUNTIME_DIR=$SCRATCH/run XDG_DATA_HOME=$SCRATCH/data \
    XDG_CACHE_HOME=$SCRATCH/cache XDG_CONFIG_HOME=$SCRATCH/config BENCH_SELFTEST_INNER=1 \
    xvfb-run -a -s "-screen 0 1280x860x24 -br" dbus-run-session -- "$0" --build "$BUILD" \
    2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry' >&2)
  exit
fi

FF=$OUT/firstframe
FIX=$OUT/fixture
SHOT=$OUT/selftest-frame.ppm
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }

# Most frequent colour of the last grab, as rrggbb.
dominant() {
  convert "$SHOT" -format %c histogram:info:- | sort -rn | head -n 1 |
    grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr 'A-F' 'a-f'
}

# Fires, with a plausible amount of text pixels.
for prog in "$FIX text" "$OUT/baseline"; do
  if json=$($FF --settle-ms 200 --timeout-ms 20000 -- $prog 2>/dev/null); then
    px=$(jq .content_pixels <<<"$json")
    if [ "$px" -ge 200 ]; then pass "$prog: fired at $(jq .first_frame_ms <<<"$json") ms ($px text pixels)"
    else fail "$prog: fired on only $px pixels"; fi
  else
    fail "$prog: did not fire"
  fi
done

# Must not fire; the last grab must show the window really drew its colour.
for case in "blank 161826" "white ffffff" "flat 353535"; do
  set -- $case
  rm -f "$SHOT"
  if $FF --settle-ms 0 --timeout-ms 8000 --ppm "$SHOT" -- "$FIX" "$1" >/dev/null 2>&1; then
    fail "$1: fired on a window without text"
  elif [ ! -s "$SHOT" ]; then
    fail "$1: no frame saved"
  elif [ "$(dominant)" != "$2" ]; then
    fail "$1: window never showed #$2 (screen was #$(dominant)); case proves nothing"
  else
    pass "$1: did not fire; screen showed #$2"
  fi
done

# Text added 2500 ms after start: the frame must not be reported earlier.
if json=$($FF --settle-ms 0 --timeout-ms 20000 -- "$FIX" late 2500 2>/dev/null); then
  t=$(jq .first_frame_ms <<<"$json")
  if jq -e '.first_frame_ms >= 2500' <<<"$json" >/dev/null; then pass "late: fired at $t ms (text added at 2500 ms)"
  else fail "late: fired at $t ms, before the text was added at 2500 ms"; fi
else
  fail "late: did not fire"
fi

rm -f "$SHOT"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "detector self-test passed"
