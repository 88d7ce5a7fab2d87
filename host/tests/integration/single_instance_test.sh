#!/usr/bin/env bash
# The real executable, started the way a desktop starts it, each run with its
# own XDG folders (the session bus is the caller's, so both launches meet).
#   single_instance_test.sh command-line <quorvel> <version> <revision>
#       --version and bad arguments, without a display
#   single_instance_test.sh raise <quorvel>
#       a second launch exits 0 at once and brings the hidden window back
#   single_instance_test.sh geometry <quorvel>
#       the size and position left at quit come back at the next start
#   single_instance_test.sh link <quorvel>
#       a second launch with a consent link hands it to the running instance;
#       a bad link is refused by the launch, and by the instance when sent
#       over the bus directly
set -u
mode=$1
app=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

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
first=""
cleanup() {
  [ -z "$first" ] || kill -KILL "$first" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
log=$scratch/app.log

start_first() {
  G_MESSAGES_DEBUG=quorvel "$app" >>"$log" 2>&1 &
  first=$!
  wait_until 30 main_window || fail "no window of the app appeared: $(cat "$log")"
}
# The app's one visible window, in $window.
main_window() {
  kill -0 "$first" 2>/dev/null || fail "the app ended: $(cat "$log")"
  window=$(xdotool search --onlyvisible --pid "$first" 2>/dev/null)
  [ "$(printf '%s\n' "$window" | grep -c .)" -eq 1 ]
}
gone() { ! kill -0 "$1" 2>/dev/null; }
visible() { xdotool search --onlyvisible --pid "$first" 2>/dev/null | grep -qx "$1"; }
hidden() { ! visible "$1"; }
quit_first() {
  kill -TERM "$first"
  local status=0
  wait_until 15 gone "$first" || fail "the app did not quit on SIGTERM"
  wait "$first" || status=$?
  first=""
  [ "$status" -eq 0 ] || fail "the app exited with $status on SIGTERM"
}
# "WIDTHxHEIGHT+X+Y" of a window.
geometry_of() {
  # Set by the eval; WINDOW and SCREEN only kept local.
  # shellcheck disable=SC2034
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

case "$mode" in
  command-line)
    version=$3
    revision=$4
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$app" --version 2>"$scratch/err")
    status=$?
    [ "$status" -eq 0 ] || fail "--version exited with $status"
    [ "$out" = "Quorvel $version ($revision)" ] || fail "--version printed '$out'"
    [ ! -s "$scratch/err" ] || fail "--version wrote to stderr: $(cat "$scratch/err")"

    for bad in --bogus -x stray-file; do
      out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$app" "$bad" 2>"$scratch/err")
      status=$?
      [ "$status" -eq 2 ] || fail "$bad exited with $status, not 2"
      [ -z "$out" ] || fail "$bad printed on stdout: $out"
      grep -q "^quorvel: .* $bad\$" "$scratch/err" || fail "$bad: no message naming it: $(cat "$scratch/err")"
      grep -q '^Usage: quorvel ' "$scratch/err" || fail "$bad: no usage: $(cat "$scratch/err")"
    done

    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$app" --help)
    status=$?
    [ "$status" -eq 0 ] || fail "--help exited with $status"
    case "$out" in "Usage: quorvel "*) ;; *) fail "--help printed '$out'" ;; esac
    # Nothing above may have created the app's folders: no start-up happened.
    if [ -e "$scratch/config" ] || [ -e "$scratch/data" ]; then fail "an option started the app"; fi
    echo "ok: --version, --help and three bad arguments"
    ;;

  raise)
    [ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/host-integration.sh)"
    start_first
    main=$window
    wm_class=$(xprop -id "$main" WM_CLASS)
    case "$wm_class" in
      *'"app.quorvel.'*'", "app.quorvel.'*) ;;
      *) fail "WM_CLASS does not carry the app id: $wm_class" ;;
    esac
    # Unmapped behind GTK's back: how it sees its window being iconified.
    xdotool windowunmap "$main"
    wait_until 5 hidden "$main" || fail "could not hide the window"

    started=$(date +%s%N)
    timeout 20 "$app" >"$scratch/second.log" 2>&1
    status=$?
    elapsed_ms=$((($(date +%s%N) - started) / 1000000))
    [ "$status" -eq 0 ] || fail "the second launch exited with $status: $(cat "$scratch/second.log")"
    [ "$elapsed_ms" -lt 5000 ] || fail "the second launch took $elapsed_ms ms"
    wait_until 10 visible "$main" || fail "the first instance's window stayed hidden"
    main_window || fail "the first instance now shows another set of windows"
    [ "$window" = "$main" ] || fail "a new window $window replaced $main"
    grep -q "presenting the main window" "$log" || fail "the first instance was not activated"
    echo "ok: the second launch exited 0 in $elapsed_ms ms and window $main is back ($wm_class)"
    ;;

  geometry)
    [ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/host-integration.sh)"
    start_first
    xdotool windowsize "$window" 900 640
    xdotool windowmove "$window" 70 50
    at_chosen_place() { [ "$(geometry_of "$window")" = 900x640+70+50 ]; }
    wait_until 5 at_chosen_place ||
      fail "could not move the window: $(geometry_of "$window")"
    sleep 0.3
    quit_first
    saved=("$XDG_CONFIG_HOME"/*/window-state.ini)
    state=${saved[0]}
    [ -f "$state" ] || fail "nothing saved in $XDG_CONFIG_HOME"

    start_first
    [ "$(geometry_of "$window")" = 900x640+70+50 ] ||
      fail "came back as $(geometry_of "$window"), not 900x640+70+50; saved: $(cat "$state")"
    quit_first
    echo "ok: 900x640+70+50 came back; $(tr '\n' ' ' <"$state")"
    ;;

  link)
    [ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/host-integration.sh)"
    start_first
    main=$window
    xdotool windowunmap "$main"
    wait_until 5 hidden "$main" || fail "could not hide the window"
    opened() { grep -c "Opening the consent view for a request" "$log"; }
    refused() { grep -c "Refused a link handed to the app" "$log"; }

    timeout 20 "$app" "quorvel://authorize?request=Zq-9_x" >"$scratch/second.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || fail "the launch with a link exited with $status: $(cat "$scratch/second.log")"
    wait_until 10 visible "$main" || fail "the running instance's window stayed hidden"
    wait_until 10 test "$(opened)" -eq 1 || fail "the running instance did not open the consent view: $(cat "$log")"
    main_window || fail "the link opened another set of windows"
    [ "$window" = "$main" ] || fail "the link opened another window"

    bad='quorvel://authorize?request=abc&next=https://evil.example'
    timeout 20 "$app" "$bad" >"$scratch/bad.out" 2>"$scratch/bad.err"
    status=$?
    [ "$status" -eq 2 ] || fail "a bad link exited with $status, not 2"
    grep -q "not a Quorvel authorization link" "$scratch/bad.err" || fail "no refusal: $(cat "$scratch/bad.err")"
    ! grep -qF "evil.example" "$scratch/bad.err" || fail "the refusal repeats the link"

    # Straight over the bus, past the launch's own check.
    app_id=$(xprop -id "$main" WM_CLASS | sed 's/.*"\(.*\)"$/\1/')
    gdbus call --session --dest "$app_id" --object-path "/${app_id//./\/}" \
      --method org.freedesktop.Application.Open "['$bad']" '{}' >/dev/null ||
      fail "could not call Open on $app_id"
    wait_until 10 test "$(refused)" -eq 1 || fail "the instance did not refuse the link: $(cat "$log")"
    [ "$(opened)" -eq 1 ] || fail "a bad link opened the consent view"
    echo "ok: a consent link reached window $main; a bad one was refused by the launch and the instance"
    ;;

  *) fail "unknown mode $mode" ;;
esac
