#!/usr/bin/env bash
# Runs every test layer; exits non-zero when any of them fails.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

failed=()
layer() {
  local name=$1; shift
  echo
  echo "==> $name"
  if "$@"; then
    echo "<== $name: ok"
  else
    echo "<== $name: FAILED"
    failed+=("$name")
  fi
}

layer "interface type check" bash -c 'cd client && npm run --silent typecheck'
layer "lint and formatting" bash -c 'npm run --silent lint && npm run --silent format:check && scripts/host-format-check.sh'
layer "interface unit tests" bash -c 'cd client && npm run --silent test'
layer "demo service tests" bash -c 'cd demo-service && npm run --silent test'
layer "host unit tests" ctest --test-dir "$build_dir" -L unit --output-on-failure
layer "host integration tests" scripts/host-integration.sh "$build_dir"
layer "desktop smoke test" scripts/desktop-smoke.sh "$build_dir"
layer "packaging" scripts/package-check.sh "$build_dir"
layer "end-to-end tests" bash -c 'cd e2e && npm run --silent test'

echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed layers: ${failed[*]}"
  exit 1
fi
echo "All test layers passed."
