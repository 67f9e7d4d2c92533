#!/bin/sh
# Writes the benchmark pictures into the folder given: make_inputs.sh DIR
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

# A line drawing in two colours: random lines and circles, without smoothing.
if [ ! -f "$dir/lines.gif" ]; then
    awk 'BEGIN { srand(11)
        for (i = 0; i < 1500; i++) printf "line %d,%d %d,%d\n", rand() * 4096, rand() * 4096, rand() * 4096, rand() * 4096
        for (i = 0; i < 400; i++) { x = rand() * 4096; y = rand() * 4096; printf "circle %d,%d %d,%d\n", x, y, x + rand() * 300, y }
    }' > "$dir/lines.mvg"
    "$IM" -size $size xc:white +antialias -fill none -stroke black -strokewidth 2 -draw "$(cat "$dir/lines.mvg")" \
        -colors 2 GIF87:"$dir/lines.part.gif"
    mv "$dir/lines.part.gif" "$dir/lines.gif"  # only a picture made whole is kept
fi

# A screen of text, 4096 x 2048: lines of made-up words in a fixed-width face.
if [ ! -f "$dir/screen.gif" ]; then
    awk 'BEGIN { srand(13); split("the of decoder row table code string pixel image screen canvas view frame width height colour ramp", w, " ")
        for (l = 0; l < 150; l++) { s = ""; while (length(s) < 560) s = s w[int(rand() * 17) + 1] " "; print s }
    }' > "$dir/screen.txt"
    "$IM" -size 4096x2048 xc:white -font DejaVu-Sans-Mono -pointsize 11 -fill black -annotate +2+11 "$(cat "$dir/screen.txt")" \
        -colors 16 GIF87:"$dir/screen.part.gif"
    mv "$dir/screen.part.gif" "$dir/screen.gif"
fi

# Small pictures of the same kind as photo.gif, where the cost of each image's setting up shows.
[ -f "$dir/photo320.gif" ] || "$IM" -size 320x240 -seed 7 plasma:fractal -colors 256 GIF87:"$dir/photo320.gif"
[ -f "$dir/photo64.gif" ] || "$IM" -size 64x64 -seed 7 plasma:fractal -colors 256 GIF87:"$dir/photo64.gif"
