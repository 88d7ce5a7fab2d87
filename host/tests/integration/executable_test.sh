#!/usr/bin/env bash
# Start-up checks on the real executable.
#   executable_test.sh no-display <quorvel>     fails fast with a clear message
#   executable_test.sh second-launch <quorvel>  a second start only presents the first
set -u
mode=$1
app=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
  no-display)
    stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$app" 2>&1 >/dev/null)
    status=$?
    [ "$status" -ne 124 ] || fail "start-up without a display hung"
    [ "$status" -ne 0 ] || fail "start-up without a display exited 0"
    case "$stderr" in
      "Could not start Quorvel: "*) ;;
      *) fail "unexpected message: $stderr" ;;
    esac
    echo "ok: exit $status, $stderr"
    ;;

  second-launch)
    [ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/host-integration.sh)"
    log=$(mktemp)
    G_MESSAGES_DEBUG=quorvel "$app" >"$log" 2>&1 &
    first=$!
    trap 'kill $first 2>/dev/null; rm -f "$log"' EXIT

    windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
    for _ in $(seq 1 100); do
      [ "$(windows $first)" -ge 1 ] && break
      kill -0 $first 2>/dev/null || fail "the first instance ended: $(cat "$log")"
      sleep 0.1
    done
    [ "$(windows $first)" -eq 1 ] || fail "the first instance shows $(windows $first) windows"

    timeout 20 "$app" >/dev/null 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the second launch exited with $status"
    kill -0 $first 2>/dev/null || fail "the first instance ended"
    for _ in $(seq 1 50); do
      grep -q "presenting the main window" "$log" && break
      sleep 0.1
    done
    grep -q "presenting the main window" "$log" || fail "the first instance was not activated"
    [ "$(windows $first)" -eq 1 ] || fail "the first instance now shows $(windows $first) windows"
    echo "ok: second launch exited 0 and the first instance presented its main window"
    ;;

  *) fail "unknown mode $mode" ;;
esac
