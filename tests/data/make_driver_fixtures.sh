#!/bin/sh
# Writes the fixtures of the driver's tests with ImageMagick and gifsicle. Run it from this
# folder; the results are committed, so the tests need neither program.
set -eu
IM=${IM:-/usr/bin/convert}

# A picture whose trailer is the last byte of the first 4096-byte read, followed by "cccq":
# read as commands, those bytes would make three captures.
"$IM" -size 48x40 -seed 3 xc: +noise Random -colors 256 GIF87:selfcmd-plain.gif
python3 resplit.py selfcmd-plain.gif selfcmd.gif 4096
printf cccq >> selfcmd.gif
rm -f selfcmd-plain.gif

# GIF89a pictures, and beside each NAME.screen.rgba: ImageMagick's composite of the whole
# stream (its last coalesced frame), transparent where it leaves transparency.
"$IM" -size 60x40 gradient:orange-purple -colors 32 still89.gif
"$IM" -size 45x33 -seed 7 plasma:fractal -colors 64 -interlace GIF interlaced89.gif
# an opaque frame, then one that is transparent but for a disc
"$IM" -size 40x30 gradient:navy-teal -colors 16 opaque-frame.gif
"$IM" -size 40x30 xc:none -fill yellow -draw 'circle 20,15 20,6' -fill red -draw 'rectangle 2,2 9,7' transparent-frame.gif
gifsicle opaque-frame.gif transparent-frame.gif > transparent-over.gif
rm -f opaque-frame.gif transparent-frame.gif
# frames smaller than the screen, each with a table of its own, left as they are (1),
# cleared to the background (2) and put back as they were before (3), then one more
"$IM" \( -size 60x40 gradient:red-blue -set dispose none \) \
    \( -size 20x15 gradient:green-yellow -set page +5+5 -set dispose background \) \
    \( -size 25x20 gradient:white-black -set page +30+10 -set dispose previous \) \
    \( -size 30x12 gradient:cyan-magenta -set page +15+24 -set dispose none \) -set page 60x40 disposal.gif
# a picture that is transparent but for a disc and a bar: the screen shows through
"$IM" -size 40x30 xc:none -fill orange -draw 'circle 20,15 20,5' -fill teal -draw 'rectangle 0,26 39,29' transparent-still.gif
# a comment and an application extension (the loop count) before the image
"$IM" -size 30x20 gradient:black-lime -colors 8 extensions-plain.gif
gifsicle --comment 'a comment for the reader' --loopcount=forever extensions-plain.gif > extensions.gif
rm -f extensions-plain.gif
# the same cut inside its comment: the stream ends there
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[:d.index(b"a comment") + 5])' \
    extensions.gif > cut-extension.gif
# a screen of 1920 by 1080, wide areas of one colour: strings far longer than 1026 pixels
"$IM" -size 1920x1080 xc:white -fill navy -draw 'rectangle 0,0 1919,39' -fill gray85 \
    -draw 'rectangle 80,100 1100,900' -fill black -draw 'rectangle 1200,300 1800,320' -colors 8 wide-screen.gif

# (no-clear89.gif, a second frame whose data opens without a clear code, is made by
# make_fixtures.sh)
for f in still89 interlaced89 transparent-over transparent-still disposal extensions wide-screen no-clear89; do
    "$IM" "$f.gif" -coalesce -depth 8 rgba:"$f.rgba"
    python3 flatten.py "$f.gif" "$f.rgba" "$f.screen.rgba"
    rm -f "$f.rgba"
done
gzip -9nf wide-screen.screen.rgba

# A wide and a tall picture for the output size that fills the terminal.
"$IM" -size 1000x10 gradient:black-white -colors 16 GIF87:wide1000x10.gif
"$IM" -size 10x1000 gradient:black-white -colors 16 GIF87:tall10x1000.gif
