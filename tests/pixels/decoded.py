#!/usr/bin/python3
"""What the pixel encoders write, decoded by decoders of their own: libsixel's sixel2png and
ImageMagick for sixel, Python's base64 and zlib for kitty's chunks, PIL for iTerm2's PNG.
decoded.py PROBE"""
import base64
import io
import os
import random
import re
import subprocess
import sys
import tempfile
import unittest
import zlib

from PIL import Image

PROBE = None
CONVERT = "/usr/bin/convert"


def run_probe(method, width, height, rgba, *options):
    with tempfile.NamedTemporaryFile(suffix=".rgba") as f:
        f.write(bytes(rgba))
        f.flush()
        done = subprocess.run([PROBE, method, str(width), str(height), f.name, *options],
                              stdout=subprocess.PIPE, check=False)
    if done.returncode == 77:
        raise unittest.SkipTest("this build draws no iTerm2 pictures (no libpng)")
    assert done.returncode == 0, done.returncode
    return done.stdout


def shown(value):
    """A channel as sixel's percent gives it back: the nearest percent, then the nearest 0-255."""
    percent = (value * 100 + 127) // 255
    return (percent * 255 + 50) // 100


def sixel2png(sixel):
    done = subprocess.run(["sixel2png"], input=sixel, stdout=subprocess.PIPE, check=True)
    return Image.open(io.BytesIO(done.stdout)).convert("RGB")


def imagemagick(sixel):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "picture.six")
        with open(path, "wb") as f:
            f.write(sixel)
        done = subprocess.run([CONVERT, path, "png:-"], stdout=subprocess.PIPE, check=True)
    return list(Image.open(io.BytesIO(done.stdout)).convert("RGB").getdata())


def gif_like(width, height, colours, scale, seed):
    """A picture of `colours` colours (none black), some pixels transparent, enlarged `scale` times."""
    rng = random.Random(seed)
    palette = []
    while len(palette) < colours:
        c = (rng.randrange(256), rng.randrange(256), rng.randrange(256))
        if c != (0, 0, 0) and c not in palette:
            palette.append(c)
    small = [[None if rng.random() < 0.05 else rng.choice(palette) for _ in range(width)] for _ in range(height)]
    pixels = []
    for y in range(height * scale):
        for x in range(width * scale):
            pixels.append(small[y // scale][x // scale])
    return pixels


def rgba_of(pixels):
    out = bytearray()
    for p in pixels:
        out += bytes((0, 0, 0, 0)) if p is None else bytes((*p, 255))
    return out


def gradient(width, height):
    return [((x * 255) // (width - 1), (y * 255) // (height - 1), ((x + y) * 255) // (width + height - 2)) for y in range(height)
            for x in range(width)]


def kitty_chunks(data):
    """(keys, payload) of each APC G ... ESC \\ of data, which must hold nothing else."""
    chunks = []
    at = 0
    while at < len(data):
        m = re.compile(rb"\x1b_G([a-zA-Z0-9=,]*);([A-Za-z0-9+/=]*)\x1b\\").match(data, at)
        assert m, data[at:at + 40]
        keys = dict(k.split(b"=") for k in m.group(1).split(b","))
        chunks.append((keys, m.group(2)))
        at = m.end()
    return chunks


class SixelTest(unittest.TestCase):
    def test_a_gif_enlarged_three_times_comes_back_pixel_for_pixel(self):
        width, height = 50, 40
        pixels = gif_like(width, height, 200, 3, seed=1)
        sixel = run_probe("sixel", width * 3, height * 3, rgba_of(pixels))
        # its own colours, one register each
        used = {p for p in pixels if p is not None}
        self.assertEqual(len(re.findall(rb"#\d+;2;", sixel)), len(used))
        expected = [(0, 0, 0) if p is None else tuple(shown(v) for v in p) for p in pixels]
        decoded = sixel2png(sixel)
        self.assertEqual(decoded.size, (width * 3, height * 3))
        self.assertEqual(list(decoded.getdata()), expected)
        # ImageMagick gives the pixels no colour drew register 0's colour: the drawn ones must agree
        magick = imagemagick(sixel)
        self.assertEqual(len(magick), len(pixels))
        for i, p in enumerate(pixels):
            if p is not None:
                self.assertEqual(magick[i], expected[i], i)

    def test_more_colours_than_registers_are_quantized_and_drawn_as_claimed(self):
        width, height = 300, 200
        pixels = gradient(width, height)
        for options in (("method=cut", "diffuse=0"), ("method=refined", "diffuse=0"),
                        ("method=cut", "diffuse=1"), ("method=refined", "diffuse=1"), ()):
            with self.subTest(options=options):
                rgba = rgba_of(pixels)
                sixel = run_probe("sixel", width, height, rgba, "registers=256", *options)
                claimed = run_probe("sixel-indexed", width, height, rgba, "registers=256", *options)
                decoded = list(sixel2png(sixel).getdata())
                self.assertEqual(decoded, [tuple(claimed[i:i + 3]) for i in range(0, len(claimed), 4)])
                self.assertLessEqual(len(set(decoded)), 256)
                error = sum(abs(a - b) for d, p in zip(decoded, pixels) for a, b in zip(d, p)) / (3 * len(pixels))
                self.assertLess(error, 6, options)

    def test_few_registers_and_the_largest_sixel(self):
        pixels = gif_like(40, 30, 20, 1, seed=2)
        sixel = run_probe("sixel", 40, 30, rgba_of(pixels), "registers=16")
        self.assertLessEqual(len(set(sixel2png(sixel).getdata()) - {(0, 0, 0)}), 16)
        wide = gradient(1200, 20)
        sixel = run_probe("sixel", 1200, 20, rgba_of(wide))
        self.assertEqual(sixel2png(sixel).size, (1000, 20))
        sixel = run_probe("sixel", 1200, 20, rgba_of(wide), "largest=640x12")
        self.assertEqual(sixel2png(sixel).size, (640, 12))

    def test_through_tmux_the_same_sixel(self):
        pixels = gif_like(12, 9, 5, 2, seed=3)
        plain = run_probe("sixel", 24, 18, rgba_of(pixels))
        wrapped = run_probe("sixel", 24, 18, rgba_of(pixels), "through=tmux")
        self.assertTrue(wrapped.startswith(b"\x1bPtmux;") and wrapped.endswith(b"\x1b\\"))
        self.assertEqual(wrapped[len(b"\x1bPtmux;"):-2].replace(b"\x1b\x1b", b"\x1b"), plain)


class KittyTest(unittest.TestCase):
    def payload(self, data):
        chunks = kitty_chunks(data)
        first = chunks[0][0]
        for i, (keys, part) in enumerate(chunks):
            self.assertLessEqual(len(part), 4096)
            self.assertEqual(keys[b"q"], b"2")
            self.assertEqual(keys[b"m"], b"1" if i + 1 < len(chunks) else b"0")
            if i > 0:
                self.assertEqual(set(keys), {b"q", b"m"})
        return first, zlib.decompress(base64.b64decode(b"".join(p for _, p in chunks)))

    def test_an_opaque_picture_is_rgb_and_a_transparent_one_rgba(self):
        width, height = 300, 200
        opaque = gradient(width, height)
        keys, raw = self.payload(run_probe("kitty", width, height, rgba_of(opaque)))
        self.assertEqual((keys[b"a"], keys[b"f"], keys[b"o"], keys[b"s"], keys[b"v"]),
                         (b"t", b"24", b"z", b"300", b"200"))
        self.assertEqual(raw, bytes(v for p in opaque for v in p))
        holes = gif_like(30, 20, 50, 2, seed=4)
        keys, raw = self.payload(run_probe("kitty", 60, 40, rgba_of(holes)))
        self.assertEqual(keys[b"f"], b"32")
        self.assertEqual(raw, bytes(rgba_of(holes)))

    def test_through_tmux_each_chunk_wrapped(self):
        pixels = gradient(120, 90)
        plain = run_probe("kitty", 120, 90, rgba_of(pixels))
        wrapped = run_probe("kitty", 120, 90, rgba_of(pixels), "through=tmux")
        parts = wrapped.split(b"\x1b\\\x1bPtmux;")
        self.assertEqual(len(parts), len(kitty_chunks(plain)))
        unwrapped = wrapped[len(b"\x1bPtmux;"):-2].replace(b"\x1b\\\x1bPtmux;", b"").replace(b"\x1b\x1b", b"\x1b")
        self.assertEqual(unwrapped, plain)


class ItermTest(unittest.TestCase):
    def image(self, data, width, height):
        head = b"\x1b]1337;File=inline=1;width=%dpx;height=%dpx;preserveAspectRatio=0:" % (width, height)
        self.assertTrue(data.startswith(head), data[:80])
        self.assertTrue(data.endswith(b"\a"))
        body = data[len(head):-1]
        self.assertRegex(body, rb"^[A-Za-z0-9+/]*=*$")
        return Image.open(io.BytesIO(base64.b64decode(body)))

    def test_the_png_decodes_to_the_pixels(self):
        opaque = gradient(160, 100)
        image = self.image(run_probe("iterm", 160, 100, rgba_of(opaque)), 160, 100)
        self.assertEqual(image.mode, "RGB")
        self.assertEqual(list(image.getdata()), opaque)
        holes = gif_like(20, 10, 30, 3, seed=5)
        image = self.image(run_probe("iterm", 60, 30, rgba_of(holes)), 60, 30)
        self.assertEqual(image.mode, "RGBA")
        self.assertEqual(list(image.getdata()), [(0, 0, 0, 0) if p is None else (*p, 255) for p in holes])


if __name__ == "__main__":
    PROBE = sys.argv.pop(1)
    unittest.main()
