#!/bin/sh
# Writes the benchmark pictures (about 16 megapixels each) into the folder given: make_inputs.sh DIR
# They are made afresh by ImageMagick, not kept in the repository.
set -eu
dir=$1
mkdir -p "$dir"
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert
size=4096x4096

[ -f "$dir/photo.gif" ] || "$IM" -size $size -seed 7 plasma:fractal -colors 256 GIF87:"$dir/photo.gif"
[ -f "$dir/flat.gif" ] || "$IM" -size $size -seed 3 plasma:fractal -blur 0x8 -posterize 3 -colors 16 GIF87:"$dir/flat.gif"
[ -f "$dir/noise.gif" ] || "$IM" -size $size -seed 5 xc: +noise Random -colors 256 GIF87:"$dir/noise.gif"
[ -f "$dir/interlaced.gif" ] || "$IM" "$dir/photo.gif" -interlace GIF GIF87:"$dir/interlaced.gif"
