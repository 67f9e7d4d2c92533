#!/bin/sh
# The pixel encoders beside chafa (and timg where it draws pixels) on a 4096 x 4096 JPEG and a
# wide one, then sixel's palettes compared on the quality bench's pictures. run.sh BUILD_DIR
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
inputs=$build/inputs
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert
# the formats bench's photo: ImageMagick's plasma, 4096 x 4096, as a baseline JPEG of quality 90
if [ ! -f "$inputs/photo.jpg" ]; then
    mkdir -p "$inputs"
    "$IM" -size 4096x4096 -seed 7 plasma:fractal -depth 8 "$inputs/plasma.png"
    "$IM" "$inputs/plasma.png" -quality 90 "$inputs/photo.jpg"
    rm -f "$inputs/plasma.png"
fi
# and a wide one, 4096 x 2304, whose view at 160 x 48 is wider than the largest sixel
if [ ! -f "$inputs/photo-wide.jpg" ]; then
    "$IM" -size 4096x2304 -seed 11 plasma:fractal -depth 8 -quality 90 "$inputs/photo-wide.jpg"
fi
echo "the first view in pixels, cells of 10 x 20 (load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors)"
"$build/bench/bench_pixels" speed "$inputs/photo.jpg" "$inputs/photo-wide.jpg"
echo
/usr/bin/python3 "$here/peers.py" "$inputs/photo.jpg" "$inputs/photo-wide.jpg"
echo
if "$here/../../tools/needs.sh" bench-quality > /dev/null 2>&1; then
    /usr/bin/python3 "$here/palettes.py" "$build/bench/bench_pixels" "$build/quality-pictures"
else
    echo "(sixel's palettes are not compared: tools/needs.sh --install bench-quality installs what it needs)"
fi
