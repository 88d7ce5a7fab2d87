#!/usr/bin/env bash
# Desktop smoke test of the app: on a virtual display, with a real
# gnome-keyring on a private D-Bus session and the demo service on the tests'
# service origin, it
#   1. signs in as the demo account by typing into the sign-in page, and
#      finds the session in the keyring (secret-tool);
#   2. quits the app and starts it again: signed in without typing;
#   3. signs out with "Sair": the session is gone from the keyring.
# Screenshots of every step go to <build-dir>/smoke/. Every wait is
# bounded; the app, the demo service and the keyring are stopped at the end.
# The app is the build's test copy (host/tests/quorvel-smoke): the product's
# program with the interface built for QUORVEL_TEST_SERVICE_ORIGIN, a port
# of this build folder's own, so a `make run` serving on the product's
# origin meanwhile is never in the way.
#   scripts/desktop-smoke.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "desktop-smoke: FAIL: $*" >&2
  exit 1
}

# True once process $1 has ended.
gone() { ! kill -0 "$1" 2>/dev/null; }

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

# ---------------------------------------------------------------------------
# The steps, run on the virtual display inside the keyring session.
if [ "${1:-}" = "--steps" ]; then
  build_dir=$2
  app_id=$3
  app=$build_dir/host/tests/quorvel-smoke
  shots=$build_dir/smoke
  app_pid=""
  window=""

  stop_leftover_app() { [ -z "$app_pid" ] || kill -KILL "$app_pid" 2>/dev/null || true; }
  trap stop_leftover_app EXIT

  shot() { import -window root "$shots/$1.png"; }
  step_fail() {
    shot failure 2>/dev/null || true
    fail "$* (screenshot: $shots/failure.png, app log: $shots/app.log)"
  }

  # What the window shows, told apart by where there is anything drawn
  # (pixels unlike the region's background): the signed-in shell has its
  # side navigation on the left, where the sign-in page has nothing; the
  # sign-in page has its form on the right. Regions are in window pixels.
  drawn_pixels() {  # image, WxH+X+Y
    local crop=("$1" -crop "$2" +repage)
    local background
    background=$(convert "${crop[@]}" -format '%[pixel:p{0,0}]' info:)
    convert "${crop[@]}" -fuzz 10% -fill black -opaque "$background" -fill white +opaque black \
      -format '%[fx:int(mean*w*h+0.5)]' info:
  }
  measure_screen() {
    shot current
    nav_pixels=$(drawn_pixels "$shots/current.png" "160x730+$((X + 2))+$((Y + 70))")
    form_pixels=$(drawn_pixels "$shots/current.png" "382x307+$((X + 725))+$((Y + 234))")
  }
  shows_sign_in_page() { measure_screen && [ "$nav_pixels" -lt 50 ] && [ "$form_pixels" -gt 2000 ]; }
  shows_shell() { measure_screen && [ "$nav_pixels" -gt 2000 ]; }

  saved_session() { secret-tool lookup service "$app_id" user session 2>/dev/null; }
  has_session() { [ -n "$(saved_session)" ]; }
  no_session() { ! has_session; }
  # The saved session with its token hidden, for the log.
  redacted_session() { saved_session | sed -E 's/("token":")[^"]*"/\1[redacted]"/'; }

  window_titled() {
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    # X, Y, WIDTH, HEIGHT of the window on the screen.
    eval "$(xdotool getwindowgeometry --shell "$window")"
  }

  start_app() {
    "$app" >>"$shots/app.log" 2>&1 &
    app_pid=$!
    # The interface sets this title once the start-up restore has finished.
    wait_until 30 window_titled "Hoje: Quorvel" ||
      step_fail "the main window did not show the interface within 30 s"
  }

  quit_app() {
    kill -TERM "$app_pid"
    wait_until 15 gone "$app_pid" ||
      step_fail "the app did not quit within 15 s of SIGTERM"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    [ "$status" -eq 0 ] || step_fail "the app exited with status $status on SIGTERM"
  }

  echo "smoke: 1. sign in by typing"
  no_session || step_fail "the keyring holds a session before the first start"
  start_app
  wait_until 15 shows_sign_in_page ||
    step_fail "the sign-in page did not appear within 15 s (navigation $nav_pixels, form $form_pixels)"
  shot 1-sign-in-page
  xdotool windowfocus --sync "$window"
  # The e-mail field has the focus on the sign-in page.
  xdotool type --delay 15 "demo@quorvel.app"
  xdotool key Tab
  xdotool type --delay 15 "quorvel-demo"
  shot 2-credentials-typed
  xdotool key Return
  wait_until 15 has_session || step_fail "signing in stored no session in the keyring within 15 s"
  wait_until 10 shows_shell || step_fail "the signed-in shell did not appear within 10 s"
  shot 3-signed-in
  session=$(saved_session)
  case "$session" in
    *'"token":"'[!\"]*'"'*'"email":"demo@quorvel.app"'*) ;;
    *) step_fail "the keyring holds an unexpected session: $(redacted_session)" ;;
  esac
  echo "smoke:    keyring: secret-tool lookup service $app_id user session"
  echo "smoke:    -> $(redacted_session)"
  # The item's label and attributes (never its secret).
  secret-tool search --all service "$app_id" user session 2>&1 |
    sed -n 's/^\(label\|attribute\.[a-z:]*\) = /smoke:       \1 = /p'

  echo "smoke: 2. quit and start again"
  quit_app
  has_session || step_fail "quitting removed the session from the keyring"
  start_app
  wait_until 15 shows_shell ||
    step_fail "after the restart the app is not signed in (no side navigation within 15 s)"
  shot 4-restarted-signed-in

  echo "smoke: 3. sign out with \"Sair\""
  # "Sair" sits at the bottom of the side navigation, above the version
  # footer and its update button.
  xdotool mousemove --window "$window" 58 $((HEIGHT - 110)) click 1
  # Then away to the empty top of the window, so the button's tooltip does
  # not linger over the region the page check reads.
  xdotool mousemove --window "$window" $((WIDTH / 2)) 8
  wait_until 10 no_session || step_fail "the session is still in the keyring 10 s after \"Sair\""
  wait_until 10 shows_sign_in_page || step_fail "the sign-in page did not come back after \"Sair\""
  shot 5-signed-out
  echo "smoke:    keyring: secret-tool lookup -> nothing (exit status 1)"
  quit_app
  rm -f "$shots/current.png"
  echo "smoke: passed; screenshots in $shots"
  exit 0
fi

# ---------------------------------------------------------------------------
# Set-up: the demo service on the tests' service origin, then the steps on
# a virtual display with a private keyring.
build_dir=$(cd "${1:-$root/build}" && pwd)
cache=$build_dir/CMakeCache.txt
[ -f "$cache" ] || fail "no CMake build in $build_dir"
[ -x "$build_dir/host/tests/quorvel-smoke" ] ||
  fail "$build_dir/host/tests/quorvel-smoke is not built (a build with QUORVEL_BUILD_TESTS on)"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
origin=$(setting QUORVEL_TEST_SERVICE_ORIGIN)
app_id=$(setting QUORVEL_APP_ID)
[[ "$origin" =~ ^http://127\.0\.0\.1:([0-9]+)$ ]] ||
  fail "the tests' service origin '$origin' is not a local port"
port=${BASH_REMATCH[1]}
for tool in xvfb-run xdotool import convert compare secret-tool gnome-keyring-daemon curl npm; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup.sh)"
done
# The interface talks to the origin compiled into it, so the demo service
# must listen on exactly that port.
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  fail "port $port is already in use; the smoke test's app talks to $origin, so the demo" \
    "service must start there. Another smoke test of this build folder still running?"
fi

shots=$build_dir/smoke
rm -rf "$shots"
mkdir -p "$shots"
scratch=$(mktemp -d)
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    # Its own process group: npm, the shell and node.
    kill -TERM -- "-$service_pid" 2>/dev/null || true
    wait_until 10 gone "$service_pid" ||
      kill -KILL -- "-$service_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

setsid bash -c 'cd "$1" && exec npm run --silent start -- --port "$2"' _ "$root/demo-service" "$port" \
  >"$shots/demo-service.log" 2>&1 &
service_pid=$!
service_up() { curl -fsS --max-time 2 "$origin/api/v1/auth/config" >/dev/null 2>&1; }
wait_until 30 service_up ||
  fail "the demo service did not answer on $origin within 30 s (log: $shots/demo-service.log)"

export NO_AT_BRIDGE=1
timeout --kill-after=10 300 \
  xvfb-run -a -s "-screen 0 1280x900x24" \
  "$root/scripts/with-keyring.sh" --home "$scratch/home" -- \
  "$root/scripts/desktop-smoke.sh" --steps "$build_dir" "$app_id"
