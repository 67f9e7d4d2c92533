#!/usr/bin/env python3
"""The grid's thumbnails in the terminal's own pixels, in a pseudo-terminal: pty_grid_pixels.py PROGRAM.

Four small GIFs written by ImageMagick (8 by 4, 5 by 7, 3 by 3 with a transparent pixel, 7 by
2) are shown by quibra --modern --grid=2x1 in a pseudo-terminal of 80 by 24 that answers as
kitty (cells of 8 by 17) and as xterm as a VT340 (cells of 10 by 20 where it does not say). Worked
by hand: the grid's two cells are (79 - 1) / 2 = 39 columns by 23 lines, the last the name's, so
a thumbnail's room is 39 by 22 cells: 312 by 374 pixels in kitty, 390 by 408 in the VT340 (its
largest sixel's height, whole bands of six). Each thumbnail is the picture's first view in its
room, at the scale min(room width / W, room height / H), and each screen pixel the exact area
mean of the picture under it, worked here from ImageMagick's own decoding of the GIF: in kitty
the mean colour of the picture's opaque part with alpha its share of the pixel's square (kitty's
payload through zlib and base64); in the sixel (decoded by sixel2png) over the terminal's white
background the mean of the picture and that background under its transparent part and past its
edge, a pixel wholly transparent left undrawn, in the whole percents sixel carries. Each sixel
starts at a cell from which its bands and the row under it stay above the status line. With
--pixels=iterm named (in the terminal of kitty's cells) each thumbnail is a PNG in an inline
image, decoded by ImageMagick to the same means as kitty's.

In kitty each thumbnail is sent once: a move of the selection (Right) sends none and shows the
mark (the name in inverse video); PageDown sends the next screen's; PageUp shows the first
screen's again by placements alone; q, or a signal that ends the program, forgets every picture
sent, and Enter forgets them before the picture's view is sent (g sends them again).
"""
import base64
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pty_pixels as pp  # noqa: E402
import pty_terminal as pt  # noqa: E402

KITTY_ROOM = (312, 374)
SIXEL_ROOM = (390, 408)
STATUS = b"4/4 read"  # the status line, cut by the width after it
WHITE = (255, 255, 255)


def fail(message):
    sys.exit("FAILED: " + message)


def make_pictures(work):
    """The GIFs, each written by ImageMagick from a PAM of its pixels; answers (name, width,
    height, RGBA as ImageMagick decodes the GIF again)."""
    colours = [(200, 30, 40), (20, 180, 60), (30, 60, 220), (250, 250, 250), (120, 90, 10), (0, 0, 0)]
    made = []
    for name, w, h, clear in (("a", 8, 4, None), ("b", 5, 7, None), ("c", 3, 3, (1, 1)), ("d", 7, 2, None)):
        body = bytearray()
        for y in range(h):
            for x in range(w):
                body += bytes(colours[(x * 3 + y * 2 + len(made)) % len(colours)])
                body += b"\0" if (x, y) == clear else b"\xff"
        pam = os.path.join(work, name + ".pam")
        with open(pam, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (w, h) + body)
        gif = os.path.join(work, "pictures", name + ".gif")
        subprocess.run(["convert", pam, gif], check=True)
        rgba = subprocess.run(["convert", gif, "-alpha", "on", "-depth", "8", "rgba:-"], check=True,
                              capture_output=True).stdout
        if len(rgba) != 4 * w * h:
            fail(f"ImageMagick decoded {name}.gif to {len(rgba)} bytes")
        made.append((name, w, h, rgba))
    return made


def overlaps(count, scale, extent):
    """For each of count screen pixels along a side, the picture pixels under it and how much of
    each (in picture pixels)."""
    side = 1 / scale
    spans = []
    for i in range(count):
        start, end = i * side, min((i + 1) * side, extent)
        parts = []
        for p in range(int(start), min(math.ceil(end), extent)):
            part = min(end, p + 1) - max(start, p)
            if part > 1e-12:
                parts.append((p, part))
        spans.append(parts)
    return spans


def means(picture, room):
    """The thumbnail's pixels by the rule: its size, and each pixel's (opaque share of its square,
    the mean colour of its opaque part)."""
    _, w, h, rgba = picture
    scale = min(room[0] / w, room[1] / h)
    width, height = math.ceil(w * scale - 1e-9), math.ceil(h * scale - 1e-9)
    across, down = overlaps(width, scale, w), overlaps(height, scale, h)
    square = 1 / (scale * scale)
    pixels = []
    for parts_y in down:
        row = []
        for parts_x in across:
            total, sums = 0.0, [0.0, 0.0, 0.0]
            for py, fy in parts_y:
                for px, fx in parts_x:
                    p = rgba[4 * (py * w + px):4 * (py * w + px) + 4]
                    if p[3] < 128:
                        continue
                    a = fx * fy
                    total += a
                    for c in range(3):
                        sums[c] += a * p[c]
            row.append((total / square, [s / total for s in sums] if total > 0 else None))
        pixels.append(row)
    return width, height, pixels


def check_kitty(name, decoded, picture):
    width, height, want = means(picture, KITTY_ROOM)
    if len(decoded) != height or any(len(r) != 4 * width for r in decoded):
        fail(f"kitty: {name}'s thumbnail is not {width} by {height}")
    for y in range(height):
        for x in range(width):
            share, colour = want[y][x]
            got = decoded[y][4 * x:4 * x + 4]
            if abs(got[3] - 255 * share) > 1:
                fail(f"kitty: {name} ({x}, {y}) has alpha {got[3]}, not {255 * share:.2f}")
            if colour is not None and got[3] > 0 and any(abs(got[c] - colour[c]) > 1 for c in range(3)):
                fail(f"kitty: {name} ({x}, {y}) is {got[:3].hex()}, the mean {[round(c, 2) for c in colour]}")


def check_sixel(name, w, h, rows, picture):
    width, height, want = means(picture, SIXEL_ROOM)
    if (w, h) != (width, height):
        fail(f"sixel: {name}'s thumbnail is {w} by {h}, not {width} by {height}")
    for y in range(height):
        for x in range(width):
            share, colour = want[y][x]
            if share <= 0:
                continue  # wholly transparent: undrawn
            mean = [share * colour[c] + (1 - share) * WHITE[c] for c in range(3)]
            got = rows[y][3 * x:3 * x + 3]
            for c in range(3):
                shown = {pp.through_percent(v) for v in range(max(0, math.floor(mean[c]) - 1),
                                                                min(255, math.ceil(mean[c]) + 1) + 1)}
                if got[c] not in shown:
                    fail(f"sixel: {name} ({x}, {y}) is {got.hex()}, the mean {[round(v, 2) for v in mean]}")


def run(work, answer, env, keys, drawn, words=()):
    """quibra on the folder; answers what it wrote and where each key's screen began (the first
    screen's start first, q's last). The first screen is whole once every file is read and its
    two thumbnails are drawn (drawn counts them), each as it was ready."""
    t = pt.Terminal([pt.PROGRAM, "--modern", *words, "--grid=2x1", os.path.join(work, "pictures")], env=env)
    t.read_until(lambda s: pt.DA_REQUEST in s, "the questions")
    at = len(t.seen)
    t.type(answer)
    t.read_until(lambda s: drawn(s[at:]) >= 2 and STATUS in s[at:], "the first screen")
    starts = [at]
    for key in keys:
        mark = len(t.seen)
        starts.append(mark)
        t.type(key)
        # a page's screen is whole once its two thumbnails are drawn, each as its reader has it
        # ready, which may be after the status line
        pages = key in (b"\x1b[6~", b"\x1b[5~")
        t.read_until(lambda s: STATUS in s[mark:] and (not pages or drawn(s[mark:]) >= 2),
                     f"the screen after {key!r}")
    starts.append(len(t.seen))
    t.type(b"q")
    if t.end() != 0:
        fail("status")
    return t.seen, starts


def kitty(work, pictures):
    env = pt.environment(LANG="C.UTF-8", TERM="xterm-kitty")
    seen, (first, right, down, up, quit_) = run(work, pt.KITTY, env, [b"\x1b[C", b"\x1b[6~", b"\x1b[5~"],
                                                 lambda s: len(re.findall(rb"\x1b_Ga=p,", s)))
    sent = pp.kitty_pictures(seen[first:up])
    if len(sent) != 4:
        fail(f"kitty: {len(sent)} thumbnails sent over two screens, not 4")
    for keys, rows in sent:
        size = (int(keys[b"s"]), int(keys[b"v"]))
        match = [p for p in pictures if means(p, KITTY_ROOM)[:2] == size]
        if len(match) != 1:
            fail(f"kitty: a thumbnail of {size} is none of the pictures'")
        check_kitty(match[0][0], rows, match[0])
    if len(pp.kitty_pictures(seen[first:right])) != 2 or len(pp.kitty_pictures(seen[down:up])) != 2:
        fail("kitty: a screen's two thumbnails were not sent with it")
    for name, part in (("the move", seen[right:down]), ("PageUp", seen[up:quit_])):
        if b"a=t" in part:
            fail(f"kitty: {name} sent a picture again")
    if b"\x1b[7m" not in seen[right:down]:
        fail("kitty: the move shows no selection")
    placed = set(re.findall(rb"\x1b_Ga=p,i=(\d+),", seen[up:quit_]))
    firsts = set(re.findall(rb"a=t,[^;]*?i=(\d+)", seen[first:right]))
    if placed != firsts:
        fail(f"kitty: PageUp placed {sorted(placed)}, the first screen's are {sorted(firsts)}")
    ids = set(re.findall(rb"a=t,[^;]*?i=(\d+)", seen))
    forgotten = set(re.findall(rb"a=d,d=I,i=(\d+)", seen[quit_:]))
    if len(ids) != 4 or ids - forgotten:
        fail(f"kitty: q left {sorted(ids - forgotten)} of {sorted(ids)} unforgotten")


def kitty_opened(work):
    """Enter on the grid in kitty: the thumbnails are forgotten before the picture's view is
    sent, and g brings them back, sent again."""
    t = pt.Terminal([pt.PROGRAM, "--modern", "--grid=2x1", os.path.join(work, "pictures")],
                    env=pt.environment(LANG="C.UTF-8", TERM="xterm-kitty"))
    t.read_until(lambda s: pt.DA_REQUEST in s, "kitty, opened: the questions")
    at = len(t.seen)
    t.type(pt.KITTY)
    t.read_until(lambda s: len(re.findall(rb"\x1b_Ga=p,", s[at:])) >= 2 and STATUS in s[at:],
                 "kitty, opened: the first screen")
    opened = len(t.seen)
    t.type(b"\r")
    t.read_until(lambda s: b"of 8 x 4" in s[opened:], "kitty, opened: the picture's view")
    back = len(t.seen)
    t.type(b"g")
    t.read_until(lambda s: len(re.findall(rb"\x1b_Ga=p,", s[back:])) >= 2 and STATUS in s[back:],
                 "kitty, opened: the grid again")
    t.type(b"q")
    if t.end() != 0:
        fail("kitty, opened: status")
    thumbnails = set(re.findall(rb"a=t,[^;]*?i=(\d+)", t.seen[at:opened]))
    view = t.seen[opened:back]
    first_sent = view.find(b"a=t,")
    forgotten = set(re.findall(rb"a=d,d=I,i=(\d+)", view[:first_sent]))
    if len(thumbnails) != 2 or first_sent < 0 or thumbnails - forgotten:
        fail(f"kitty, opened: thumbnails {sorted(thumbnails)}, forgotten before the view {sorted(forgotten)}")
    if len(pp.kitty_pictures(t.seen[back:])) != 2:
        fail("kitty, opened: the grid again did not send its two thumbnails")


def kitty_ended_by_a_signal(work):
    """SIGTERM on the grid in kitty: every thumbnail sent is forgotten on the way out."""
    t = pt.Terminal([pt.PROGRAM, "--modern", "--grid=2x1", os.path.join(work, "pictures")],
                    env=pt.environment(LANG="C.UTF-8", TERM="xterm-kitty"))
    t.read_until(lambda s: pt.DA_REQUEST in s, "kitty and a signal: the questions")
    at = len(t.seen)
    t.type(pt.KITTY)
    t.read_until(lambda s: len(re.findall(rb"\x1b_Ga=p,", s[at:])) >= 2 and STATUS in s[at:],
                 "kitty and a signal: the first screen")
    mark = len(t.seen)
    os.kill(t.pid, signal.SIGTERM)
    status = t.end()
    if status != -signal.SIGTERM:
        fail(f"kitty and a signal: status {status}")
    ids = set(re.findall(rb"a=t,[^;]*?i=(\d+)", t.seen))
    forgotten = set(re.findall(rb"a=d,d=I,i=(\d+)", t.seen[mark:]))
    if len(ids) != 2 or ids != forgotten:
        fail(f"kitty and a signal: sent {sorted(ids)}, forgotten {sorted(forgotten)}")


def iterm(work, pictures):
    """--pixels=iterm named, in the terminal that says its cells are 8 by 17: each thumbnail a PNG
    in an inline image at its own size (decoded by ImageMagick), as kitty's payload is."""
    inline = re.compile(rb"\x1b\]1337;File=inline=1;width=(\d+)px;height=(\d+)px;preserveAspectRatio=0:"
                        rb"([A-Za-z0-9+/=]+)\x07")
    seen, (first, down, quit_) = run(work, pt.KITTY, pt.environment(LANG="C.UTF-8"), [b"\x1b[6~"],
                                     lambda s: len(inline.findall(s)), ["--pixels=iterm"])
    found = set()
    for m in inline.finditer(seen, first, quit_):
        w, h = int(m.group(1)), int(m.group(2))
        match = [p for p in pictures if means(p, KITTY_ROOM)[:2] == (w, h)]
        if len(match) != 1:
            fail(f"iterm: a thumbnail of {w} by {h} is none of the pictures'")
        rgba = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=base64.b64decode(m.group(3)),
                              check=True, capture_output=True).stdout
        check_kitty("iterm: " + match[0][0], [rgba[y * 4 * w:(y + 1) * 4 * w] for y in range(h)], match[0])
        found.add(match[0][0])
    if found != {"a", "b", "c", "d"}:
        fail(f"iterm: thumbnails of {sorted(found)} alone")


def vt340(work, pictures):
    seen, (first, down, quit_) = run(work, pt.XTERM_VT340, pt.environment(LANG="C.UTF-8"), [b"\x1b[6~"],
                                  lambda s: len(pp.DCS_SIXEL.findall(s)))
    if b"\x1b_G" in seen[first:]:
        fail("sixel: a kitty sequence was written")
    found = set()
    for m in pp.DCS_SIXEL.finditer(seen, first, quit_):
        w, h, rows = pp.sixel_rows(m.group(0), work)
        match = [p for p in pictures if means(p, SIXEL_ROOM)[:2] == (w, h)]
        if len(match) != 1:
            fail(f"sixel: a thumbnail of {w} by {h} is none of the pictures'")
        check_sixel(match[0][0], w, h, rows, match[0])
        found.add(match[0][0])
        # never scrolling: the bands and the row under the last stay above the status line
        moves = re.findall(rb"\x1b\[(\d+);(\d+)H", seen[max(first, m.start() - 40):m.start()])
        if not moves:
            fail(f"sixel: {match[0][0]} drawn where the cursor happened to be")
        row = int(moves[-1][0])
        if row - 1 + math.ceil(math.ceil(h / 6) * 6 / 20) + 1 > 23:
            fail(f"sixel: {match[0][0]} at row {row} reaches the status line")
    if found != {"a", "b", "c", "d"}:
        fail(f"sixel: thumbnails of {sorted(found)} alone")


def main():
    pt.PROGRAM = os.path.abspath(sys.argv[1])
    if shutil.which("sixel2png") is None or shutil.which("convert") is None:
        print("sixel2png or ImageMagick's convert missing: skipped")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "pictures"))
        pictures = make_pictures(work)
        kitty(work, pictures)
        kitty_opened(work)
        kitty_ended_by_a_signal(work)
        vt340(work, pictures)
        iterm(work, pictures)
    print("ok")


if __name__ == "__main__":
    main()
