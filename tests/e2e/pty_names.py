#!/usr/bin/env python3
"""File names that would drive the terminal, in a pseudo-terminal: pty_names.py PROGRAM DATA.

Three names hold escape sequences: one sets the window's title (OSC 0, ended by BEL), one clears
the screen, one sets the colour red. quibra with single keys goes through the three files (the
"File N of M" lines, the status lines, the message on standard error of the one that does not
exist), the classic program names one in its hint after "Not an 87a GIF file...", and a folder
so named holding an entry that is no picture is named on the status line. None
of those sequences may reach the terminal (the program writes none of them of its own), no name
as it is, and each name must stand there in its shell-quoted form, worked out by hand below
(names shown quoted).
"""
import atexit
import os
import shutil
import sys
import tempfile

from pty_keys import Run, fail

TITLE = b"\x1b]0;owned\x07.gif"
CLEARS = b"\x1b[2J\x1b[H.gif"
RED = b"\x1b[31mred.gif"  # no such file
FOLDER = b"\x1b[31mfolder"  # a directory holding a picture and an entry that is none
# their shown forms, by the shell's $'...' quoting: ESC is \033, BEL \a
SHOWN = {
    TITLE: b"''$'\\033'']0;owned'$'\\a''.gif'",
    CLEARS: b"''$'\\033''[2J'$'\\033''[H.gif'",
    RED: b"''$'\\033''[31mred.gif'",
    FOLDER: b"''$'\\033''[31mfolder'",
}
# what the names would do at a terminal, none of which the program writes of its own (no colour
# without TERM): set the window's title, ring the bell, clear the screen, set red
DRIVING = (b"\x1b]0;", b"\x07", b"\x1b[2J", b"\x1b[31m")


def check_terminal(seen, names, what):
    for sequence in DRIVING:
        at = seen.find(sequence)
        if at >= 0:
            fail(f"{what}: {sequence!r} of a name reached the terminal: {seen[max(0, at - 60):at + 60]!r}")
    for name in names:
        if name in seen:
            fail(f"{what}: the name {name!r} reached the terminal as it is")
        if SHOWN[name] not in seen:
            fail(f"{what}: {SHOWN[name]!r} is not shown; the terminal shows:\n{seen[-3000:]!r}")


def several_files(program, work, gif):
    for name in (TITLE, CLEARS):
        shutil.copy(gif, os.path.join(os.fsencode(work), name))
    env = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
    # wide enough for the status lines whole
    s = Run([program.encode(), b"--keys", b"--gif89a", TITLE, CLEARS, RED], work, size=(24, 200), env=env)
    s.screen(SHOWN[TITLE] + b" 1/3: ")
    if b"File 1 of 3: " + SHOWN[TITLE] + b"\r\n" not in s.seen:
        fail(f"no line naming the first file; the terminal shows:\n{s.seen[-3000:]!r}")
    s.type(b"n")
    s.screen(SHOWN[CLEARS] + b" 2/3: ")
    s.type(b"n")  # the third does not exist: skipped, and back to the second, which says so
    s.screen(SHOWN[RED] + b": No such file or directory (skipped); no file after it")
    s.type(b"q")
    s.end(1)
    if b"quibra: " + SHOWN[RED] + b": No such file or directory\r\n" not in s.seen:
        fail(f"no message naming the missing file; the terminal shows:\n{s.seen[-3000:]!r}")
    check_terminal(s.seen, (TITLE, CLEARS, RED), "three files with single keys")


def classic_hint(program, work, gif89a):
    shutil.copy(gif89a, os.path.join(os.fsencode(work), RED))
    s = Run([program.encode(), RED], work)
    s.end(1)
    hint = b"quibra: %s is a GIF89a file: quibra --gif89a %s reads it" % (SHOWN[RED], SHOWN[RED])
    if hint not in s.seen:
        fail(f"no hint naming the GIF89a file; the terminal shows:\n{s.seen!r}")
    check_terminal(s.seen, (RED,), "the classic program's hint")


def folder_note(program, work, gif):
    folder = os.path.join(os.fsencode(work), FOLDER)
    os.mkdir(folder)
    shutil.copy(gif, os.path.join(folder, b"a.gif"))
    with open(os.path.join(folder, b"notes.txt"), "wb") as f:
        f.write(b"no picture\n")
    env = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
    s = Run([program.encode(), b"--keys", b"--gif89a", b"--formats", FOLDER], work, size=(24, 200), env=env)
    s.screen(SHOWN[FOLDER] + b": 1 entry that is no picture passed over")
    s.type(b"q")
    s.end(0)
    check_terminal(s.seen, (FOLDER,), "a folder's note")


def main():
    program = os.path.abspath(sys.argv[1])
    data = sys.argv[2]
    work = tempfile.mkdtemp(prefix="quibra-pty-names-")
    atexit.register(shutil.rmtree, work, ignore_errors=True)
    several_files(program, work, os.path.join(data, "four.gif"))
    classic_hint(program, work, os.path.join(data, "interlaced89.gif"))
    folder_note(program, work, os.path.join(data, "four.gif"))
    print("passed")


main()
