#!/usr/bin/env bash
# Runs a command on a private D-Bus session bus that has a Secret Service:
# gnome-keyring, whose login keyring is created (first time) and unlocked
# without any prompt. Nothing of the user's own session or keyring is used.
#
#   scripts/with-keyring.sh [--home DIR] [--no-secret-service] -- command [args...]
#
#   --home DIR           keep HOME (and so the keyring, in DIR/.local/share/keyrings)
#                        in DIR, so saved secrets survive between runs; default:
#                        a throwaway HOME removed at the end
#   --no-secret-service  the opposite: a private bus on which no Secret Service
#                        runs or can be started (for tests of that case)
#
# The keyring password is a fixture for tests and local runs, not a secret;
# QUORVEL_KEYRING_PASSWORD overrides it. The command's exit status is the
# script's; the keyring daemon and the bus are stopped when it ends.
set -euo pipefail

# Inside the private session (this script started again by dbus-run-session).
if [ -n "${_QUORVEL_KEYRING_MODE:-}" ]; then
  mode=$_QUORVEL_KEYRING_MODE
  unset _QUORVEL_KEYRING_MODE
  fail() { echo "with-keyring: $*" >&2; exit 1; }
  bus_call() {
    gdbus call --session --timeout 5 --dest org.freedesktop.DBus \
      --object-path /org/freedesktop/DBus --method "org.freedesktop.DBus.$1" "${@:2}"
  }

  if [ "$mode" = none ]; then
    case "$(bus_call ListActivatableNames) $(bus_call NameHasOwner org.freedesktop.secrets)" in
      *org.freedesktop.secrets* | *true*) fail "a Secret Service is reachable on the private bus" ;;
    esac
    exec "$@"
  fi

  # Never talk to a daemon of the caller's session.
  unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
  password=${QUORVEL_KEYRING_PASSWORD:-quorvel-keyring-fixture}
  printf %s "$password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null ||
    fail "gnome-keyring-daemon did not start"
  gdbus wait --session --timeout 10 org.freedesktop.secrets ||
    fail "no Secret Service appeared on the private bus"
  daemon_pid=$(bus_call GetConnectionUnixProcessID org.freedesktop.secrets |
    sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
  [ -n "$daemon_pid" ] || fail "could not find the keyring daemon's process"
  stop_daemon() {
    kill "$daemon_pid" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
      kill -0 "$daemon_pid" 2>/dev/null || return 0
      sleep 0.1
    done
    kill -KILL "$daemon_pid" 2>/dev/null || true
  }
  trap stop_daemon EXIT

  # The default alias must lead to an unlocked collection, or every save
  # would fail (a wrong password for an existing keyring leaves it locked).
  locked=$(gdbus call --session --timeout 5 --dest org.freedesktop.secrets \
    --object-path /org/freedesktop/secrets/aliases/default \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked 2>&1) ||
    fail "the keyring has no default collection: $locked"
  [ "$locked" = "(<false>,)" ] ||
    fail "the login keyring stays locked (another password? set QUORVEL_KEYRING_PASSWORD)"

  status=0
  "$@" || status=$?
  exit "$status"
fi

home=""
mode=keyring
while [ $# -gt 0 ]; do
  case "$1" in
    --home) home=${2:?--home needs a folder}; shift 2 ;;
    --no-secret-service) mode=none; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: $0 [--home DIR] [--no-secret-service] -- command [args...]" >&2
  exit 2
fi

# X clients find their credentials in ~/.Xauthority unless told otherwise;
# keep the display usable when HOME moves.
if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY=$HOME/.Xauthority
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -n "$home" ]; then
  mkdir -p "$home"
  HOME=$(cd "$home" && pwd)
else
  HOME=$scratch/home
fi
export HOME
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config
export XDG_CACHE_HOME=$HOME/.cache
# The keyring's control socket lives here; private to this run.
export XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

session_args=()
if [ "$mode" = none ]; then
  # A session bus without the standard service folders: nothing can be
  # started on demand, so no Secret Service exists.
  mkdir "$scratch/services"
  cat >"$scratch/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=$scratch</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$scratch/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  session_args=(--config-file="$scratch/session.conf")
fi

status=0
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
_QUORVEL_KEYRING_MODE=$mode dbus-run-session "${session_args[@]}" -- "$self" "$@" || status=$?
exit "$status"
