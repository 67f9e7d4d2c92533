#!/usr/bin/env python3
"""Writes the end-to-end case folders under cases/.

Driver cases are hand-built byte streams with their expected output spelled out here;
viewer cases take their expected pictures from model.py, which works from the encoder's
pixel dump. Run it after changing a case; the folders it writes are committed. It writes
each of its own folders afresh and leaves every other folder under cases/ as it is (cases
made by hand or by the other case makers).
"""
import os
import shutil
import struct

import model

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")

USAGE = b"quibra(1.9) use: quibra name.gif <output width> <output height>\n"
HEAD = b"Quibra Ver 1.9\n"


def screen(w, h, info, table=b""):
    return b"GIF87a" + struct.pack("<HHBBB", w, h, info, 0, 0) + table


def sig(w, h):
    return HEAD + b'Signature = "GIF87a", Width = %d, Height = %d\n' % (w, h)


# A 3 by 1 image of pixel 1: clear, 1, 6, end in 3-bit codes.
TINY_IMAGE = b"," + struct.pack("<HHHHB", 0, 0, 3, 1, 0) + b"\x02\x02\x8c\x0b\x00"
TINY_REPORT = b"Image #1 encountered.\nXpos from 0 to 2, Ypos from 0 to 0, not interlaced.\n"
NO_GLOBAL = b"No global colour map supplied, using internal.\n"
END = b"End of GIF session\n"
PROMPT = model.PROMPT


def case(name, stdout, status=0, args=None, gif=None, fixture=None, stdin=None, quibras=None, setup=None,
         before=None, stderr=None):
    d = os.path.join(CASES, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    files = {"stdout": stdout, "args": None if args is None else "".join(a + "\n" for a in args).encode(),
             "input.gif": gif, "fixture": fixture and fixture.encode(), "stdin": stdin,
             "status": b"%d" % status if status else None, "quibras": quibras,
             "setup": setup and setup.encode(), "quibras.before": before, "stderr": stderr}
    for fname, content in files.items():
        if content is not None:
            with open(os.path.join(d, fname), "wb") as f:
                f.write(content)


def viewer(name, fixture, stdin, gx=None, gy=None, setup=None, before=None):
    args = ["input.gif"] if gx is None else ["input.gif", str(gx), str(gy)]
    out, cap = model.session(fixture, stdin, 79 if gx is None else gx, 24 if gy is None else gy)
    if before is not None and cap is not None:
        cap = before + cap
    case(name, out, args=args, fixture=fixture + ".gif", stdin=stdin, quibras=cap, setup=setup, before=before)


def driver_cases():
    ok = screen(4, 2, 0x01)
    case("no-arguments", USAGE, 1, args=[])
    # the message, then on standard error the name and the system's reason
    missing = b"quibra: missing.gif: No such file or directory\n"
    case("open-error", b"Open error\n", 1, args=["missing.gif"], stderr=missing)
    case("open-error-before-size-error", b"Open error\n", 1, args=["missing.gif", "80"], stderr=missing)
    case("width-without-height", b"4th parameter not numeric, (height)\n", 1, args=["input.gif", "80"], gif=ok)
    case("width-zero", b"3rd parameter not numeric, (width)\n", 1, args=["input.gif", "0", "x"], gif=ok)
    case("width-not-numeric", b"3rd parameter not numeric, (width)\n", 1, args=["input.gif", "x", "5"], gif=ok)
    case("width-after-line-feed", b"3rd parameter not numeric, (width)\n", 1, args=["input.gif", "\n5", "5"], gif=ok)
    case("height-zero", b"4th parameter not numeric, (height)\n", 1, args=["input.gif", "10", "0"], gif=ok)
    # " 12x" is 12 and "-5" passes: a pass of -5 lines prints nothing.
    case("size-words-12x-and-minus-5", sig(4, 2) + NO_GLOBAL + PROMPT + PROMPT + END,
         args=["input.gif", " 12x", "-5"], gif=ok + b";", stdin=b"v\nq\n")
    # a PNG or JPEG picture is named for what it is (the first bytes of each format)
    case("png-picture", b"Not an 87a GIF file...\n", 1, gif=b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
         stderr=b"quibra: input.gif is a PNG picture, not a GIF\n")
    case("jpeg-picture-under-gif89a", b"Not a GIF file...\n", 1, args=["--gif89a", "input.gif"],
         gif=b"\xff\xd8\xff\xe0\0\x10JFIF\0", stderr=b"quibra: input.gif is a JPEG picture, not a GIF\n")
    case("gif89a", b"Not an 87a GIF file...\n", 1, gif=b"GIF89a" + ok[6:],
         stderr=b"quibra: input.gif is a GIF89a file: quibra --gif89a input.gif reads it (--modern for the full viewer)\n")
    case("lower-case-signature", b"Not an 87a GIF file...\n", 1, gif=b"gif87a" + ok[6:])
    case("five-bytes", b"Not an 87a GIF file...\n", 1, gif=b"GIF87")
    case("directory", b"Not an 87a GIF file...\n", 1, args=["."])
    case("twelve-bytes", b"Error reading screen descriptor\n", 1, gif=ok[:12])
    case("colour-info-00", sig(4, 2) + NO_GLOBAL + END, gif=screen(4, 2, 0x00))
    case("colour-info-07", sig(4, 2) + NO_GLOBAL + END, gif=screen(4, 2, 0x07))
    case("colour-info-87", sig(300, 200) + b"Global colour map contains 256 entries.\n" + END,
         gif=screen(300, 200, 0x87, bytes(range(256)) * 3))
    case("global-table-cut", sig(4, 2) + b"Global colour map contains 4 entries.\nError reading global colour\n", 1,
         gif=screen(4, 2, 0x81, b"\x01\x02\x03\x04\x05"))
    case("zero-introducer", sig(4, 2) + NO_GLOBAL + b"Unknown directive encountered.\n" + END,
         gif=ok + b"\x00;")
    case("extension-after-image", sig(4, 2) + NO_GLOBAL + TINY_REPORT + END, gif=ok + TINY_IMAGE + b"!\xf9;")
    case("end-of-file-after-image", sig(4, 2) + NO_GLOBAL + TINY_REPORT + END, gif=ok + TINY_IMAGE)
    case("unaligned-packet", sig(4, 2) + NO_GLOBAL + TINY_REPORT + b"Warning:  Unaligned packet.\n" + END,
         gif=ok + TINY_IMAGE[:-1] + b"\x05")
    case("image-descriptor-cut", sig(4, 2) + NO_GLOBAL + b"Image #1 encountered.\nError reading image descriptor.\n",
         1, gif=ok + b",\x00\x00\x00\x00\x03")
    case("local-colour-cut", sig(4, 2) + NO_GLOBAL + b"Image #1 encountered.\n"
         b"Xpos from 0 to 2, Ypos from 0 to 0, not interlaced.\nLocal colour map contains 4 entries.\n"
         b"......Error reading local colour\n", 1,
         gif=ok + b"," + struct.pack("<HHHHB", 0, 0, 3, 1, 0x81) + b"\x00" * 11)
    case("end-of-file-at-code-size", sig(4, 2) + NO_GLOBAL + TINY_REPORT + b"\n......I/O Error during decompression.\n",
         1, gif=ok + TINY_IMAGE[:10])
    case("truncated-data", sig(4, 2) + NO_GLOBAL + TINY_REPORT + b"\nI/O Error during decompression.\n" + END,
         gif=ok + TINY_IMAGE[:12])
    case("code-size-12", sig(4, 2) + NO_GLOBAL + TINY_REPORT + b"\nCorrupt GIF file (code size)\n" + END,
         gif=ok + TINY_IMAGE[:10] + b"\x0c\x01\x00\x00;")
    # The trailer at once: the viewer shows the empty rectangle at (0, 0), one cell of index 0,
    # and no image has set a colour table, so that cell is black.
    case("trailer-after-header", sig(4, 2) + NO_GLOBAL + PROMPT + b"\n." + PROMPT + END, gif=ok + b";",
         stdin=b"v\nq\n")
    case("nothing-after-the-trailer-is-read", sig(4, 2) + NO_GLOBAL + PROMPT + END, gif=ok + b";garbage",
         stdin=b"q")
    # A 65535 by 65535 screen holding nothing: fast, and no gigabytes touched.
    case("huge-screen-trailer", sig(65535, 65535) + NO_GLOBAL + PROMPT + b"\n." + PROMPT + END,
         gif=screen(65535, 65535, 0x01) + b";", stdin=b"v\nq\n")


def viewer_cases():
    viewer("road-view-focus-copy-quit", "photo640", b"v\nf\nc\nq\n")
    viewer("every-command", "interlaced64", b"v\ni\n1\n2\n3\n4\nc\nz\nZ\nl\nr\nu\nd\nh\nf\ni\n1\nc\nz\nZ\nl\nr\nu\nd\nF\nq\n",
           gx=20, gy=6)
    viewer("several-commands-on-a-line", "shapes16", b"vi\n")
    viewer("empty-lines", "shapes16", b"\n\n\nv\nq\n")
    viewer("help", "shapes16", b"h\nq\n")
    viewer("eight-zooms", "photo640", b"zzzzzzzzq")
    viewer("eight-zooms-in-focus", "photo640", b"fzzzzzzzzq")
    viewer("pans-that-do-not-move", "shapes16", b"u\nl\nd\nr\nq\n")
    viewer("pans-in-focus", "photo640", b"f\nd\nr\nd\nu\nl\nr\nq\n")
    viewer("mix-after-focus", "four", b"2\nf\nF\nq\n")
    viewer("mixes-and-inverse", "four", b"1\n2\n3\n4\ni\n1\n2\n3\n4\nq\n")
    viewer("mixes-in-focus", "four", b"f\n1\n2\n3\n4\nq\n")
    viewer("focus-twice", "shapes16", b"f\nf\nq\n")
    viewer("capture-in-focus", "shapes16", b"f\nc\nq\n")
    viewer("two-captures", "w95", b"c\nic\nq\n")
    viewer("capture-appends", "two", b"c\nq\n", setup="quibras-before", before=b"earlier\ncapture")
    viewer("end-of-input-without-quit", "shapes16", b"v")
    viewer("quit-on-other-characters", "shapes16", b"vV")
    viewer("quit-on-blank", "shapes16", b" v")
    viewer("quit-on-carriage-return", "shapes16", b"v\r\n")
    viewer("widths-95-96-100", "w95", b"v\n")
    viewer("width-96-height-100", "w96", b"v\nf\n")
    viewer("width-100-height-96", "w100", b"v\nf\n")
    viewer("zoom-past-a-narrow-image", "w95", b"zzzzzzzv\nf\n")
    viewer("image-inside-a-larger-screen", "offset", b"v\nf\nzzzz\n")
    viewer("last-image-bounds-the-view", "multi", b"v\nf\n")
    viewer("interlaced-256", "interlaced", b"v\nf\n", gx=40, gy=12)
    viewer("noise-256", "noise256", b"v\ni\nf\n", gx=40, gy=30)
    viewer("negative-width", "four", b"v\nf\n", gx=-5, gy=3)
    viewer("negative-height", "four", b"v\nf\nd\nu\n", gx=5, gy=-2)
    viewer("huge-sizes-wrap", "shapes16", b"r\nd\nl\nu\nz\nv\n", gx=5000, gy=3)
    viewer("largest-sizes", "two", b"r\nd\nz\nz\nf\n", gx=32767, gy=2)
    # a second image whose data opens without a clear code: read as if one had come
    viewer("second-image-without-a-clear", "no-clear", b"zzzzzzzv\nf\n", gx=12, gy=4)


def main():
    os.makedirs(CASES, exist_ok=True)
    driver_cases()
    viewer_cases()
    failing_captures()


def failing_captures():
    gif = model.Gif(open(os.path.join(model.DATA, "two.gif"), "rb").read())
    head = gif.report + PROMPT + b"\nAppending copy of screen to file quibras\n"
    case("capture-open-fails", head + b"Open error\n", 1, fixture="two.gif", stdin=b"c\nq\n", setup="quibras-dir")
    case("capture-write-fails", head + b"Unable to write to quibras.\n", 1, fixture="two.gif", stdin=b"c\nq\n",
         setup="quibras-full")


main()
