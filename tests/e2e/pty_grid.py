#!/usr/bin/env python3
"""The grid of thumbnails in a pseudo-terminal of 80 x 24, read through pyte: pty_grid.py PROGRAM.

A folder of pictures made by ImageMagick (a white PNG, a JPEG, a GIF), a PNG cut short, an empty
file and a text file: the grid shows the four pictures as thumbnails with their names, the
status line counts them to 4/4 read and says the two entries passed over, the cut PNG shows its
reason in its place; the arrows and Enter open the file selected, n steps on in the full view
and g comes back to the grid with that file selected; Backspace comes back too, a click opens
the thumbnail under the pointer, h lists the grid's keys, and q gives the terminal back.
Named one by one, the empty file and the text file show why they have no thumbnail, and a name
holding an escape is quoted in its cell. The grid is laid out again when the terminal's size
changes; PageDown and PageUp move a screen; with keys from a pipe there is no grid.

The layout at 80 x 24, worked by hand: 79 columns and 23 lines for the cells (the last column
is left, the last line is the status line); 16 x 8 at least, a blank column between two: 4
across ((79 + 1) // 17), 2 down (23 // 8), each 19 columns ((79 - 3) // 4) and 11 lines
(23 // 2), its name on its last line. The white PNG of 76 x 40 fits its 19 x 10 picture lines at
a scale of 19/76 = 1/4 character a pixel (its 40 rows are 40 / 4 / 2 = 5 lines): 5 lines of 19
characters, the brightest of the ramp (W), centred (10 - 5) // 2 = 2 lines down.
"""
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

import pyte

WAIT = 20  # seconds a screen may take to come, on a loaded machine
COLUMNS, LINES = 80, 24
CELL_WIDTH, CELL_LINES, GAP = 19, 11, 1


def fail(message):
    sys.exit("FAIL: " + message)


class Grid:
    def __init__(self, args, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
        self.before = termios.tcgetattr(slave)
        self.slave = slave
        env = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
        self.process = subprocess.Popen(args, cwd=cwd, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        start_new_session=True,
                                        preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.screen = pyte.Screen(COLUMNS, LINES)
        self.stream = pyte.ByteStream(self.screen)

    def pump(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                self.stream.feed(os.read(self.master, 65536))
            except OSError:
                pass

    def wait(self, done, what):
        deadline = time.monotonic() + WAIT
        while not done():
            if time.monotonic() > deadline:
                fail(f"timed out waiting for {what}; the screen shows:\n" + "\n".join(self.screen.display))
            self.pump(0.1)
        # what follows in the same breath (the rest of the screen) comes in too
        while select.select([self.master], [], [], 0.2)[0]:
            self.pump(0)

    def status(self):
        """The status line: the grid's on the last line, the full view's on the last but one."""
        lines = [line.rstrip() for line in self.screen.display if line.strip()]
        return lines[-1] if lines else ""

    def row(self, line):
        return self.screen.display[line]

    def cell_lines(self, k):
        """The lines of cell k of the first screen, each cut to the cell's columns."""
        column = (k % 4) * (CELL_WIDTH + GAP)
        line = (k // 4) * CELL_LINES
        return [self.row(line + j)[column:column + CELL_WIDTH] for j in range(CELL_LINES)]

    def selected(self, k):
        """Whether the name of cell k is drawn in inverse video."""
        column = (k % 4) * (CELL_WIDTH + GAP)
        line = (k // 4) * CELL_LINES + CELL_LINES - 1
        return self.screen.buffer[line][column].reverse

    def type(self, keys):
        os.write(self.master, keys)

    def end(self, expected):
        try:
            status = self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the program did not end")
        if status != expected:
            fail(f"status {status}; the screen shows:\n" + "\n".join(self.screen.display))
        if termios.tcgetattr(self.slave) != self.before:
            fail("the terminal's settings were not given back")
        os.close(self.master)
        os.close(self.slave)


def make_folder(work):
    pictures = os.path.join(work, "photos")
    os.mkdir(pictures)

    def magick(*args):
        subprocess.run(["convert", *args], check=True)
    magick("-size", "76x40", "xc:white", os.path.join(pictures, "a.png"))
    magick("-size", "80x60", "gradient:red-blue", os.path.join(pictures, "b.jpg"))
    magick("-size", "40x40", "xc:yellow", "-fill", "black", "-draw", "circle 20,20 20,5", os.path.join(pictures, "c.gif"))
    whole = open(os.path.join(pictures, "a.png"), "rb").read()
    with open(os.path.join(pictures, "d.png"), "wb") as f:
        f.write(whole[:len(whole) // 2])  # cut in its picture data
    open(os.path.join(pictures, "empty.png"), "wb").close()
    with open(os.path.join(pictures, "notes.txt"), "w") as f:
        f.write("not a picture\n")
    return pictures


def browse(program, work):
    g = Grid([program, "--grid", "photos"], work)
    g.wait(lambda: "4/4 read" in g.status(), "all four read")
    names = [g.cell_lines(k)[-1].strip() for k in range(4)]
    if names != ["a.png", "b.jpg", "c.gif", "d.png"]:
        fail(f"the cells' names are {names}")
    if "photos: 2 entries that are no pictures passed over" not in g.status():
        fail(f"the first status line says nothing of the entries passed over: {g.status()!r}")
    if not g.status().startswith("photos/a.png 1/4: ") or not g.selected(0) or g.selected(1):
        fail(f"the first file is not the one selected: {g.status()!r}")
    white = g.cell_lines(0)[:CELL_LINES - 1]
    if white != [" " * CELL_WIDTH] * 2 + ["W" * CELL_WIDTH] * 5 + [" " * CELL_WIDTH] * 3:
        fail("the white PNG's thumbnail is not 5 lines of W:\n" + "\n".join(white))
    reason = " ".join(" ".join(g.cell_lines(3)[:CELL_LINES - 1]).split())
    if "PNG file" not in reason or "ends before" not in reason:
        fail(f"the cut PNG's cell does not say why: {reason!r}")
    # Right, Enter: b.jpg in the full view
    g.type(b"\x1b[C")
    g.wait(lambda: g.status().startswith("photos/b.jpg 2/4: ") and g.selected(1) and not g.selected(0),
           "b.jpg selected")
    g.type(b"\r")
    g.wait(lambda: g.status().startswith("photos/b.jpg 2/4: zoom 100%"), "b.jpg in the full view")
    g.type(b"h")  # the view's help names the way back
    g.wait(lambda: any(row.startswith("g or Backspace = Back to the grid of thumbnails") for row in g.screen.display),
           "the view's help with g")
    # n steps on to c.gif; g comes back with it selected
    g.type(b"n")
    g.wait(lambda: g.status().startswith("photos/c.gif 3/4: "), "c.gif in the full view")
    g.type(b"g")
    g.wait(lambda: g.status().startswith("photos/c.gif 3/4: 4/4 read") and g.selected(2), "the grid with c.gif selected")
    if [g.cell_lines(k)[-1].strip() for k in range(4)] != names:
        fail("the grid came back at another place")
    # a click on a.png opens it; Backspace comes back
    g.type(b"\x1b[<0;5;4M\x1b[<0;5;4m")
    g.wait(lambda: g.status().startswith("photos/a.png 1/4: zoom 100%"), "a.png opened by a click")
    g.type(b"\x7f")
    g.wait(lambda: g.status().startswith("photos/a.png 1/4: 4/4 read") and g.selected(0), "the grid again")
    # Enter on the cut PNG stays in the grid and says why
    g.type(b"\x1b[C\x1b[C\x1b[C\r")
    g.wait(lambda: g.status().startswith("photos/d.png 4/4: 4/4 read; photos/d.png: PNG file"), "the refusal of d.png")
    # a terminal of 60 columns: 3 across ((59 + 1) // 17), each 19 wide ((59 - 2) // 3), d.png
    # on the second row of cells
    fcntl.ioctl(g.slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, 60, 0, 0))
    g.screen.resize(LINES, 60)
    g.wait(lambda: g.row(CELL_LINES - 1).split() == ["a.png", "b.jpg", "c.gif"] and
           g.row(2 * CELL_LINES - 1).strip() == "d.png" and g.row(2 * CELL_LINES - 1)[0] == "d",
           "the grid laid out again at 60 columns")
    fcntl.ioctl(g.slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
    g.screen.resize(LINES, COLUMNS)
    g.wait(lambda: g.row(CELL_LINES - 1).split() == ["a.png", "b.jpg", "c.gif", "d.png"], "the grid at 80 columns again")
    g.type(b"h")
    g.wait(lambda: any("Enter or g = Open the selected picture" in line for line in g.screen.display), "the grid's help")
    for line in ("Left arrow = ", "PageDown = ", "Click = ", "Wheel down = ", "q or Escape = Quit"):
        if not any(row.startswith(line) for row in g.screen.display):
            fail(f"the grid's help lacks {line!r}")
    g.type(b" ")
    g.wait(lambda: "4/4 read" in g.status(), "the grid after the help")
    g.type(b"q")
    g.end(1)  # a file met could not be read


def named(program, work):
    """Named one by one: the empty file and the text file say why; a name holding an escape is
    shown quoted in its cell, as the status line shows it ('b'$'\\033''c.png')."""
    shutil.copy(os.path.join(work, "photos", "a.png"), os.path.join(work, "b\x1bc.png"))
    g = Grid([program, "--grid", "photos/a.png", "photos/empty.png", "photos/notes.txt", "b\x1bc.png"], work)
    g.wait(lambda: "4/4 read" in g.status(), "all four read")
    said = [" ".join(" ".join(g.cell_lines(k)[:CELL_LINES - 1]).split()) for k in (1, 2)]
    if said != ["an empty file", "not a picture quibra reads"]:
        fail(f"the empty file and the text file say {said}")
    label = g.cell_lines(3)[-1].strip()
    if label != "'b'$'\\033''c.png'":
        fail(f"the name with an escape is shown as {label!r}")
    g.type(b"\x1b")
    g.end(0)


def pages(program, work):
    """Twelve pictures, eight to a screen: the wheel moves the selection a row; PageDown shows the second screen (the last row of the
    files at its top and the first file of the next page selected), PageUp the first again."""
    many = os.path.join(work, "many")
    os.mkdir(many)
    for k in range(12):
        shutil.copy(os.path.join(work, "photos", "a.png"), os.path.join(many, "p%02d.png" % k))
    g = Grid([program, "--grid", "many"], work)
    g.wait(lambda: "12/12 read" in g.status(), "all twelve read")
    # the wheel moves the selection a row down and up again (button 65, then 64, over cell 0)
    g.type(b"\x1b[<65;5;4M")
    g.wait(lambda: g.status().startswith("many/p04.png 5/12: ") and g.selected(4), "the wheel's move down")
    g.type(b"\x1b[<64;5;4M")
    g.wait(lambda: g.status().startswith("many/p00.png 1/12: ") and g.selected(0), "the wheel's move up")
    g.type(b"\x1b[6~")
    # 3 rows of 4: the screen of 2 rows goes on by a page, no further than the last row at its
    # bottom (rows 1 and 2, files 4 to 11), and the selection by a page, to file 8
    g.wait(lambda: g.status().startswith("many/p08.png 9/12: ") and g.selected(4), "the next screen")
    if [g.cell_lines(k)[-1].strip() for k in range(8)] != ["p%02d.png" % k for k in range(4, 12)]:
        fail("PageDown shows " + repr([g.cell_lines(k)[-1].strip() for k in range(8)]))
    g.type(b"\x1b[5~")
    g.wait(lambda: g.status().startswith("many/p00.png 1/12: ") and g.selected(0), "the first screen again")
    if [g.cell_lines(k)[-1].strip() for k in range(8)] != ["p%02d.png" % k for k in range(8)]:
        fail("PageUp shows " + repr([g.cell_lines(k)[-1].strip() for k in range(8)]))
    g.type(b"q")
    g.end(0)


def without_a_terminal(program, work):
    """Keys from a pipe: no grid, the files one after another as without --grid."""
    got = subprocess.run([program, "--grid", "photos/a.png", "photos/b.jpg"], cwd=work, input=b"nq",
                         capture_output=True, timeout=WAIT)
    if got.returncode != 0 or b"File 2 of 2: photos/b.jpg" not in got.stdout or b" read" in got.stdout:
        fail(f"without a terminal: status {got.returncode}, output {got.stdout[-500:]!r}")


def modern_folder(program, work):
    """--modern on a folder opens its thumbnails, as --grid does; a file named alone opens in the
    full view."""
    g = Grid([program, "--modern", "photos"], work)
    g.wait(lambda: "4/4 read" in g.status(), "the folder's thumbnails under --modern")
    names = [g.cell_lines(k)[-1].strip() for k in range(4)]
    if names != ["a.png", "b.jpg", "c.gif", "d.png"]:
        fail(f"under --modern the cells' names are {names}")
    g.type(b"q")
    g.end(0)
    g = Grid([program, "--modern", "photos/a.png"], work)
    g.wait(lambda: "zoom 100%" in g.status(), "a file named alone in the full view")
    g.type(b"q")
    g.end(0)


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="quibra-pty-grid-")
    try:
        make_folder(work)
        browse(program, work)
        named(program, work)
        pages(program, work)
        modern_folder(program, work)
        without_a_terminal(program, work)
    finally:
        shutil.rmtree(work)
    print("ok")


if __name__ == "__main__":
    main()
