#!/usr/bin/env python3
"""The output size under --fit: pty_fit_size.py PROGRAM.

Without size words and with standard output a terminal, the output is the terminal's size
less one column and two lines; otherwise the size words, or 79 by 24. The size shows in the
first view's picture, whose cell the whole-picture rule derives from it: the smallest dx with
dx * width >= W and 2 dx * height >= H, each line ceil(W / dx) cells, ceil(H / 2 dx) lines.
"""
import fcntl
import os
import pty
import struct
import subprocess
import sys
import termios

from ptyio import read_until

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
PROMPT = b"Quibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: "
PICTURES = {"wide1000x10.gif": (1000, 10), "tall10x1000.gif": (10, 1000)}


def first_view(width, height, picture):
    """Cells per line and lines of the first view at an output size of width by height."""
    w, h = PICTURES[picture]
    dx = max(1, -(-w // width), -(-h // (2 * height)))
    return min(-(-w // dx), width), min(-(-h // (2 * dx)), height)




def picture_of(screen):
    """The picture's lines between the prompt and the next one."""
    after = screen[screen.index(PROMPT) + len(PROMPT):]
    lines = after[:after.index(PROMPT)].replace(b"\r\n", b"\n").split(b"\n")
    return [line for line in lines if line and line != b"v"]


def in_terminal(program, columns, rows, words):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.chdir(DATA)
        os.execv(program, [program] + words)
    screen = read_until(fd, PROMPT, b"")
    os.write(fd, b"v\n")
    screen = read_until(fd, PROMPT, screen, times=2)
    picture = picture_of(screen)
    os.write(fd, b"q\n")
    read_until(fd, b"End of GIF session", b"")
    os.waitpid(pid, 0)
    os.close(fd)
    return picture


def in_a_pipe(program, words):
    run = subprocess.run([program] + words, cwd=DATA, input=b"v\nq\n", stdout=subprocess.PIPE, timeout=15)
    return picture_of(run.stdout)


def main():
    program = os.path.abspath(sys.argv[1])
    # terminal columns and lines (None: standard output is a pipe), words, the output size
    cases = [
        (101, 30, ["--fit", "wide1000x10.gif"], (100, 28)),
        (101, 30, ["--fit", "tall10x1000.gif"], (100, 28)),
        (80, 24, ["--fit", "tall10x1000.gif"], (79, 22)),
        (2, 3, ["--fit", "wide1000x10.gif"], (1, 1)),
        (101, 30, ["--fit", "tall10x1000.gif", "50", "10"], (50, 10)),
        (None, None, ["--fit", "wide1000x10.gif"], (79, 24)),
        (None, None, ["--fit", "tall10x1000.gif"], (79, 24)),
    ]
    failed = 0
    for columns, rows, words, size in cases:
        picture = in_a_pipe(program, words) if columns is None else in_terminal(program, columns, rows, words)
        cells, lines = first_view(*size, words[1])
        got = (len(picture[0]) if picture else 0, len(picture))
        widths = {len(line) for line in picture}
        what = f"{' '.join(words)} at {f'{columns}x{rows}' if columns else 'a pipe'}"
        if got != (cells, lines) or len(widths) != 1:
            print(f"{what}: a picture of {sorted(widths)} by {len(picture)}, expected {cells} by {lines}")
            failed += 1
        else:
            print(f"{what}: passed")
    sys.exit(1 if failed else 0)


main()
