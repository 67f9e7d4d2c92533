#!/usr/bin/env python3
"""Several files, standard input and QUIBRA_OPTIONS in a pseudo-terminal: pty_files.py PROGRAM.

quibra with single keys on four files, two of which cannot be read (one missing, one cut short): n,
p, PageDown and PageUp go from one file that can be shown to the next, each picture as the
independent model fit_model.py draws it from ImageMagick's decoding, the status line naming
the file and its place, the files skipped on the way, and the end of the list where it is met;
the terminal is given back at the end. A picture piped in as "-" takes its keys from the
terminal. A folder stands for its pictures, the entries that are none counted on the first status
line. QUIBRA_OPTIONS=--modern makes --modern the default.
"""
import atexit
import os
import re
import shutil
import sys
import tempfile

import fit_model
import model
from pty_keys import CLEAR, Run, fail, placed

FORMATS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formats", "data")
PNG, JPEG = "rgba8.png", "orientation6.jpg"
WIDTH = 79  # the status line's room on 80 columns
FOLDERS = []


def expected_rows(fixture, script, gx=79, gy=22):
    """The picture rows of the whole-picture view after the commands of script."""
    viewer, _ = fit_model.file_viewer(fixture, gx, gy)
    viewer.run(script.encode())
    body = bytes(viewer.out)[:bytes(viewer.out).rindex(model.PROMPT)]
    body = body[body.rindex(model.PROMPT) + len(model.PROMPT):]
    return body.split(b"\n")[1:]


def screen(s, status, exact=True):
    """Waits for a screen drawn after everything seen so far whose status line is status (cut
    to the terminal's width less a column), or with exact False begins with it; answers its
    picture rows."""
    start = len(s.seen)
    want = status[:WIDTH]

    def whole(seen):
        at = seen.rfind(CLEAR, start)
        if at < 0:
            return False
        line = seen[at:].split(b"\r\n")[-1]
        return line == want if exact else line.startswith(want)
    s.read_until(whole, f"a screen with the status line {want!r}")
    return s.seen[s.seen.rindex(CLEAR) + len(CLEAR):].split(b"\r\n")[:-1]


def folder():
    work = tempfile.mkdtemp(prefix="quibra-pty-files-")
    FOLDERS.append(work)
    shutil.copy(os.path.join(FORMATS, PNG), os.path.join(work, "a.png"))
    shutil.copy(os.path.join(FORMATS, JPEG), os.path.join(work, "b.jpg"))
    data = open(os.path.join(FORMATS, PNG), "rb").read()
    with open(os.path.join(work, "cut.png"), "wb") as f:
        f.write(data[:len(data) * 2 // 3])
    return work


# What --modern was before it filled the view: the whole picture in view, whose screens the
# model knows (the filled view of --modern is the subject of pty_keys.py).
WHOLE = ["--gif89a", "--fit", "--keys", "--formats"]


def plain_env():
    """A terminal without colour, so that the screens are the plain ramp."""
    return {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}


def several_files(program):
    """n, p, PageDown and PageUp among four files, two of which cannot be read."""
    s = Run([program] + WHOLE + ["a.png", "missing.png", "cut.png", "b.jpg"], folder(), env=plain_env())
    missing = b"missing.png: No such file or directory (skipped)"
    cut = b"cut.png: PNG file: the file ends before the picture does (skipped)"
    keys = b"Quibra19 (vi)ew"  # the status line's list of keys begins so

    def expect(status, fixture, script, what):
        rows = screen(s, status)
        if rows != expected_rows(fixture, script):
            fail(f"{what}: the screen shows\n" + b"\n".join(rows).decode())

    # the first screen, and the list of keys after the file's name and place
    if screen(s, b"a.png 1/4: " + keys, exact=False) != expected_rows(PNG, "v"):
        fail("the first file's picture is not the model's")
    s.type(b"n")  # past the missing and the cut file, to the last
    expect(b"b.jpg 4/4: " + missing + b"; " + cut, JPEG, "v", "n past two files that cannot be read")
    s.type(b"n")
    expect(b"b.jpg 4/4: No next file: this is the last", JPEG, "v", "n at the last file")
    s.type(b"\x1b[5~")  # PageUp: back past both, to the first
    expect(b"a.png 1/4: " + cut + b"; " + missing, PNG, "v", "PageUp past two files that cannot be read")
    s.type(b"i")  # a key of the viewer's own: the skipped files' note goes
    if screen(s, b"a.png 1/4: " + keys, exact=False) != expected_rows(PNG, "i"):
        fail("i after PageUp did not draw the inverse picture")
    s.type(b"\x1b[6~")  # PageDown
    expect(b"b.jpg 4/4: " + missing + b"; " + cut, JPEG, "v", "PageDown past two files that cannot be read")
    s.type(b"p")
    expect(b"a.png 1/4: " + cut + b"; " + missing, PNG, "v", "p back to the first")
    s.type(b"p")
    expect(b"a.png 1/4: No previous file: this is the first", PNG, "v", "p at the first file")
    s.type(b"q")
    s.end(1)  # two files could not be read


def picture_on_standard_input(program):
    """The picture on a pipe, the keys from the terminal; standard input, read once, is shown
    again on the way back to it."""
    png = open(os.path.join(FORMATS, PNG), "rb").read()
    s = Run([program] + WHOLE + ["-", "b.jpg"], folder(), env=plain_env(), stdin=png)
    if screen(s, b"standard input 1/2: ", exact=False) != expected_rows(PNG, "v"):
        fail("the picture read from standard input is not the model's")
    # typed at the terminal
    for key, status, fixture, script in ((b"i", b"standard input 1/2: ", PNG, "i"), (b"n", b"b.jpg 2/2: ", JPEG, "v"),
                                         (b"p", b"standard input 1/2: ", PNG, "v")):
        s.type(key)
        if screen(s, status, exact=False) != expected_rows(fixture, script):
            fail(f"{key!r} typed at the terminal did not draw {fixture} after {script!r}")
    s.type(b"q")
    s.end(0)


def a_folder(program):
    """A folder named alone under --formats: its two pictures in the order of their names, the
    entries that are none counted on the first status line, n and p between the two."""
    work = folder()
    pictures = os.path.join(work, "pictures")
    os.makedirs(os.path.join(pictures, "inside"))
    shutil.copy(os.path.join(FORMATS, JPEG), os.path.join(pictures, "b.jpg"))
    shutil.copy(os.path.join(FORMATS, PNG), os.path.join(pictures, "a.png"))
    open(os.path.join(pictures, "readme"), "w").write("no picture\n")
    s = Run([program] + WHOLE + ["pictures"], work, env=plain_env())
    first = b"pictures/a.png 1/2: pictures: 2 entries that are no pictures passed over"
    if screen(s, first) != expected_rows(PNG, "v"):
        fail("the folder's first picture is not the model's")
    s.type(b"n")
    if screen(s, b"pictures/b.jpg 2/2: ", exact=False) != expected_rows(JPEG, "v"):
        fail("n in the folder did not show its second picture")
    s.type(b"p")
    if screen(s, b"pictures/a.png 1/2: ", exact=False) != expected_rows(PNG, "v"):
        fail("p in the folder did not show its first picture again")
    s.type(b"q")
    s.end(0)


def terminal_is_no_picture(program):
    """- with standard input the terminal itself: refused, as a file that cannot be opened."""
    s = Run([program, "--formats", "-"], folder(), env=plain_env())
    s.end(1)
    if not s.seen.endswith(b"Open error\r\nquibra: standard input is a terminal: pipe a picture into quibra, "
                           b"or name its file\r\n"):
        fail(f"- at a terminal ends with {s.seen[-200:]!r}")


def options_from_the_environment(program):
    """QUIBRA_OPTIONS=--modern: the picture filling the view in colour and the block set's shapes,
    single keys."""
    work = folder()
    os.symlink(os.path.join(model.DATA, "photo640.gif"), os.path.join(work, "f.gif"))
    env = dict(plain_env(), QUIBRA_OPTIONS="--modern", TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    env.pop("LC_CTYPE", None)
    s = Run([program, "f.gif"], work, env=env)
    s.read_until(lambda seen: CLEAR in seen and seen.endswith(b"q leaves"), "the first screen")
    rows, _ = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)
    text = b"".join(rows)
    if b"\x1b[38;2;" not in text:
        fail(f"QUIBRA_OPTIONS=--modern drew no 24-bit colour: {text[:200]!r}")
    # 640 by 480 at the largest scale in the whole text area, 80 by 23 (the last of 24 rows holds
    # the status line), 46 / 480 characters a pixel: 62 characters (61.3 rounded up) by 23
    # lines, each a shape of the block set
    blocks = set(" \u2588\u2580\u2584") | {chr(c) for c in range(0x2581, 0x2590) if c != 0x2588} | \
        {chr(c) for c in range(0x2596, 0x25A0)}
    plain = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in rows]
    if len(plain) != 23 or any(len(row) != 62 or set(row) - blocks for row in plain):
        fail(f"QUIBRA_OPTIONS=--modern: the first screen is {[len(row) for row in plain]}")
    s.type(b"q")
    s.end(0)


def main():
    program = os.path.abspath(sys.argv[1])
    atexit.register(lambda: [shutil.rmtree(f, ignore_errors=True) for f in FOLDERS])
    several_files(program)
    picture_on_standard_input(program)
    a_folder(program)
    terminal_is_no_picture(program)
    options_from_the_environment(program)
    print("passed")


main()
