#!/usr/bin/env python3
"""quibra --modern in a real xterm on a headless X server: characters.py PROGRAM.

A picture black on its left half and white on its right (made by ImageMagick) is shown at
80 x 24; the screenshot must show it so, from the window's left edge; i turns it inverse; q
ends the program with status 0 and the terminal's settings as they were. Exits 77 (skipped)
where the machine has no X server, xterm, xdotool or ImageMagick.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realterm  # noqa: E402

COLS, ROWS = 80, 24


def fail(message):
    sys.exit("FAILED: " + message)


def mean(image, box):
    region = image.convert("L").crop(box)
    pixels = list(region.getdata())
    return sum(pixels) / len(pixels)


def halves(shot, cell_w, cell_h):
    """The mean luminance of a band of the picture's top rows near its left edge, and near the
    middle of its right half (the picture fills the width: it is wider than the text area)."""
    top, bottom = cell_h, 4 * cell_h
    left = mean(shot, (cell_w, top, 8 * cell_w, bottom))
    right = mean(shot, (int(0.65 * COLS) * cell_w, top, int(0.85 * COLS) * cell_w, bottom))
    return left, right


def main():
    program = os.path.abspath(sys.argv[1])
    if not realterm.available("xterm-vt100") or subprocess.run(["convert", "-version"], capture_output=True).returncode:
        print("skipped: no X server, xterm, xdotool or ImageMagick here")
        sys.exit(77)
    folder = tempfile.mkdtemp(prefix="quibra-realterm-")
    picture = os.path.join(folder, "halves.gif")
    subprocess.run(["convert", "-size", "200x50", "xc:black", "-size", "200x50", "xc:white", "+append", picture],
                   check=True)
    with realterm.Display() as display, realterm.Terminal(display, "xterm-vt100", COLS, ROWS,
                                                          env={"COLORTERM": "truecolor", "LANG": "C.UTF-8"}) as term:
        term.run([program, "--modern", picture])
        shot = term.wait_quiet()
        _, _, width, height = term.geometry()
        cell_w, cell_h = width // COLS, height // ROWS
        left, right = halves(shot, cell_w, cell_h)
        if not (left < 40 and right > 215):
            fail(f"the first view is not dark on the left and bright on the right: {left:.0f}, {right:.0f}")
        term.keys("i")
        shot = term.wait_quiet()
        left, right = halves(shot, cell_w, cell_h)
        if not (left > 215 and right < 40):
            fail(f"the inverse view is not bright on the left and dark on the right: {left:.0f}, {right:.0f}")
        term.keys("q")
        status, before, after = term.ended()
        if status != 0:
            fail(f"q ended the program with status {status}")
        if before != after:
            fail(f"the terminal's settings changed: {before} became {after}")
    print("ok: first view, inverse and quit in a real xterm")


if __name__ == "__main__":
    main()
