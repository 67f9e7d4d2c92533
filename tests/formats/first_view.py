#!/usr/bin/env python3
"""A JPEG far larger than its view: first_view.py PROGRAM PEAK [--no-memory-bound]

Under --fill the picture is decoded at the DCT scale its first view shows (first view decoded as
it is shown), so a 2048 x 2048 JPEG at 80 x 23 is held at 1/8 and its peak memory stays far below
the 16 MiB of its whole picture. Zoomed in at a terminal until a character stands for less than
two of its pixels, it is decoded again in full: the characters of the zoomed view are the area
means of ImageMagick's full decoding at that zoom (within the JPEG tolerance the decoding tests
hold), over stripes one pixel wide that any reduced decoding would have blurred into one grey,
and the status line gives the view's place in the picture's own pixels; the same from standard
input's bytes with every zoom typed at once. The budget may hold
the picture coarser than a zoom needs, and a file written over is not read again: the status
line says each. (A sanitizer build, told
--no-memory-bound, takes more memory than the bound: its peak is not measured.)"""
import math
import os
import re
import subprocess
import sys
import tempfile
import types

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import fill_model  # noqa: E402
from pty_keys import CLEAR, FILL_KEYS, Run, fail, placed  # noqa: E402

SIDE = 2048
RAMP = ".,:;=+itIYVXRBMW"
JPEG_TOLERANCE = 2  # each pixel of quibra's decoding within 2 of ImageMagick's
HAIR = 1e-6
ZOOMS = 8  # 46 / 2048 x 1.5^8 = 0.576 characters a pixel: more than one to two pixels


def grey(x, y):
    """The picture: black and white stripes a pixel wide on the left of its middle, where the
    zoomed view's centre is, and a smooth ramp everywhere else."""
    if 768 <= y < 1280 and 768 <= x < SIDE // 2:
        return 255 if x % 2 == 0 else 0
    return (3 * x + y) * 255 // (4 * SIDE)


def make_jpeg(work):
    rows = bytes(grey(x, y) for y in range(SIDE) for x in range(SIDE))
    pgm = os.path.join(work, "stripes.pgm")
    with open(pgm, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (SIDE, SIDE) + rows)
    path = os.path.join(work, "big.jpg")
    subprocess.run(["convert", pgm, "-quality", "100", path], check=True)
    decoded = subprocess.run(["convert", path, "-depth", "8", "gray:-"], check=True, capture_output=True).stdout
    if len(decoded) != SIDE * SIDE:
        fail(f"ImageMagick decoded {len(decoded)} bytes of {path}")
    return path, decoded


def choices(z):
    """The ramp characters a mean may show, within the tolerance of the decoding."""
    low = max(0, math.floor(z - JPEG_TOLERANCE - HAIR))
    high = min(255, math.floor(z + JPEG_TOLERANCE + HAIR))
    return {RAMP[b >> 4] for b in range(low, high + 1)}


def zoomed_in(program, work, decoded, stdin=False):
    """Zoomed in a step at a time on the file, each status line checked; or on standard input's
    bytes with every zoom typed at once (the turns acted on before one screen is drawn)."""
    plain = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
    name = "-" if stdin else "big.jpg"
    words = [program, "--fill", "--keys", "--formats", name]
    if stdin:  # the file on standard input, by the shell (more than a pipe holds before it is read)
        words = ["/bin/sh", "-c", 'exec "$0" "$@" < big.jpg'] + words
    s = Run(words, work, env=plain)
    # the text area is 80 by 23: its model zoomed as the program is
    pixels = types.SimpleNamespace(sample=lambda x, y: (decoded[y * SIDE + x],) * 3)
    model = fill_model.Fill(pixels, SIDE, SIDE, 80, 23)
    for step in range(ZOOMS + 1):
        if step > 0:
            model.command("z")
            if stdin and step < ZOOMS:
                continue
            s.type(b"z" * (ZOOMS if stdin else 1))
        start = len(s.seen)
        zoom = b"zoom %.0f%%," % (100 * 1.5 ** step)

        def drawn(seen):
            at = seen.rfind(CLEAR, start)
            return at >= 0 and zoom in seen[at:] and seen.endswith(FILL_KEYS)
        s.read_until(drawn, f"the screen after {step} zooms")
        _, status = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)
        w, h = model.view()
        x1, y1 = model.x0 + min(w, SIDE - model.x0), model.y0 + min(h, SIDE - model.y0)
        want = b"zoom %.0f%%, x %.0f-%.0f y %.0f-%.0f of %d x %d - " % (
            100 * 1.5 ** step, model.x0, x1, model.y0, y1, SIDE, SIDE) + FILL_KEYS
        if status != want:
            fail(f"{name}: after {step} zooms the status line is {status!r}, expected {want!r}")
    # what the terminal shows of the last screen
    screen = pyte.Screen(80, 24)
    pyte.ByteStream(screen).feed(s.seen[s.seen.rindex(CLEAR):])
    shown = screen.display[:23]
    means = list(model.means())
    if len(means) != 23 or any(len(row) != 80 for row in means):
        fail(f"the model's zoomed view is {len(means)} lines")
    wrong = []
    for j, row in enumerate(means):
        for c, z in enumerate(row):
            if shown[j][c] not in choices(z):
                wrong.append((j, c, shown[j][c], sorted(choices(z))))
    if wrong:
        fail(f"{name}: {len(wrong)} characters of the zoomed view are not ImageMagick's area means, "
             f"the first: line {wrong[0][0]}, column {wrong[0][1]}: {wrong[0][2]!r}, expected one of {wrong[0][3]}")
    # the stripes are in view, not one grey: the means there range over several steps of the ramp
    if len({shown[j][c] for j in range(23) for c in range(40)}) < 3:
        fail(f"the stripes' half of the view shows {sorted({shown[j][c] for j in range(23) for c in range(40)})}")
    s.type(b"q")
    s.end(0)


def zoom_notes(program, work, words, change=None):
    """The status lines of the first view and of each of ZOOMS zooms under words; change, when
    given, is done to the file once the first view is drawn."""
    plain = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
    s = Run([program, "--fill", "--keys", "--formats"] + words + ["big.jpg"], work, env=plain)
    statuses = []
    endings = (FILL_KEYS, b"--memory raises the limit", b"its file has changed")
    for step in range(ZOOMS + 1):
        start = len(s.seen)
        if step > 0:
            s.type(b"z")

        def drawn(seen):
            at = seen.rfind(CLEAR, start)
            return at >= 0 and b"\x1b[24;1H" in seen[at:] and seen.endswith(endings)
        s.read_until(drawn, f"the screen after {step} zooms")
        statuses.append(placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)[1])
        if step == 0 and change is not None:
            change()
    s.type(b"q")
    s.end(0)
    return statuses


def held_or_changed(program, work):
    """Under --memory=8M the budget holds the picture at 1/2 (its 16 MiB and libjpeg's rows need
    more): the zoom that needs it whole says so once, and is drawn at 1/2. A file written over
    with another picture once the first view is drawn is not read again (file changed under the
    view): the zoom that needs more says so, and the picture stays as it was."""
    statuses = zoom_notes(program, work, ["--memory=8M"])
    said = [k for k, line in enumerate(statuses) if b"shown at 1/2" in line]
    note = rb"shown at 1/2: the full picture needs 17\.\d MiB, --memory raises the limit"
    if said != [ZOOMS] or not re.fullmatch(note, statuses[ZOOMS]):
        fail(f"under --memory=8M the status lines are {statuses!r}")
    small = os.path.join(work, "small.jpg")
    subprocess.run(["convert", "-size", "100x100", "gradient:", small], check=True)

    def write_over():
        with open(small, "rb") as f, open(os.path.join(work, "big.jpg"), "r+b") as g:
            g.truncate(0)
            g.write(f.read())
    statuses = zoom_notes(program, work, [], write_over)
    said = [k for k, line in enumerate(statuses) if line.startswith(b"the picture cannot be read again")]
    if said != [5] or statuses[5] != b"the picture cannot be read again: its file has changed":
        fail(f"with its file written over the status lines are {statuses!r}")


def peak_of_first_view(program, peak, work):
    report = os.path.join(work, "report")
    r = subprocess.run([peak, report, program, "--fill", "--formats", "big.jpg", "80", "23"], cwd=work,
                       input=b"v\nq\n", capture_output=True, timeout=60)
    status, kib = map(int, open(report).read().split())
    if status != 0 or not r.stdout.startswith(b'Signature = "JPEG", Width = 2048, Height = 2048\n'):
        fail(f"status {status}, output {r.stdout[:120]!r}, standard error {r.stderr[-200:]!r}")
    return kib / 1024


def main():
    program, peak = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        _, decoded = make_jpeg(work)
        mib = peak_of_first_view(program, peak, work)
        print(f"2048 x 2048 JPEG to its first view at 80 x 23: peak {mib:.1f} MiB (the whole picture: 16 MiB)")
        if "--no-memory-bound" not in sys.argv and mib >= 12:
            fail(f"the first view took {mib:.1f} MiB: the picture was not decoded at 1/8")
        zoomed_in(program, work, decoded)
        zoomed_in(program, work, decoded, stdin=True)
        held_or_changed(program, work)
    print("ok")


main()
