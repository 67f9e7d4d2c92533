#!/bin/sh
# Makes the WebP, AVIF, HEIF, JPEG XL and TIFF fixtures in data/, each written by its format's
# own encoder (cwebp and img2webp, avifenc, heif-enc, cjxl; ImageMagick for TIFF), and for each
# the pixels its format's own decoder gives (FILE.pam: 8-bit RGBA): dwebp, avifdec,
# heif-convert, djxl, and ImageMagick's TIFF reader. None of them is the program's code.
set -eu
cd "$(dirname "$0")"
CONVERT=/usr/bin/convert
PYTHON=/usr/bin/python3
out=data
mkdir -p "$out"
rm -f "$out"/*.webp "$out"/*.avif "$out"/*.heic "$out"/*.jxl "$out"/*.tif
rm -f "$out"/*.webp.pam "$out"/*.avif.pam "$out"/*.heic.pam "$out"/*.jxl.pam "$out"/*.tif.pam
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources: an opaque picture of an odd size, and one with a ramp of alpha across it.
"$CONVERT" -size 37x23 -seed 21 plasma:fractal -depth 8 "$work/opaque.png"
"$CONVERT" -size 32x24 -seed 22 plasma:fractal \( -size 24x32 gradient: -rotate 90 \) -alpha off \
    -compose CopyOpacity -composite -depth 8 "$work/alpha.png"
"$CONVERT" -size 20x16 xc:red "$work/frame1.png"
"$CONVERT" -size 20x16 xc:blue "$work/frame2.png"

cwebp -quiet -lossless "$work/opaque.png" -o "$out/lossless.webp"
cwebp -quiet -q 80 "$work/opaque.png" -o "$out/lossy.webp"
cwebp -quiet -lossless -exact "$work/alpha.png" -o "$out/alpha.webp"
img2webp -lossless -d 100 "$work/frame1.png" "$work/frame2.png" -o "$out/animated.webp"
# three frames of one colour each, of distinct durations, played twice
for colour in red lime blue; do "$CONVERT" -size 12x8 xc:$colour "$work/$colour.png"; done
img2webp -loop 2 -lossless -d 800 "$work/red.png" -d 1000 "$work/lime.png" -d 1200 "$work/blue.png" \
    -o "$out/three-colours.webp"
avifenc -l -s 8 "$work/opaque.png" "$out/lossless.avif" > /dev/null
avifenc -s 8 --min 10 --max 20 "$work/alpha.png" "$out/alpha.avif" > /dev/null
heif-enc -q 80 "$work/opaque.png" -o "$out/opaque.heic" > /dev/null
cjxl -d 0 "$work/opaque.png" "$out/lossless.jxl" > /dev/null 2>&1
cjxl -d 1 "$work/alpha.png" "$out/alpha.jxl" > /dev/null 2>&1
"$CONVERT" "$work/opaque.png" -compress lzw "$out/rgb.tif"
"$CONVERT" "$work/alpha.png" -compress zip "$out/rgba.tif"
"$CONVERT" "$work/opaque.png" -colorspace Gray "$out/grey.tif"
"$CONVERT" "$work/opaque.png" +dither -colors 16 -type Palette "$out/palette.tif"

# Each format's own decoder to PNG (WebP to PAM directly), then ImageMagick's 16-bit PAM of that
# PNG, reduced to 8 bits by expected_pam.py as for the PNG and JPEG fixtures.
expect() {
    "$CONVERT" "$1" -depth 16 pam:"$work/decoded.pam"
    "$PYTHON" expected_pam.py "$work/decoded.pam" "$2.pam"
}
for file in "$out"/*.webp; do
    # an animation's first frame, taken out whole by webpmux (its frames cover the canvas)
    still=$file
    if webpmux -info "$file" | grep -q animation; then
        webpmux -get frame 1 "$file" -o "$work/frame.webp" > /dev/null
        still=$work/frame.webp
    fi
    dwebp -quiet "$still" -pam -o "$work/webp.pam"
    "$CONVERT" "$work/webp.pam" -depth 16 pam:"$work/decoded.pam"
    "$PYTHON" expected_pam.py "$work/decoded.pam" "$file.pam"
done
# each of the animation's frames, taken out whole by webpmux
for n in 1 2 3; do
    webpmux -get frame $n "$out/three-colours.webp" -o "$work/frame.webp" > /dev/null
    dwebp -quiet "$work/frame.webp" -pam -o "$work/webp.pam"
    "$CONVERT" "$work/webp.pam" -depth 16 pam:"$work/decoded.pam"
    "$PYTHON" expected_pam.py "$work/decoded.pam" "$out/three-colours.webp.frame$n.pam"
done
for file in "$out"/*.avif; do avifdec "$file" "$work/decoded.png" > /dev/null && expect "$work/decoded.png" "$file"; done
for file in "$out"/*.heic; do heif-convert "$file" "$work/decoded.png" > /dev/null && expect "$work/decoded.png" "$file"; done
for file in "$out"/*.jxl; do djxl "$file" "$work/decoded.png" > /dev/null 2>&1 && expect "$work/decoded.png" "$file"; done
for file in "$out"/*.tif; do expect "$file" "$file"; done
