#!/usr/bin/python3
"""The pixel encoders' sequences through real multiplexers: a kitty picture (several chunks) and a
sixel, wrapped for tmux and for screen, written inside each in a pseudo-terminal, must reach the
outer terminal byte for byte as the unwrapped sequences. passthrough.py PROBE"""
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios
import unittest

PROBE = None
TIMEOUT = 15


def probe(method, width, height, rgba, *options):
    with tempfile.NamedTemporaryFile(suffix=".rgba") as f:
        f.write(rgba)
        f.flush()
        return subprocess.run([PROBE, method, str(width), str(height), f.name, *options], stdout=subprocess.PIPE,
                              check=True).stdout


def outer_terminal(argv, wanted):
    """What argv writes to its pseudo-terminal, read until the last of the sequences wanted is in it or
    TIMEOUT seconds pass."""
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 800, 480))
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("TMUX", None)
        os.environ.pop("STY", None)
        os.execvp(argv[0], argv)
    out = bytearray()
    end = time.monotonic() + TIMEOUT
    answered = False
    try:
        while time.monotonic() < end:
            if not answered and wanted[-1] in out:
                # the program inside waits for a line, so that it ends only once everything is out
                os.write(fd, b"\r")
                answered = True
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                try:
                    data = os.read(fd, 1 << 16)
                except OSError:
                    break
                if not data:
                    break
                out += data
    finally:
        if os.waitpid(pid, os.WNOHANG) == (0, 0):
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(fd)
    return bytes(out)


def sequences_of(data):
    """The escape sequences of data (each from its ESC to its ESC \\), which holds nothing else."""
    parts = [part + b"\x1b\\" for part in data.split(b"\x1b\\")]
    assert parts[-1] == b"\x1b\\"
    return parts[:-1]


def picture(width, height):
    return bytes(v for y in range(height) for x in range(width)
                 for v in ((x * 37 + y) % 256, (y * 53) % 256, (x * y) % 256, 255))


def missing(wanted, out):
    """The first sequence of wanted that does not arrive whole after the ones before it (the
    multiplexer may write its own between them), or None."""
    at = 0
    for i, sequence in enumerate(wanted):
        found = out.find(sequence, at)
        if found < 0:
            return i
        at = found + len(sequence)
    return None


# A multiplexer on a loaded machine now and then drops a sequence it passes through, the same bytes
# arriving whole on the next run: a run is tried this many times before the sequences count as lost.
TRIES = 3


class MultiplexerTest(unittest.TestCase):
    def assertArriveInOrder(self, wanted, run):
        for _ in range(TRIES):
            out = run()
            lost = missing(wanted, out)
            if lost is None:
                return
        self.fail(f"sequence {lost} of {len(wanted)} ({wanted[lost][:24]!r}...) did not arrive in {TRIES} runs;"
                  f" the terminal got {len(out)} bytes, ending {out[-200:]!r}")

    def sequences(self, through):
        rgba = picture(64, 48)
        plain = probe("kitty", 64, 48, rgba) + probe("sixel", 64, 48, rgba)
        wrapped = probe("kitty", 64, 48, rgba, f"through={through}") + probe("sixel", 64, 48, rgba,
                                                                             f"through={through}")
        self.assertGreater(plain.count(b"\x1b_G"), 2)
        return sequences_of(plain), wrapped

    def test_through_tmux(self):
        plain, wrapped = self.sequences("tmux")
        with tempfile.TemporaryDirectory() as work:
            data = os.path.join(work, "wrapped")
            with open(data, "wb") as f:
                f.write(wrapped)
            config = os.path.join(work, "tmux.conf")
            with open(config, "w") as f:
                # tmux passes a program's sequences on only where the user allows it
                f.write("set -g allow-passthrough on\n")
            socket = os.path.join(work, "socket")
            self.assertArriveInOrder(plain, lambda: outer_terminal(
                ["tmux", "-S", socket, "-f", config, "new-session", f"cat {data}; read line"], plain))

    def test_through_screen(self):
        plain, wrapped = self.sequences("screen")
        with tempfile.TemporaryDirectory() as work:
            data = os.path.join(work, "wrapped")
            with open(data, "wb") as f:
                f.write(wrapped)
            os.environ["SCREENDIR"] = os.path.join(work, "screens")
            os.mkdir(os.environ["SCREENDIR"], 0o700)
            self.assertArriveInOrder(plain, lambda: outer_terminal(
                ["screen", "-q", "-c", "/dev/null", "sh", "-c", f"cat {data}; read line"], plain))


if __name__ == "__main__":
    PROBE = sys.argv.pop(1)
    unittest.main()
