#!/usr/bin/env python3
"""Colour given back when a signal ends the program mid-picture: pty_colour_signal.py PROGRAM GIF.

The test stops reading while a coloured picture far larger than the terminal's buffer is being
written, so the program blocks in the
middle of a line with a colour set; then a signal ends it. What reached the terminal must end
with the plain colour, so the shell's prompt that follows is not drawn in the picture's last
colour. Each signal is tried with and without single keys.
"""
import os
import pty
import re
import signal
import sys
import time

from ptyio import read_until

PROMPT = b"(q)uit (h)elp: "
SGR = re.compile(rb"\x1b\[[0-9;]*m")


def ended_by(program, gif, number, options):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["COLORTERM"] = "truecolor"
        os.execv(program, [program, *options, "--fit", "--colour", gif, "300", "150"])
    # the first picture, or the prompt before it
    read_until(fd, b"\x1b[0m" if "--keys" in options else PROMPT, b"")
    os.write(fd, b"v" if "--keys" in options else b"v\n")
    time.sleep(1.0)  # the terminal's buffer fills, and the program waits to write
    os.kill(pid, number)
    screen = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        screen += chunk
    _, status = os.waitpid(pid, 0)
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != number:
        sys.exit(f"{options} signal {number}: the program did not end by the signal ({status})")
    picture = screen
    colours = SGR.findall(picture)
    if len(colours) < 100:
        sys.exit(f"{options} signal {number}: the picture was hardly begun ({len(colours)} colours)")
    if colours[-1] != b"\x1b[0m" or not picture.endswith(b"\x1b[0m"):
        sys.exit(f"{options} signal {number}: the terminal was left coloured; its last bytes: {picture[-60:]!r}")


def main():
    program, gif = sys.argv[1], sys.argv[2]
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        for options in ([], ["--keys"]):
            ended_by(program, gif, number, options)
    print("passed")


main()
