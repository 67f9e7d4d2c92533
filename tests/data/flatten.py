#!/usr/bin/env python3
"""The last composed frame as quibra's screen shows it: flatten.py GIF RGBA OUT.

RGBA holds ImageMagick's coalesced frames (`convert GIF -coalesce rgba:`); the last frame's
pixels are written to OUT as RGB, and where ImageMagick leaves a pixel transparent, the GIF's
background colour (its global table's entry at the background index) takes its place."""
import sys

gif = open(sys.argv[1], "rb").read()
width, height = gif[6] | gif[7] << 8, gif[8] | gif[9] << 8
info, background = gif[10], gif[11]
colours = 2 << (info & 7)
table = gif[13:13 + 3 * colours] if info & 0x80 else bytes(3 * colours)
bg = table[3 * background:3 * background + 3] if background < colours else b"\0\0\0"
rgba = open(sys.argv[2], "rb").read()
frame = width * height * 4
assert len(rgba) % frame == 0 and rgba, "the frames are not the screen's size"
last = rgba[-frame:]
out = bytearray()
for k in range(0, frame, 4):
    out += last[k:k + 3] if last[k + 3] == 255 else bg
open(sys.argv[3], "wb").write(out)
