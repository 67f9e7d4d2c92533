#!/usr/bin/env python3
"""--fill in a pipe against a model of its rule: fill_model.py PROGRAM.

The model knows each fixture's pixels (model.py reads the encoder's pixel dump) and computes
every character as the exact area mean of its rectangle at the largest scale that fits: a pixel
partly inside counts by the part inside, and the area past the picture is black. The ramp
character is the brightness's sixteenth; focus stretches it over the range of the view. Zoom
steps by 1.5 about the view's centre, pans move a sixth of the view and stop at the edges, and Z
returns to the first view. Where a mean lies within a hair of a step of the ramp, either
neighbour is taken, as the program sums in floats.
"""
import math
import os
import subprocess
import sys
import types

import fit_model
import model

RAMP = model.CLORTAB


def spans(origin, size, count, extent):
    """For each of count samples size long from origin: [(pixel, weight)] inside [0, extent)."""
    out = []
    for k in range(count):
        lo, hi = max(0.0, origin + k * size), min(float(extent), origin + (k + 1) * size)
        cells = []
        p = math.floor(lo)
        while p < hi:
            w = min(hi, p + 1) - max(lo, p)
            if w > 1e-12:
                cells.append((p, w))
            p += 1
        out.append(cells)
    return out


class Fill:
    def __init__(self, canvas, width, height, gx, gy):
        self.canvas, self.width, self.height, self.gx, self.gy = canvas, width, height, gx, gy
        self.first = min(gx / width, 2 * gy / height)
        self.zoom, self.x0, self.y0 = 0, 0.0, 0.0

    @property
    def scale(self):
        return self.first * 1.5 ** self.zoom

    def view(self):
        return self.gx / self.scale, 2 * self.gy / self.scale

    def centre(self):
        w, h = self.view()
        return self.x0 + min(w, self.width - self.x0) / 2, self.y0 + min(h, self.height - self.y0) / 2

    def place(self, cx, cy):
        w, h = self.view()
        self.x0 = min(max(cx - w / 2, 0.0), max(0.0, self.width - w))
        self.y0 = min(max(cy - h / 2, 0.0), max(0.0, self.height - h))

    def command(self, c):
        if c == "z" and self.first * 1.5 ** (self.zoom + 1) <= 16 * (1 + 1e-9):
            cx, cy = self.centre()
            self.zoom += 1
            self.place(cx, cy)
        elif c == "Z":
            self.zoom, self.x0, self.y0 = 0, 0.0, 0.0
        elif c in "lrud":
            w, h = self.view()
            across, down = {"l": (-1, 0), "r": (1, 0), "u": (0, -1), "d": (0, 1)}[c]
            self.x0 = min(max(self.x0 + across * w / 6, 0.0), max(0.0, self.width - w))
            self.y0 = min(max(self.y0 + down * h / 6, 0.0), max(0.0, self.height - h))

    def means(self):
        """Lines of the characters' brightness, 0 to 255 as floats."""
        s = self.scale
        columns = min(self.gx, math.ceil((self.width - self.x0) * s - 1e-9))
        lines = min(self.gy, math.ceil((self.height - self.y0) * s / 2 - 1e-9))
        across = spans(self.x0, 1 / s, columns, self.width)
        down = spans(self.y0, 2 / s, lines, self.height)
        area = 2 / (s * s)
        grey = {}
        for j in range(lines):
            row = []
            for c in range(columns):
                total = 0.0
                for y, wy in down[j]:
                    for x, wx in across[c]:
                        if (x, y) not in grey:
                            grey[(x, y)] = sum(self.canvas.sample(x, y)) / 3
                        total += wx * wy * grey[(x, y)]
                row.append(min(255.0, total / area))
            yield row


HAIR = 1e-6  # how far a float sum may lie from the exact mean


def floors(z):
    """The whole brightness a mean may have: its floor, and the next one at a step's edge."""
    return {math.floor(v) for v in (z - HAIR, z + HAIR) if 0 <= v <= 255} or {math.floor(z)}


def ramp_choices(z, ranges=None):
    """The ramp characters a brightness may show, plain or stretched over any of the ranges."""
    if ranges is None:
        return {RAMP[b >> 4] for b in floors(z)}
    return {RAMP[min(255, ((b - lo) << 8) // (hi - lo)) >> 4] if hi > lo else RAMP[b >> 4]
            for b in floors(z) for lo, hi in ranges}


def source(fixture):
    """The pixels of a fixture, with its width and height: a GIF of tests/data by its encoder's
    pixel dump, or a PNG or JPEG of tests/formats/data as ImageMagick decodes it (transparent
    pixels black)."""
    if fixture.endswith((".png", ".jpg")):
        picture = fit_model.Picture.file(os.path.join(fit_model.FORMATS_DATA, fixture))
        pixels = types.SimpleNamespace(sample=lambda x, y: fit_model.rgb(picture.pixel(x, y)))
        return pixels, picture.width, picture.height, os.path.join(fit_model.FORMATS_DATA, fixture)
    path = f"{model.DATA}/{fixture}.gif"
    gif = model.Gif(open(path, "rb").read())
    return model.Canvas(gif, fixture), gif.rect[2], gif.rect[3], path


def expected_screens(fixture, script, gx, gy):
    pixels, width, height, _ = source(fixture)
    fill = Fill(pixels, width, height, gx, gy)
    focus = False
    for c in script:
        if c == "f":
            focus = True
        elif c in "vF":
            focus = False
        else:
            fill.command(c)
        means = list(fill.means())
        if focus:
            flat = [z for row in means for z in row]
            ranges = [(lo, hi) for lo in floors(min(flat)) for hi in floors(max(flat))]
            yield [[ramp_choices(z, ranges) for z in row] for row in means]
        else:
            yield [[ramp_choices(z) for z in row] for row in means]


def screens_of(out):
    """The pictures printed between prompts."""
    pictures = out.split(model.PROMPT)[1:-1]
    return [p.decode().split("\n")[1:] for p in pictures]


def check(program, fixture, script, gx, gy, options=("--fill",)):
    commands = "".join(c + "\n" for c in script) + "q\n"
    out = subprocess.run([program, *options, source(fixture)[3], str(gx), str(gy)],
                         input=commands.encode(), capture_output=True, check=True).stdout
    got = screens_of(out)
    want = list(expected_screens(fixture, script, gx, gy))
    if len(got) != len(want):
        sys.exit(f"FAILED: {fixture} at {gx} x {gy}: {len(got)} pictures for {script!r}")
    for step, (lines, choices) in enumerate(zip(got, want)):
        shape = [len(row) for row in choices]
        if [len(line) for line in lines] != shape:
            sys.exit(f"FAILED: {fixture} at {gx} x {gy} after {script[:step + 1]!r}: lines of "
                     f"{[len(line) for line in lines]}, expected {shape}")
        for j, (line, row) in enumerate(zip(lines, choices)):
            for c, (ch, may) in enumerate(zip(line, row)):
                if ch not in may:
                    sys.exit(f"FAILED: {fixture} at {gx} x {gy} after {script[:step + 1]!r}: "
                             f"character {c} of line {j} is {ch!r}, expected one of {sorted(may)}")


def main():
    program = sys.argv[1]
    # a photo made smaller, and then zoomed, panned to both edges and focused
    check(program, "photo640", "vzdrrrdfzvZ", 40, 12)
    # a picture enlarged to fill the view (24 x 10 at 79 x 24: 79 / 24 = 3.29 characters a pixel)
    check(program, "four", "vzrdZ", 79, 24)
    # wide and short: the width limits, and the last line covers the picture in part
    check(program, "four", "v", 12, 4)
    # a JPEG under --modern, which is --fill for a file of any kind (no terminal: plain text)
    check(program, "progressive.jpg", "vfzd", 30, 10, ("--modern",))
    print("passed")


if __name__ == "__main__":
    main()
