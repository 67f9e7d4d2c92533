#!/usr/bin/env python3
"""Writes the end-to-end case folders of the driver, the option words, --gif89a's reports and
the classic viewer: make_cases.py [FOLDER] (cases/ beside it by default).

Driver cases are hand-built byte streams with their expected output spelled out here;
viewer cases take their expected pictures from model.py, which works from the encoder's
pixel dump, and --gif89a's reports come from the block structure that fit_model.py reads.
Run it after changing a case; the folders it writes are committed. It writes each of its own
folders afresh and leaves every other folder as it is (the other case makers write them).
"""
import os
import shutil
import struct
import sys

import fit_model
import model

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "cases")
FORMATS_DATA = os.path.join(HERE, "..", "formats", "data")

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
         before=None, stderr=None, env=None, line_ends=False):
    """A case folder; stdout None leaves its file out (the run must print nothing there either).
    The folders of the option words, --gif89a's reports and the refusals end their status and
    fixture with a line feed (line_ends), as they were first written; run_case.py reads both."""
    end = b"\n" if line_ends else b""
    d = os.path.join(CASES, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    files = {"stdout": stdout, "args": None if args is None else "".join(a + "\n" for a in args).encode(),
             "input.gif": gif, "fixture": fixture and fixture.encode() + end, "stdin": stdin,
             "status": b"%d" % status + end if status else None, "quibras": quibras,
             "setup": setup and setup.encode(), "quibras.before": before, "stderr": stderr,
             "env": env and env.encode()}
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
         stderr=b"quibra: input.gif is a PNG picture, not a GIF: quibra --formats input.gif reads it"
                b" (--modern for the full viewer)\n")
    case("jpeg-picture-under-gif89a", b"Not a GIF file...\n", 1, args=["--gif89a", "input.gif"],
         gif=b"\xff\xd8\xff\xe0\0\x10JFIF\0",
         stderr=b"quibra: input.gif is a JPEG picture, not a GIF: quibra --formats input.gif reads it"
                b" (--modern for the full viewer)\n")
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


# The usage of the option words, after the classic usage line: on standard output for --help,
# on standard error after a word that is no option.
OPTIONS_USAGE = USAGE + (
    b"       quibra [option ...] [--] name.gif [<output width> <output height>]\n"
    b"       quibra option ... [--] name ...\n"
    b"Options, before the file names (the words of the environment variable\n"
    b"QUIBRA_OPTIONS come first):\n"
    b"  --gif89a        every GIF: GIF89a files, transparency, animations (the last frame\n"
    b"                  as a browser shows it), the whole logical screen in view\n"
    b"  --fit           the whole picture in view; without size words, the size of the\n"
    b"                  terminal less one column and two lines\n"
    b"  --keys          at a terminal, each key acts at once: the arrows pan, + and - zoom,\n"
    b"                  PageDown and PageUp as n and p, space plays or pauses an animation\n"
    b"                  and . and , step through it, q or Escape leaves, other keys are\n"
    b"                  ignored\n"
    b"  --colour        each character in its cell's colour: 24-bit where the terminal\n"
    b"                  draws it (as COLORTERM, TERM or the terminal says), else 256 colours\n"
    b"  --colour=256    colour from the 256-colour palette\n"
    b"  --colour=24bit  24-bit colour\n"
    b"  --blocks        with colour, two cells to a character in half blocks (UTF-8)\n"
    b"  --fill          the picture as large as the terminal allows, every character the\n"
    b"                  exact mean of its area; z and + zoom in by 1.5, - zooms out a step\n"
    b"  --symbols=SET   with --fill and colour, each character the shape of SET (half,\n"
    b"                  quadrant, block or sextant) and two colours that show it best (UTF-8)\n"
    b"  --formats       PNG, JPEG, WebP, AVIF, HEIF, JPEG XL and TIFF pictures too, known by\n"
    b"                  their first bytes; a directory stands for the pictures in it, in the\n"
    b"                  order of their names\n"
    b"  --memory=SIZE   the most memory a picture file may take (bytes, or K, M or G): a\n"
    b"                  larger PNG or JPEG is shown reduced, another refused; by default the\n"
    b"                  smaller of 1G and a quarter of the memory the process may use\n"
    b"  --no-mouse      with --keys, the mouse stays the terminal's (to select text); without\n"
    b"                  it the wheel zooms about the pointer and a drag pans, under --fill\n"
    b"  --grid[=CxR]    at a terminal, the files first as a grid of thumbnails (C across, R\n"
    b"                  down, or as many as the terminal holds), read in the background;\n"
    b"                  the arrows select, Enter opens, g or Backspace comes back (with\n"
    b"                  --gif89a --fill --keys --formats); g under --keys shows the grid\n"
    b"  --pixels=KIND   the filled view in the terminal's own pixels: kitty, sixel or iterm as\n"
    b"                  named, auto where the terminal answers that it draws them, none for\n"
    b"                  characters; with standard output no terminal, the first view alone,\n"
    b"                  for the size words' cells\n"
    b"  --modern        --gif89a --fill --keys --formats --pixels=auto, and --colour at a\n"
    b"                  colour terminal (with --symbols=block in a UTF-8 locale)\n"
    b"  --help          this help\n"
    b"  --version       the version line\n"
    b"  --              ends the options: the next word is a file name\n"
    b"After an option, several file names may follow, and - names standard input. Size\n"
    b"words stand after one file name alone: when the word after the first name is a\n"
    b"number, the words are a name, a width and a height.\n")
# --help: the usage, then the viewer's commands as the classic help lists them, with the two
# that move between files
CLASSIC_COMMANDS = model.HELP[model.HELP.index(b"v = "):model.HELP.index(b"Any other")]
OPTIONS_HELP = (OPTIONS_USAGE + b"Commands in the viewer, one character each (n and p with several files):\n"
                + CLASSIC_COMMANDS + b"n = Next file\np = Previous file\nAny other character will quit\n")


def lines_case(name, *args, **words):
    case(name, *args, line_ends=True, **words)


def option_cases():
    two = model.Gif(open(os.path.join(model.DATA, "two.gif"), "rb").read())
    lines_case("option-help", OPTIONS_HELP, args=["--help"])
    lines_case("option-version", HEAD, args=["--version"])
    # -- ends the options: the words after it are the classic program's, a file name first
    lines_case("option-double-dash-then-file", two.report + PROMPT + END, args=["--", "input.gif", "4", "2"],
         fixture="two.gif", stdin=b"q\n")
    lines_case("option-end-of-options", b"Open error\n", 1, args=["--", "--odd.gif"],
         stderr=b"quibra: --odd.gif: No such file or directory\n")
    lines_case("option-then-classic-size-error", b"4th parameter not numeric, (height)\n", 1,
         args=["--fit", "--", "input.gif", "12x"], fixture="two.gif")
    lines_case("option-without-file", USAGE, 1, args=["--fit", "--keys"])
    # a word that is no option: named, then the usage, before any file is looked at
    lines_case("option-unknown", b"", 1, args=["--gif89a", "--colours", "input.gif"],
         stderr=b"quibra: unknown option --colours\n" + OPTIONS_USAGE)
    lines_case("option-unknown-before-help", b"", 1, args=["--nothing", "--help"],
         stderr=b"quibra: unknown option --nothing\n" + OPTIONS_USAGE)
    lines_case("option-unknown-in-quibra-options", None, 1, args=["input.gif"], fixture="two.gif",
         env="QUIBRA_OPTIONS=--fit --bogus\n",
         stderr=b"quibra: unknown option --bogus (in QUIBRA_OPTIONS)\n" + OPTIONS_USAGE)
    lines_case("option-word-in-quibra-options-that-is-none", None, 1, args=["input.gif"], fixture="two.gif",
         env="QUIBRA_OPTIONS=--fit big.gif\n",
         stderr=b"quibra: QUIBRA_OPTIONS holds big.gif, which is no option\n" + OPTIONS_USAGE)


def gif89a_cases():
    """--gif89a's report of each stream and where it stops; the picture is not drawn (q first)."""
    def report(fixture):
        return fit_model.Gif89(open(os.path.join(model.DATA, fixture), "rb").read()).report

    def shown(name, fixture, stderr=None):
        lines_case(name, report(fixture) + PROMPT + END, args=["--gif89a", "input.gif"], fixture=fixture,
             stdin=b"q\n", stderr=stderr)

    shown("gif89a-87a-file", "two.gif")
    shown("gif89a-still-report", "still89.gif")
    shown("gif89a-interlaced-report", "interlaced89.gif")
    shown("gif89a-animation-report", "disposal.gif")
    shown("gif89a-extensions-skipped", "extensions.gif")
    shown("gif89a-long-strings", "wide-screen.gif")
    shown("gif89a-cut-extension-shows", "cut-extension.gif",
          b"quibra: input.gif ends inside an extension block, before its trailer\n")
    # hand-built streams: a 4 by 2 screen with a table of four colours, and the 3 by 1 image
    screen89 = b"GIF89a" + struct.pack("<HHBBB", 4, 2, 0x81, 0, 0) + bytes(range(12))
    head = HEAD + b'Signature = "GIF89a", Width = 4, Height = 2\nGlobal colour map contains 4 entries.\n'

    def stream(name, gif, stdout, status=0, stderr=None):
        lines_case(name, stdout, status, args=["--gif89a", "input.gif"], gif=gif, stdin=b"q\n", stderr=stderr)

    stream("gif89a-lower-case-signature", b"GIF89A" + screen89[6:] + TINY_IMAGE + b";", b"Not a GIF file...\n", 1)
    stream("gif89a-cut-descriptor-ends", screen89 + TINY_IMAGE[:3],
           head + b"Image #1 encountered.\nError reading image descriptor.\n", 1)
    # a stream that stops short shows what it holds
    stream("gif89a-end-of-file-shows", screen89 + TINY_IMAGE, head + TINY_REPORT + PROMPT + END,
           stderr=b"quibra: input.gif ends before its trailer\n")
    stream("gif89a-unknown-block-shows", screen89 + TINY_IMAGE + b"\x00;",
           head + TINY_REPORT + b"Unknown directive encountered.\n" + PROMPT + END)
    stream("gif89a-decoding-failure-shows", screen89 + TINY_IMAGE[:10] + b"\x0c" + TINY_IMAGE[11:] + b";",
           head + TINY_REPORT + b"\nCorrupt GIF file (code size)\n" + PROMPT + END)


def refusal_cases():
    """A PNG and a JPEG file cut two thirds of the way through, under --formats: refused with
    the decoder's reason, and nothing shown."""
    def cut(fixture):
        data = open(os.path.join(FORMATS_DATA, fixture), "rb").read()
        return data[:len(data) * 2 // 3]

    lines_case("png-refused-cut-short", None, 1, args=["--formats", "input.gif"], gif=cut("rgb8.png"),
         stderr=b"quibra: input.gif: PNG file: the file ends before the picture does\n")
    lines_case("jpeg-refused-cut-short", None, 1, args=["--formats", "input.gif"], gif=cut("baseline.jpg"),
         stderr=b"quibra: input.gif: JPEG file: Premature end of JPEG file\n")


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
    option_cases()
    gif89a_cases()
    refusal_cases()
    viewer_cases()
    failing_captures()


def failing_captures():
    gif = model.Gif(open(os.path.join(model.DATA, "two.gif"), "rb").read())
    head = gif.report + PROMPT + b"\nAppending copy of screen to file quibras\n"
    case("capture-open-fails", head + b"Open error\n", 1, fixture="two.gif", stdin=b"c\nq\n", setup="quibras-dir")
    case("capture-write-fails", head + b"Unable to write to quibras.\n", 1, fixture="two.gif", stdin=b"c\nq\n",
         setup="quibras-full")


main()
