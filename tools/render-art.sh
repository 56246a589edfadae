#!/usr/bin/env bash
# Regenerates the raster artwork from its SVG sources:
#   resources/art/banner.svg -> banner.jpg     (543x130, JPEG q90)
#   resources/art/icon.svg   -> vendarro.ico   (16, 32, 48 px, 32-bit with alpha)
#                            -> vendarro.png   (48 px)
# The outputs are committed, so this only needs running after an SVG changes.
# Debian packages: librsvg2-bin imagemagick fonts-arphic-uming fonts-urw-base35
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
art="$(cd "$here/../resources/art" && pwd)"

missing=()
command -v rsvg-convert >/dev/null 2>&1 || missing+=(librsvg2-bin)
command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1 || missing+=(imagemagick)
command -v fc-list >/dev/null 2>&1 || missing+=(fontconfig)
# librsvg falls back silently to another font when one is missing, which turns
# the Chinese into boxes, so insist on the faces the SVGs name.
if command -v fc-list >/dev/null 2>&1; then
    [[ -n "$(fc-list 'AR PL UMing CN' family)" ]] || missing+=(fonts-arphic-uming)
    [[ -n "$(fc-list 'P052' family)" ]] || missing+=(fonts-urw-base35)
fi
if ((${#missing[@]})); then
    echo "render-art: missing tools or fonts; install with:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Leave out timestamps and comments so re-running gives identical files.
png_opts=(-strip -define "png:exclude-chunks=date,time")

# Banner: JPEG has no alpha, so flatten onto white first; q90 keeps the thin
# gold rules and small text sharp while staying well under 60 KB.
rsvg-convert -w 543 -h 130 "$art/banner.svg" -o "$tmp/banner.png"
convert "$tmp/banner.png" -background white -alpha remove -alpha off \
    -strip -interlace none -sampling-factor 1x1 -quality 90 "$art/banner.jpg"

# Icon: render each size from the vector (not by scaling one bitmap) so the
# 16 px image stays on the pixel grid the SVG was drawn for.
sizes=(16 32 48)
for s in "${sizes[@]}"; do
    rsvg-convert -w "$s" -h "$s" "$art/icon.svg" -o "$tmp/icon-$s.png"
    convert "$tmp/icon-$s.png" "${png_opts[@]}" "PNG32:$tmp/icon32-$s.png"
done
icons=()
for s in "${sizes[@]}"; do icons+=("$tmp/icon32-$s.png"); done
convert "${icons[@]}" "$art/vendarro.ico"
cp "$tmp/icon32-48.png" "$art/vendarro.png"

# Check what was written, so a broken tool chain fails here and not in the UI.
fail() { echo "render-art: $*" >&2; exit 1; }
[[ "$(identify -format '%m %wx%h' "$art/banner.jpg")" == "JPEG 543x130" ]] \
    || fail "banner.jpg is not a 543x130 JPEG"
(( $(stat -c %s "$art/banner.jpg") < 60 * 1024 )) || fail "banner.jpg is 60 KB or larger"
[[ "$(identify -format '%wx%h,' "$art/vendarro.ico")" == "16x16,32x32,48x48," ]] \
    || fail "vendarro.ico does not hold exactly 16, 32 and 48 px images"
[[ "$(identify -format '%wx%h %A' "$art/vendarro.png")" =~ ^48x48\ (True|Blend)$ ]] \
    || fail "vendarro.png is not a 48x48 image with alpha"

for f in banner.jpg vendarro.ico vendarro.png; do
    printf '%-14s %6d bytes\n' "$f" "$(stat -c %s "$art/$f")"
done
