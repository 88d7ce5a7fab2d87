#!/usr/bin/env bash
# Builds the Debian package (quorvel_<version>_<arch>.deb) in <build-dir>-package
# (or the folder given second).
# It embeds the interface the main build in <build-dir> made (built there
# first if needed) and takes that build's settings (service origin, app id,
# updater), so the package is the same app as `make run` starts; the host is
# compiled once more with Debian's hardening flags, for /usr, without tests.
#   scripts/package.sh [build-dir] [package-dir]     prints the package's path last
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$root/build}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
package_dir=${2:-${build_dir}-package}
mkdir -p "$package_dir"
package_dir=$(cd "$package_dir" && pwd)
jobs=${JOBS:-$(nproc)}

fail() { echo "package: $*" >&2; exit 1; }
# Runs a step quietly; its output is shown only when it fails.
step() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    rm -f "$log"
    fail "failed: $*"
  fi
  rm -f "$log"
}
for tool in cmake cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags fakeroot; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup.sh)"
done

cache=$build_dir/CMakeCache.txt
if [ ! -f "$cache" ]; then
  step cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

client_dist=$(setting QUORVEL_CLIENT_DIST)
if [ -z "$client_dist" ]; then
  # Runs the interface build only when the interface changed since.
  step cmake --build "$build_dir" --target quorvel_interface_assets -j "$jobs"
  client_dist=$build_dir/client-dist
fi
[ -f "$client_dist/index.html" ] || fail "no built interface in $client_dist"

# Debian's compiler and linker flags (fortify, stack protector, relro, now);
# no -g: the packaged binary is stripped anyway.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1" | sed -E 's/(^| )-g( |$)/ /g'; }
cppflags=$(flags CPPFLAGS)

step cmake -S "$root" -B "$package_dir" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORVEL_PACKAGE_FORMAT=deb \
  -DQUORVEL_BUILD_TESTS=OFF \
  -DQUORVEL_CLIENT_DIST="$client_dist" \
  -DQUORVEL_SERVICE_ORIGIN="$(setting QUORVEL_SERVICE_ORIGIN)" \
  -DQUORVEL_APP_ID="$(setting QUORVEL_APP_ID)" \
  -DQUORVEL_UPDATE_ENDPOINT="$(setting QUORVEL_UPDATE_ENDPOINT)" \
  -DQUORVEL_UPDATE_PUBKEY="$(setting QUORVEL_UPDATE_PUBKEY)" \
  -DQUORVEL_VERSION="$(setting QUORVEL_VERSION)" \
  -DCMAKE_C_FLAGS="$cppflags $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
step cmake --build "$package_dir" -j "$jobs"

rm -f "$package_dir"/quorvel_*.deb
step fakeroot cpack -G DEB --config "$package_dir/CPackConfig.cmake" -B "$package_dir"
deb=$(ls "$package_dir"/quorvel_*.deb)
echo "$deb"
