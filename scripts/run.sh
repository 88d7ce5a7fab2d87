#!/usr/bin/env bash
# Starts the demo service (unless one already answers on its port) and opens
# the app pointed at it. The service stops when the app ends.
#
# The saved session lives in a Secret Service. On a desktop whose session
# bus has one (org.freedesktop.secrets), the app uses it. Otherwise the app
# runs on a private D-Bus session with its own gnome-keyring kept in
# <build-dir>/run-home (HOME for the app there too), so a session survives
# from one `make run` to the next; a start while such an app runs hands
# over to it on its bus, as a start on the desktop's bus does.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build_dir=${1:-build}
shift || true
port=8787
app="$build_dir/host/quorvel"

service_pid=""
stop_service() {
  # The service runs in its own process group (npm, its shell and node).
  [ -n "$service_pid" ] && kill -TERM -- "-$service_pid" 2>/dev/null
}
trap stop_service EXIT

if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then
  echo "run: demo service already answering on 127.0.0.1:$port"
else
  log="$build_dir/demo-service.log"
  setsid bash -c 'cd demo-service && exec npm run --silent start -- --port "$1"' _ "$port" \
    >"$log" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 100); do
    curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1 && break
    if ! kill -0 "$service_pid" 2>/dev/null; then
      echo "run: the demo service did not start; see $log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "run: demo service on http://127.0.0.1:$port (log: $log)"
fi
grep -h '^demo sign-in:' "$build_dir/demo-service.log" 2>/dev/null || true

# Whether the bus at `address` answers and has a running Secret Service.
secret_service_on() {
  DBUS_SESSION_BUS_ADDRESS=$1 gdbus call --session --timeout 3 \
    --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null |
    grep -q true
}

# Whether the current session bus has a running Secret Service. Never
# starts a bus: without an address (or the user bus socket) there is none.
desktop_secret_service() {
  local address=${DBUS_SESSION_BUS_ADDRESS:-}
  if [ -z "$address" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    address=unix:path=$XDG_RUNTIME_DIR/bus
  fi
  [ -n "$address" ] && secret_service_on "$address"
}

run_home=$build_dir/run-home
# The private bus of the start whose app is running, while it runs: a
# second start hands over to that app there (the app is single-instance per
# session bus), instead of opening a second one on a bus of its own.
bus_file=$run_home/bus-address
private_bus=$(cat "$bus_file" 2>/dev/null || true)

if desktop_secret_service; then
  echo "run: saving the session in this desktop's secret store"
  "$app" "$@"
elif [ -n "$private_bus" ] && secret_service_on "$private_bus"; then
  echo "run: Quorvel already runs on the private bus of another start; handing over to it"
  # The first start's environment (see scripts/with-keyring.sh).
  if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY=$HOME/.Xauthority
  fi
  mkdir -p "$run_home"
  HOME=$(cd "$run_home" && pwd)
  export HOME XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
  DBUS_SESSION_BUS_ADDRESS=$private_bus "$app" "$@"
else
  echo "run: no secret store on this session bus; using a private keyring in $run_home"
  # Inside the private session: leaves its address for later starts while
  # the app runs, and takes it away (if still its own) when the app ends.
  # shellcheck disable=SC2016 # expanded by the inner shell
  scripts/with-keyring.sh --home "$run_home" -- bash -c '
    bus_file=$1
    shift
    forget_bus() {
      [ "$(cat "$bus_file" 2>/dev/null)" != "$DBUS_SESSION_BUS_ADDRESS" ] || rm -f "$bus_file"
    }
    trap forget_bus EXIT
    printf "%s\n" "$DBUS_SESSION_BUS_ADDRESS" >"$bus_file"
    "$@"' _ "$bus_file" "$app" "$@"
fi
