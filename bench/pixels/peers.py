#!/usr/bin/python3
"""The peers writing the same picture in pixels: chafa -f sixel and -f kitty (and timg -p sixel and
-p kitty where the installed timg has them), each in a pseudo-terminal of 80 x 24 and 160 x 48 cells
of 10 x 20 pixels, asked for the picture in the rows above the last. The whole run's time, best of
5, the bytes written, and the picture's size in pixels as written.
peers.py PICTURE..."""
import fcntl
import os
import pty
import re
import shutil
import struct
import subprocess
import sys
import termios
import time

RUNS = 5
CELL = (10, 20)


def run_in_pty(argv, columns, lines):
    """What argv writes to a pseudo-terminal of that size, and the seconds until it ended."""
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        # the size is set before the program runs, so that it reads it at once
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, columns * CELL[0], lines * CELL[1]))
        os.environ.update(TERM="xterm-256color", COLORTERM="truecolor")
        os.execvp(argv[0], argv)
    out = bytearray()
    while True:
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            break
        if not data:
            break
        out += data
    os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    os.close(fd)
    return bytes(out), seconds


def size_written(out):
    m = re.search(rb'\x1bP[0-9;]*q"1;1;(\d+);(\d+)', out)
    if m:
        return f"{int(m.group(1))}x{int(m.group(2))}"
    m = re.search(rb"\x1b_G[^;]*\bs=(\d+)[^;]*\bv=(\d+)", out) or re.search(rb"\x1b_G[^;]*\bv=(\d+)[^;]*\bs=(\d+)", out)
    if m:
        return f"{int(m.group(1))}x{int(m.group(2))}"
    return "?"


def timg_formats():
    if shutil.which("timg") is None:
        return []
    text = subprocess.run(["timg", "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    line = next((l for l in text.splitlines() if "-p<pixelation>" in l or "--pixelation" in l), "")
    return [f for f in ("sixel", "kitty") if f in line]


def main(argv):
    for path in argv[1:]:
        print(path)
        measure(path)


def measure(path):
    peers = []
    if shutil.which("chafa"):
        for f in ("sixel", "kitty"):
            peers.append((f"chafa -f {f}", lambda c, l, f=f: ["chafa", "-f", f, "-s", f"{c}x{l - 1}", "--animate", "off",
                                                              path]))
    else:
        print("(chafa is not installed)")
    formats = timg_formats()
    for f in formats:
        peers.append((f"timg -p {f}", lambda c, l, f=f: ["timg", f"-p{f}", f"-g{c}x{l - 1}", path]))
    if shutil.which("timg") and not formats:
        print("(the installed timg draws no sixel or kitty pictures: it is left out)")
    print(f"{'peer':16s} {'cells':>7s} {'size':>10s} {'best s':>8s} {'bytes':>10s}")
    for name, command in peers:
        for columns, lines in ((80, 24), (160, 48)):
            best, out = None, b""
            for _ in range(RUNS):
                out, seconds = run_in_pty(command(columns, lines), columns, lines)
                best = seconds if best is None else min(best, seconds)
            print(f"{name:16s} {f'{columns}x{lines}':>7s} {size_written(out):>10s} {best:8.3f} {len(out):10d}")


if __name__ == "__main__":
    main(sys.argv)
