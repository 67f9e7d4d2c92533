#!/bin/sh
# Writes the wide and tall GIF87a fixtures of the whole-picture view with ImageMagick, and beside
# each the pixels it says it wrote (NAME.rgb, NAME.geom "W H X Y"), as make_fixtures.sh does.
# Run it from this folder; the results are committed.
set -eu
IM=${IM:-/usr/bin/convert}
"$IM" -size 300x20 -seed 7 plasma:fractal -fill black -draw 'rectangle 140,4 160,15' -colors 64 GIF87:wide.gif
"$IM" -size 24x260 gradient:yellow-navy -fill white -draw 'circle 12,130 12,120' -colors 32 GIF87:tall.gif
for name in wide tall; do
    "$IM" "$name.gif" -depth 8 rgb:- > "$name.rgb"
    identify -format '%w %h %X %Y\n' "$name.gif" | sed 's/+//g' > "$name.geom"
done
