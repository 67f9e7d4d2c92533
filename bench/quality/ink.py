"""How much of each of a cell's 4 x 8 sub-pixels a character inks, from 0 (background) to 1."""
import functools

import numpy as np
from PIL import Image, ImageDraw, ImageFont

COLUMNS, ROWS = 4, 8  # sub-pixels of one cell
SCALE = 4             # font pixels a sub-pixel, each way, when a glyph is drawn
FONT_FILES = {False: "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
              True: "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"}

UPPER_LEFT, UPPER_RIGHT = (0, 0, .5, .5), (.5, 0, 1, .5)
LOWER_LEFT, LOWER_RIGHT = (0, .5, .5, 1), (.5, .5, 1, 1)
QUADRANTS = {  # U+2596 to U+259F
    0x2596: [LOWER_LEFT], 0x2597: [LOWER_RIGHT], 0x2598: [UPPER_LEFT],
    0x2599: [UPPER_LEFT, LOWER_LEFT, LOWER_RIGHT], 0x259A: [UPPER_LEFT, LOWER_RIGHT],
    0x259B: [UPPER_LEFT, UPPER_RIGHT, LOWER_LEFT], 0x259C: [UPPER_LEFT, UPPER_RIGHT, LOWER_RIGHT],
    0x259D: [UPPER_RIGHT], 0x259E: [UPPER_RIGHT, LOWER_LEFT], 0x259F: [UPPER_RIGHT, LOWER_LEFT, LOWER_RIGHT],
}
SHADES = {0x2591: .25, 0x2592: .5, 0x2593: .75}
# The 60 sextants enumerate the patterns of a 2 x 3 grid (bit 0 top left, bit 1 top right, bit 2
# middle left ... bit 5 bottom right), leaving out the empty and full ones and the two halves that
# are block elements already (the left column, 21, and the right column, 42).
SEXTANT_PATTERNS = [p for p in range(1, 63) if p not in (21, 42)]


def overlap(a0, a1, n):
    """The share of each of N equal slices of [0, 1] that [a0, a1] covers."""
    edges = np.arange(n + 1) / n
    return np.clip(np.minimum(a1, edges[1:]) - np.maximum(a0, edges[:-1]), 0, None) * n


def rectangles(rects):
    """Ink of a union of disjoint rectangles (x0, y0, x1, y1) in the unit cell, y downwards."""
    ink = np.zeros((ROWS, COLUMNS))
    for x0, y0, x1, y1 in rects:
        ink += np.outer(overlap(y0, y1, ROWS), overlap(x0, x1, COLUMNS))
    return ink


def block_rectangles(code):
    """The rectangles of block element CODE (U+2580 to U+259F), shades apart."""
    if code == 0x2580:
        return [(0, 0, 1, .5)]
    if 0x2581 <= code <= 0x2588:  # lower one eighth to full block
        return [(0, 1 - (code - 0x2580) / 8, 1, 1)]
    if 0x2589 <= code <= 0x258F:  # left seven eighths to left one eighth
        return [(0, 0, (0x2590 - code) / 8, 1)]
    if code == 0x2590:
        return [(.5, 0, 1, 1)]
    if code == 0x2594:
        return [(0, 0, 1, 1 / 8)]
    if code == 0x2595:
        return [(7 / 8, 0, 1, 1)]
    return QUADRANTS[code]


def sextant_rectangles(code):
    pattern = SEXTANT_PATTERNS[code - 0x1FB00]
    return [(b % 2 / 2, b // 2 / 3, (b % 2 + 1) / 2, (b // 2 + 1) / 3) for b in range(6) if pattern >> b & 1]


@functools.lru_cache(maxsize=2)
def font(bold):
    # The cell is 1 by 2: the size that fits both the font's advance and its line height into it.
    probe = ImageFont.truetype(FONT_FILES[bold], 1000)
    ascent, descent = probe.getmetrics()
    advance = probe.getlength("M")
    size = min(COLUMNS * SCALE / advance, ROWS * SCALE / (ascent + descent)) * 1000
    face = ImageFont.truetype(FONT_FILES[bold], round(size))
    ascent, descent = face.getmetrics()
    baseline = (ROWS * SCALE - ascent - descent) / 2 + ascent
    return face, baseline


def glyph(char, bold):
    """A character's ink as DejaVu Sans Mono draws it in the cell, averaged over each sub-pixel."""
    face, baseline = font(bold)
    image = Image.new("L", (COLUMNS * SCALE, ROWS * SCALE), 0)
    ImageDraw.Draw(image).text((0, baseline), char, fill=255, font=face, anchor="ls")
    pixels = np.asarray(image, dtype=float) / 255
    return pixels.reshape(ROWS, SCALE, COLUMNS, SCALE).mean(axis=(1, 3))


@functools.lru_cache(maxsize=None)
def ink(char, bold=False):
    """The 8 x 4 ink of CHAR: block elements and sextants exactly, anything else from the font."""
    code = ord(char[0]) if char else 0x20
    if len(char) <= 1 and code in (0x20, 0xA0, 0):
        return np.zeros((ROWS, COLUMNS))
    if len(char) == 1 and code in SHADES:
        return np.full((ROWS, COLUMNS), SHADES[code])
    if len(char) == 1 and 0x2580 <= code <= 0x259F:
        return rectangles(block_rectangles(code))
    if len(char) == 1 and 0x1FB00 <= code <= 0x1FB3B:
        return rectangles(sextant_rectangles(code))
    return glyph(char, bold)
