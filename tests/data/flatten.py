#!/usr/bin/env python3
"""The last composed frame as quibra's screen holds it: flatten.py GIF RGBA OUT.

RGBA holds ImageMagick's coalesced frames (`convert GIF -coalesce rgba:`); the last frame's
pixels are written to OUT as RGBA, a pixel that ImageMagick leaves transparent as four zero
bytes (the screen is transparent wherever no image drew, or a disposal cleared)."""
import sys

gif = open(sys.argv[1], "rb").read()
width, height = gif[6] | gif[7] << 8, gif[8] | gif[9] << 8
rgba = open(sys.argv[2], "rb").read()
frame = width * height * 4
assert len(rgba) % frame == 0 and rgba, "the frames are not the screen's size"
last = rgba[-frame:]
out = bytearray()
for k in range(0, frame, 4):
    assert last[k + 3] in (0, 255), "a GIF's pixel is opaque or transparent"
    out += last[k:k + 4] if last[k + 3] == 255 else b"\0\0\0\0"
open(sys.argv[3], "wb").write(out)
