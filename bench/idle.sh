#!/usr/bin/env bash
# CPU used at rest: the app on its signed-out page and the bare WebKitGTK
# window, each started on the same virtual display with a throwaway HOME,
# left to settle, then the CPU time (user + system) of its whole process
# tree (host, web and network processes) is read before and after a quiet
# window of a fixed length.
#
#   bench/idle.sh [--build DIR] [--app PATH] [--baseline PATH]
#                 [--seconds S] [--settle S] [--out DIR]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build
OUT=
APP=${QUORVEL:-}
BASELINE=
SECONDS_AT_REST=20
SETTLE=8
INNER=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --app) APP=$2; shift 2 ;;
    --baseline) BASELINE=$2; shift 2 ;;
    --seconds) SECONDS_AT_REST=$2; shift 2 ;;
    --settle) SETTLE=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --inner) INNER=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "idle.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

# CPU seconds used so far by process $1 and all its descendants.
tree_cpu() {
  python3 - "$1" <<'PY'
import os, sys
ticks = os.sysconf("SC_CLK_TCK")
root = int(sys.argv[1])
stats = {}
for entry in os.listdir("/proc"):
    if not entry.isdigit():
        continue
    try:
        with open(f"/proc/{entry}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        continue
    # After the name: state, ppid, ... utime is field 14, stime 15 (1-based).
    stats[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
tree, grew = {root}, True
while grew:
    grew = False
    for pid, (ppid, _) in stats.items():
        if ppid in tree and pid not in tree:
            tree.add(pid)
            grew = True
print(sum(stats[p][1] for p in tree if p in stats) / ticks)
PY
}

if [ "$INNER" = 1 ]; then
  for entry in "baseline=$BASELINE" "app=$APP"; do
    label=${entry%%=*}
    prog=${entry#*=}
    "$prog" >>"$OUT/idle.log" 2>&1 &
    pid=$!
    sleep "$SETTLE"
    before=$(tree_cpu "$pid")
    sleep "$SECONDS_AT_REST"
    after=$(tree_cpu "$pid")
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf '{"program":"%s","seconds":%s,"cpu_seconds":%s}\n' "$label" "$SECONDS_AT_REST" \
      "$(python3 -c "print(round($after - $before, 3))")" >>"$OUT/idle.jsonl"
  done
  exit 0
fi

: "${OUT:=$BUILD/bench}"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
make -s -C "$ROOT/bench" OUT="$OUT"
: "${BASELINE:=$OUT/baseline}"
if [ -z "$APP" ]; then
  APP=$(find "$BUILD" -name quorvel -type f -perm -u+x 2>/dev/null | head -n 1)
fi
[ -n "$APP" ] && [ -x "$APP" ] || { echo "idle.sh: quorvel executable not found" >&2; exit 2; }
APP=$(cd "$(dirname "$APP")" && pwd)/$(basename "$APP")

SCRATCH=$(mktemp -d /tmp/quorvel-idle.XXXXXX)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/home" "$SCRATCH/config" "$SCRATCH/data" "$SCRATCH/cache" "$SCRATCH/state"
mkdir -m 700 "$SCRATCH/run"
: >"$OUT/idle.jsonl"
: >"$OUT/idle.log"
env HOME="$SCRATCH/home" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data" \
  XDG_CACHE_HOME="$SCRATCH/cache" XDG_STATE_HOME="$SCRATCH/state" XDG_RUNTIME_DIR="$SCRATCH/run" \
  xvfb-run -a -s "-screen 0 1280x860x24 -br" \
  dbus-run-session -- "$0" --inner --app "$APP" --baseline "$BASELINE" \
  --seconds "$SECONDS_AT_REST" --settle "$SETTLE" --out "$OUT" \
  2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2)

echo "CPU seconds over ${SECONDS_AT_REST} s at rest (after ${SETTLE} s to settle):"
python3 - "$OUT/idle.jsonl" <<'PY'
import json, sys
rows = {r["program"]: r for r in map(json.loads, open(sys.argv[1]))}
for name in ("baseline", "app"):
    print(f"  {name:9} {rows[name]['cpu_seconds']:.2f} s")
if rows["baseline"]["cpu_seconds"] > 0:
    print(f"  ratio     {rows['app']['cpu_seconds'] / rows['baseline']['cpu_seconds']:.1f}x")
PY
