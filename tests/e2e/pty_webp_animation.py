#!/usr/bin/python3
"""An animated WebP playing in a pseudo-terminal: pty_webp_animation.py PROGRAM.

quibra --modern on three-colours.webp (red, lime and blue frames of 0.8, 1 and 1.2 s, made
by img2webp with a loop count of 2) at a colour terminal of 80 by 24, read through the terminal
emulator as pty_animation.py reads a GIF's frames: the frames come in order and play twice,
then the last one stays; "," steps back twice and "." on once (paused); space plays again from
the first frame. With its third frame's data damaged, the first two play and the status line says
why they end there (damaged WebP frame); under a budget too small for a frame beside the
decoder's canvases, the first frame stays still. The same file cut short is refused in one line with status 1 (animated WebP
cut short).
"""
import os
import subprocess
import sys
import tempfile
import time

from pty_animation import Terminal, fail, leave, WAIT

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formats", "data")
FILE = os.path.join(DATA, "three-colours.webp")


def frames_in_order(t, count):
    """The frames as they come, each with its number on the status line, until count have come."""
    seen = []
    deadline = time.monotonic() + WAIT
    while len(seen) < count and time.monotonic() < deadline:
        t.pump(0.05)
        frame, status = t.shown()
        if frame is None or not status.startswith(f"frame {frame}/3"):
            continue
        if not seen or seen[-1] != frame:
            seen.append(frame)
    return seen


def damaged(program, work):
    """The third frame's coded data overwritten past its header (damaged WebP frame): the first
    two frames play, the second stays, and the status line says why the frames end there."""
    data = bytearray(open(FILE, "rb").read())
    third = [i for i in range(len(data)) if data[i:i + 4] == b"VP8L"][2]
    size = int.from_bytes(data[third + 4:third + 8], "little")
    data[third + 13:third + 8 + size] = b"\xff" * (size - 5)
    path = os.path.join(work, "damaged.webp")
    with open(path, "wb") as f:
        f.write(data)
    with Terminal(program, path) as t:
        t.until("frame 2 of 2", lambda f, s: f == 2 and s.startswith("frame 2/2 (frame 3's data is damaged)"))
        t.pump(2.5)
        frame, status = t.shown()
        if frame != 2 or not status.startswith("frame 2/2 ("):
            fail(f"after the damaged frame the screen shows frame {frame}: {status!r}")
        leave(t)


def within_budget(program, work):
    """Under --memory=1000 the first frame's 384 bytes fit but not a frame beside the decoder's
    two canvases (WebP frames within the budget): the first frame stays, and the first status
    line says why the frames do not play."""
    wrapper = os.path.join(work, "small-budget")
    with open(wrapper, "w") as f:
        f.write(f'#!/bin/sh\nexec "{program}" --memory=1000 "$@"\n')
    os.chmod(wrapper, 0o755)
    with Terminal(wrapper, FILE) as t:
        t.until("the first frame, still", lambda f, s: f == 1 and s.startswith(
            "the frames cannot be played: a frame needs more memory than the picture memory"))
        t.pump(2)
        if t.shown()[0] != 1:
            fail(f"under a small budget the screen went on to frame {t.shown()[0]}")
        leave(t)


def main():
    program = os.path.abspath(sys.argv[1])
    with Terminal(program, FILE) as t:
        seen = frames_in_order(t, 6)
        if seen != [1, 2, 3, 1, 2, 3]:
            fail(f"the frames shown were {seen}, not 1, 2, 3 twice in order")
        # played twice: the last frame stays
        t.pump(2)
        if t.shown()[0] != 3:
            fail(f"after the second play the screen shows frame {t.shown()[0]}")
        t.type(b",")
        t.until("frame 2 after ','", lambda f, s: f == 2 and s.startswith("frame 2/3 paused"))
        t.type(b",")
        t.until("frame 1 after ',' again", lambda f, s: f == 1 and s.startswith("frame 1/3 paused"))
        t.type(b".")
        t.until("frame 2 after '.'", lambda f, s: f == 2 and s.startswith("frame 2/3 paused"))
        # inverse acts on the frame in view: lime inverted is magenta
        t.type(b"i")
        deadline = time.monotonic() + WAIT
        while t.screen.buffer[0][0].fg != "ff00ff":
            if time.monotonic() > deadline:
                fail("i on frame 2 drew no inverse picture")
            t.pump(0.05)
        t.type(b"i")
        t.type(b" ")
        t.until("a frame playing after space", lambda f, s: s.startswith(f"frame {f}/3:"))
        leave(t)
    with tempfile.TemporaryDirectory() as work:
        damaged(program, work)
        within_budget(program, work)
        cut = os.path.join(work, "cut.webp")
        data = open(FILE, "rb").read()
        with open(cut, "wb") as f:
            f.write(data[:len(data) - 18])
        run = subprocess.run([program, "--modern", cut], stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=WAIT)
        expected = f"quibra: {cut}: WebP file: the animation cannot be read\n".encode()
        if run.returncode != 1 or run.stderr != expected or run.stdout != b"":
            fail(f"the cut file gave status {run.returncode}, {run.stdout!r} and {run.stderr!r}")
    print("passed")


if __name__ == "__main__":
    main()
