#!/bin/sh
# Writes the GIF87a fixtures with ImageMagick and, beside each, the pixels it says it wrote:
# NAME.rgb holds every frame's RGB bytes in file order, NAME.geom a line "W H X Y" per frame.
# Run it from this folder; the results are committed, so the tests need no ImageMagick.
set -eu
IM=${IM:-/usr/bin/convert}

dump() {
    name=$1
    : > "$name.rgb"
    : > "$name.geom"
    frames=$(identify "$name.gif" | wc -l)
    i=0
    while [ "$i" -lt "$frames" ]; do
        "$IM" "$name.gif[$i]" -depth 8 rgb:- >> "$name.rgb"
        identify -format '%w %h %X %Y\n' "$name.gif[$i]" | sed 's/+//g' >> "$name.geom"
        i=$((i + 1))
    done
}

"$IM" -size 16x8 pattern:checkerboard -colors 2 GIF87:two.gif
"$IM" -size 24x10 xc:red xc:lime xc:blue xc:white +append -scale 24x10! -colors 4 GIF87:four.gif
"$IM" -size 64x48 gradient:navy-yellow -fill red -draw 'circle 32,24 32,10' -colors 16 GIF87:shapes16.gif
"$IM" -size 37x23 -seed 5 plasma:fractal -colors 256 -interlace GIF GIF87:interlaced.gif
"$IM" -size 40x30 -seed 9 xc: +noise Random -colors 256 GIF87:noise256.gif
"$IM" -size 50x40 -seed 2 plasma:fractal -colors 64 -interlace GIF GIF87:interlaced64.gif
"$IM" -size 30x20 gradient:black-white -colors 32 -set page 80x60+10+5 GIF87:offset.gif
# One image file per frame, joined by gifsicle into one GIF87a stream with two image blocks.
"$IM" -size 40x30 gradient:red-blue -remap shapes16.gif GIF87:multi-a.gif
"$IM" -size 12x8 gradient:green-yellow -remap shapes16.gif -set page +20+15 GIF87:multi-b.gif
gifsicle --no-extensions multi-a.gif multi-b.gif > multi.gif
rm -f multi-a.gif multi-b.gif
"$IM" -size 96x100 gradient:white-black -colors 16 GIF87:w96.gif
"$IM" -size 96x100 gradient:black-white -rotate 90 -colors 16 GIF87:w100.gif
"$IM" -size 95x40 plasma:fractal -seed 4 -colors 16 GIF87:w95.gif
"$IM" -size 640x480 -seed 11 plasma:fractal -blur 0x6 -colors 32 GIF87:photo640.gif

# Two images whose data opens with two clear codes and with none, by our own encoder.
python3 make_clear_fixtures.py

for f in two four shapes16 interlaced noise256 interlaced64 offset multi w96 w100 w95 photo640 no-clear; do dump "$f"; done
# the large dump is kept compressed
gzip -9nf photo640.rgb
