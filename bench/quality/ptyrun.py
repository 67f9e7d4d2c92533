"""Runs a viewer in a pseudo-terminal and collects what it draws, answering what it asks the terminal."""
import collections
import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time

import screen

QUIET = 0.4     # seconds without output after which the picture counts as drawn
TIMEOUT = 20.0  # seconds at most for one viewer to draw
CELL_PIXELS = (8, 16)  # the cell size the terminal reports, in pixels: square pixels, cells of 1 by 2

Run = collections.namedtuple("Run", "output exited status timed_out queries")

# What a viewer may ask a terminal and wait for: the colours (OSC 10 and 11), the cursor position,
# the status, the device attributes, and the sizes in pixels and in cells.
QUERY = re.compile(rb"\x1b\](1[01]);\?(\x07|\x1b\\)|\x1b\[([>?]?)([0-9;]*)([nct])")


def environment():
    """The same small environment for every viewer, so that none picks up the caller's terminal."""
    env = {"TERM": "xterm-256color", "COLORTERM": "truecolor", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
    for name in ("PATH", "HOME", "TMPDIR"):
        if name in os.environ:
            env[name] = os.environ[name]
    return env


def answer(match, live, columns, lines):
    """The terminal's reply to one query, or None for a query that a plain terminal leaves unanswered."""
    if match.group(1):
        colour = b"0000/0000/0000" if match.group(1) == b"11" else b"cccc/cccc/cccc"
        return b"\x1b]" + match.group(1) + b";rgb:" + colour + match.group(2)
    mark, params, final = match.group(3), match.group(4), match.group(5)
    width, height = CELL_PIXELS
    if final == b"n" and mark == b"" and params == b"6":
        return b"\x1b[%d;%dR" % (live.cursor.y + 1, live.cursor.x + 1)
    if final == b"n" and mark == b"" and params == b"5":
        return b"\x1b[0n"
    if final == b"c" and mark == b"" and params in (b"", b"0"):
        return b"\x1b[?62;22c"  # a VT220 with colour, no graphics
    if final == b"c" and mark == b">" and params in (b"", b"0"):
        return b"\x1b[>1;10;0c"
    if final == b"t" and mark == b"":
        sizes = {b"14": b"\x1b[4;%d;%dt" % (lines * height, columns * width),
                 b"16": b"\x1b[6;%d;%dt" % (height, width),
                 b"18": b"\x1b[8;%d;%dt" % (lines, columns)}
        return sizes.get(params)
    return None


def start(argv, columns, lines):
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execvpe(argv[0], argv, environment())
        finally:
            os._exit(127)
    width, height = CELL_PIXELS
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, columns * width, lines * height))
    return pid, fd


def read_until_quiet(fd, live, columns, lines, quiet, timeout):
    """Reads until the viewer has been quiet for QUIET seconds, has left, or the time is up."""
    output, fed, scanned, queries = bytearray(), 0, 0, []
    start_time = last = time.monotonic()
    while True:
        now = time.monotonic()
        wait = min(last + quiet - now, start_time + timeout - now)
        if wait <= 0:
            return bytes(output), False, now - start_time >= timeout, queries, fed
        if not select.select([fd], [], [], wait)[0]:
            continue
        try:
            data = os.read(fd, 65536)
        except OSError:  # the viewer has left and closed the terminal
            data = b""
        if not data:
            return bytes(output), True, False, queries, fed
        output += data
        last = time.monotonic()
        for match in QUERY.finditer(output, scanned):
            screen.feed(live, output[fed:match.end()])
            fed = scanned = match.end()
            reply = answer(match, live, columns, lines)
            queries.append(match.group(0).decode("latin-1"))
            if reply is not None:
                os.write(fd, reply)
        scanned = max(scanned, len(output) - 64)  # a query cut in two is found again once whole


def finish(pid, fd, exited):
    """Sends q to a viewer still waiting for keys, then makes sure it has gone; returns its status."""
    if not exited:
        try:
            os.write(fd, b"q")
        except OSError:
            pass
    deadline = time.monotonic() + 2.0
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        try:  # keep draining, so that a viewer writing as it leaves is not blocked
            if select.select([fd], [], [], 0.05)[0]:
                os.read(fd, 65536)
        except OSError:
            time.sleep(0.05)
    else:
        os.kill(pid, signal.SIGKILL)
        _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status)


def run(argv, columns, lines, quiet=QUIET, timeout=TIMEOUT):
    """Runs argv at COLUMNS by LINES; returns what it wrote before it was asked to leave, fed to a screen."""
    pid, fd = start(argv, columns, lines)
    live = screen.new(columns, lines)
    output, exited, timed_out, queries, fed = read_until_quiet(fd, live, columns, lines, quiet, timeout)
    screen.feed(live, output[fed:])
    status = finish(pid, fd, exited)
    return Run(output, exited, status, timed_out, queries), live
