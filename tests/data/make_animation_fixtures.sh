#!/bin/sh
# Writes the fixtures of the animation's tests with ImageMagick and gifsicle. Run it from this
# folder; the results are committed, so the tests need neither program.
set -eu
IM=${IM:-/usr/bin/convert}
IDENTIFY=${IDENTIFY:-/usr/bin/identify}

# Frames smaller than the screen, each in a table of its own: transparent ones cleared to
# transparency (2) and put back as they were (3), opaque ones left (none), delays of 0 and 1
# (which count as 10) among others, and a loop count (-loop 3: three plays).
"$IM" \( -size 48x36 gradient:navy-orange -set delay 10 -set dispose none \) \
    \( -size 16x12 xc:none -fill lime -draw 'circle 8,6 8,1' -set page +5+5 -set delay 0 -set dispose background \) \
    \( -size 20x16 xc:none -fill red -draw 'rectangle 2,2 17,13' -fill none -stroke white -draw 'line 0,0 19,15' \
       -set page +20+8 -set delay 1 -set dispose previous \) \
    \( -size 14x10 gradient:yellow-purple -set page +30+24 -set delay 25 -set dispose none \) \
    \( -size 24x14 xc:none -fill cyan -draw 'circle 12,7 12,1' -set page +2+20 -set delay 7 -set dispose background \) \
    \( -size 10x10 xc:none -fill white -draw 'rectangle 3,3 6,6' -set page +10+10 -set delay 3 -set dispose none \) \
    -set page 48x36 -loop 3 anim-dispose.gif

# A disc moving over a gradient, as an optimiser writes it: after the first, each frame only
# the rows that change, what stays the same transparent; interlaced, played twice.
set --
for k in 0 1 2 3 4 5 6 7; do
    x=$((6 + k * 7))
    y=$((12 + (k % 3) * 7))
    set -- "$@" \( -size 64x40 gradient:skyblue-darkgreen -fill red -draw "circle $x,$y $x,$((y - 6))" -set delay $((k + 2)) \)
done
"$IM" "$@" -colors 32 moving.gif
gifsicle -O3 --interlace --loopcount=1 moving.gif > anim-optimized.gif
rm -f moving.gif

# Three frames of one colour each, red, lime and blue, a second each, played once (no loop
# extension, which -loop 1 leaves out): the pseudo-terminal test tells the frames apart by
# their colour.
"$IM" -size 40x30 xc:red xc:lime xc:blue -set delay 100 -loop 1 three-colours.gif

# Beside each animation NAME: NAME.frames.rgba.gz, ImageMagick's coalesced frames one after
# another, transparent where it leaves transparency; NAME.frames.txt, how many times it plays
# (ImageMagick's iterations: 0 for ever, 1 without a loop extension) and each frame's delay.
for f in anim-dispose anim-optimized disposal ../../examples/bounce; do
    name=$(basename "$f")
    "$IM" "$f.gif" -coalesce -depth 8 rgba:"$name.rgba"
    python3 flatten.py --every "$f.gif" "$name.rgba" "$name.frames.rgba"
    rm -f "$name.rgba"
    gzip -9nf "$name.frames.rgba"
    plays=$("$IDENTIFY" -verbose "$f.gif" | sed -n 's/^ *Iterations: *//p' | head -n 1)
    {
        echo "plays ${plays:-1}"
        echo "delays $("$IDENTIFY" -format '%T ' "$f.gif")"
    } > "$name.frames.txt"
done
