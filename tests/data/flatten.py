#!/usr/bin/env python3
"""The composed frames as quibra's screen holds them: flatten.py [--every] GIF RGBA OUT.

RGBA holds ImageMagick's coalesced frames (`convert GIF -coalesce rgba:`); the last frame's
pixels (with --every, every frame's, one after another) are written to OUT as RGBA, a pixel
that ImageMagick leaves transparent as four zero bytes (the screen is transparent wherever no
image drew, or a disposal cleared)."""
import sys

every = sys.argv[1] == "--every"
args = sys.argv[2:] if every else sys.argv[1:]
gif = open(args[0], "rb").read()
width, height = gif[6] | gif[7] << 8, gif[8] | gif[9] << 8
rgba = open(args[1], "rb").read()
frame = width * height * 4
assert len(rgba) % frame == 0 and rgba, "the frames are not the screen's size"
out = bytearray()
for start in range(0 if every else len(rgba) - frame, len(rgba), frame):
    for k in range(start, start + frame, 4):
        assert rgba[k + 3] in (0, 255), "a GIF's pixel is opaque or transparent"
        out += rgba[k:k + 4] if rgba[k + 3] == 255 else b"\0\0\0\0"
open(args[2], "wb").write(out)
