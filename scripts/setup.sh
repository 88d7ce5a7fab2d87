#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages and the
# npm packages of each JavaScript folder. Quick when nothing is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(
  # host build
  build-essential cmake pkg-config git curl
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev libnotify-dev
  libbrotli-dev libsodium-dev nlohmann-json3-dev libgtest-dev
  # the host's format check (scripts/host-format-check.sh)
  clang-format
  # make fuzz: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # running headless, D-Bus services, the secret store
  xvfb xauth dbus dbus-x11 libglib2.0-bin gnome-keyring libsecret-tools
  libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core
  python3-dbus python3-gi
  # recording the microphone in the webview: the AAC encoder behind MediaRecorder
  gstreamer1.0-plugins-bad
  # browser tests, screenshots and benchmarks
  chromium xdotool imagemagick brotli
  # signed releases (test fixtures sign with the real tool) and packaging
  minisign openssl dpkg-dev fakeroot desktop-file-utils appstream lintian
)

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
  echo "setup: Node.js 20 or newer is required (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
for dir in . client demo-service e2e; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.quorvel-installed"
  if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    echo "setup: npm ci in $dir"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
done
