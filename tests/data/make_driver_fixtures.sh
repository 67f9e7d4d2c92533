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
