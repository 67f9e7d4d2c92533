#!/usr/bin/env python3
"""Keys typed ahead at a terminal, drawn once: pty_typeahead.py PROGRAM.

quibra with single keys on a picture that model.py knows, drawn in place. While the program is
stopped (SIGSTOP: it reads nothing), ten thousand keys are typed ahead, nearly as many as the
terminal holds: the inverse view toggled an odd number of times, the help screen, a key of no
command, a pan down and a pan right among them, and q last. Once continued, the program acts on
every key but draws only when no key is left waiting: its whole output must stay within a few
screens (one redraw a key would be ten thousand), and the last screen, read through a
terminal emulator (pyte), must be the picture after "i", "d" and "r" as the model draws it,
under the list of keys.
"""
import fcntl
import os
import select
import shutil
import signal
import sys
import tempfile
import time

import pyte

import model
from pty_keys import FIXTURE, KEY_LIST, Run, expected_rows, fail

SCREENS = 8  # the bound on the output, in screens of 80 by 24
WAIT = 30    # seconds: a bound for a hang, not a timing


def typed_ahead(program, work, keys, script, status, options=("--keys",)):
    """Types keys ahead while the program is stopped, then checks its output once continued: no
    more than SCREENS screens, and the last screen the picture after script (None: not checked)
    with status on its status line."""
    s = Run([program, *options, "input.gif", "40", "12"], work)  # the view smaller than the picture
    s.screen(b"q leaves" if "--fill" in options else KEY_LIST)
    os.kill(s.pid, signal.SIGSTOP)
    fcntl.fcntl(s.master, fcntl.F_SETFL, fcntl.fcntl(s.master, fcntl.F_GETFL) | os.O_NONBLOCK)
    typed = 0
    try:
        while typed < len(keys):
            typed += os.write(s.master, keys[typed:])
    except BlockingIOError:
        fail(f"the terminal took {typed} of the {len(keys)} keys typed ahead")
    os.kill(s.pid, signal.SIGCONT)
    start = len(s.seen)
    deadline = time.monotonic() + WAIT
    while True:
        if time.monotonic() > deadline:
            os.kill(s.pid, signal.SIGKILL)
            fail("the program did not end")
        if select.select([s.master], [], [], 0.1)[0]:
            try:
                chunk = os.read(s.master, 1 << 20)
            except OSError:
                chunk = b""
            s.seen += chunk
            if chunk:
                continue
        if s.status is not None or s.ended() is not None:
            if not select.select([s.master], [], [], 0.2)[0]:
                break
    if s.status != 0:
        fail(f"status {s.status}")
    after = s.seen[start:]
    if len(after) > SCREENS * 80 * 24:
        fail(f"{len(keys)} keys typed ahead wrote {len(after)} bytes, over {SCREENS} screens")
    screen = pyte.Screen(80, 24)
    pyte.ByteStream(screen).feed(s.seen)
    rows = [line.rstrip() for line in screen.display]
    want = [row.decode() for row in expected_rows(script, 40, 12)] if script is not None else rows[:12]
    if rows[:len(want)] != want:
        fail("the last screen shows\n" + "\n".join(rows) + f"\nexpected the picture after {script!r}\n" +
             "\n".join(want))
    if status not in rows[len(want)]:
        fail(f"the status line is {rows[len(want)]!r}, not {status!r}")
    print(f"{len(keys)} keys typed ahead: {len(after)} bytes of output")


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="quibra-pty-typeahead-")
    try:
        os.symlink(os.path.join(model.DATA, FIXTURE + ".gif"), os.path.join(work, "input.gif"))
        # "i" 9998 times, and once more after the pans: the inverse view
        typed_ahead(program, work, b"i" * 9998 + b"hx\x1b[B\x1b[Ci" + b"q", "idr", KEY_LIST.decode())
        # a key of no command just before q: its remark stays on the last status line
        typed_ahead(program, work, b"i" * 9999 + b"dx" + b"q", "id", '"x" is no command: h lists them, q leaves')
        # the remark of the last command, where the picture as large as the terminal allows
        # cannot pan further up, stays on the last status line
        typed_ahead(program, work, b"i" * 9999 + b"u" + b"q", None, "Cannot pan up: the view is at the picture's top",
                    ("--fill", "--keys"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("passed")


main()
