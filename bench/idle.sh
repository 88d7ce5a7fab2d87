#!/usr/bin/env bash
# CPU used at rest: the bare WebKitGTK window, the app on its signed-out
# page and the app on its signed-in shell, each started on the same virtual
# display and private D-Bus session (with a keyring), left to settle, then
# the CPU time (user + system) of its whole process tree (host, web and
# network processes) is read before and after a quiet window of a fixed
# length. Rounds alternate their order (baseline, signed-out, signed-in;
# then the reverse) so slow drift on the machine affects all three alike.
#
# The signed-in shell is the build's test copy of the app (the interface
# built for the tests' service origin), with the demo service running there
# and a session from its sign-in stored in the keyring before each start.
#
#   bench/idle.sh [--build DIR] [--app PATH] [--signed-in-app PATH]
#                 [--baseline PATH] [--runs N] [--seconds S] [--settle S]
#                 [--only NAMES] [--out DIR] [--check]
#
# --only: a comma-separated subset of baseline,signed-out,signed-in (the
# baseline is always kept, the ratios need it).
# --check: exit 1 when the signed-in shell's median is over 3x the bare
# window's.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build
OUT=
APP=${QUORVEL:-}
SIGNED_IN_APP=
BASELINE=
RUNS=3
SECONDS_AT_REST=20
SETTLE=15
CHECK=0
ONLY=baseline,signed-out,signed-in
INNER=0
APP_ID=
SESSION_FILE=

while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --app) APP=$2; shift 2 ;;
    --signed-in-app) SIGNED_IN_APP=$2; shift 2 ;;
    --baseline) BASELINE=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --seconds) SECONDS_AT_REST=$2; shift 2 ;;
    --settle) SETTLE=$2; shift 2 ;;
    --out) OUT=$2; shift 2 ;;
    --only) ONLY=baseline,$2; shift 2 ;;
    --check) CHECK=1; shift ;;
    --inner) INNER=1; shift ;;
    --app-id) APP_ID=$2; shift 2 ;;
    --session-file) SESSION_FILE=$2; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) echo "idle.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

# Polls `command...` every quarter second for up to `seconds`.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.25
  done
}

# CPU seconds used so far by process $1 and all its descendants, as JSON:
# {"total": s, "by_process": {name: s}} (names as in /proc/<pid>/comm, so
# the host, WebKitWebProcess and WebKitNetworkProcess come apart).
tree_cpu() {
  python3 - "$1" <<'PY'
import json, os, sys
ticks = os.sysconf("SC_CLK_TCK")
root = int(sys.argv[1])
stats = {}
for entry in os.listdir("/proc"):
    if not entry.isdigit():
        continue
    try:
        with open(f"/proc/{entry}/stat") as f:
            head, tail = f.read().rsplit(")", 1)
    except OSError:
        continue
    fields = tail.split()
    # After the name: state, ppid, ... utime is field 14, stime 15 (1-based).
    name = head.split("(", 1)[1]
    stats[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]), name)
tree, grew = {root}, True
while grew:
    grew = False
    for pid, (ppid, _, _) in stats.items():
        if ppid in tree and pid not in tree:
            tree.add(pid)
            grew = True
by_process = {}
for pid in tree & stats.keys():
    _, used, name = stats[pid]
    by_process[name] = by_process.get(name, 0) + used / ticks
print(json.dumps({"total": sum(by_process.values()), "by_process": by_process}))
PY
}

# Seconds used between two readings of tree_cpu, in total and per process
# name: the "cpu_seconds" and "by_process" members of a record.
cpu_between() {
  python3 - "$1" "$2" <<'PY'
import json, sys
before, after = (json.loads(arg) for arg in sys.argv[1:3])
names = sorted(after["by_process"])
by_process = {n: round(after["by_process"][n] - before["by_process"].get(n, 0), 3) for n in names}
print(f'"cpu_seconds":{round(after["total"] - before["total"], 3)},"by_process":{json.dumps(by_process)}')
PY
}

# ---------------------------------------------------------------------------
# Inside the virtual display and the keyring session.
if [ "$INNER" = 1 ]; then
  # What the app's window shows: the signed-in shell has its side
  # navigation on the left, where the sign-in page has nothing.
  page_of() {
    local pid=$1 window shot
    window=$(xdotool search --onlyvisible --pid "$pid" --name . 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || { echo none; return; }
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    shot=$OUT/idle-shot.png
    import -window root "$shot"
    local crop=("$shot" -crop "160x730+$((X + 2))+$((Y + 70))" +repage)
    local background drawn
    background=$(convert "${crop[@]}" -format '%[pixel:p{0,0}]' info:)
    drawn=$(convert "${crop[@]}" -fuzz 10% -fill black -opaque "$background" -fill white \
      +opaque black -format '%[fx:int(mean*w*h+0.5)]' info:)
    if [ "$drawn" -gt 2000 ]; then echo shell; else echo sign-in; fi
  }

  measure() {  # run label program
    local run=$1 label=$2 prog=$3
    if [ "$label" = signed-in ]; then
      secret-tool store --label "idle bench" service "$APP_ID" user session <"$SESSION_FILE"
    else
      secret-tool clear service "$APP_ID" user session 2>/dev/null || true
    fi
    "$prog" >>"$OUT/idle.log" 2>&1 &
    local pid=$!
    sleep "$SETTLE"
    local before after page=-
    before=$(tree_cpu "$pid")
    sleep "$SECONDS_AT_REST"
    after=$(tree_cpu "$pid")
    if [ "$label" != baseline ]; then
      page=$(page_of "$pid")
      cp "$OUT/idle-shot.png" "$OUT/idle-$label.png" 2>/dev/null || true
    fi
    pkill -TERM -P "$pid" 2>/dev/null || true
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf '{"run":%s,"program":"%s","page":"%s","seconds":%s,%s}\n' \
      "$run" "$label" "$page" "$SECONDS_AT_REST" "$(cpu_between "$before" "$after")" >>"$OUT/idle.jsonl"
  }

  order=()
  for entry in "baseline=$BASELINE" "signed-out=$APP" "signed-in=$SIGNED_IN_APP"; do
    [[ ",$ONLY," == *",${entry%%=*},"* ]] && order+=("$entry")
  done
  for run in $(seq 1 "$RUNS"); do
    entries=("${order[@]}")
    if [ $((run % 2)) = 0 ]; then
      entries=()
      for ((i = ${#order[@]} - 1; i >= 0; i--)); do entries+=("${order[i]}"); done
    fi
    for entry in "${entries[@]}"; do
      measure "$run" "${entry%%=*}" "${entry#*=}"
    done
  done
  exit 0
fi

# ---------------------------------------------------------------------------
# Set-up: tools, programs, the demo service and a session from it.
: "${OUT:=$BUILD/bench}"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
BUILD=$(cd "$BUILD" && pwd)
make -s -C "$ROOT/bench" OUT="$OUT"
: "${BASELINE:=$OUT/baseline}"
if [ -z "$APP" ]; then
  APP=$(find "$BUILD" -name quorvel -type f -perm -u+x 2>/dev/null | head -n 1)
fi
[ -n "$APP" ] && [ -x "$APP" ] || { echo "idle.sh: quorvel executable not found" >&2; exit 2; }
APP=$(cd "$(dirname "$APP")" && pwd)/$(basename "$APP")
: "${SIGNED_IN_APP:=$BUILD/host/tests/quorvel-smoke}"
[ -x "$SIGNED_IN_APP" ] || {
  echo "idle.sh: $SIGNED_IN_APP is not built (a build with QUORVEL_BUILD_TESTS on)" >&2
  exit 2
}
for tool in xvfb-run xdotool import convert secret-tool gnome-keyring-daemon curl npm; do
  command -v "$tool" >/dev/null || { echo "idle.sh: $tool is missing (run scripts/setup.sh)" >&2; exit 2; }
done

cache=$BUILD/CMakeCache.txt
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
origin=$(setting QUORVEL_TEST_SERVICE_ORIGIN)
APP_ID=$(setting QUORVEL_APP_ID)
[[ "$origin" =~ ^http://127\.0\.0\.1:([0-9]+)$ ]] ||
  { echo "idle.sh: the tests' service origin '$origin' is not a local port" >&2; exit 2; }
port=${BASH_REMATCH[1]}
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "idle.sh: port $port is in use; the demo service must start there" >&2
  exit 2
fi

SCRATCH=$(mktemp -d /tmp/quorvel-idle.XXXXXX)
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    # Its own process group: npm, the shell and node.
    kill -TERM -- "-$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

: >"$OUT/idle.jsonl"
: >"$OUT/idle.log"
setsid bash -c 'cd "$1" && exec npm run --silent start -- --port "$2"' _ "$ROOT/demo-service" "$port" \
  >"$OUT/idle-demo-service.log" 2>&1 &
service_pid=$!
service_up() { curl -fsS --max-time 2 "$origin/api/v1/auth/config" >/dev/null 2>&1; }
wait_until 30 service_up || { echo "idle.sh: the demo service did not start on $origin" >&2; exit 1; }

# The session the interface itself stores after signing in as the demo
# account: {token, user: {user_id, email, name}}.
umask 077
curl -fsS --max-time 5 -H 'Content-Type: application/json' \
  -d '{"email":"demo@quorvel.app","password":"quorvel-demo"}' "$origin/api/v1/auth/login" |
  python3 -c 'import json, sys
r = json.load(sys.stdin)
json.dump({"token": r["token"], "user": {k: r[k] for k in ("user_id", "email", "name")}}, sys.stdout)' \
  >"$SCRATCH/session.json"

LOAD_BEFORE=$(cut -d' ' -f1 /proc/loadavg)
export NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x860x24 -br" \
  "$ROOT/scripts/with-keyring.sh" -- "$0" --inner --app "$APP" --signed-in-app "$SIGNED_IN_APP" \
  --baseline "$BASELINE" --runs "$RUNS" --seconds "$SECONDS_AT_REST" --settle "$SETTLE" \
  --only "$ONLY" --out "$OUT" --app-id "$APP_ID" --session-file "$SCRATCH/session.json" \
  2> >(grep -v -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2)
LOAD_AFTER=$(cut -d' ' -f1 /proc/loadavg)

echo "CPU seconds over ${SECONDS_AT_REST} s at rest (after ${SETTLE} s to settle), ${RUNS} rounds:"
python3 - "$OUT/idle.jsonl" "$CHECK" "$LOAD_BEFORE" "$LOAD_AFTER" <<'PY'
import json, os, statistics, sys
records = [json.loads(line) for line in open(sys.argv[1])]
check = sys.argv[2] == "1"
loads = [float(v) for v in sys.argv[3:5]]
BUDGET = {"signed-in": 3.0}
medians = {}
for name in ("baseline", "signed-out", "signed-in"):
    rows = [r for r in records if r["program"] == name]
    if not rows:
        continue
    values = [r["cpu_seconds"] for r in rows]
    medians[name] = statistics.median(values)
    pages = sorted({r["page"] for r in rows} - {"-"})
    shown = f"  page: {', '.join(pages)}" if pages else ""
    print(f"  {name:10} median {medians[name]:.2f} s  min {min(values):.2f} s"
          f"  runs {' '.join(f'{v:.2f}' for v in values)}{shown}")
    names = sorted({n for r in rows for n in r["by_process"]})
    parts = [f"{n} {statistics.median(r['by_process'].get(n, 0) for r in rows):.2f}" for n in names]
    print(f"  {'':10} by process (medians): {', '.join(parts)}")
over = False
if medians.get("baseline", 0) > 0:
    for name in ("signed-out", "signed-in"):
        if name not in medians:
            continue
        ratio = medians[name] / medians["baseline"]
        budget = BUDGET.get(name)
        verdict = "" if budget is None else f" (budget {budget:.0f}x: {'ok' if ratio <= budget else 'OVER'})"
        over |= budget is not None and ratio > budget
        print(f"  {name:10} ratio  {ratio:.1f}x{verdict}")
wrong = [r for r in records if r["program"] == "signed-in" and r["page"] != "shell"]
if wrong:
    print(f"  warning: {len(wrong)} signed-in run(s) did not show the shell")
    over = True
if max(loads) > (os.cpu_count() or 1):
    print(f"  note: load average {loads[0]:.1f} before, {loads[1]:.1f} after (> cores): figures skewed")
sys.exit(1 if check and over else 0)
PY
