#!/bin/sh
# Renders the PNG icons in assets/ from assets/favicon.svg (ImageMagick with an SVG delegate, e.g. rsvg-convert).
set -eu
assets="$(cd "$(dirname "$0")/../../assets" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for size in 180 192 512; do
  # Scale through the SVG's own size so the vector is drawn at full resolution.
  sed "s/width=\"32\" height=\"32\"/width=\"$size\" height=\"$size\"/" "$assets/favicon.svg" > "$tmp/icon.svg"
  convert -background none "$tmp/icon.svg" -strip -define png:compression-level=9 "PNG32:$assets/icon-$size.png"
done
