#!/usr/bin/env bash
# Checks the first-frame detector against windows whose content is known:
# it must fire on page text, must not fire on an empty window of any plain
# colour, and must not fire before text is really on screen; once fired, it
# must time the last change before the screen rests, must not call a screen
# that keeps changing settled, and must not let a small pulsing dot keep it
# from settling.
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
  if jq -e '.first_frame_ms >= 2500' <<<"$json" >/dev/null; then pass "late: fired at $t ms (text added 2500 ms or more after start)"
  else fail "late: fired at $t ms, before the text can have been added (2500 ms)"; fi
else
  fail "late: did not fire"
fi

# Fully drawn: the page adds a second line 1500 ms after its script ran (just
# before its first paint). The settled screen must be the one with the line,
# timed after the first frame.
DRAWN=$OUT/selftest-drawn.ppm
rm -f "$SHOT" "$DRAWN"
if json=$($FF --settle-ms 0 --quiet-ms 3000 --timeout-ms 20000 --ppm "$SHOT" --ppm-drawn "$DRAWN" \
  -- "$FIX" steps 1500 2>/dev/null); then
  read -r first drawn first_px drawn_px changes settled < <(jq -r \
    '[.first_frame_ms, .fully_drawn_ms, .content_pixels, .drawn_content_pixels,
      .changes_after_first_frame, .settled] | @tsv' <<<"$json")
  if [ "$settled" != true ]; then fail "steps: the screen never settled"
  elif [ "$changes" -lt 1 ]; then fail "steps: no change seen after the first frame; case proves nothing"
  elif [ "$drawn_px" -le "$first_px" ]; then
    fail "steps: settled screen has $drawn_px text pixels, first frame $first_px: second line missing"
  elif ! jq -e '.fully_drawn_ms > .first_frame_ms and .fully_drawn_lower_ms >= .first_frame_lower_ms' \
    <<<"$json" >/dev/null; then
    fail "steps: last change timed at or before the first frame ($first ms)"
  elif [ "$(compare -metric AE "$SHOT" "$DRAWN" null: 2>&1 || true)" = 0 ]; then
    fail "steps: the saved settled screen is the first frame"
  else
    pass "steps: first frame $first ms ($first_px px), fully drawn $drawn ms ($drawn_px px)"
  fi
else
  fail "steps: did not fire"
fi

# A page that never rests must not be called settled.
if json=$($FF --settle-ms 0 --quiet-ms 1000 --timeout-ms 20000 --drawn-timeout-ms 5000 \
  -- "$FIX" busy 2>/dev/null); then
  if jq -e '.settled' <<<"$json" >/dev/null; then
    fail "busy: settled at $(jq .fully_drawn_ms <<<"$json") ms on a page that changes every 200 ms"
  elif jq -e '.changes_after_first_frame >= 5' <<<"$json" >/dev/null; then
    pass "busy: not settled after $(jq .changes_after_first_frame <<<"$json") changes"
  else
    fail "busy: only $(jq .changes_after_first_frame <<<"$json") changes seen in the time allowed"
  fi
else
  fail "busy: did not fire"
fi

# A pulsing status dot is not drawing: the page must settle all the same, and
# the dot's changes must have been seen (and set aside).
if json=$($FF --settle-ms 0 --quiet-ms 1000 --timeout-ms 20000 --drawn-timeout-ms 8000 \
  -- "$FIX" pulse 2>/dev/null); then
  if ! jq -e '.settled' <<<"$json" >/dev/null; then
    fail "pulse: never settled (last change $(jq -r .last_change <<<"$json"))"
  elif jq -e '.ignored_small_changes < 3' <<<"$json" >/dev/null; then
    fail "pulse: the dot's changes were not seen; case proves nothing"
  else
    pass "pulse: settled at $(jq .fully_drawn_ms <<<"$json") ms," \
      "$(jq .ignored_small_changes <<<"$json") small changes set aside"
  fi
else
  fail "pulse: did not fire"
fi

rm -f "$SHOT" "$DRAWN"
[ "$failures" = 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "detector self-test passed"
