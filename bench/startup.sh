#!/usr/bin/env bash
# Start-up time to the first page frame and settled memory of the app,
# against a bare WebKitGTK window, alternated inside one X server and one
# D-Bus session with a throwaway HOME. See bench/README.md.
#
#   bench/startup.sh [--build DIR] [-n RUNS] [--app PATH] [--baseline PATH]
#                    [--settle-ms MS] [--out DIR] [--shots] [--check]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build
OUT=
RUNS=${BENCH_RUNS:-7}
SETTLE_MS=3000
APP=${QUORVEL:-}
BASELINE=
SHOTS=0
CHECK=0
INNER=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    -n) RUNS=$2; shift 2 ;;
    --app) APP=$2; shift 2 ;;
    --baseline) BASELINE=$2; shift 2 ;;
    --settle-ms) SETTLE_MS=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --shots) SHOTS=1; shift ;;
    --check) CHECK=1; shift ;;
    --inner) INNER=1; shift ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "startup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

# ---------------------------------------------------------------------------
# Inner part: runs inside xvfb-run + dbus-run-session.
if [ "$INNER" = 1 ]; then
  FF=$OUT/firstframe
  RUNS_FILE=$OUT/startup-runs.jsonl
  LOG=$OUT/startup.log
  : >"$RUNS_FILE"
  : >"$LOG"

  # One measured start of program $1 (label) = $2 (path); $3 = run index.
  measure() {
    local label=$1 prog=$2 run=$3
    local frame=$OUT/frame-$label-$run.ppm
    echo "== $label run $run" >>"$LOG"
    local json
    # The helper saves the detecting grab, or on failure the last grab.
    if ! json=$("$FF" --settle-ms "$SETTLE_MS" --ppm "$frame" -- "$prog" 2>>"$LOG"); then
      echo "startup.sh: $label run $run failed; see $LOG and ${frame%.ppm}.png" >&2
      tail -n 20 "$LOG" >&2
      convert "$frame" "${frame%.ppm}.png" 2>/dev/null && rm -f "$frame"
      exit 1
    fi
    if [ "$SHOTS" != 1 ] && [ "$run" != 1 ]; then rm -f "$frame"; fi
    jq -c --arg p "$label" --argjson r "$run" '{program: $p, run: $r} + .' <<<"$json" >>"$RUNS_FILE"
    printf '  %-8s run %-2s first frame %7.1f ms   footprint %6.1f MiB   PSS %6.1f MiB\n' \
      "$label" "$run" "$(jq -r .first_frame_ms <<<"$json")" \
      "$(jq -r '.footprint_kb / 1024' <<<"$json")" "$(jq -r '.pss_kb / 1024' <<<"$json")"
  }

  # Run 0 warms the page cache, fontconfig caches and the a11y bus for both;
  # it is recorded but left out of the medians.
  measure baseline "$BASELINE" 0
  measure app "$APP" 0
  # Alternate the order of each pair (ABBA) so slow drift hits both alike.
  for ((i = 1; i <= RUNS; i++)); do
    if ((i % 2)); then
      measure baseline "$BASELINE" "$i"
      measure app "$APP" "$i"
    else
      measure app "$APP" "$i"
      measure baseline "$BASELINE" "$i"
    fi
  done
  exit 0
fi

# ---------------------------------------------------------------------------
# Outer part: build the tools, find the programs, start the X server.
for tool in xvfb-run dbus-run-session jq python3; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is required" >&2; exit 2; }
done
: "${OUT:=$BUILD/bench}"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -f "$OUT"/frame-*.png "$OUT"/frame-*.ppm
make -s -C "$ROOT/bench" OUT="$OUT"
: "${BASELINE:=$OUT/baseline}"
if [ -z "$APP" ]; then
  APP=$(find "$BUILD" -name quorvel -type f -perm -u+x 2>/dev/null | head -n 1)
fi
if [ -z "$APP" ] || [ ! -x "$APP" ]; then
  echo "startup.sh: quorvel executable not found; build it first or pass --app PATH" >&2
  exit 2
fi
APP=$(cd "$(dirname "$APP")" && pwd)/$(basename "$APP")
BASELINE=$(cd "$(dirname "$BASELINE")" && pwd)/$(basename "$BASELINE")

# Throwaway home and XDG directories: no stored session, no user settings.
SCRATCH=$(mktemp -d /tmp/quorvel-bench.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/home" "$SCRATCH/config" "$SCRATCH/data" "$SCRATCH/cache" "$SCRATCH/state"
mkdir -m 700 "$SCRATCH/run"

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
echo "app:      $APP"
echo "baseline: $BASELINE"
echo "runs:     $RUNS each (+1 warm-up), settle $SETTLE_MS ms"
env HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data" \
  XDG_CACHE_HOME="$SCRATCH/cache" XDG_STATE_HOME="$SCRATCH/state" \
  XDG_RUNTIME_DIR="$SCRATCH/run" \
  xvfb-run -a -s "-screen 0 1280x860x24 -br" \
  dbus-run-session -- "$0" --inner -n "$RUNS" --app "$APP" --baseline "$BASELINE" \
  --settle-ms "$SETTLE_MS" --out "$OUT" $([ "$SHOTS" = 1 ] && echo --shots) \
  2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2)

# Frames kept for checking what the detector saw.
if command -v convert >/dev/null; then
  for f in "$OUT"/frame-*.ppm; do
    [ -e "$f" ] || continue
    convert "$f" "${f%.ppm}.png" && rm -f "$f"
  done
fi

# The machine's load around the runs: other work skews the figures.
summary_args=("$OUT/startup-runs.jsonl" "$OUT/startup.json"
  --load "$LOAD_BEFORE" "$(cut -d' ' -f1 /proc/loadavg)")
[ "$CHECK" = 1 ] && summary_args+=(--check)
python3 "$ROOT/bench/summarize.py" "${summary_args[@]}"
