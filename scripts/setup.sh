#!/usr/bin/env bash
# Installs what building and running need, or also what testing and
# packaging need: Debian packages and the npm packages of each JavaScript
# folder. Quick when nothing is missing.
#
#   scripts/setup.sh [run|test]          run: build and open the app (make run)
#                                        test: also every test layer, packaging
#                                              and fuzzing (the default)
#   scripts/setup.sh --list [run|test]   prints the set's Debian packages and
#                                        npm folders, one a line; installs nothing
set -euo pipefail
cd "$(dirname "$0")/.."

list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
set_name=${1:-test}

run_packages=(
  # host build
  build-essential cmake pkg-config git curl
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev libnotify-dev
  libbrotli-dev libsodium-dev nlohmann-json3-dev
  # the private D-Bus session and secret store of scripts/run.sh
  dbus libglib2.0-bin gnome-keyring
  # drawing the webview, its text and its emoji (the interface's empty
  # states, toasts and card titles use colour emoji)
  libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core fonts-noto-color-emoji
  # recording the microphone in the webview: the AAC encoder behind MediaRecorder
  gstreamer1.0-plugins-bad
  # the demo service's paper pages: pdfinfo, pdftotext and pdftoppm
  poppler-utils
  # the demo service's lesson narration: Portuguese speech synthesis
  espeak-ng
)
test_packages=(
  # the host tests (the build makes them once GoogleTest is installed)
  libgtest-dev
  # the host's format check (scripts/host-format-check.sh)
  clang-format
  # make fuzz: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # running headless, the test helpers' D-Bus and secret store tools
  xvfb xauth dbus-x11 libsecret-tools python3-dbus python3-gi
  # browser tests, screenshots and benchmarks
  chromium xdotool imagemagick brotli
  # signed releases (test fixtures sign with the real tool) and packaging
  minisign openssl dpkg-dev fakeroot desktop-file-utils appstream lintian
)
run_npm_folders=(. client demo-service)
test_npm_folders=(e2e)

case "$set_name" in
  run)
    apt_packages=("${run_packages[@]}")
    npm_folders=("${run_npm_folders[@]}")
    ;;
  test)
    apt_packages=("${run_packages[@]}" "${test_packages[@]}")
    npm_folders=("${run_npm_folders[@]}" "${test_npm_folders[@]}")
    ;;
  *)
    echo "usage: $0 [--list] [run|test]" >&2
    exit 2
    ;;
esac

if $list; then
  printf 'apt: %s\n' "${apt_packages[@]}"
  printf 'npm: %s\n' "${npm_folders[@]}"
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for pkg in "${apt_packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "setup: Node.js 20 or newer is required (found: $(node --version 2>/dev/null || echo none));" \
    "on Debian 12 take Node.js 20 from the NodeSource Debian repository or a version manager" >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
for dir in "${npm_folders[@]}"; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.quorvel-installed"
  if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    echo "setup: npm ci in $dir"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
done
