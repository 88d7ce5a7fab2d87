#!/usr/bin/env bash
# Start-up of the app against a bare WebKitGTK window, alternated inside one
# X server and one D-Bus session (with an unlocked keyring) and throwaway
# HOMEs: time to the first page frame, time until the screen is fully drawn,
# and settled memory, for the signed-out app and for a signed-in start with
# the demo service running. See bench/README.md.
#
#   bench/startup.sh [--build DIR] [-n RUNS] [--app PATH] [--baseline PATH]
#                    [--signed-in-app PATH | --signed-out-only]
#                    [--settle-ms MS] [--quiet-ms MS] [--out DIR] [--shots] [--check]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build
OUT=
RUNS=${BENCH_RUNS:-7}
SETTLE_MS=3000
QUIET_MS=1000
APP=${QUORVEL:-}
BASELINE=
SIGNED_IN_APP=
SIGNED_IN=1
SESSION_FILE=
APP_ID=
SCRATCH=
SHOTS=0
CHECK=0
INNER=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    -n) RUNS=$2; shift 2 ;;
    --app) APP=$2; shift 2 ;;
    --baseline) BASELINE=$2; shift 2 ;;
    --signed-in-app) SIGNED_IN_APP=$2; shift 2 ;;
    --signed-out-only) SIGNED_IN=0; shift ;;
    --settle-ms) SETTLE_MS=$2; shift 2 ;;
    --quiet-ms) QUIET_MS=$2; shift 2 ;;
    --session-file) SESSION_FILE=$2; shift 2 ;;
    --app-id) APP_ID=$2; shift 2 ;;
    --scratch) SCRATCH=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --shots) SHOTS=1; shift ;;
    --check) CHECK=1; shift ;;
    --inner) INNER=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "startup.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

# ---------------------------------------------------------------------------
# Inner part: runs inside xvfb-run and the keyring's D-Bus session.
if [ "$INNER" = 1 ]; then
  FF=$OUT/firstframe
  RUNS_FILE=$OUT/startup-runs.jsonl
  LOG=$OUT/startup.log
  : >"$RUNS_FILE"
  : >"$LOG"

  # A signed-in screen differs from the signed-out page in at least this
  # many pixels (5 % of the screen), colours within 5 % counting as equal.
  MIN_SIGNED_IN_DIFFERENCE=55000
  # The vault item the app reads its session from (see host/src/platform/session_vault.cpp).
  vault=(service "$APP_ID" user session)

  # One measured start of program $1 (label) = $2 (path); $3 = run index.
  # The signed-in program finds the stored session in the keyring and has a
  # HOME of its own; the others find no session and share the signed-out HOME.
  measure() {
    local label=$1 prog=$2 run=$3
    local frame=$OUT/frame-$label-$run.ppm drawn=$OUT/drawn-$label-$run.ppm home=$SCRATCH/signed-out
    echo "== $label run $run" >>"$LOG"
    if [ "$label" = signed-in ]; then
      home=$SCRATCH/signed-in
      secret-tool store --label "bench session" "${vault[@]}" <"$SESSION_FILE"
    else
      secret-tool clear "${vault[@]}" 2>/dev/null || true
    fi
    local json
    # The helper saves the detecting grab and the settled screen, or on
    # failure the last grab.
    if ! json=$(HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
      XDG_CACHE_HOME=$home/.cache XDG_STATE_HOME=$home/.local/state \
      "$FF" --settle-ms "$SETTLE_MS" --quiet-ms "$QUIET_MS" --drawn-timeout-ms 30000 \
      --trace "${BENCH_TRACE:-0}" \
      --ppm "$frame" --ppm-drawn "$drawn" -- "$prog" 2>>"$LOG"); then
      echo "startup.sh: $label run $run failed; see $LOG and ${frame%.ppm}.png" >&2
      tail -n 20 "$LOG" >&2
      for f in "$frame" "$drawn"; do
        [ -e "$f" ] && convert "$f" "${f%.ppm}.png" 2>/dev/null && rm -f "$f"
      done
      exit 1
    fi
    if ! jq -e .settled <<<"$json" >/dev/null; then
      echo "startup.sh: $label run $run: the screen never stayed unchanged for $QUIET_MS ms;" \
        "see ${drawn%.ppm}.png" >&2
      convert "$drawn" "${drawn%.ppm}.png" 2>/dev/null && rm -f "$drawn"
      exit 1
    fi
    # A signed-in start that settled on the sign-in page measured the wrong
    # page: its settled screen must differ from the signed-out app's.
    local differs=null
    if [ "$label" = signed-in ]; then
      # compare prints the count on stderr, large ones in exponent notation.
      differs=$(compare -metric AE -fuzz 5% "$drawn" "$OUT/drawn-app-0.ppm" null: 2>&1 |
        awk '{ printf "%d", $1 }' || true)
      if ! [ "$differs" -ge "$MIN_SIGNED_IN_DIFFERENCE" ] 2>/dev/null; then
        echo "startup.sh: signed-in run $run settled on a screen that differs from the signed-out" \
          "page in only $differs pixels: not signed in? see ${drawn%.ppm}.png" >&2
        convert "$drawn" "${drawn%.ppm}.png" 2>/dev/null && rm -f "$drawn"
        exit 1
      fi
    fi
    # Run 0 of the signed-out app stays: it is the reference for that check.
    if [ "$SHOTS" != 1 ] && [ "$run" != 1 ]; then
      rm -f "$frame"
      [ "$run" = 0 ] && [ "$label" = app ] || rm -f "$drawn"
    fi
    jq -c --arg p "$label" --argjson r "$run" --argjson d "$differs" \
      '{program: $p, run: $r} + . + (if $d == null then {} else {pixels_unlike_signed_out: $d} end)' \
      <<<"$json" >>"$RUNS_FILE"
    printf '  %-9s run %-2s first frame %7.1f ms   fully drawn %7.1f ms   footprint %6.1f MiB\n' \
      "$label" "$run" "$(jq -r .first_frame_ms <<<"$json")" "$(jq -r .fully_drawn_ms <<<"$json")" \
      "$(jq -r '.footprint_kb / 1024' <<<"$json")"
  }

  # The programs of one round, in the order of odd rounds.
  programs=(baseline app)
  [ "$SIGNED_IN" = 1 ] && programs+=(signed-in)
  path_of() {
    case "$1" in
      baseline) echo "$BASELINE" ;;
      app) echo "$APP" ;;
      signed-in) echo "$SIGNED_IN_APP" ;;
    esac
  }

  # Run 0 warms the page cache, fontconfig caches and the a11y bus for all;
  # it is recorded but left out of the medians.
  for p in "${programs[@]}"; do measure "$p" "$(path_of "$p")" 0; done
  # Even rounds run the programs in reverse order (ABBA) so slow drift hits
  # them alike.
  for ((i = 1; i <= RUNS; i++)); do
    order=("${programs[@]}")
    if ((i % 2 == 0)); then
      order=()
      for ((k = ${#programs[@]} - 1; k >= 0; k--)); do order+=("${programs[k]}"); done
    fi
    for p in "${order[@]}"; do measure "$p" "$(path_of "$p")" "$i"; done
  done
  exit 0
fi

# ---------------------------------------------------------------------------
# Outer part: build the tools, find the programs, start the demo service, the
# X server and the keyring session.
for tool in xvfb-run dbus-run-session jq python3 convert compare; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is required" >&2; exit 2; }
done
if [ "$SIGNED_IN" = 1 ]; then
  for tool in secret-tool gnome-keyring-daemon curl node; do
    command -v "$tool" >/dev/null ||
      { echo "startup.sh: $tool is required (or pass --signed-out-only)" >&2; exit 2; }
  done
fi
: "${OUT:=$BUILD/bench}"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -f "$OUT"/frame-*.png "$OUT"/frame-*.ppm "$OUT"/drawn-*.png "$OUT"/drawn-*.ppm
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

# Build settings of the build folder: the app id names the vault item; the
# signed-in start uses the build's test copy of the app, whose interface
# talks to the tests' service origin (a local port of this build folder)
# rather than the product's, where a `make run` may be serving.
setting() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt" 2>/dev/null; }
: "${APP_ID:=$(setting QUORVEL_APP_ID)}"
: "${APP_ID:=app.quorvel.Desktop}"
SERVICE_ORIGIN=
if [ "$SIGNED_IN" = 1 ]; then
  : "${SIGNED_IN_APP:=$BUILD/host/tests/quorvel-smoke}"
  if [ ! -x "$SIGNED_IN_APP" ]; then
    echo "startup.sh: $SIGNED_IN_APP is not built (a build with QUORVEL_BUILD_TESTS on);" \
      "pass --signed-in-app PATH or --signed-out-only" >&2
    exit 2
  fi
  SIGNED_IN_APP=$(cd "$(dirname "$SIGNED_IN_APP")" && pwd)/$(basename "$SIGNED_IN_APP")
  SERVICE_ORIGIN=${QUORVEL_BENCH_SERVICE_ORIGIN:-$(setting QUORVEL_TEST_SERVICE_ORIGIN)}
  if ! [[ "$SERVICE_ORIGIN" =~ ^http://127\.0\.0\.1:([0-9]+)$ ]]; then
    echo "startup.sh: the signed-in app's service origin '$SERVICE_ORIGIN' is not a local port" >&2
    exit 2
  fi
  SERVICE_PORT=${BASH_REMATCH[1]}
fi

# Throwaway homes: one for the baseline and the signed-out app, one for the
# signed-in app (its page caches stay apart from the signed-out runs), and
# the keyring's.
SCRATCH=$(mktemp -d /tmp/quorvel-bench.XXXXXX)
SERVICE_PID=
cleanup() {
  if [ -n "$SERVICE_PID" ]; then
    kill -TERM -- "-$SERVICE_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$SERVICE_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$SERVICE_PID" 2>/dev/null || true
  fi
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
for h in signed-out signed-in; do
  mkdir -p "$SCRATCH/$h/.config" "$SCRATCH/$h/.local/share" "$SCRATCH/$h/.local/state" \
    "$SCRATCH/$h/.cache"
done

# The demo service, and a session of its demo account as the app stores it
# after signing in: {"token", "user": {"user_id", "email", "name"}}.
if [ "$SIGNED_IN" = 1 ]; then
  if (exec 3<>"/dev/tcp/127.0.0.1/$SERVICE_PORT") 2>/dev/null; then
    echo "startup.sh: port $SERVICE_PORT is in use (the desktop smoke test of this build" \
      "folder?); the signed-in app talks to $SERVICE_ORIGIN" >&2
    exit 2
  fi
  setsid bash -c 'cd "$1" && exec node --import tsx src/main.ts --port "$2"' _ \
    "$ROOT/demo-service" "$SERVICE_PORT" >"$OUT/demo-service.log" 2>&1 &
  SERVICE_PID=$!
  for _ in $(seq 1 120); do
    curl -fsS --max-time 2 "$SERVICE_ORIGIN/api/v1/auth/config" >/dev/null 2>&1 && break
    kill -0 "$SERVICE_PID" 2>/dev/null || break
    sleep 0.25
  done
  if ! answer=$(curl -fsS --max-time 10 -H 'Content-Type: application/json' \
    -d '{"email":"demo@quorvel.app","password":"quorvel-demo"}' \
    "$SERVICE_ORIGIN/api/v1/auth/login"); then
    echo "startup.sh: could not sign in to the demo service at $SERVICE_ORIGIN;" \
      "see $OUT/demo-service.log" >&2
    exit 2
  fi
  SESSION_FILE=$SCRATCH/session.json
  (umask 077 && jq -c '{token, user: {user_id, email, name}}' <<<"$answer" >"$SESSION_FILE")
fi

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
echo "app:       $APP"
echo "baseline:  $BASELINE"
[ "$SIGNED_IN" = 1 ] && echo "signed in: $SIGNED_IN_APP (demo service at $SERVICE_ORIGIN)"
echo "runs:      $RUNS each (+1 warm-up), quiet $QUIET_MS ms, settle $SETTLE_MS ms"
inner=(--inner -n "$RUNS" --app "$APP" --baseline "$BASELINE" --settle-ms "$SETTLE_MS"
  --quiet-ms "$QUIET_MS" --out "$OUT" --scratch "$SCRATCH" --app-id "$APP_ID")
[ "$SHOTS" = 1 ] && inner+=(--shots)
if [ "$SIGNED_IN" = 1 ]; then
  inner+=(--signed-in-app "$SIGNED_IN_APP" --session-file "$SESSION_FILE")
else
  inner+=(--signed-out-only)
fi
# One X server and one D-Bus session with an unlocked keyring hold every run.
xvfb-run -a -s "-screen 0 1280x860x24 -br" \
  "$ROOT/scripts/with-keyring.sh" --home "$SCRATCH/keyring" -- "$0" "${inner[@]}" \
  2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2)

# Frames kept for checking what the detector saw.
for f in "$OUT"/frame-*.ppm "$OUT"/drawn-*.ppm; do
  [ -e "$f" ] || continue
  convert "$f" "${f%.ppm}.png" && rm -f "$f"
done

# The machine's load around the runs: other work skews the figures.
summary_args=("$OUT/startup-runs.jsonl" "$OUT/startup.json"
  --load "$LOAD_BEFORE" "$(cut -d' ' -f1 /proc/loadavg)")
[ "$CHECK" = 1 ] && summary_args+=(--check)
python3 "$ROOT/bench/summarize.py" "${summary_args[@]}"
