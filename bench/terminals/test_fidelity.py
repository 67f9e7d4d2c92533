#!/usr/bin/python3
"""Tests of the real-terminal bench's reading on screenshots made by hand: where the screen changed,
the picture scaled to that box, and the fill and aspect figures. No X server is needed."""
import os
import sys
import unittest

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reading  # noqa: E402

BLACK = (0, 0, 0)


def noise(width, height, seed):
    """A picture of random colours, none of them the black of the screen."""
    rng = np.random.default_rng(seed)
    return rng.integers(1, 256, size=(height, width, 3), dtype=np.uint8)


def screen(width=320, height=200, colour=BLACK):
    return np.full((height, width, 3), colour, dtype=np.uint8)


def paste(shot, image, x, y):
    out = shot.copy()
    out[y:y + image.shape[0], x:x + image.shape[1]] = image
    return out


def pil_resize(image, width, height, how):
    return np.asarray(Image.fromarray(image).resize((width, height), how))


def opaque(image):
    return image.astype(float), np.ones(image.shape[:2])


class FindTest(unittest.TestCase):
    """Screens of 40 x 10 cells of 8 x 20 pixels: 320 x 200, the last line from row 180."""
    COLS, ROWS = 40, 10

    def find(self, before, after):
        return reading.find(before, after, self.COLS, self.ROWS)

    def test_a_picture_pasted_is_found_where_and_as_large_as_it_is(self):
        picture = noise(40, 30, 1)
        for x, y in [(17, 9), (0, 0), (280, 150)]:
            with self.subTest(x=x, y=y):
                before = screen()
                self.assertEqual(self.find(before, paste(before, picture, x, y)), (x, y, x + 40, y + 30))

    def test_a_blank_screen_finds_nothing(self):
        before = screen()
        self.assertIsNone(self.find(before, before.copy()))

    def test_the_last_line_and_a_cursor_apart_from_the_picture_are_left_out(self):
        # the picture down to the last line, a status line's strokes a pixel row below it
        before = screen()
        after = paste(before, noise(100, 179, 2), 0, 0)
        for x in range(2, 200, 7):
            after[181:199, x:x + 2] = (204, 204, 204)
        after[0:20, 106:114] = (204, 204, 204)   # a cursor block 6 columns right of the picture
        self.assertEqual(self.find(before, after), (0, 0, 100, 179))

    def test_blank_strips_narrower_than_half_a_cell_stay_inside_the_picture(self):
        # the strips a terminal's block glyphs leave at the foot of each row of cells, and a blank
        # column between two cells
        picture = noise(120, 100, 3)
        picture[18:20] = BLACK
        picture[38:40] = BLACK
        picture[:, 59:62] = BLACK
        before = screen()
        self.assertEqual(self.find(before, paste(before, picture, 8, 0)), (8, 0, 128, 100))

    def test_a_picture_ending_in_the_screens_own_colour_is_read_to_its_last_change(self):
        picture = noise(40, 30, 4)
        picture[:, -1] = BLACK   # its last column black, as the screen is
        before = screen()
        self.assertEqual(self.find(before, paste(before, picture, 10, 10)), (10, 10, 49, 40))

    def test_the_cells_of_a_window_with_a_border(self):
        # xterm's border of 2 pixels about 80 x 24 cells of 8 x 17
        self.assertEqual(reading.cells((412, 644), 80, 24), (8, 17, 2 + 23 * 17))

    def test_screenshots_of_two_sizes_are_refused(self):
        with self.assertRaises(ValueError):
            reading.changed(screen(320, 200), screen(321, 200))


class ReadTest(unittest.TestCase):
    USABLE = (320, 180)   # the text area less its last line

    def read(self, shown, x, y, picture_rgb, alpha):
        after = paste(screen(), shown, x, y)
        box = reading.find(screen(), after, 40, 10)
        return reading.read(after, box, picture_rgb, alpha, self.USABLE, BLACK)

    def test_the_picture_at_its_own_size(self):
        picture = noise(40, 30, 4)
        r = self.read(picture, 5, 6, *opaque(picture))
        self.assertEqual(r.box, (5, 6, 45, 36))
        self.assertAlmostEqual(r.ssim, 1.0, places=12)
        # 40 x 30 is taller in shape than 320 x 180: its height limits, 30 of 180
        self.assertAlmostEqual(r.fill, 30 / 180)
        self.assertAlmostEqual(r.aspect, 0.0)

    def test_the_picture_enlarged_three_times_is_exact(self):
        # each pixel repeated 3 x 3 (Pillow's nearest neighbour) is the exact area mean at that size
        picture = noise(40, 30, 5)
        r = self.read(pil_resize(picture, 120, 90, Image.NEAREST), 0, 0, *opaque(picture))
        self.assertEqual(r.box, (0, 0, 120, 90))
        self.assertAlmostEqual(r.ssim, 1.0, places=12)
        self.assertAlmostEqual(r.fill, 90 / 180)

    def test_the_picture_halved_by_area_means(self):
        # Pillow's box filter at a whole factor is the mean of each 2 x 2 block, rounded to 8 bits
        picture = noise(80, 60, 6)
        r = self.read(pil_resize(picture, 40, 30, Image.BOX), 0, 0, *opaque(picture))
        self.assertGreater(r.ssim, 0.999)

    def test_a_wide_picture_fills_by_its_width(self):
        picture = noise(80, 20, 7)   # wider in shape than 320 x 180: its width limits
        r = self.read(pil_resize(picture, 160, 40, Image.NEAREST), 0, 0, *opaque(picture))
        self.assertAlmostEqual(r.fill, 160 / 320)

    def test_a_stretched_picture_has_its_aspect_error(self):
        picture = noise(40, 30, 8)
        r = self.read(pil_resize(picture, 44, 30, Image.NEAREST), 0, 0, *opaque(picture))
        self.assertAlmostEqual(r.aspect, (44 / 30) / (40 / 30) - 1)

    def test_another_picture_reads_low(self):
        r = self.read(noise(40, 30, 9), 0, 0, *opaque(noise(40, 30, 10)))
        self.assertLess(r.ssim, 0.1)

    def test_transparent_pixels_left_to_the_terminal(self):
        # a 40 x 40 picture whose opaque part is its 20 x 10 middle (x 10-30, y 15-25); the viewer draws
        # it twice as large and leaves the transparent pixels to the black screen
        rgb = np.zeros((40, 40, 3))
        alpha = np.zeros((40, 40))
        middle = noise(20, 10, 11)
        rgb[15:25, 10:30] = middle
        alpha[15:25, 10:30] = 1
        r = self.read(pil_resize(middle, 40, 20, Image.NEAREST), 100, 50, rgb, alpha)
        self.assertEqual(r.box, (100, 50, 140, 70))
        self.assertAlmostEqual(r.ssim, 1.0, places=12)
        self.assertEqual(r.part, (0.25, 0.375, 0.75, 0.625))
        # the whole picture is 80 x 80 on the screen: its height limits, 80 of 180
        self.assertAlmostEqual(r.fill, 80 / 180)
        self.assertAlmostEqual(r.aspect, 0.0)

    def test_the_terminals_background_is_the_colour_most_of_the_screen_shows(self):
        shot = paste(screen(colour=(12, 34, 56)), noise(40, 30, 12), 0, 0)
        self.assertEqual(reading.background(shot), (12, 34, 56))


if __name__ == "__main__":
    unittest.main()
