#!/usr/bin/env python3
"""Writes the fixtures of codes at the start of an image's data, with the encoder of
gifwriter.py: a first image whose data opens with two clear codes, and a second that opens
with none. no-clear.gif is a GIF87a stream, no-clear89.gif a GIF89a one whose second frame is
transparent where its index is 0. Run it from this folder, then make the dumps as
make_fixtures.sh and make_driver_fixtures.sh do (the results are committed)."""
import gifwriter

PALETTE = [(0, 0, 0), (255, 255, 255), (200, 30, 30), (30, 160, 60), (40, 60, 210), (240, 200, 40),
           (120, 120, 120), (150, 40, 170)]


def pattern(w, h, f):
    return [f(x, y) for y in range(h) for x in range(w)]


first = dict(w=24, h=16, clears=2, pixels=pattern(24, 16, lambda x, y: (x // 3 + y // 2) % 6 + 1))
second = dict(w=12, h=8, left=6, top=4, clears=0,
              pixels=pattern(12, 8, lambda x, y: 0 if (x + y) % 5 == 0 else (x * y) % 7 + 1))
gifwriter.write("no-clear.gif", b"GIF87a", 24, 16, PALETTE, [first, second])
gifwriter.write("no-clear89.gif", b"GIF89a", 24, 16, PALETTE, [first, dict(second, transparent=0)])
