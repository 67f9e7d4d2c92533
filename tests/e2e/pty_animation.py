#!/usr/bin/python3
"""An animation playing in a pseudo-terminal: pty_animation.py PROGRAM.

quibra --modern on three-colours.gif (red, lime and blue frames of a second each, played
once) at a colour terminal of 80 by 24. What it writes goes to a terminal emulator (pyte, as the
quality bench reads screens), and each screen is judged by the colour of its picture and by its
status line: the frames come in order, the last one stays, "," and "." step back and on
(paused), space plays again from the first frame and pauses, and q leaves the terminal's
settings as they were. The file cut short inside its last frame plays the frames before it,
and the status line says why they end there. A named pipe given by name plays as a file does,
its bytes read once (pipe named as a file).
"""
import os
import select
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import threading
import time

import pyte

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
COLOURS = {"ff0000": 1, "00ff00": 2, "0000ff": 3}  # each frame's colour, as pyte keeps it
WAIT = 30  # seconds; generous on a loaded machine


def fail(message):
    sys.exit("FAILED: " + message)


class Terminal:
    def __init__(self, program, picture):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        self.before = termios.tcgetattr(self.slave)
        self.screen = pyte.Screen(80, 24)
        self.stream = pyte.ByteStream(self.screen)
        env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "QUIBRA_OPTIONS")}
        env.update(TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(self.slave, fd)
            os.execve(program, [program, "--modern", picture], env)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        """The program is killed, whatever the test came to."""
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def pump(self, seconds):
        """Feeds what the program writes for seconds to the emulator."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.stream.feed(os.read(self.master, 65536))
                except OSError:
                    return

    def shown(self):
        """(the frame the picture's colour says, the status line), or (None, ...) between frames."""
        cell = self.screen.buffer[0][0]
        status = next((line.rstrip() for line in reversed(self.screen.display) if line.strip()), "")
        return COLOURS.get(cell.fg), status

    def until(self, what, test):
        """Waits for a screen that passes test; answers it."""
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            self.pump(0.05)
            frame, status = self.shown()
            if frame is not None and test(frame, status):
                return frame, status
        fail(f"timed out waiting for {what}; the screen shows\n" + "\n".join(self.screen.display))

    def type(self, key):
        os.write(self.master, key)


def leave(t):
    """q ends the program with status 0, and the terminal's settings are as they were."""
    t.type(b"q")
    deadline = time.monotonic() + WAIT
    while True:
        got, status = os.waitpid(t.pid, os.WNOHANG)
        if got:
            break
        if time.monotonic() > deadline:
            fail("q did not end the program")
        t.pump(0.05)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        fail(f"the program ended with {status}")
    if termios.tcgetattr(t.slave) != t.before:
        fail("the terminal's settings were not given back")


def cut_short(program, work):
    """The same file cut inside its last frame: the first two frames play, the second stays,
    and its status line says why the frames end there; the viewer goes on."""
    data = open(os.path.join(DATA, "three-colours.gif"), "rb").read()
    cut = os.path.join(work, "cut.gif")
    with open(cut, "wb") as f:
        f.write(data[:len(data) - 12])
    with Terminal(program, cut) as t:
        t.until("frame 2 of 2", lambda f, s: f == 2 and s.startswith("frame 2/2 ("))
        t.pump(2.5)
        frame, status = t.shown()
        if frame != 2 or not status.startswith("frame 2/2 ("):
            fail(f"after the frames cut short the screen shows frame {frame}: {status!r}")
        t.type(b"i")  # the viewer goes on: lime inverted is magenta
        deadline = time.monotonic() + WAIT
        while t.screen.buffer[0][0].fg != "ff00ff":
            if time.monotonic() > deadline:
                fail("i after the frames cut short drew no inverse picture")
            t.pump(0.05)
        leave(t)


def named_pipe(program, work):
    """The file's bytes through a named pipe (pipe named as a file): read once, they play,
    frame 1 first, as the file does."""
    data = open(os.path.join(DATA, "three-colours.gif"), "rb").read()
    fifo = os.path.join(work, "pipe.gif")
    os.mkfifo(fifo)

    def write():
        with open(fifo, "wb") as f:  # (waits for the program to open it)
            f.write(data)

    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    with Terminal(program, fifo) as t:
        t.until("frame 1 of 3 from the pipe", lambda f, s: f == 1 and s.startswith("frame 1/3"))
        t.until("frame 3 of 3 from the pipe", lambda f, s: f == 3 and s.startswith("frame 3/3"))
        leave(t)
    writer.join(WAIT)


def main():
    program = os.path.abspath(sys.argv[1])
    with Terminal(program, os.path.join(DATA, "three-colours.gif")) as t:
        # the frames in order, each with its number on the status line, in its own colour
        seen = []
        deadline = time.monotonic() + WAIT
        while len(seen) < 3 and time.monotonic() < deadline:
            t.pump(0.05)
            frame, status = t.shown()
            if frame is None or not status.startswith(f"frame {frame}/3"):
                continue
            if not seen or seen[-1] != frame:
                seen.append(frame)
        if seen != [1, 2, 3]:
            fail(f"the frames shown were {seen}, not 1, 2 and 3 in order")
        # played once: the last frame stays
        t.pump(2.5)
        if t.shown()[0] != 3:
            fail(f"after the last frame the screen shows frame {t.shown()[0]}")
        # back one frame and on again, paused there
        t.type(b",")
        t.until("frame 2 after ','", lambda f, s: f == 2 and s.startswith("frame 2/3 paused"))
        t.type(b".")
        t.until("frame 3 after '.'", lambda f, s: f == 3 and s.startswith("frame 3/3 paused"))
        # space plays again from the first frame, as it does once the frames have played
        t.type(b" ")
        t.until("frame 1 playing after space", lambda f, s: f == 1 and s.startswith("frame 1/3:"))
        t.type(b" ")
        frame, _ = t.until("a pause after space", lambda f, s: "paused" in s)
        t.pump(2.5)
        if t.shown()[0] != frame:
            fail(f"paused at frame {frame}, the screen went on to frame {t.shown()[0]}")
        leave(t)
    with tempfile.TemporaryDirectory() as work:
        cut_short(program, work)
        named_pipe(program, work)
    print("passed")


if __name__ == "__main__":
    main()
