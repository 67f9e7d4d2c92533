#!/usr/bin/env python3
"""Writes the end-to-end cases of single keys read from a script (keys-*): make_keys_cases.py
[FOLDER] (cases/ beside it by default).

With --keys and standard input no terminal, commands are read as the classic viewer reads
them, except that the arrow keys' sequences pan, "+" and "-" zoom as "z" and "Z", and a key
of no command is passed over as a line feed is. So each case's expected output is the classic
run of the same script written by hand in classic commands, which model.py works out; the
help screen of single keys is spelled out here.
"""
import os
import shutil
import sys

import model

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "cases")

KEYS_HELP = (b"\nquibra(1.9) use: quibra name.gif <output width> <output height>\n"
             b"v = View the Gif\ni = Toggle inverse screen\nf = Focus the screen\n"
             b"F = Fuzzy but fast. Good for positioning.\nz or + = Zoom in on the center\n"
             b"Z or - = Zoom out to normal size\nc = Capture screen\nl or Left arrow = Pan Left\n"
             b"r or Right arrow = Pan Right\nu or Up arrow = Pan Up\nd or Down arrow = Pan Down\n"
             b"1 = Default Mix (in Fuzzy mode only)\n2 = Red Mix Blocked (in Fuzzy mode only)\n"
             b"3 = Green Mix Blocked (in Fuzzy mode only)\n4 = Blue Mix Blocked (in Fuzzy mode only)\n"
             b"h = List the keys\nq or Escape = Quit\nAny other key is passed over\n")

# name, fixture, standard input, the same commands in the classic viewer's letters; the pans
# are drawn at 40 by 12, where the view is smaller than the picture both ways
SMALL = (40, 12)
SCRIPTS = [
    ("keys-arrows-pan", "photo640", b"\x1b[B\x1b[C\x1b[C\x1b[A\x1b[Dq", b"drrulq", SMALL),
    ("keys-arrows-of-the-keypad", "photo640", b"\x1bOB\x1bOC\x1bOA\x1bODq", b"drulq", SMALL),
    ("keys-arrows-with-modifiers", "photo640", b"\x1b[1;5B\x1b[1;2Cq", b"drq", SMALL),
    ("keys-plus-and-minus-zoom", "photo640", b"++-+q", b"zzZzq"),
    ("keys-arrows-in-focus", "photo640", b"f\x1b[B+\x1b[Dc-q", b"fdzlcZq", SMALL),
    ("keys-of-no-command-pass-over", "shapes16", b"vxV \r\t\x07\x7f\xffiQ\n\nq", b"viq"),
    ("keys-sequences-of-no-command", "shapes16", b"\x1b[5~i\x1bOPi\x1b[200~i\x1b[\nv\x1b[\x01vq", b"iiivvq"),
    ("keys-escape-in-a-script", "shapes16", b"\x1bv\x1b\x1b[Ai\x1bq", b"vuiq"),
    ("keys-q-leaves", "shapes16", b"vqi", b"vq"),
    ("keys-end-of-input", "shapes16", b"v\x07i", b"vi"),
    ("keys-end-of-input-in-a-sequence", "shapes16", b"v\x1b[1", b"v"),
    ("keys-end-of-input-after-escape", "shapes16", b"i\x1b", b"i"),
]


def write(name, files):
    folder = os.path.join(CASES, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for fname, content in files.items():
        if content is not None:
            with open(os.path.join(folder, fname), "wb") as f:
                f.write(content)


def main():
    for name, fixture, stdin, classic, *size in SCRIPTS:
        gx, gy = size[0] if size else (79, 24)
        out, capture = model.session(fixture, classic, gx, gy)
        args = b"--keys\ninput.gif\n" + (b"%d\n%d\n" % (gx, gy) if size else b"")
        write(name, {"args": args, "fixture": fixture.encode() + b".gif", "stdin": stdin,
                     "stdout": out, "quibras": capture})
    # the help screen of single keys, then an arrow and a picture
    out, _ = model.session("shapes16", b"uv")
    report = out[:out.index(model.PROMPT)]
    tail = out[len(report):]
    write("keys-help", {"args": b"--keys\ninput.gif\n", "fixture": b"shapes16.gif", "stdin": b"h\x1b[Av\n",
                        "stdout": report + model.PROMPT + KEYS_HELP + tail})


main()
