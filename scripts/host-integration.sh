#!/usr/bin/env bash
# Runs the host's integration tests (ctest label "integration") on a virtual
# display with a private D-Bus session and a throwaway HOME, so nothing of
# the user's desktop, keyring or data is touched.
#   scripts/host-integration.sh [build-dir] [extra ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
shift || true

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
export XDG_CONFIG_HOME=$HOME/.config
export XDG_RUNTIME_DIR=$scratch/run
export TMPDIR=$scratch/tmp
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No accessibility bus in the throwaway session.
export NO_AT_BRIDGE=1

xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- \
  ctest --test-dir "$build_dir" -L integration --output-on-failure "$@"
