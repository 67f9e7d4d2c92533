#!/usr/bin/python3
"""Tests of the quality bench's pieces: cell inks, screen colours, SSIM and PSNR, the box filter, the
placement search, the fill, and the answers a viewer gets to its queries."""
import math
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ink  # noqa: E402
import metrics  # noqa: E402
import placement  # noqa: E402
import ptyrun  # noqa: E402
import quality  # noqa: E402
import screen  # noqa: E402

T = 2 / 3  # a third of the cell's height is 8/3 sub-pixel rows: one row is cut two thirds, one third
INKS = {  # worked by hand from each character's geometry: rows of 4 sub-pixels, top to bottom
    "\u2580": [[1] * 4] * 4 + [[0] * 4] * 4,                             # upper half
    "\u259e": [[0, 0, 1, 1]] * 4 + [[1, 1, 0, 0]] * 4,                   # upper right and lower left quadrants
    "\u2581": [[0] * 4] * 7 + [[1] * 4],                                 # lower one eighth
    "\u258b": [[1, 1, .5, 0]] * 8,                                       # left five eighths: 2.5 columns
    " ": [[0] * 4] * 8,
    "\u2592": [[.5] * 4] * 8,                                            # medium shade
    "\U0001fb00": [[1, 1, 0, 0]] * 2 + [[T, T, 0, 0]] + [[0] * 4] * 5,   # sextant 1: top left
    # sextant U+1FB14 is pattern 22 (21 is left out): top right, middle left and bottom left
    "\U0001fb14": [[0, 0, 1, 1]] * 2 + [[1 - T, 1 - T, T, T]] + [[1, 1, 0, 0]] * 5,
    "\U0001fb3b": [[0, 0, 1, 1]] * 2 + [[1 - T, 1 - T, 1, 1]] + [[1] * 4] * 5,  # the last: all but top left
}


class InkTest(unittest.TestCase):
    def test_drawn_characters(self):
        for char, expected in INKS.items():
            with self.subTest(char=hex(ord(char))):
                np.testing.assert_allclose(ink.ink(char), np.array(expected, dtype=float), atol=1e-12)

    def test_font_character_inks_where_its_glyph_is(self):
        low_line = ink.ink("_")
        self.assertEqual(low_line[:6].sum(), 0)
        self.assertGreater(low_line[6:].sum(), 1)
        self.assertGreater(ink.ink("M").sum(), ink.ink(".").sum())


class ScreenTest(unittest.TestCase):
    def cells(self, data):
        s = screen.new(10, 2)
        screen.feed(s, data)
        return screen.cells(s)[0]

    def test_colours_in_xterm_palette(self):
        row = self.cells(b"\x1b[38;2;1;2;3;48;5;196mA\x1b[0m\x1b[91;44mB\x1b[7mC\x1b[0mD"
                         b"\x1b[38;5;100;48;5;240mE\x1b[38:2::9:8:7mF")
        seen = [(c.char, c.foreground, c.background) for c in row[:6]]
        self.assertEqual(seen, [
            ("A", (1, 2, 3), (255, 0, 0)),
            ("B", (255, 0, 0), (0, 0, 238)),
            ("C", (0, 0, 238), (255, 0, 0)),               # reverse video
            ("D", screen.DEFAULT_FOREGROUND, (0, 0, 0)),
            ("E", (135, 135, 0), (88, 88, 88)),            # cube 2,2,0 and grey 8 + 10 * 8
            ("F", (9, 8, 7), (88, 88, 88)),
        ])
        self.assertEqual([(c.own_foreground, c.own_background) for c in row[3:4]], [(False, False)])

    def test_strings_not_drawn(self):
        row = self.cells(b"\x1b_Gi=31,a=q;AAAA\x1b\\\x1bP+q544e\x1b\\X")
        self.assertEqual("".join(c.char for c in row).rstrip(), "X")


def ssim_by_loops(a, b):
    c1, c2, n, out = (0.01 * 255) ** 2, (0.03 * 255) ** 2, 7, []
    for y in range(a.shape[0] - n + 1):
        for x in range(a.shape[1] - n + 1):
            p, q = a[y:y + n, x:x + n], b[y:y + n, x:x + n]
            cov = ((p - p.mean()) * (q - q.mean())).mean()
            out.append((2 * p.mean() * q.mean() + c1) * (2 * cov + c2)
                       / ((p.mean() ** 2 + q.mean() ** 2 + c1) * (p.var() + q.var() + c2)))
    return sum(out) / len(out)


class MetricsTest(unittest.TestCase):
    def test_ssim(self):
        rng = np.random.default_rng(1)
        x = rng.integers(0, 256, (7, 7)).astype(float)
        one = np.zeros((7, 7))
        one[3, 3] = 49  # mean 1, variance 49 - 1 = 48, covariance with zeros 0
        mu = x.mean()
        noisy = rng.integers(0, 256, (9, 8)).astype(float)
        cases = [
            (x, x, 1.0),
            (x, x + 30, (2 * mu * (mu + 30) + 6.5025) / (mu ** 2 + (mu + 30) ** 2 + 6.5025)),
            (np.zeros((7, 7)), one, 6.5025 * 58.5225 / (7.5025 * 106.5225)),
            (noisy, noisy[::-1], ssim_by_loops(noisy, noisy[::-1])),
        ]
        for a, b, expected in cases:
            self.assertAlmostEqual(metrics.ssim(a, b), expected, places=9)

    def test_psnr(self):
        self.assertAlmostEqual(metrics.psnr(np.zeros((2, 2, 3)), np.full((2, 2, 3), 5.0)), 10 * math.log10(2601))
        self.assertEqual(metrics.psnr(np.ones((2, 2, 3)), np.ones((2, 2, 3))), math.inf)


class BoxFilterTest(unittest.TestCase):
    def test_area_means(self):
        cases = [  # (picture, width, height, expected), worked by hand
            ([[0, 3, 6]], 2, 1, [[1, 5]]),  # (0 + 3/2) / 1.5 and (3/2 + 6) / 1.5
            (np.arange(16).reshape(4, 4), 2, 2, [[2.5, 4.5], [10.5, 12.5]]),
            ([[1, 5]], 4, 1, [[1, 1, 5, 5]]),
            ([[0], [3], [6]], 1, 2, [[1], [5]]),
        ]
        for image, width, height, expected in cases:
            image = np.array(image, dtype=float)[..., None]
            np.testing.assert_allclose(placement.box_resize(image, width, height)[..., 0], expected)


class PlacementTest(unittest.TestCase):
    def test_finds_a_known_inset(self):
        rng = np.random.default_rng(2)
        picture = placement.box_resize(rng.uniform(0, 255, (10, 15, 3)), 30, 20)
        alpha = np.zeros((20, 30))
        alpha[4:16, 6:24] = 1
        canvas = np.zeros((64, 100, 3))
        canvas[7:47, 13:73] = placement.box_resize(picture, 60, 40)
        part = placement.opaque_part(alpha)
        self.assertEqual(part, (0.2, 0.2, 0.8, 0.8))
        cases = [  # the anchor box a little off the truth, as the drawn cells leave it
            ((15, 6, 71, 48), placement.WHOLE),   # true box (13, 7, 73, 47)
            ((26, 14, 62, 39), part),             # true opaque box (25, 15, 61, 39)
        ]
        for anchor, part in cases:
            place = placement.find_place(canvas, picture, anchor, part)
            self.assertEqual(place[:4], (13, 7, 60, 40))
            self.assertAlmostEqual(place.error, 0)


    def test_finds_a_picture_stretched_to_whole_cells(self):
        # drawn 3 % wider than its shape, 62 by 40 in place of 60 by 40: a place that kept the shape
        # would meet its details a sub-pixel or two off at the sides
        rng = np.random.default_rng(3)
        picture = placement.box_resize(rng.uniform(0, 255, (10, 15, 3)), 30, 20)
        canvas = np.zeros((64, 100, 3))
        canvas[8:48, 12:74] = placement.box_resize(picture, 62, 40)
        place = placement.find_place(canvas, picture, (12, 8, 74, 48))
        self.assertEqual(place[:4], (12, 8, 62, 40))
        self.assertAlmostEqual(place.error, 0)


    def test_a_part_covered_last_cell_is_read_by_the_cells_drawn(self):
        cases = [  # (place, anchor box, the part compared within the place), worked by hand
            # 800 by 450 whose last row of cells, 448 to 456, the picture covers a quarter of
            ((0, 0, 800, 450), (0, 0, 800, 448), (0, 0, 800, 448)),
            # a strip of 3 sub-pixels at the left and 6 at the bottom, each less than a cell
            ((10, 10, 50, 40), (13, 10, 60, 44), (3, 0, 50, 34)),
            # past the box by a cell or more (8 rows), or inside it: all compared
            ((0, 0, 100, 100), (0, 20, 100, 92), (0, 0, 100, 100)),
            ((5, 0, 470, 264), (0, 0, 480, 264), (0, 0, 470, 264)),
        ]
        for place, anchor, want in cases:
            self.assertEqual(placement.compared(place, anchor), want, (place, anchor))


class FillTest(unittest.TestCase):
    def test_limiting_side(self):
        wide, tall = placement.Place(0, 0, 200, 100, 0, None), placement.Place(0, 0, 50, 92, 0, None)
        self.assertEqual(quality.fill(wide, 2.0, 80, 24), (200 / 320, "columns"))
        self.assertEqual(quality.fill(tall, 50 / 92, 80, 24), (92 / 184, "lines"))


QUERIER = r"""
import os, tty
tty.setraw(0)
def ask(query, end):
    os.write(1, query)
    reply = b""
    while not reply.endswith(end):
        reply += os.read(0, 1)
    return reply
colour = ask(b"\x1b[3;5H\x1b]11;?\x07", b"\x07")
where = ask(b"\x1b[6n", b"R")
os.write(1, b"\x1b[H" + repr(colour + where).encode())
os.read(0, 1)
"""


class PtyTest(unittest.TestCase):
    def test_queries_answered_and_q_sent(self):
        run, live = ptyrun.run(["/usr/bin/python3", "-c", QUERIER], 60, 5)
        self.assertEqual(live.display[0].rstrip(), repr(b"\x1b]11;rgb:0000/0000/0000\x07\x1b[3;5R"))
        self.assertFalse(run.exited)
        self.assertEqual(run.status, 0)


if __name__ == "__main__":
    unittest.main()
