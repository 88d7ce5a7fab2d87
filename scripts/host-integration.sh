#!/usr/bin/env bash
# Runs the host's integration tests on a virtual display with a throwaway
# HOME, so nothing of the user's desktop, keyring or data is touched:
#   - ctest label "integration" on a private D-Bus session with a real,
#     unlocked gnome-keyring (scripts/with-keyring.sh);
#   - ctest label "no-secret-service" on a private session where no Secret
#     Service exists.
#   scripts/host-integration.sh [build-dir] [extra ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
shift || true

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
# No accessibility bus in the throwaway session.
export NO_AT_BRIDGE=1

status=0
xvfb-run -a -s "-screen 0 1280x800x24" \
  "$root/scripts/with-keyring.sh" --home "$scratch/home" -- \
  ctest --test-dir "$build_dir" -L integration --output-on-failure "$@" || status=$?

xvfb-run -a -s "-screen 0 1280x800x24" \
  "$root/scripts/with-keyring.sh" --home "$scratch/home-without-store" --no-secret-service -- \
  ctest --test-dir "$build_dir" -L no-secret-service --output-on-failure "$@" || status=$?

exit "$status"
