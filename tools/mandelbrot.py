#!/usr/bin/env python3
"""Writes a grey Mandelbrot picture as a binary PGM on standard output: mandelbrot.py WIDTH HEIGHT."""
import sys

def main() -> None:
    width, height = int(sys.argv[1]), int(sys.argv[2])
    out = bytearray()
    for row in range(height):
        ci = (row - height / 2) * 2.4 / height
        for col in range(width):
            cr = (col - width * 0.65) * 3.4 / width
            zr = zi = 0.0
            n = 0
            while n < 64 and zr * zr + zi * zi < 4.0:
                zr, zi = zr * zr - zi * zi + cr, 2 * zr * zi + ci
                n += 1
            out.append(255 if n == 64 else min(220, n * 9))
    sys.stdout.buffer.write(b"P5\n%d %d\n255\n" % (width, height) + bytes(out))

main()
