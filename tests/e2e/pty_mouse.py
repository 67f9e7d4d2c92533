#!/usr/bin/env python3
"""The mouse in a pseudo-terminal: pty_mouse.py PROGRAM.

quibra --fill --keys on a picture of 640 by 480 in a terminal of 80 by 24 asks for the mouse's
reports (modes 1000, 1002 and 1006) at the start and ends them on the way out, by q and by
SIGTERM alike, and while Ctrl-Z stops it; the wheel, sent as the terminal sends it (an SGR report, here split across two
writes), zooms about the pointer, and a drag pans, each as the status line's zoom and place
show, worked by hand below; h lists the wheel and the drag beside the keys. Under --no-mouse no
report is asked for, and h names no mouse.
"""
import atexit
import os
import shutil
import signal
import sys
import time

from pty_keys import CLEAR, FOLDERS, Run, fail, gif_folder, placed

ON = b"\x1b[?1000h\x1b[?1002h\x1b[?1006h"
OFF = b"\x1b[?1006l\x1b[?1002l\x1b[?1000l"
TAIL = b" of 640 x 480 - h lists the keys, q leaves"


def plain_env():
    return {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}


def status_line(s, status):
    """Waits for a screen whose status line holds status; answers its status line (on the last of
    the terminal's 24 rows, the picture taking every row above it)."""
    s.screen(status)
    return placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)[1]


def status_after(s, sent, place):
    """Sends the bytes of sent (a list of writes, a short pause between them) and waits for the
    screen whose status line is place."""
    for k, chunk in enumerate(sent):
        if k > 0:
            time.sleep(0.01)  # well inside the 50 ms in which a sequence's rest must come
        s.type(chunk)
    status = status_line(s, place + TAIL)
    if status != place + TAIL:
        fail(f"after {sent!r} the status line is {status!r}, expected {place + TAIL!r}")


def wheel_and_drag(program):
    """640 by 480 in the whole text area of 80 by 24, 80 by 23 above the status line: the first
    scale is 2 x 23 / 480 = 23/240 characters a pixel (80 / 640 is larger). The wheel up over the
    terminal's cell (11, 11), the view's column 10 and line 10, points at the picture's
    x = 10.5 / (23/240) = 2520/23, y = 2 x 10.5 / (23/240) = 5040/23; a step in, the scale is
    23/160, and that point stays under the cell: x0 = 2520/23 - 10.5 x 160/23 = 840/23 (36.5),
    y0 = 5040/23 - 21 x 160/23 = 1680/23 (73.0); the view is 80 x 160/23 = 556.5 by 320 pixels,
    so x 37-593, y 73-393. A drag from (11, 11) to (8, 9), 3 columns left and 2 lines up,
    carries the picture with it: x0 = 840/23 + 3 x 160/23 = 1320/23 (57.4), y0 = 1680/23 +
    2 x 2 x 160/23 = 2320/23 (100.9), so x 57-614, y 101-421. The wheel down goes back to the
    first view."""
    s = Run([program, "--fill", "--keys", "input.gif"], gif_folder(), env=plain_env())
    status = status_line(s, b"zoom 100%")
    if status != b"zoom 100%, x 0-640 y 0-480" + TAIL:
        fail(f"the first status line is {status!r}")
    if ON not in s.seen:
        fail(f"no mouse reports asked for at the start: {s.seen[:300]!r}")
    status_after(s, [b"\x1b[<64;11", b";11M"], b"zoom 150%, x 37-593 y 73-393")
    status_after(s, [b"\x1b[<0;11;11M\x1b[<32;8;9M\x1b[<0;8;9m"], b"zoom 150%, x 57-614 y 101-421")
    # a report that breaks the form is a key of no command; keys still act after it
    start = len(s.seen)
    s.type(b"\x1b[<0;0;9M")
    s.read_until(lambda seen: b"That key is no command" in seen[start:], "the status line after a broken report")
    status_after(s, [b"\x1b[<65;8;9M"], b"zoom 100%, x 0-640 y 0-480")
    s.type(b"h")
    help_seen = len(s.seen)
    s.read_until(lambda seen: b"Any other key is passed over" in seen[help_seen:], "the help")
    for line in (b"\r\n- = Zoom out one step\r\n", b"\r\nWheel up = Zoom in about the pointer\r\n",
                 b"\r\nWheel down = Zoom out about the pointer\r\n", b"\r\nDrag = Pan with the pointer\r\n"):
        if line not in s.seen[help_seen:]:
            fail(f"the help lacks {line!r}: {s.seen[help_seen:]!r}")
    before = len(s.seen)
    s.type(b"q")
    s.end(0)
    if OFF not in s.seen[before:]:
        fail(f"the mouse reports are not ended on leaving: {s.seen[before:]!r}")


def stopped_and_ended_by_signals(program):
    """Ctrl-Z ends the reports while the program is stopped and the shell has the terminal, and
    SIGCONT asks for them again; SIGTERM ends the program with them ended, as the terminal's
    settings are."""
    s = Run([program, "--fill", "--keys", "input.gif"], gif_folder(), env=plain_env())
    s.screen(b"zoom 100%")
    before = len(s.seen)
    s.type(b"\x1a")  # Ctrl-Z
    s.read_until(lambda seen: OFF in seen[before:], "the reports ended by Ctrl-Z")
    # As a shell does, SIGCONT only once the program has stopped: the reports end before the stop
    # takes hold, and a SIGCONT in between would come before the stop, which would then stay.
    deadline = time.monotonic() + 30
    while True:
        with open(f"/proc/{s.pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "T":
                break
        if time.monotonic() > deadline:
            fail("Ctrl-Z did not stop the program")
        time.sleep(0.02)
    s.check_restored("while stopped")
    before = len(s.seen)
    s.signal(signal.SIGCONT)  # as the shell's fg does
    s.read_until(lambda seen: ON in seen[before:], "the reports asked for again after SIGCONT")
    status_after(s, [b"\x1b[<64;11;11M"], b"zoom 150%, x 37-593 y 73-393")
    before = len(s.seen)
    s.signal(signal.SIGTERM)
    s.end(128 + signal.SIGTERM)
    if OFF not in s.seen[before:]:
        fail(f"the mouse reports are not ended by SIGTERM: {s.seen[before:]!r}")


def no_mouse(program):
    """--no-mouse leaves the mouse to the terminal: no reports asked for, none in the help."""
    s = Run([program, "--no-mouse", "--fill", "--keys", "input.gif"], gif_folder(), env=plain_env())
    s.screen(b"zoom 100%")
    s.type(b"h")
    start = len(s.seen)
    s.read_until(lambda seen: b"Any other key is passed over" in seen[start:], "the help")
    s.type(b"q")
    s.end(0)
    if b"\x1b[?1000h" in s.seen or b"\x1b[?1006h" in s.seen or b"Wheel" in s.seen:
        fail(f"--no-mouse asked for the mouse: {s.seen[-1500:]!r}")
    if b"\r\n- = Zoom out one step\r\n" not in s.seen[start:]:
        fail(f"the help under --fill lacks the step out: {s.seen[start:]!r}")


def main():
    program = os.path.abspath(sys.argv[1])
    atexit.register(lambda: [shutil.rmtree(folder, ignore_errors=True) for folder in FOLDERS])
    wheel_and_drag(program)
    stopped_and_ended_by_signals(program)
    no_mouse(program)
    print("ok")


if __name__ == "__main__":
    main()
