#!/bin/sh
# Makes the PNG and JPEG fixtures in data/ and, for each, the pixels ImageMagick decodes from
# it (FILE.pam: 8-bit RGBA, shown as ImageMagick shows it, Exif orientation applied).
#
# The PNG files are written sample by sample by write_png.py (ImageMagick's writer will not
# write most colour types and depths on request), two more by ImageMagick itself; the JPEG
# files by ImageMagick, the Exif orientation added by add_exif.py. Needs ImageMagick's
# convert (/usr/bin/convert) and Python 3.
set -eu
cd "$(dirname "$0")"
CONVERT=/usr/bin/convert
PYTHON=/usr/bin/python3
out=data
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.jpg "$out"/*.pam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name colour-type depth width height [options]
png() {
    name=$1
    shift
    "$PYTHON" write_png.py "$out/$name.png" "$@" --seed "$(printf %s "$name" | cksum | cut -d' ' -f1)"
}
png palette1 3 1 13 11
png palette2 3 2 13 11
png palette4 3 4 16 12
png palette8 3 8 32 24
png palette2-interlaced 3 2 13 11 --interlace
png palette1-trns 3 1 13 11 --trns
png palette8-trns 3 8 32 24 --trns
png grey1 0 1 13 11
png grey2 0 2 13 11
png grey4 0 4 16 12
png grey4-interlaced 0 4 13 11 --interlace
png grey8 0 8 32 24 --extra-chunks
png grey16 0 16 32 24
png grey1-trns 0 1 13 11 --trns
png grey8-trns 0 8 32 24 --trns
png grey16-trns 0 16 32 24 --trns
png greyalpha8 4 8 32 24
png greyalpha16 4 16 32 24
png greyalpha16-interlaced 4 16 13 11 --interlace
png rgb8 2 8 32 24
png rgb16 2 16 32 24
png rgb8-interlaced 2 8 13 11 --interlace
png rgb8-trns 2 8 32 24 --trns
png rgb16-trns 2 16 32 24 --trns --interlace
png rgba8 6 8 32 24 --extra-chunks
png rgba16 6 16 32 24
png rgba8-interlaced 6 8 13 11 --interlace
png rgba16-interlaced 6 16 32 24 --interlace

# As ImageMagick writes them: RGBA with a ramp of alpha, interlaced, and a palette with
# binary transparency.
"$CONVERT" -size 32x24 -seed 11 plasma:fractal \( -size 24x32 gradient: -rotate 90 \) -alpha off \
    -compose CopyOpacity -composite "$work/alpha.png"
"$CONVERT" "$work/alpha.png" -strip -define png:exclude-chunk=date,time -interlace PNG "$out/im-rgba-interlaced.png"
"$CONVERT" "$work/alpha.png" -strip +dither -colors 16 PNG8:"$out/im-palette-trns.png"

# JPEG: an odd size, so that the last blocks are partly outside the picture.
"$CONVERT" -size 27x19 -seed 5 plasma:fractal "$work/photo.png"
"$CONVERT" "$work/photo.png" -quality 90 "$out/baseline.jpg"
"$CONVERT" "$work/photo.png" -quality 90 -sampling-factor 1x1 "$out/baseline444.jpg"
"$CONVERT" "$work/photo.png" -quality 90 -interlace JPEG "$out/progressive.jpg"
"$CONVERT" "$work/photo.png" -quality 90 -colorspace Gray "$out/grey.jpg"
# Tall enough that a progressive file's coefficients are more than libjpeg's smallest window.
"$CONVERT" -size 8x64 -seed 6 plasma:fractal -quality 90 "$out/baseline-tall.jpg"
"$CONVERT" -size 8x64 -seed 6 plasma:fractal -quality 90 -interlace JPEG "$out/progressive-tall.jpg"
"$CONVERT" "$work/photo.png" -quality 90 -colorspace CMYK "$out/cmyk.jpg"
for orientation in 1 2 3 4 5 6 7 8; do
    order=II
    [ $((orientation % 2)) -eq 0 ] && order=MM
    "$PYTHON" add_exif.py "$out/baseline.jpg" "$out/orientation$orientation.jpg" "$orientation" "$order"
done

# The inks of a CMYK file are turned into RGB by ImageMagick; nothing else is converted (a
# PNG with gAMA 1.0 is linear to ImageMagick, and would be made sRGB).
for file in "$out"/*.png "$out"/*.jpg; do
    colour=
    [ "$("$CONVERT" "$file" -format %[colorspace] info:)" = CMYK ] && colour="-colorspace sRGB"
    # shellcheck disable=SC2086
    "$CONVERT" "$file" -auto-orient $colour -depth 16 pam:"$work/decoded.pam"
    "$PYTHON" expected_pam.py "$work/decoded.pam" "$file.pam"
done
