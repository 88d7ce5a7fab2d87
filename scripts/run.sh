#!/usr/bin/env bash
# Starts the demo service (unless one already answers on its port) and opens
# the app pointed at it. The service stops when the app ends.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
port=8787
app="$build_dir/host/quorvel"

service_pid=""
stop_service() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; }
trap stop_service EXIT

if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then
  echo "run: demo service already answering on 127.0.0.1:$port"
else
  log="$build_dir/demo-service.log"
  (cd demo-service && exec npm run --silent start -- --port "$port") >"$log" 2>&1 &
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

"$app" "$@"
