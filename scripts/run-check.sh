#!/usr/bin/env bash
# Checks scripts/run.sh on a machine whose session bus has no secret store:
# a second start while the first runs finds the first app on the first
# start's private bus, hands over and exits, so one main window stays; the
# demo service is started once; the bus address is removed when the first
# start ends, and a stale one is not reused.
#   scripts/run-check.sh [build-dir]     (needs a built app: make build)
# Runs under its own Xvfb display, with a throwaway run folder that holds
# only a link to the built app. It uses the demo service's port of
# `make run`, so it refuses to run while something answers there.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:-$root/build}" && pwd)
port=8787

fail() { echo "run-check: FAIL: $*" >&2; exit 1; }
[ -x "$build_dir/host/quorvel" ] || fail "no app at $build_dir/host/quorvel (make build)"
if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then
  fail "something already answers on 127.0.0.1:$port (a make run?); stop it first"
fi

if [ -z "${_QUORVEL_RUN_CHECK_DISPLAY:-}" ]; then
  _QUORVEL_RUN_CHECK_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build_dir"
fi

# Polls `command...` every tenth of a second for up to `seconds`.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

scratch=$(mktemp -d)
run_dir=$scratch/build
mkdir -p "$run_dir/host"
ln -s "$build_dir/host/quorvel" "$run_dir/host/quorvel"
bus_file=$run_dir/run-home/bus-address
first=""
second=""
# Closes what is still open: the apps (through their windows), then the
# starts, which stop their demo service and bus as they end.
cleanup() {
  local window
  for window in $(app_windows); do
    kill -TERM "$(xdotool getwindowpid "$window")" 2>/dev/null
  done
  for start in $first $second; do
    wait_until 30 gone "$start" || kill -TERM "$start" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# No session bus of the caller's: run.sh takes its private-keyring path.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The app's visible windows, one a line.
app_windows() { xdotool search --onlyvisible --class 'app\.quorvel' 2>/dev/null; }
window_count() { app_windows | grep -c .; }
one_window() { [ "$(window_count)" -eq 1 ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
first_running() { kill -0 "$first" 2>/dev/null || fail "the first start ended: $(cat "$scratch/first.log")"; }
first_ready() { first_running && one_window && [ -s "$bus_file" ]; }

# A stale address left by a start that was killed: must not be reused.
mkdir -p "$run_dir/run-home"
echo "unix:path=$scratch/no-such-bus" >"$bus_file"

G_MESSAGES_DEBUG=quorvel "$root/scripts/run.sh" "$run_dir" >"$scratch/first.log" 2>&1 &
first=$!
wait_until 60 first_ready || fail "the first start showed $(window_count) windows: $(cat "$scratch/first.log")"
main=$(app_windows)
echo "run-check: ok: the first start shows window $main on its private bus"

"$root/scripts/run.sh" "$run_dir" >"$scratch/second.log" 2>&1 &
second=$!
second_done() { gone "$second" || [ "$(window_count)" -gt 1 ]; }
wait_until 60 second_done || fail "the second start neither ended nor opened a window"
[ "$(window_count)" -eq 1 ] || fail "the second start opened another main window: $(app_windows | tr '\n' ' ')"
wait "$second"
status=$?
second=""
[ "$status" -eq 0 ] || fail "the second start exited with $status: $(cat "$scratch/second.log")"
grep -q "already answering" "$scratch/second.log" ||
  fail "the second start did not reuse the demo service: $(cat "$scratch/second.log")"
echo "run-check: ok: the second start exited 0 and reused the demo service"

activated() { grep -q "presenting the main window" "$scratch/first.log"; }
wait_until 10 activated || fail "the first app was not activated: $(cat "$scratch/first.log")"
first_running
[ "$(app_windows)" = "$main" ] || fail "windows after the second start: $(app_windows | tr '\n' ' ')"
echo "run-check: ok: the first app was activated and window $main is still the only one"
grep -q "no-such-bus" "$bus_file" && fail "the stale bus address was kept"

# The user closes the app: the first start ends and leaves no address behind.
kill -TERM "$(xdotool getwindowpid "$main")"
wait_until 30 gone "$first" || fail "the first start did not end after its app"
wait "$first" 2>/dev/null
first=""
[ ! -e "$bus_file" ] || fail "the bus address stayed behind: $(cat "$bus_file")"
if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then
  fail "the demo service still answers after the first start ended"
fi
echo "run-check: ok: the first start ended with its app, removed the bus address and stopped the demo service"
echo "run-check: passed"
