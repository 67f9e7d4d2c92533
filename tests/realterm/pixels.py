#!/usr/bin/env python3
"""quibra --modern in the terminal's own pixels, in a real xterm (as a VT340: sixel) and a real
kitty on a headless X server: pixels.py PROGRAM.

A picture of 16 by 8 pixels in eight colours, none of them a terminal's background (made by
ImageMagick), is shown at 80 by 24. The first view is where the screen is not the terminal's
background above the status line's row: it must start at the text area's top-left corner, keep
the picture's shape, and show each picture pixel as a block of the scale's screen pixels,
compared with the picture enlarged to that size (the mean difference within a few levels of 255,
for sixel's whole percents and the blocks' edges). A zoom shows the picture's middle larger (the
colour at the text area's middle is the picture's there), a pan moves it, and q ends the program
with status 0 and the terminal's settings as they were; in kitty the picture is gone after q (its
pictures deleted). Exits 77 (skipped) where the machine lacks the X server, a terminal, xdotool,
ImageMagick or PIL.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

COLS, ROWS = 80, 24
W, H = 16, 8
FRAME = 1
COLOURS = ["#c81e28", "#14b43c", "#1e3cdc", "#f0c814", "#8c28b4", "#28b4b4", "#b46414", "#646464"]


def fail(message):
    sys.exit("FAILED: " + message)


def make_picture(folder):
    """Eight vertical bands of two pixels, the lower half in the same colours shifted by one."""
    path = os.path.join(folder, "bands.gif")
    args = ["convert", "-size", f"{W}x{H}", "xc:black"]
    for k in range(8):
        args += ["-fill", COLOURS[k], "-draw", f"rectangle {2 * k},0 {2 * k + 1},3"]
        args += ["-fill", COLOURS[(k + 1) % 8], "-draw", f"rectangle {2 * k},4 {2 * k + 1},7"]
    subprocess.run(args + ["+dither", "-colors", "8", path], check=True)
    from PIL import Image
    return path, Image.open(path).convert("RGB")


def region(shot, background, rows_above):
    """The box of the screen that is not the background, above the status line's row (less the
    window's frame of a pixel or two, which is no background either)."""
    from PIL import Image, ImageChops
    top = shot.crop((FRAME, FRAME, shot.width - FRAME, rows_above))
    plain = Image.new("RGB", top.size, background)
    box = ImageChops.difference(top, plain).convert("L").point(lambda v: 255 if v > 24 else 0).getbbox()
    return None if box is None else (box[0] + FRAME, box[1] + FRAME, box[2] + FRAME, box[3] + FRAME)


def mean_difference(a, b):
    from PIL import ImageChops, ImageStat
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def check(name, program, picture, image, realterm):
    from PIL import Image
    env = {"LANG": "C.UTF-8"}
    with realterm.Display() as display, realterm.Terminal(display, name, COLS, ROWS, env=env) as term:
        term.run([program, "--modern", picture])
        shot = term.wait_quiet()
        _, _, width, height = term.geometry()
        cell_h = height // ROWS
        background = shot.getpixel((shot.width - 3, shot.height - 3))  # the status row, past its text
        box = region(shot, background, (ROWS - 1) * cell_h)
        if os.environ.get("QUIBRA_SHOTS"):
            shot.save(os.path.join(os.environ["QUIBRA_SHOTS"], name + ".png"))
        if box is None:
            fail(f"{name}: no picture drawn")
        x0, y0, x1, y1 = box
        if x0 > 4 or y0 > 4:
            fail(f"{name}: the picture starts at ({x0}, {y0}), not at the text area's corner")
        w, h = x1 - x0, y1 - y0
        if abs(w / h - W / H) > 0.02 * W / H:
            fail(f"{name}: the picture is {w} by {h}, not of the shape {W} by {H}")
        want = image.resize((w, h), Image.NEAREST)
        got = shot.crop(box)
        diff = mean_difference(got, want)
        if diff > 3:
            fail(f"{name}: the first view ({w} by {h}) differs from the picture by {diff:.1f} levels on average")
        print(f"{name}: first view {w} by {h} at ({x0}, {y0}), {diff:.2f} levels from the picture")

        term.keys("z")
        zoomed = term.wait_quiet()
        zbox = region(zoomed, background, (ROWS - 1) * cell_h)
        if zbox is None or (zbox[2] - zbox[0]) * (zbox[3] - zbox[1]) <= w * h:
            fail(f"{name}: the zoom shows no larger picture: {zbox}")
        # the view zooms about its middle: the picture's middle column (pixel 8 of 16) is at the
        # middle of what is shown across
        middle = ((zbox[0] + zbox[2]) // 2 + 2, (zbox[1] + zbox[3]) // 4)
        expected = image.getpixel((W // 2, 1))
        if max(abs(a - b) for a, b in zip(zoomed.getpixel(middle), expected)) > 12:
            fail(f"{name}: after the zoom the middle shows {zoomed.getpixel(middle)}, the picture {expected}")
        term.keys("Right")
        panned = term.wait_quiet()
        if panned.crop(zbox).tobytes() == zoomed.crop(zbox).tobytes():
            fail(f"{name}: the pan changed nothing")
        term.keys("q")
        status, before, after = term.ended()
        if status != 0:
            fail(f"{name}: q ended the program with status {status}")
        if before != after:
            fail(f"{name}: the terminal's settings changed: {before} became {after}")
        if name == "kitty":
            left = term.wait_quiet()
            if os.environ.get("QUIBRA_SHOTS"):
                left.save(os.path.join(os.environ["QUIBRA_SHOTS"], name + "-after.png"))
            # the status line and the end line scroll up by a row each; above them, nothing
            if region(left, background, (ROWS - 3) * cell_h) is not None:
                fail("kitty: the pictures stay after q")
        print(f"{name}: zoom, pan and quit as they should be")


def main():
    program = os.path.abspath(sys.argv[1])
    try:
        import realterm
        from PIL import Image  # noqa: F401
    except ImportError:
        print("skipped: no PIL here")
        sys.exit(77)
    names = realterm.terminals_or_skip(("xterm-vt340", "kitty"))
    folder = tempfile.mkdtemp(prefix="quibra-pixels-")
    picture, image = make_picture(folder)
    for name in names:
        check(name, program, picture, image, realterm)
    print("ok")


if __name__ == "__main__":
    main()
