#!/usr/bin/env python3
"""The grid's thumbnails in the terminal's own pixels, in a real xterm (as a VT340: sixel) and a
real kitty on a headless X server: grid_pixels.py PROGRAM.

Four GIFs of 96 by 48 pixels (made by ImageMagick), each of vertical stripes a pixel wide in three
colours of its own by turns, are shown by quibra --modern --grid=2x2 at 80 by 24: cells of (79 - 1)
/ 2 = 39 columns by 23 / 2 = 11 lines, the last line the name's, in name order left to right and
down. In the screenshot each cell's picture rows must show its own file's three colours (each at
least a sixth of what is drawn there, together at least 60%, the rest the stripes' edges) and
little of another file's colours (at most 10%, blends at the stripes' edges); the thumbnail keeps
the picture's shape; and it is drawn in pixels: a stripe is about 3 screen pixels wide, so most of
the thumbnail's character cells hold all three colours, which no character in two colours can show
(at least half of them here). A move of the selection leaves the thumbnails as they were; q ends
with status 0 and the terminal's settings as they were, and in kitty the thumbnails are gone.
Exits 77 (skipped) where the machine lacks the X server, a terminal, xdotool, ImageMagick or PIL.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

COLS, ROWS = 80, 24
W, H = 96, 48
CELL_COLUMNS, CELL_LINES = 39, 11
STRIPES = [((200, 30, 40), (20, 180, 60), (30, 60, 220)), ((240, 200, 20), (140, 40, 180), (40, 180, 180)),
           ((180, 100, 20), (230, 120, 200), (100, 100, 100)), ((250, 140, 0), (0, 100, 0), (120, 160, 255))]


def fail(message):
    sys.exit("FAILED: " + message)


def make_pictures(folder):
    for k, colours in enumerate(STRIPES):
        args = ["convert", "-size", f"{W}x{H}", f"xc:rgb{colours[0]}"]
        for x in range(W):
            if x % 3:
                args += ["-fill", f"rgb{colours[x % 3]}", "-draw", f"rectangle {x},0 {x},{H - 1}"]
        subprocess.run(args + ["+dither", os.path.join(folder, f"{k}.gif")], check=True)


def near(p, colour):
    return max(abs(a - b) for a, b in zip(p, colour)) <= 40


def picture_rows(k, cell_w, cell_h, border):
    """The screen's box of file k's cell less its name's line, two pixels in on each side (the
    window's frame may move the text area by a pixel)."""
    x0 = border[0] + (k % 2) * (CELL_COLUMNS + 1) * cell_w
    y0 = border[1] + (k // 2) * CELL_LINES * cell_h
    return (x0 + 2, y0 + 2, x0 + CELL_COLUMNS * cell_w - 2, y0 + (CELL_LINES - 1) * cell_h - 2)


def cells(shot, background, cell_w, cell_h, border):
    """For each file's cell: its picture rows as the screen shows them, and the shares of its two
    colours and of every other file's colours in what is drawn there (None: nothing)."""
    found = []
    for k, colours in enumerate(STRIPES):
        part = shot.crop(picture_rows(k, cell_w, cell_h, border))
        drawn = [p for p in part.getdata() if max(abs(c - d) for c, d in zip(p, background)) > 24]
        others = [c for j, pair in enumerate(STRIPES) if j != k for c in pair]
        if not drawn:
            found.append(None)
            continue
        n = len(drawn)
        found.append({"shares": [sum(near(p, c) for p in drawn) / n for c in colours],
                      "others": sum(any(near(p, c) for c in others) for p in drawn) / n, "crop": part})
    return found


def cells_of_three(crop, box, colours, cell_w, cell_h):
    """The share of the character cells wholly inside the thumbnail's box that hold each of the
    three colours (two pixels of it at least)."""
    full = held = 0
    for y in range(box[1], box[3] - cell_h + 1, cell_h):
        for x in range(box[0], box[2] - cell_w + 1, cell_w):
            pixels = list(crop.crop((x, y, x + cell_w, y + cell_h)).getdata())
            full += 1
            held += all(sum(near(p, c) for p in pixels) >= 2 for c in colours)
    return held / full if full else 0


def check(name, program, folder, realterm):
    from PIL import Image, ImageChops
    env = {"LANG": "C.UTF-8"}
    with realterm.Display() as display, realterm.Terminal(display, name, COLS, ROWS, env=env) as term:
        term.run([program, "--modern", "--grid=2x2", folder])
        shot = term.wait_quiet()
        _, _, width, height = term.geometry()
        cell_w, cell_h = width // COLS, height // ROWS
        border = ((width - COLS * cell_w) // 2, (height - ROWS * cell_h) // 2)  # the window's own
        background = shot.getpixel((shot.width - 3, shot.height - 3))  # the status row, past its text
        if os.environ.get("QUIBRA_SHOTS"):
            shot.save(os.path.join(os.environ["QUIBRA_SHOTS"], name + "-grid.png"))
        for k, cell in enumerate(cells(shot, background, cell_w, cell_h, border)):
            if cell is None:
                fail(f"{name}: nothing drawn in cell {k}")
            shares = cell["shares"]
            if sum(shares) < 0.6 or min(shares) < 1 / 6 or cell["others"] > 0.1:
                fail(f"{name}: cell {k} shows its stripes as {shares} of what is drawn, other files' colours "
                     f"{cell['others']:.2f}")
            # the thumbnail's shape: the box of its own two colours
            own = Image.new("L", cell["crop"].size)
            own.putdata([255 if any(near(p, c) for c in STRIPES[k]) else 0 for p in cell["crop"].getdata()])
            box = own.getbbox()
            w, h = box[2] - box[0], box[3] - box[1]
            if abs(w / h - W / H) > 0.05 * W / H:
                fail(f"{name}: cell {k}'s thumbnail is {w} by {h}, not of the shape {W} by {H}")
            three = cells_of_three(cell["crop"], box, STRIPES[k], cell_w, cell_h)
            if three < 0.5:
                fail(f"{name}: cell {k}: {three:.2f} of its character cells hold its three colours")
            print(f"{name}: cell {k} {w} by {h}, {three:.2f} of its character cells in three colours, "
                  f"its colours {[round(v, 2) for v in shares]} of it")
        term.keys("Right")
        moved = term.wait_quiet()
        if os.environ.get("QUIBRA_SHOTS"):
            moved.save(os.path.join(os.environ["QUIBRA_SHOTS"], name + "-moved.png"))
        for k in range(4):
            box = picture_rows(k, cell_w, cell_h, border)
            if ImageChops.difference(shot.crop(box), moved.crop(box)).getbbox() is not None:
                fail(f"{name}: the move changed cell {k}'s thumbnail")
        name_row = (0, border[1] + (CELL_LINES - 1) * cell_h, width, border[1] + CELL_LINES * cell_h)
        if ImageChops.difference(shot.crop(name_row), moved.crop(name_row)).getbbox() is None:
            fail(f"{name}: the move did not move the selection's mark")
        term.keys("q")
        status, before, after = term.ended()
        if status != 0:
            fail(f"{name}: q ended the program with status {status}")
        if before != after:
            fail(f"{name}: the terminal's settings changed: {before} became {after}")
        if name == "kitty":
            left = term.wait_quiet()
            if any(cell is not None and sum(cell["shares"]) > 0.1 for cell in cells(left, background, cell_w, cell_h, border)):
                fail("kitty: the thumbnails stay after q")
        print(f"{name}: the move and q as they should be")


def main():
    program = os.path.abspath(sys.argv[1])
    try:
        import realterm
        from PIL import Image  # noqa: F401
    except ImportError:
        print("skipped: no PIL here")
        sys.exit(77)
    names = realterm.terminals_or_skip(("xterm-vt340", "kitty"))
    folder = tempfile.mkdtemp(prefix="quibra-grid-")
    make_pictures(folder)
    for name in names:
        check(name, program, folder, realterm)
    print("ok")


if __name__ == "__main__":
    main()
