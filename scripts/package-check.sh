#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: the files it
# must hold, the desktop entry and the AppStream data as installed, the
# dependencies found from the linked libraries, the packaged executable, and
# lintian (no errors). A missing checking tool skips only its own check.
#   scripts/package-check.sh [build-dir] [package-dir]   (as scripts/package.sh)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

failures=0
check() { echo "package-check: ok: $*"; }
problem() { echo "package-check: FAIL: $*" >&2; failures=$((failures + 1)); }
skip() { echo "package-check: skipped: $1 is not installed (scripts/setup.sh installs it)"; }
has() { command -v "$1" >/dev/null; }

deb=$("$root/scripts/package.sh" "$@" | tail -n 1) || { echo "package-check: FAIL: the package did not build" >&2; exit 1; }
[ -f "$deb" ] || { echo "package-check: FAIL: no package at '$deb'" >&2; exit 1; }
echo "package-check: $deb ($(stat -c %s "$deb") bytes, $(du -h "$deb" | cut -f1))"

app_id=$(sed -n 's/^QUORVEL_APP_ID:[A-Z]*=//p' "$(dirname "$deb")/CMakeCache.txt")
version=$(sed -n 's/^QUORVEL_VERSION:[A-Z]*=//p' "$(dirname "$deb")/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files the desktop needs, at their places.
dpkg-deb -c "$deb" | awk '{print $6}' >"$scratch/files"
for path in ./usr/bin/quorvel \
  ./usr/libexec/quorvel/quorvel-install-update \
  "./usr/share/polkit-1/actions/${app_id,,}.install-update.policy" \
  "./usr/share/applications/$app_id.desktop" \
  "./usr/share/metainfo/$app_id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "./usr/share/icons/hicolor/192x192/apps/$app_id.png" \
  "./usr/share/icons/hicolor/512x512/apps/$app_id.png" \
  ./usr/share/man/man1/quorvel.1.gz \
  ./usr/share/doc/quorvel/copyright \
  ./usr/share/doc/quorvel/changelog.gz; do
  grep -qxF "$path" "$scratch/files" || problem "the package lacks $path"
done
check "$(grep -vc '/$' "$scratch/files") files, the executable, desktop entry, icons and metainfo among them"

# Control fields: dependencies computed from the linked libraries.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsecret-1-0 libc6; do
  [[ "$depends" == *"$library"* ]] || problem "Depends has no $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || problem "Version is not $version"
check "Depends: $depends"
# What the desktop needs beyond the linked libraries: the secret store, the
# microphone's AAC encoder, and a colour emoji font (the interface's empty
# states, toasts and card titles use emoji; without one they draw as boxes).
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in gnome-keyring gstreamer1.0-plugins-bad fonts-noto-color-emoji; do
  [[ ", $recommends," == *", $package,"* ]] || problem "Recommends has no $package: $recommends"
done
check "Recommends: $recommends"

dpkg-deb -x "$deb" "$scratch/root"
if has desktop-file-validate; then
  if out=$(desktop-file-validate "$scratch/root/usr/share/applications/$app_id.desktop" 2>&1) &&
    [ -z "$out" ]; then
    check "desktop-file-validate"
  else
    problem "desktop-file-validate: $out"
  fi
else
  skip desktop-file-validate
fi
# The URL handler agents' consent links reach the app through: the desktop
# passes the link as the one argument.
entry="$scratch/root/usr/share/applications/$app_id.desktop"
if grep -qxF 'MimeType=x-scheme-handler/quorvel;' "$entry" && grep -qxF 'Exec=quorvel %u' "$entry"; then
  check "the desktop entry handles quorvel: links (Exec=quorvel %u)"
else
  problem "the desktop entry does not hand quorvel: links to the app: $(grep -E '^(Exec|MimeType)=' "$entry")"
fi
if has appstreamcli; then
  if out=$(appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1); then
    check "appstreamcli validate --no-net: $(echo "$out" | tail -n 1)"
  else
    problem "appstreamcli validate: $out"
  fi
else
  skip appstreamcli
fi

# The packaged executable itself (no display needed for --version).
out=$("$scratch/root/usr/bin/quorvel" --version 2>&1)
if [[ "$out" == "Quorvel $version ("*")" ]]; then
  check "usr/bin/quorvel --version: $out"
else
  problem "usr/bin/quorvel --version printed: $out"
fi

if has lintian; then
  # Errors fail the check; warnings and notes are shown.
  lintian --tag-display-limit 0 --display-info "$deb" >"$scratch/lintian" 2>&1
  errors=$(grep -c '^E: ' "$scratch/lintian")
  warnings=$(grep -c '^W: ' "$scratch/lintian")
  infos=$(grep -c '^I: ' "$scratch/lintian")
  sed 's/^/package-check:   /' "$scratch/lintian"
  if [ "$errors" -eq 0 ]; then
    check "lintian: $errors errors, $warnings warnings, $infos notes"
  else
    problem "lintian: $errors errors, $warnings warnings, $infos notes"
  fi
else
  skip lintian
fi

[ "$failures" -eq 0 ] || { echo "package-check: $failures problem(s)" >&2; exit 1; }
echo "package-check: passed"
