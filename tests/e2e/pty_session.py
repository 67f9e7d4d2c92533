#!/usr/bin/env python3
"""Runs quibra in a pseudo-terminal as a user would: pty_session.py PROGRAM GIF.

Nothing is typed until the prompt is on the screen, which shows that the prompt reaches
the terminal before the program waits for input.
"""
import os
import pty
import sys

from ptyio import read_until

PROMPT = b"(q)uit (h)elp: "




def main():
    program, gif = sys.argv[1], sys.argv[2]
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(program, [program, gif])
    screen = read_until(fd, PROMPT, b"")
    os.write(fd, b"v\n")
    screen = read_until(fd, PROMPT, screen[screen.index(PROMPT) + len(PROMPT):])
    picture = [line for line in screen.split(b"\r\n") if line and PROMPT not in line and line != b"v"]
    if len(picture) != 24 or any(len(line) != 79 for line in picture):
        sys.exit(f"expected a 79 by 24 picture, saw {[len(x) for x in picture]}:\n{screen.decode()}")
    if len(set(b"".join(picture))) < 4:
        sys.exit("the picture has hardly any shades")
    os.write(fd, b"q\n")
    read_until(fd, b"End of GIF session", b"")
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"exit status {os.waitstatus_to_exitcode(status)}")
    print("passed")


main()
