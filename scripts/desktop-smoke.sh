#!/usr/bin/env bash
# Desktop smoke test of the app: on a virtual display, with a real
# gnome-keyring on a private D-Bus session and the demo service on the tests'
# service origin, it
#   1. signs in as the demo account by typing into the sign-in page, and
#      finds the session in the keyring (secret-tool);
#   2. quits the app and starts it again: signed in without typing;
#   3. starts a 5-minute focus session from "Hoje" with notifications
#      allowed: the focus window opens, the host arms the alert for start +
#      5 min (its debug log says so), and a minute later the focus window's
#      "Registrar" makes the main window seal the session (the minute reaches
#      the card on the service), close the focus window and disarm the alert;
#   4. signs out with "Sair": the session is gone from the keyring.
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
  origin=$4
  notifications=$shots/notifications.jsonl
  app_pid=""
  window=""

  notifier_pid=""
  stop_leftovers() {
    [ -z "$app_pid" ] || kill -KILL "$app_pid" 2>/dev/null || true
    [ -z "$notifier_pid" ] || kill -TERM "$notifier_pid" 2>/dev/null || true
  }
  trap stop_leftovers EXIT

  # The test notification service on this private bus: it logs every
  # notification with the time it arrived.
  : >"$notifications"
  # Run by its own interpreter line: the system Python, which has the D-Bus bindings.
  "$root/host/tests/integration/fake_notification_server.py" "$notifications" \
    >>"$shots/notifications.log" 2>&1 &
  notifier_pid=$!
  notifier_up() {
    gdbus call --session --timeout 2 --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null | grep -q true
  }
  wait_until 15 notifier_up || fail "the test notification service did not start"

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
    # The host's debug messages say when the focus alert is armed or cancelled.
    G_MESSAGES_DEBUG=quorvel "$app" >>"$shots/app.log" 2>&1 &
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

  echo "smoke: 3. a 5-minute focus session: the focus window, the alert armed, \"Registrar\""
  # The demo card the "Hoje" page offers as its next step (Doing, overdue).
  card='card-resumo'
  token=$(curl -fsS --max-time 5 -H 'content-type: application/json' \
    -d '{"email":"demo@quorvel.app","password":"quorvel-demo"}' "$origin/api/v1/auth/login" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["token"])')
  card_minutes() {
    curl -fsS --max-time 5 -H "authorization: Bearer $token" "$origin/api/v1/board" |
      python3 -c 'import json, sys
board = json.load(sys.stdin)
print(next(c["minutes"] for col in board["columns"] for c in col["cards"] if c["id"] == sys.argv[1]))' "$card"
  }
  minutes_before=$(card_minutes)
  # Notifications allowed, as the header's bell leaves it once the user agrees.
  permission_dir=${XDG_DATA_HOME:-$HOME/.local/share}/$app_id
  mkdir -p "$permission_dir"
  printf granted >"$permission_dir/notification-permission"

  # Where the controls are, in window pixels of the main window at its
  # start-up size on this 1280x900 display, and of the 460x64 focus window.
  NEXT_STEP_X=${NEXT_STEP_X:-979} NEXT_STEP_Y=${NEXT_STEP_Y:-536}
  FIVE_MINUTES_X=${FIVE_MINUTES_X:-436} FIVE_MINUTES_Y=${FIVE_MINUTES_Y:-431}
  TIMER_ONLY_X=${TIMER_ONLY_X:-504} TIMER_ONLY_Y=${TIMER_ONLY_Y:-509}
  SEAL_X=${SEAL_X:-350} SEAL_Y=${SEAL_Y:-32}
  focus_window=""
  focus_window_open() {
    focus_window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Sessão de foco$' 2>/dev/null | head -n 1)
    [ -n "$focus_window" ]
  }
  focus_window_closed() { ! focus_window_open; }
  focus_window_open && step_fail "a focus window is open before any session started"

  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  # "Iniciar Sessão de foco" on the Next step card, then 5 minutes and "Só o cronômetro".
  xdotool mousemove --window "$window" "$NEXT_STEP_X" "$NEXT_STEP_Y" click 1
  sleep 1
  shot 5-focus-start-dialog
  xdotool mousemove --window "$window" "$FIVE_MINUTES_X" "$FIVE_MINUTES_Y" click 1
  # The session starts once the service accepted it, so after this moment.
  started_ms=$(date +%s%3N)
  xdotool mousemove --window "$window" "$TIMER_ONLY_X" "$TIMER_ONLY_Y" click 1
  wait_until 15 focus_window_open || step_fail "the focus window did not open within 15 s of the start"
  eval "$(xdotool getwindowgeometry --shell "$focus_window" | sed 's/^/FOCUS_/')"
  [ "$FOCUS_WIDTH" -eq 460 ] && [ "$FOCUS_HEIGHT" -eq 64 ] ||
    step_fail "the focus window is ${FOCUS_WIDTH}x$FOCUS_HEIGHT, not 460x64"
  sleep 2
  shot 6-focus-session-running
  import -window "$focus_window" "$shots/6-focus-window.png"
  echo "smoke:    focus window ${FOCUS_WIDTH}x$FOCUS_HEIGHT at $FOCUS_X,$FOCUS_Y"

  # The host logs each deadline it arms (the alert itself firing on time is
  # the integration tests' business, without a five-minute wait).
  armed_deadline() { sed -n 's/.*Focus alert armed for \([0-9]*\).*/\1/p' "$shots/app.log" | tail -n 1; }
  alert_armed() { [ -n "$(armed_deadline)" ]; }
  wait_until 10 alert_armed || step_fail "no focus alert was armed within 10 s of the start"
  # Later than the click by the service's answer.
  armed_late=$(($(armed_deadline) - started_ms - 300000))
  [ "$armed_late" -ge 0 ] && [ "$armed_late" -le 10000 ] ||
    step_fail "the focus alert was armed $armed_late ms off click + 5 min"
  echo "smoke:    alert armed for click + 5 min + $armed_late ms"

  # A minute into the session, so that sealing logs one minute.
  wait_ms=$((started_ms + 65000 - $(date +%s%3N)))
  [ "$wait_ms" -le 0 ] || sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
  # "Registrar" in the focus window, left of its close button.
  xdotool mousemove --window "$focus_window" "$SEAL_X" "$SEAL_Y" click 1
  wait_until 15 focus_window_closed || step_fail "the focus window is still open 15 s after \"Registrar\""
  sealed() { [ "$(card_minutes)" -eq $((minutes_before + 1)) ]; }
  wait_until 15 sealed || step_fail "the card has $(card_minutes) minutes, not $((minutes_before + 1))"
  sleep 1
  shot 8-sealed-in-main-window
  # The host's last word on the alert, after the one that armed it.
  alert_cancelled() { grep -E "Focus alert (armed|cancelled)" "$shots/app.log" | tail -n 1 | grep -q cancelled; }
  wait_until 5 alert_cancelled || step_fail "the focus alert was not disarmed after the seal"
  echo "smoke:    sealed from the focus window: $card has $minutes_before + 1 minutes, focus window closed, alert disarmed"
  # Leave the "move to Done?" question unanswered-no: Escape declines it.
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  sleep 1

  echo "smoke: 4. sign out with \"Sair\""
  # "Sair" sits at the bottom of the side navigation, above the version
  # footer and its update button.
  xdotool mousemove --window "$window" 58 $((HEIGHT - 110)) click 1
  # Then away to the empty top of the window, so the button's tooltip does
  # not linger over the region the page check reads.
  xdotool mousemove --window "$window" $((WIDTH / 2)) 8
  wait_until 10 no_session || step_fail "the session is still in the keyring 10 s after \"Sair\""
  wait_until 10 shows_sign_in_page || step_fail "the sign-in page did not come back after \"Sair\""
  shot 9-signed-out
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
# The focus session case waits out its 5 minutes.
timeout --kill-after=10 420 \
  xvfb-run -a -s "-screen 0 1280x900x24" \
  "$root/scripts/with-keyring.sh" --home "$scratch/home" -- \
  "$root/scripts/desktop-smoke.sh" --steps "$build_dir" "$app_id" "$origin"
