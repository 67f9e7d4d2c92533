#!/usr/bin/env python3
"""A thumbnail's pixels against ImageMagick's decoding: thumbnail_means.py THUMBNAIL_PAM

Pictures made by ImageMagick (a PNG of 300 x 200 with transparency, a GIF of 250 x 130 whose
second frame covers the first, a PNG of 90 x 60, a JPEG of 3000 x 2000) are read to their
thumbnails as the grid reads them, and each is compared with the rule worked here from
ImageMagick's own decoding: the picture fits 120 x 120, never enlarged, shape kept (each side
round(side * fit)); a thumbnail pixel is the mean of the picture's pixels whose positions scale
into it (x * across // width, y * down // height), transparent when more than half of them are,
else the rounded mean of the opaque ones. The PNGs and the GIF (decoded whole) must match
exactly; the JPEG, which the decoder reduces at a DCT scale of 1/8 before the means, within a
few levels.
"""
import os
import subprocess
import sys
import tempfile

SIDE = 120


def pam(data):
    header, _, body = data.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    width, height, depth = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    return width, height, depth, body


def decoded(path):
    """ImageMagick's RGBA decoding of the file's first frame."""
    out = subprocess.run(["convert", path + "[0]", "-alpha", "on", "-depth", "8", "PAM:-"], capture_output=True,
                         check=True).stdout
    width, height, depth, body = pam(out)
    assert depth == 4
    return width, height, body


def expected(width, height, body):
    fit = min(1.0, SIDE / width, SIDE / height)
    across = min(max(round(width * fit), 1), SIDE)
    down = min(max(round(height * fit), 1), SIDE)
    sums = [[0, 0, 0, 0, 0] for _ in range(across * down)]
    for y in range(height):
        oy = y * down // height
        for x in range(width):
            p = body[4 * (y * width + x):4 * (y * width + x) + 4]
            s = sums[oy * across + x * across // width]
            s[4] += 1
            if p[3] >= 128:  # the program's transparency: alpha below 128
                s[0] += p[0]
                s[1] += p[1]
                s[2] += p[2]
                s[3] += 1
    pixels = []
    for r, g, b, opaque, count in sums:
        if 2 * opaque > count:
            pixels.append((int(r / opaque + 0.5), int(g / opaque + 0.5), int(b / opaque + 0.5), 255))
        else:
            pixels.append((0, 0, 0, 0))
    return across, down, pixels


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as work:
        def magick(name, *args):
            path = os.path.join(work, name)
            subprocess.run(["convert", *args, "-depth", "8", path], check=True)  # 8-bit samples
            return path
        cases = [
            (magick("alpha.png", "-size", "300x200", "plasma:", "-seed", "5", "(", "-size", "300x200", "radial-gradient:",
                    ")", "-alpha", "off", "-compose", "copyopacity", "-composite"), 0),
            (magick("frames.gif", "-size", "250x130", "-seed", "3", "plasma:", "-size", "250x130", "xc:red",
                    "-loop", "0"), 0),
            (magick("small.png", "-size", "90x60", "gradient:yellow-blue"), 0),
            (magick("photo.jpg", "-size", "3000x2000", "gradient:red-blue", "-quality", "95"), 6),
        ]
        for path, tolerance in cases:
            name = os.path.basename(path)
            got = subprocess.run([program, path], capture_output=True)
            if got.returncode != 0:
                failures.append(f"{name}: no thumbnail: {got.stderr.decode().strip()}")
                continue
            width, height, _, body = pam(got.stdout)
            across, down, want = expected(*decoded(path))
            if (width, height) != (across, down):
                failures.append(f"{name}: thumbnail of {width} x {height}, expected {across} x {down}")
                continue
            worst = 0
            for k, w in enumerate(want):
                g = tuple(body[4 * k:4 * k + 4])
                if (g[3] == 0) != (w[3] == 0):
                    failures.append(f"{name}: pixel {k % across},{k // across} transparent {g[3] == 0}, expected {w[3] == 0}")
                    break
                worst = max(worst, max(abs(a - b) for a, b in zip(g[:3], w[:3])))
            if worst > tolerance:
                failures.append(f"{name}: a pixel {worst} levels from the expected mean (at most {tolerance})")
            print(f"{name}: {width} x {height}, at most {worst} levels from the expected means")
    if failures:
        sys.exit("FAIL:\n" + "\n".join(failures))
    print("ok")


if __name__ == "__main__":
    main()
