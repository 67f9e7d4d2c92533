#!/bin/sh
# Makes the pictures of the quality bench as GIF files in OUTDIR: make_pictures.sh OUTDIR
#
# Every picture comes from an image that Debian ships (see README.md for where each one comes
# from and its licence). Debian packages needed: imagemagick, palapeli-data, mate-backgrounds,
# python3-pil and fonts-dejavu-core (tools/needs.sh bench-quality checks and installs them).
set -eu

if [ $# -ne 1 ]; then
    echo "usage: make_pictures.sh OUTDIR" >&2
    exit 2
fi
out=$1
here=$(cd "$(dirname "$0")" && pwd)
# ImageMagick's program by its full path, whatever else of that name comes first on PATH.
convert=/usr/bin/convert
puzzles=/usr/share/palapeli/collection
mate=/usr/share/backgrounds/mate

for source in "$convert" "$puzzles/european-honey-bee.jpg" "$puzzles/cincinnati-bridge.jpg" \
              "$mate/abstract/Elephants.jpg" /usr/share/icons/hicolor/128x128/apps/palapeli.png; do
    if [ ! -e "$source" ]; then
        echo "make_pictures.sh: $source is missing (tools/needs.sh bench-quality installs it)" >&2
        exit 1
    fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Photos: a bee on an aster (fine detail: hairs, petals) and a bridge at night (dark, with lights).
"$convert" "$puzzles/european-honey-bee.jpg" -resize '640x480>' "$out/bee.gif"
"$convert" "$puzzles/cincinnati-bridge.jpg" -resize '640x480>' "$out/bridge.gif"
# A painting: elephants in blues, with strokes and texture.
"$convert" "$mate/abstract/Elephants.jpg" -resize '640x480>' "$out/painting.gif"
# A drawing with text: ImageMagick's built-in logo.
"$convert" logo: "$out/logo.gif"
# A screenshot of code: a page of Python source drawn as an editor would show it.
/usr/bin/python3 "$here/render_code.py" "$work/code.png"
"$convert" "$work/code.png" "$out/code.gif"
# A drawing on a transparent background: a program's icon.
"$convert" /usr/share/icons/hicolor/128x128/apps/palapeli.png "$out/transparent.gif"
# A 30 x 20 icon: ImageMagick's built-in rose photo, made small.
"$convert" rose: -resize '30x20!' "$out/icon.gif"
