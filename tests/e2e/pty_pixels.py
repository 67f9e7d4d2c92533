#!/usr/bin/env python3
"""The picture in the terminal's own pixels, in a pseudo-terminal: pty_pixels.py PROGRAM.

The script plays kitty, xterm as a VT340 and a terminal that answers nothing (their answers as
the terminal test has them) and runs quibra --modern on a GIF of 8 by 4 pixels, one of them
transparent. In kitty (cells of 8 by 17, a text area of 80 by 23 cells above the status line:
640 by 391 pixels) and in the VT340 (cells of 10 by 20 where it does not say, its largest sixel
640 by 408) the first view's scale is 80 screen pixels a picture pixel, a whole number, so every
screen pixel is one picture pixel's colour: kitty's payload (zlib and base64 undone here) and
the sixel (decoded by sixel2png) must give back the picture enlarged 80 times, pixel for pixel
(the sixel's colours in the whole percents it carries), the transparent one with alpha 0 in
kitty and left undrawn in the sixel. In kitty a zoom sends the picture it keeps once, at the
zoom's scale (120, so it too decodes to the picture enlarged), and shows a rectangle of it; a
pan places it again (no picture sent); a picture larger than the copy kept sends its copy with
the first view, and its zoom and pan are placements alone. q, or a signal that ends the program,
forgets every picture sent; a terminal that answers nothing gets characters. Previews for file
managers: with standard output no terminal, --pixels=kitty, --pixels=sixel and --pixels=iterm
(its PNG decoded by ImageMagick) with size words write the first view for that many cells (10 by
20 pixels a cell without a terminal to say) and nothing else.
"""
import base64
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "data"))
import gifwriter  # noqa: E402
import pty_terminal as pt  # noqa: E402

SCALE = 80
PALETTE = [(200, 30, 40), (20, 180, 60), (30, 60, 220), (250, 250, 250), (0, 0, 0), (120, 90, 10)]
TRANSPARENT = 4
# 8 by 4 indices; the one transparent pixel is at (5, 2)
INDICES = [0, 1, 2, 3, 0, 1, 2, 3,
           5, 5, 0, 0, 1, 1, 2, 2,
           3, 2, 1, 0, 5, TRANSPARENT, 3, 5,
           1, 1, 1, 1, 2, 2, 2, 2]
WIDTH, HEIGHT = 8, 4
APC = re.compile(rb"\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\")
DCS_SIXEL = re.compile(rb"\x1bP[0-9;]*q.*?\x1b\\", re.S)


def fail(message):
    sys.exit("FAILED: " + message)


def expected():
    """The picture enlarged SCALE times, as RGBA rows (transparent: all zero)."""
    scale = SCALE
    rows = []
    for y in range(HEIGHT * scale):
        row = bytearray()
        for x in range(WIDTH * scale):
            k = INDICES[(y // scale) * WIDTH + x // scale]
            row += bytes(PALETTE[k]) + b"\xff" if k != TRANSPARENT else b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def kitty_pictures(seen):
    """Each picture sent in kitty's chunks: (its keys, its RGBA rows)."""
    pictures, keys, payload = [], None, b""
    for m in APC.finditer(seen):
        fields = dict(f.split(b"=", 1) for f in m.group(1).split(b",") if b"=" in f)
        if b"a" in fields and fields[b"a"] == b"t":
            keys, payload = fields, b""
        elif keys is None or b"a" in fields:
            continue
        payload += m.group(2) or b""
        if fields.get(b"m") == b"0":
            data = base64.b64decode(payload)
            if keys.get(b"o") == b"z":
                data = zlib.decompress(data)
            w, h = int(keys[b"s"]), int(keys[b"v"])
            size = 4 if keys[b"f"] == b"32" else 3
            if len(data) != w * h * size:
                fail(f"a kitty picture of {w} by {h} holds {len(data)} bytes")
            rows = []
            for y in range(h):
                row = data[y * w * size:(y + 1) * w * size]
                if size == 3:
                    row = b"".join(row[i:i + 3] + b"\xff" for i in range(0, len(row), 3))
                rows.append(row)
            pictures.append((keys, rows))
            keys = None
    return pictures


def sixel_rows(sequence, work):
    """The sixel decoded by sixel2png, as RGB rows (and its size)."""
    six, png = os.path.join(work, "view.six"), os.path.join(work, "view.png")
    with open(six, "wb") as f:
        f.write(sequence)
    subprocess.run(["sixel2png", "-i", six, "-o", png], check=True)
    size = subprocess.run(["convert", png, "-format", "%w %h", "info:"], check=True, capture_output=True).stdout
    w, h = (int(v) for v in size.split())
    rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, [rgb[y * w * 3:(y + 1) * w * 3] for y in range(h)]


def same_kitty(name, rows):
    want = expected()
    if len(rows) != len(want) or any(a != b for a, b in zip(rows, want)):
        for y, (a, b) in enumerate(zip(rows, want)):
            if a != b:
                x = next(i for i in range(0, min(len(a), len(b)), 4) if a[i:i + 4] != b[i:i + 4]) // 4
                fail(f"{name}: pixel ({x}, {y}) is {a[4 * x:4 * x + 4].hex()}, the picture's {b[4 * x:4 * x + 4].hex()}")
        fail(f"{name}: {len(rows)} rows, the picture enlarged {SCALE} times has {len(want)}")


def through_percent(value):
    """A channel as sixel carries it, in whole percent, and as the decoder gives it back."""
    percent = (value * 100 + 127) // 255
    return (percent * 255 + 50) // 100


def same_sixel(name, w, h, rows):
    want = expected()
    if (w, h) != (WIDTH * SCALE, HEIGHT * SCALE):
        fail(f"{name}: the sixel is {w} by {h}, not {WIDTH * SCALE} by {HEIGHT * SCALE}")
    for y in range(h):
        for x in range(w):
            a = want[y][4 * x:4 * x + 4]
            if a[3] == 0:
                continue  # left undrawn: the terminal's background
            if rows[y][3 * x:3 * x + 3] != bytes(through_percent(c) for c in a[:3]):
                fail(f"{name}: pixel ({x}, {y}) is {rows[y][3 * x:3 * x + 3].hex()}, the picture's {a[:3].hex()}")


def run(name, answer, keys, env=None):
    """quibra --modern on the picture in a terminal answering so; keys typed one by one after the
    first view, each after the screen before it is drawn. Answers what was written after the
    questions, and where each screen began."""
    t = pt.Terminal([pt.PROGRAM, "--modern", PICTURE], env=env or pt.environment(LANG="C.UTF-8"))
    t.read_until(lambda s: pt.DA_REQUEST in s, f"{name}: the questions")
    at = len(t.seen)
    if answer is not None:
        t.type(answer)
    status = b"q leaves"
    t.read_until(lambda s: status in s[at:], f"{name}: the first view")
    starts = [at]
    for key in keys:
        mark = len(t.seen)
        starts.append(mark)
        t.type(key)
        t.read_until(lambda s: status in s[mark:], f"{name}: the screen after {key!r}")
    mark = len(t.seen)
    t.type(b"q")
    if t.end() != 0:
        fail(f"{name}: status")
    starts.append(mark)
    return t.seen, starts


def kitty():
    seen, (first, zoom, pan, quit_) = run("kitty", pt.KITTY, [b"z", b"l"], env=pt.environment(LANG="C.UTF-8",
                                                                                             TERM="xterm-kitty"))
    if DCS_SIXEL.search(seen):
        fail("kitty: a sixel was written")
    sent = kitty_pictures(seen[first:zoom])
    if not sent:
        fail(f"kitty: no picture sent with the first view: {seen[first:first + 300]!r}")
    keys, rows = sent[0]
    same_kitty("kitty's first view", rows)
    # the zoom (to 120 screen pixels a pixel, a whole number again) sends the picture once at
    # that scale, with a transparent margin on its right and bottom, and shows a rectangle of it
    global SCALE
    zoomed = kitty_pictures(seen[zoom:pan])
    if len(zoomed) != 1:
        fail(f"kitty: the zoom sent {len(zoomed)} pictures, not the one it keeps")
    saved, SCALE = SCALE, 120
    try:
        rows = zoomed[0][1]
        inside = [row[:4 * WIDTH * SCALE] for row in rows[:HEIGHT * SCALE]]
        margin = b"".join(row[4 * WIDTH * SCALE:] for row in rows) + b"".join(rows[HEIGHT * SCALE:])
        same_kitty("kitty's kept picture", inside)
        if margin.strip(b"\0"):
            fail("kitty: the kept picture's margin is not transparent")
    finally:
        SCALE = saved
    if b"a=t" in seen[pan:quit_]:
        fail(f"kitty: a pan sent a picture again: {seen[pan:pan + 300]!r}")
    for name, part in (("zoom", seen[zoom:pan]), ("pan", seen[pan:quit_])):
        if not re.search(rb"\x1b_Ga=p,i=\d+,p=1,C=1,q=2,x=\d+,y=\d+,w=\d+,h=\d+,c=\d+,r=\d+\x1b\\", part):
            fail(f"kitty: the {name} is no placement of a rectangle: {part[:300]!r}")
    ids = {m.group(1) for m in re.finditer(rb"a=t,[^;]*?i=(\d+)", seen)}
    forgotten = {m.group(1) for m in re.finditer(rb"a=d,d=I,i=(\d+)", seen)}
    if ids - forgotten:
        fail(f"kitty: pictures {sorted(ids - forgotten)} were never forgotten")
    if not re.search(rb"a=d,d=I,i=\d+", seen[quit_:]):
        fail(f"kitty: q forgot nothing: {seen[quit_:quit_ + 300]!r}")


def kitty_large(work):
    """A picture of more pixels than kitty's copy keeps (1600 by 1400, a gradient made by
    ImageMagick): the copy goes with the first view, and the zoom and the pan that follow are
    placements of it, with no picture sent."""
    global PICTURE
    large = os.path.join(work, "large.png")
    subprocess.run(["convert", "-size", "1400x1600", "gradient:red-blue", "-rotate", "90", large], check=True)
    saved, PICTURE = PICTURE, large
    try:
        seen, (first, zoom, pan, quit_) = run("kitty, a large picture", pt.KITTY, [b"z", b"l"],
                                              env=pt.environment(LANG="C.UTF-8", TERM="xterm-kitty"))
    finally:
        PICTURE = saved
    if seen[first:zoom].count(b"a=t") != 2:
        fail("kitty, a large picture: the first view and the kept copy expected with the first view")
    if b"a=t" in seen[zoom:quit_]:
        fail(f"kitty, a large picture: a zoom or a pan sent a picture: {seen[zoom:zoom + 300]!r}")
    for name, part in (("zoom", seen[zoom:pan]), ("pan", seen[pan:quit_])):
        if not re.search(rb"\x1b_Ga=p,i=\d+,p=1,C=1,q=2,x=\d+,y=\d+,w=\d+,h=\d+,c=\d+,r=\d+\x1b\\", part):
            fail(f"kitty, a large picture: the {name} is no placement: {part[:300]!r}")


def kitty_ended_by_a_signal():
    """SIGTERM in kitty: every picture sent is forgotten on the way out, and the terminal's
    settings come back as always."""
    t = pt.Terminal([pt.PROGRAM, "--modern", PICTURE], env=pt.environment(LANG="C.UTF-8", TERM="xterm-kitty"))
    t.read_until(lambda s: pt.DA_REQUEST in s, "kitty and a signal: the questions")
    at = len(t.seen)
    t.type(pt.KITTY)
    t.read_until(lambda s: b"q leaves" in s[at:], "kitty and a signal: the first view")
    mark = len(t.seen)
    os.kill(t.pid, signal.SIGTERM)
    status = t.end()
    if status != -signal.SIGTERM:
        fail(f"kitty and a signal: status {status}")
    ids = {m.group(1) for m in re.finditer(rb"a=t,[^;]*?i=(\d+)", t.seen)}
    forgotten = {m.group(1) for m in re.finditer(rb"a=d,d=I,i=(\d+)", t.seen[mark:])}
    if not ids or ids != forgotten:
        fail(f"kitty and a signal: sent {sorted(ids)}, forgotten {sorted(forgotten)}")


def xterm_vt340(work):
    seen, (first, zoom, quit_) = run("xterm as a VT340", pt.XTERM_VT340, [b"z"])
    if b"\x1b_G" in seen[first:]:
        fail("xterm: a kitty sequence was written")
    sixels = DCS_SIXEL.findall(seen[first:zoom])
    if len(sixels) != 1:
        fail(f"xterm: {len(sixels)} sixels in the first view")
    same_sixel("xterm's first view", *sixel_rows(sixels[0], work))
    # the zoomed view stays within the terminal's largest sixel (640 by 408)
    zoomed = DCS_SIXEL.findall(seen[zoom:quit_])
    size = re.match(rb'\x1bP0;1;0q"1;1;(\d+);(\d+)', zoomed[0]) if zoomed else None
    if size is None or int(size.group(1)) > 640 or int(size.group(2)) > 408:
        fail(f"xterm: the zoomed view's sixel: {zoomed[0][:40] if zoomed else None!r}")


def nothing_answers():
    seen, (first, quit_) = run("a terminal that answers nothing", None, [])
    if b"\x1b_G" in seen[first:] or DCS_SIXEL.search(seen[first:]):
        fail("a terminal that answers nothing got pixels")
    if "\u2580".encode() not in seen[first:] and b"\x1b[38;" not in seen[first:]:
        fail(f"a terminal that answers nothing got no characters in colour: {seen[first:first + 300]!r}")


def previews(work):
    """With standard output a file: the first view for 8 by 3 cells of 10 by 20 pixels (80 by
    60, a whole number of sixel's bands of six rows: the picture at 10 screen pixels a pixel, 80
    by 40), and nothing else."""
    global SCALE
    env = pt.environment()
    for kind in ("kitty", "sixel", "iterm"):
        out = os.path.join(work, "preview." + kind)
        with open(out, "wb") as f:
            done = subprocess.run([pt.PROGRAM, "--modern", f"--pixels={kind}", PICTURE, "8", "3"], stdout=f, stdin=subprocess.DEVNULL,
                                  env=env, timeout=60, start_new_session=True)
        if done.returncode != 0:
            fail(f"preview {kind}: status {done.returncode}")
        data = open(out, "rb").read()
        saved, SCALE = SCALE, 10
        try:
            if kind == "kitty":
                pictures = kitty_pictures(data)
                if len(pictures) != 1 or APC.sub(b"", data).strip(b"\n") != b"":
                    fail(f"preview kitty: one picture and nothing else expected: {data[:200]!r}")
                same_kitty("kitty's preview", pictures[0][1])
            elif kind == "iterm":
                m = re.fullmatch(rb"\x1b\]1337;File=inline=1;width=80px;height=40px;preserveAspectRatio=0:"
                                 rb"([A-Za-z0-9+/=]+)\x07", data)
                if m is None:
                    fail(f"preview iterm: one inline image of 80 by 40 pixels and nothing else expected: {data[:200]!r}")
                rgba = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=base64.b64decode(m.group(1)),
                                      check=True, capture_output=True).stdout
                same_kitty("the iTerm2 preview", [rgba[y * 320:(y + 1) * 320] for y in range(40)])
            else:
                sixels = DCS_SIXEL.findall(data)
                if len(sixels) != 1 or data != sixels[0]:
                    fail(f"preview sixel: one sixel and nothing else expected: {data[:200]!r}")
                same_sixel("the sixel preview", *sixel_rows(sixels[0], work))
        finally:
            SCALE = saved


def main():
    global PICTURE
    pt.PROGRAM = os.path.abspath(sys.argv[1])
    if shutil.which("sixel2png") is None or shutil.which("convert") is None:
        print("sixel2png or ImageMagick's convert missing: skipped")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as work:
        PICTURE = os.path.join(work, "eight.gif")
        gifwriter.write(PICTURE, b"GIF89a", WIDTH, HEIGHT, PALETTE,
                        [{"w": WIDTH, "h": HEIGHT, "pixels": INDICES, "transparent": TRANSPARENT}])
        kitty()
        kitty_large(work)
        kitty_ended_by_a_signal()
        xterm_vt340(work)
        nothing_answers()
        previews(work)
    print("ok")


if __name__ == "__main__":
    main()
