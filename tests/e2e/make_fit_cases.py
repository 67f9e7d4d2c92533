#!/usr/bin/env python3
"""Writes the end-to-end case folders of the whole-picture view, colour and half blocks
(fit-*, colour-view-*, blocks-view-*) and of PNG and JPEG pictures (formats-*), their expected
output from fit_model.py, which works from ImageMagick's pixel dumps and decodings:
make_fit_cases.py [FOLDER] (cases/ beside it by default). Run it after changing a case; the
folders are committed.
"""
import glob
import os
import shutil
import sys

import fit_model

CASES = (os.path.abspath(sys.argv[1]) if len(sys.argv) > 1
         else os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases"))

PREFIXES = ("fit-", "colour-view-", "blocks-view-", "formats-")


def case(name, stdout, args, fixture, stdin, quibras, stderr=None):
    d = os.path.join(CASES, name)
    os.makedirs(d)
    files = {"stdout": stdout, "args": "".join(a + "\n" for a in args).encode(), "fixture": fixture.encode(),
             "stdin": stdin, "quibras": quibras, "stderr": stderr}
    for fname, content in files.items():
        if content is not None:
            with open(os.path.join(d, fname), "wb") as f:
                f.write(content)


def fit(name, fixture, stdin, gx=None, gy=None, options=("--fit",), colour=None, blocks=False, env=None):
    size = [] if gx is None else [str(gx), str(gy)]
    out, cap = fit_model.session(fixture, stdin, 79 if gx is None else gx, 24 if gy is None else gy,
                                 colour, blocks, fit="--fit" in options)
    case(name, out, args=list(options) + ["input.gif"] + size, fixture=fixture + ".gif", stdin=stdin,
         quibras=cap)
    if env:
        with open(os.path.join(CASES, name, "env"), "w") as f:
            f.write("".join(f"{k}={v}\n" for k, v in env.items()))


def formats(name, fixture, stdin, gx, gy, options, colour=None, blocks=False, env=None):
    """A PNG or JPEG fixture of tests/formats/data, copied in as input.gif: it is known by its
    first bytes, not its name. (ImageMagick decodes a JPEG file through the same libjpeg-turbo,
    and its decoding is the program's to the last bit there: see the formats tests for the
    bound that holds between other decoders.)"""
    out, cap = fit_model.file_session(fixture, stdin, gx, gy, colour, blocks, fit="--fit" in options)
    case(name, out, list(options) + ["input.gif", str(gx), str(gy)], "../formats/data/" + fixture, stdin, cap)
    if env:
        with open(os.path.join(CASES, name, "env"), "w") as f:
            f.write("".join(f"{k}={v}\n" for k, v in env.items()))


def main():
    os.makedirs(CASES, exist_ok=True)
    for d in glob.glob(os.path.join(CASES, "*")):
        if os.path.basename(d).startswith(PREFIXES):
            shutil.rmtree(d)
    # far smaller than the view, square-ish, wide, tall and far larger; default size and size words
    fit("fit-far-smaller", "two", b"v\nf\n")
    fit("fit-square", "shapes16", b"v\nf\n")
    fit("fit-square-small-view", "shapes16", b"v\nf\n", 7, 3)
    fit("fit-wide", "wide", b"v\nf\n")
    fit("fit-tall", "tall", b"v\nf\n")
    fit("fit-far-larger", "photo640", b"v\nf\nc\n")
    fit("fit-far-larger-small-view", "photo640", b"f\n", 20, 6)
    fit("fit-wide-at-a-tall-size", "wide", b"f\n", 10, 40)
    fit("fit-image-inside-a-larger-screen", "offset", b"v\nf\n", 20, 8)
    fit("fit-zoom-pan-and-back", "photo640", b"v\nzrdzlu\nZ\nf\nz\nr\nd\nzzzzzzzz\nZ\n", 40, 12)
    fit("fit-eight-zooms-and-back", "shapes16", b"fzzzzzzzzZ", 20, 6)
    fit("fit-mixes-inverse-help", "four", b"2\n3\ni\nv\nh\nf\ni\n", 12, 4)
    fit("fit-width-below-one-keeps-the-classic-view", "four", b"v\nf\nz\nr\nZ\n", -5, 3)
    # images whose data opens with two clear codes, and with none
    fit("fit-second-image-without-a-clear", "no-clear", b"v\nf\n", 24, 8)
    # colour: 24-bit and 256 colours, fuzzy and focus, a capture that stays plain
    for mode in ("24bit", "256"):
        fit(f"fit-colour-{mode}-shapes", "shapes16", b"v\nf\nc\n", 30, 10, ("--fit", f"--colour={mode}"), mode)
        fit(f"fit-colour-{mode}-noise", "noise256", b"f\ni\n", 40, 15, ("--fit", f"--colour={mode}"), mode)
        fit(f"fit-blocks-{mode}-photo", "photo640", b"v\nf\nc\nz\nr\n", 40, 12,
            ("--fit", f"--colour={mode}", "--blocks"), mode, True, {"LC_ALL": "C.UTF-8"})
        fit(f"fit-blocks-{mode}-inverse", "shapes16", b"i\nf\n", 30, 10,
            ("--fit", f"--colour={mode}", "--blocks"), mode, True, {"LC_ALL": "en_GB.UTF-8"})
    # every GIF, the whole logical screen: ImageMagick's composite of each stream
    screens = [("still", "still89", 79, 24), ("interlaced", "interlaced89", 40, 12),
               ("transparent-over-opaque", "transparent-over", 40, 12),
               ("disposal-1-2-3-small-frames-local-tables", "disposal", 60, 20),
               ("comment-and-application-extension", "extensions", 79, 24),
               ("cut-extension", "cut-extension", 20, 6), ("long-strings-1920x1080", "wide-screen", 79, 24),
               ("transparent-still", "transparent-still", 40, 15),
               ("second-frame-without-a-clear", "no-clear89", 24, 8)]
    for name, fixture, gx, gy in screens:
        out, cap = fit_model.screen_session(fixture, b"v\nf\n", gx, gy)
        # (a stream cut inside an extension says so on standard error)
        cut = b"quibra: input.gif ends inside an extension block, before its trailer\n" if fixture == "cut-extension" else None
        case(f"fit-gif89a-{name}", out, ["--gif89a", "--fit", "input.gif", str(gx), str(gy)], fixture + ".gif",
             b"v\nf\n", cap, cut)
    # in colour, where disposal and transparency show in more than brightness
    for fixture in ("disposal", "transparent-over", "transparent-still"):
        out, cap = fit_model.screen_session(fixture, b"v\nf\n", 30, 10, "24bit")
        case(f"fit-gif89a-{fixture}-in-colour", out, ["--gif89a", "--fit", "--colour=24bit", "input.gif", "30", "10"],
             fixture + ".gif", b"v\nf\n", cap)
    out, cap = fit_model.screen_session("disposal", b"v\nf\n", 30, 10, "256", True)
    case("fit-gif89a-disposal-in-half-blocks", out,
         ["--gif89a", "--fit", "--colour=256", "--blocks", "input.gif", "30", "10"], "disposal.gif", b"v\nf\n", cap)
    with open(os.path.join(CASES, "fit-gif89a-disposal-in-half-blocks", "env"), "w") as f:
        f.write("LC_ALL=C.UTF-8\n")
    # transparent halves: the terminal's background shows through, in fuzzy and focus mode
    out, cap = fit_model.screen_session("transparent-still", b"v\nf\n", 30, 10, "24bit", True)
    case("fit-gif89a-transparent-still-in-half-blocks", out,
         ["--gif89a", "--fit", "--colour=24bit", "--blocks", "input.gif", "30", "10"], "transparent-still.gif",
         b"v\nf\n", cap)
    with open(os.path.join(CASES, "fit-gif89a-transparent-still-in-half-blocks", "env"), "w") as f:
        f.write("LC_ALL=C.UTF-8\n")
    out, cap = fit_model.screen_session("wide-screen", b"f\nzzrd\nZ\n")
    case("fit-gif89a-zoom-and-pan-a-screen", out, ["--gif89a", "--fit", "input.gif"], "wide-screen.gif",
         b"f\nzzrd\nZ\n", cap)
    # the classic view in colour and in half blocks: its cells, the cell past the edge, its pans
    for mode in ("24bit", "256"):
        fit(f"colour-view-{mode}", "shapes16", b"v\n2\ni\nf\nc\nz\nd\n", 10, 5, (f"--colour={mode}",), mode)
        fit(f"blocks-view-{mode}", "w95", b"v\nf\nc\nzz\nr\n", 14, 4, (f"--colour={mode}", "--blocks"), mode, True,
            {"LC_ALL": "C.UTF-8"})
    fit("colour-view-image-inside-a-larger-screen", "offset", b"v\nf\nzzzz\n", None, None, ("--colour=24bit",),
        "24bit")
    # half blocks need colour and a UTF-8 locale
    fit("fit-blocks-without-colour", "shapes16", b"v\nf\n", 30, 10, ("--fit", "--blocks"), None, False,
        {"LC_ALL": "C.UTF-8"})
    fit("fit-blocks-without-utf-8", "shapes16", b"v\nf\n", 30, 10, ("--fit", "--colour=24bit", "--blocks"), "24bit",
        False, {"LC_ALL": "C", "LANG": "en_GB.UTF-8"})

    # option words from the environment, split on blanks and tabs, as though they stood first
    out, cap = fit_model.session("shapes16", b"v\nf\n", 20, 6, "24bit")
    case("fit-options-from-the-environment", out, ["input.gif", "20", "6"], "shapes16.gif", b"v\nf\n", cap)
    with open(os.path.join(CASES, "fit-options-from-the-environment", "env"), "w") as f:
        f.write("QUIBRA_OPTIONS= --fit \t --colour=24bit\n")

    # PNG and JPEG pictures: the classic view, the whole picture, transparency in half blocks, an
    # Exif orientation in colour, and single keys without a terminal (plain text, commands read);
    # --modern, which fills the view, is fill_model.py's
    formats("formats-png-classic-view", "rgba8.png", b"v\nf\nzzz\nF\n", 79, 24, ("--formats",))
    formats("formats-png-16-bit-interlaced-fit", "rgba16-interlaced.png", b"v\nf\nc\n", 40, 12, ("--formats", "--fit"))
    formats("formats-png-transparency-in-half-blocks", "im-palette-trns.png", b"v\nf\n", 30, 10,
            ("--formats", "--fit", "--colour=24bit", "--blocks"), "24bit", True, {"LC_ALL": "C.UTF-8"})
    formats("formats-jpeg-orientation-in-colour", "orientation6.jpg", b"v\nf\n", 20, 8,
            ("--formats", "--fit", "--colour=256"), "256")
    formats("formats-jpeg-progressive-fit-keys", "progressive.jpg", b"v\nf\nq", 30, 10,
            ("--gif89a", "--fit", "--keys", "--formats"))
    # WebP, AVIF, HEIF, JPEG XL and TIFF, each as its format's own decoder decodes it: the whole
    # picture in colour, transparency in half blocks where the format has it
    for fixture, colour in (("lossy.webp", "24bit"), ("animated.webp", "256"), ("lossless.avif", "24bit"),
                            ("opaque.heic", "256"), ("lossless.jxl", "24bit"), ("rgb.tif", "256")):
        formats("formats-" + fixture.replace(".", "-") + "-in-colour", fixture, b"v\nf\n", 20, 8,
                ("--formats", "--fit", f"--colour={colour}"), colour)
    for fixture in ("alpha.webp", "alpha.avif", "alpha.jxl"):
        formats("formats-" + fixture.replace(".", "-") + "-transparency-in-half-blocks", fixture, b"v\nf\n", 30, 10,
                ("--formats", "--fit", "--colour=24bit", "--blocks"), "24bit", True, {"LC_ALL": "C.UTF-8"})


main()
