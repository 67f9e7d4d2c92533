"""An independent model of the whole-picture view (--fit), colour (--colour) and half blocks
(--blocks), written from the program's rules on top of the classic model in model.py.

The pixels come from ImageMagick's own dumps (tests/data/NAME.rgb and NAME.geom, a composed
last frame NAME.screen.rgba, or the decoding of a PNG or JPEG file in tests/formats/data,
FILE.pam), never from quibra. A transparent pixel is None: black for brightness, and in colour
the terminal's own background.
"""
import gzip
import os
import types

import model
from model import DATA, CLORTAB, INVCLTAB


def grey(c):
    return 0 if c is None else (c[0] + c[1] + c[2]) // 3


def rgb(c):
    """A pixel's colour for brightness: a transparent pixel is black."""
    return (0, 0, 0) if c is None else c


def opaque_mean(px):
    """The mean colour of the opaque pixels, or None (transparent) when more than half are not."""
    seen = [p for p in px if p is not None]
    if not seen or 2 * len(seen) < len(px):
        return None
    return tuple(sum(p[k] for p in seen) // len(seen) for k in range(3))


def mixed(c, cc):
    """A sample's brightness under the fuzzy mix cc."""
    return {2: (c[2] + c[1]) // 2, 3: (c[2] + c[0]) // 2, 4: (c[1] + c[0]) // 2}.get(cc, grey(c))


def cube_level(v):
    levels = [0, 95, 135, 175, 215, 255]
    return min(range(6), key=lambda k: ((levels[k] - v) ** 2, k))


def nearest256(c):
    """The nearest palette entry: 6x6x6 cube or grey ramp by squared distance; ties low, cube first."""
    levels = [0, 95, 135, 175, 215, 255]
    r, g, b = (cube_level(v) for v in c)
    cube = sum((levels[k] - v) ** 2 for k, v in zip((r, g, b), c))
    k = min(range(24), key=lambda k: (sum((8 + 10 * k - v) ** 2 for v in c), k))
    grey_cost = sum((8 + 10 * k - v) ** 2 for v in c)
    return 232 + k if grey_cost < cube else 16 + 36 * r + 6 * g + b


def escape(layer, mode, c):
    if mode == "24bit":
        return b"\x1b[%d;2;%d;%d;%dm" % (layer, c[0], c[1], c[2])
    return b"\x1b[%d;5;%dm" % (layer, nearest256(c))


class Picture:
    """W by H pixels of the view, and the colour outside the picture."""

    def __init__(self, width, height, pixel, outside):
        self.width, self.height, self.pixel, self.outside = width, height, pixel, outside
        self.means = {}  # (x0, y0, x1, y1): FitViewer.means of that rectangle

    @staticmethod
    def last_image(gif, canvas):
        """The classic picture: the last image's rectangle on the canvas (index 0 off it)."""
        _, _, w, h = gif.rect
        return Picture(w, h, canvas.sample, gif.table[0])

    @staticmethod
    def screen(name, width, height):
        """The composed screen: ImageMagick's coalesced last frame in NAME.screen.rgba, transparent
        where it is, and off the screen."""
        path = os.path.join(DATA, name + ".screen.rgba")
        data = open(path, "rb").read() if os.path.exists(path) else gzip.open(path + ".gz").read()
        assert len(data) == 4 * width * height

        def pixel(x, y):
            if not (0 <= x < width and 0 <= y < height):
                return None
            k = 4 * (y * width + x)
            return tuple(data[k:k + 3]) if data[k + 3] else None
        return Picture(width, height, pixel, None)


    @staticmethod
    def file(path):
        """A picture file as an independent decoder decodes it, in PATH.pam (8-bit RGBA): transparent
        where its alpha is below 128, and off the picture."""
        data = open(path + ".pam", "rb").read()
        header, body = data.split(b"ENDHDR\n", 1)
        fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
        width, height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
        assert int(fields[b"DEPTH"]) == 4 and len(body) == 4 * width * height

        def pixel(x, y):
            if not (0 <= x < width and 0 <= y < height):
                return None
            k = 4 * (y * width + x)
            return tuple(body[k:k + 3]) if body[k + 3] >= 128 else None
        return Picture(width, height, pixel, None)


FORMATS_DATA = os.path.join(DATA, "..", "formats", "data")


class FitViewer(model.Viewer):
    """The command loop of model.Viewer with the whole-picture view, colour and half blocks."""

    def __init__(self, canvas, picture, gx=79, gy=24, name=b"input.gif", colour=None, blocks=False):
        super().__init__(canvas, gx, gy, name)
        self.pic = picture
        self.colour, self.blocks = colour, blocks and colour is not None
        self.fit = gx >= 1 and gy >= 1
        self.hbot, self.htop = 256, 0
        self.first_view()

    # The view: the smallest dx with dx gx >= W and 2 dx gy >= H, origin (0, 0).
    def first_view(self):
        if self.fit:
            w, h = self.pic.width, self.pic.height
            self.fdx = max(1, -(-w // self.gx), -(-h // (2 * self.gy)))
            self.fix = self.fiy = 0

    def clamp(self, origin, view, extent):
        return max(0, min(origin, max(0, extent - view)))

    def zoom_in(self):
        w, h = self.pic.width, self.pic.height
        cx = self.fix + min(self.gx * self.fdx, w - self.fix) // 2
        cy = self.fiy + min(self.gy * 2 * self.fdx, h - self.fiy) // 2
        self.fdx = max(1, self.fdx - max(1, self.fdx // 4))
        vw, vh = self.gx * self.fdx, self.gy * 2 * self.fdx
        self.fix = self.clamp(cx - vw // 2, vw, w)
        self.fiy = self.clamp(cy - vh // 2, vh, h)

    def pan(self, across, down):
        vw, vh = self.gx * self.fdx, self.gy * 2 * self.fdx
        self.fix = self.clamp(self.fix + across * max(1, vw // 6), vw, self.pic.width)
        self.fiy = self.clamp(self.fiy + down * max(1, vh // 6), vh, self.pic.height)

    def command(self):
        c = self.flag
        if not self.fit or c not in "zZudlr":
            super().command()
            if c == "Z":
                self.first_view()
            return
        if c == "Z":
            super().command()
            self.first_view()
            return
        messages = {"u": b"Moving up", "d": b"Moving down", "l": b"Moving left", "r": b"Moving right",
                    "z": b"Zooming in"}
        self.prefix(b"Adjusting focus, " + messages[c] + b"...")
        if c == "z":
            self.zoom_in()
        else:
            self.pan(*{"u": (0, -1), "d": (0, 1), "l": (-1, 0), "r": (1, 0)}[c])

    # Exact means over the pixels inside the picture (each rectangle summed once: a measuring
    # pass and the pass that draws ask for the same ones).
    def means(self, x0, y0, x1, y1):
        x1, y1 = min(x1, self.pic.width), min(y1, self.pic.height)
        known = self.pic.means
        if (x0, y0, x1, y1) not in known:
            px = [self.pic.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]
            n = len(px)
            known[x0, y0, x1, y1] = (sum(grey(p) for p in px) // n, opaque_mean(px), sum(grey(p) for p in px),
                                     n) if px else None
        return known[x0, y0, x1, y1]

    def stretch(self, best, half=False):
        bot, top = (self.hbot, self.htop) if half else (self.bot, self.top)
        bot, top = min(bot, best), max(top, best)
        if half:
            self.hbot, self.htop = bot, top
        else:
            self.bot, self.top = bot, top
        if top != bot:
            best = ((best - bot) << 8) // (top - bot)
        return min(best, 255)

    def focus_half(self, z, colour):
        s = self.stretch(z, half=True)
        if colour is None:
            return None
        shown = [min(255, c + s if z == 0 else c * s // z) for c in colour]
        return tuple(255 - v if self.inverse else v for v in shown)

    def fuzzy_half(self, c):
        return tuple(255 - v for v in c) if self.inverse and c is not None else c

    def emit(self, brightness, colour=None, halves=None):
        ramp = INVCLTAB if self.inverse else CLORTAB
        ch = ramp[(brightness << 4) // 256]
        if self.flag == "c":
            self.capture += ch.encode()
        if halves is not None:
            upper, lower = halves
            if upper is None and lower is None:  # a blank with no colour set
                self.blank()
                return
            if upper is None or lower is None:  # a transparent half: the default background
                if self.last[1] is not None:
                    self.out += b"\x1b[49m"
                self.last = (self.last[0], None)
            fg = escape(38, self.colour, upper if upper is not None else lower)
            if fg != self.last[0]:
                self.out += fg
            bg = None
            if upper is not None and lower is not None:
                bg = escape(48, self.colour, lower)
                if bg != self.last[1]:
                    self.out += bg
            self.last = (fg, bg)
            self.out += ("\u2580" if upper is not None else "\u2584").encode()
        elif self.colour is not None:
            if colour is None:
                self.blank()
                return
            fg = escape(38, self.colour, colour)
            if fg != self.last[0]:
                self.out += fg
            self.last = (fg, None)
            self.out += ch.encode()
        else:
            self.out += ch.encode()

    def blank(self):
        """A transparent character in colour: a blank, with whatever colour was set reset first."""
        if self.last != (None, None):
            self.out += b"\x1b[0m"
        self.last = (None, None)
        self.out += b" "

    def render(self):
        if not self.fit:
            return self.classic_render() if self.colour is not None else super().render()
        w, h, dx = self.pic.width, self.pic.height, self.fdx
        dy = 2 * dx
        if self.f and self.adj:  # a measuring pass measures the half blocks afresh
            self.hbot, self.htop = 256, 0
        y, j = self.fiy, 0
        while j < self.gy and y < h:
            if self.flag == "c":
                self.capture += b"\n"
            if self.adj == 0:
                self.out += b"\n"
            self.last = (None, None)
            x, i = self.fix, 0
            while i < self.gx and x < w:
                self.cell(x, y, dx, dy)
                x += dx
                i += 1
            if self.adj == 0 and self.last != (None, None):
                self.out += b"\x1b[0m"
            y += dy
            j += 1

    def cell(self, x, y, dx, dy):
        p = self.pic
        if self.f == 0:
            c = p.pixel(x, y)
            z = mixed(rgb(c), self.cc)
            lower = p.pixel(x, y + dx) if y + dx < p.height else p.outside
            self.emit(z, c, (self.fuzzy_half(c), self.fuzzy_half(lower)) if self.blocks else None)
            return
        if not self.blocks:
            z, colour, _, _ = self.means(x, y, x + dx, y + dy)
            best = self.stretch(z)
            if self.adj == 0:
                self.emit(best, colour)
            return
        upper = self.means(x, y, x + dx, y + dx)
        lower = self.means(x, y + dx, x + dx, y + dy)
        whole = (upper[2] + (lower[2] if lower else 0)) // (upper[3] + (lower[3] if lower else 0))
        best = self.stretch(whole)
        if lower is None:
            lower = (grey(p.outside), p.outside)
        u = self.focus_half(upper[0], upper[1])
        l = self.focus_half(lower[0], lower[1])
        if self.adj == 0:
            self.emit(best, halves=(u, l))

    # The classic view in colour: 16-bit positions, the cell and the line past the edge.
    def classic_render(self):
        w, h = self.pic.width, self.pic.height
        if self.f and self.adj:
            self.hbot, self.htop = 256, 0
        y, j = self.iy, 0
        while j < self.gy:
            if self.flag == "c":
                self.capture += b"\n"
            if self.adj == 0:
                self.out += b"\n"
            self.last = (None, None)
            x, i = self.ix, 0
            while i < self.gx:
                self.classic_cell(x, y)
                x, i = model.s16(x + self.dx), i + 1
                if model.u16(x) > w:
                    break
            if self.adj == 0 and self.last != (None, None):
                self.out += b"\x1b[0m"
            y, j = model.s16(y + self.dy), j + 1
            if model.u16(y) > h:
                break

    def classic_cell(self, x, y):
        p = self.pic
        if self.f == 0:
            c = p.pixel(x, y)
            z = mixed(rgb(c), self.cc)
            lower = p.pixel(x, model.s16(y + self.dx))
            self.emit(z, c, (self.fuzzy_half(c), self.fuzzy_half(lower)) if self.blocks else None)
            return
        samples = [p.pixel(model.s16(x + i), model.s16(y + j)) for j in range(self.dy) for i in range(self.dx)]
        best = 0
        for n, c in enumerate(samples, 1):  # the running mean, truncated at every sample
            best = (best * (n - 1) + grey(c)) // n
        best = self.stretch(best)
        if not self.blocks:
            if self.adj == 0:
                self.emit(best, opaque_mean(samples))
            return
        halves = []
        for top in (y, model.s16(y + self.dx)):
            inside = [p.pixel(model.s16(x + i), model.s16(top + j)) for j in range(self.dx) for i in range(self.dx)
                      if model.u16(x + i) < p.width and model.u16(top + j) < p.height]
            if inside:
                z = sum(grey(c) for c in inside) // len(inside)
                colour = opaque_mean(inside)
            else:  # no pixel inside the picture: its top-left sample
                colour = p.pixel(x, top)
                z = grey(colour)
            halves.append(self.focus_half(z, colour))
        if self.adj == 0:
            self.emit(best, halves=tuple(halves))


class Gif89:
    """The report of a GIF87a or GIF89a stream whose images are sound, its extension blocks
    skipped, and where it stops: at the trailer, or in an extension cut short."""

    def __init__(self, data):
        self.width = data[6] | data[7] << 8
        self.height = data[8] | data[9] << 8
        info = data[10]
        self.background = data[11]
        n = 2 << (info & 7)
        self.report = b"Quibra Ver 1.9\n" + b'Signature = "%s", Width = %d, Height = %d\n' % (
            data[:6], self.width, self.height)
        self.table = [(i, i, i) for i in range(256)]
        at = 13
        if info & 0x80:
            self.report += b"Global colour map contains %d entries.\n" % n
            for i in range(n):
                self.table[i] = tuple(data[at + 3 * i: at + 3 * i + 3])
            at += 3 * n
        else:
            self.report += b"No global colour map supplied, using internal.\n"
        number = 1
        self.trailer = False
        while at < len(data):
            if data[at] == 0x3B:
                self.trailer = True
                break
            if data[at] == 0x21:  # an extension: label, then sub-blocks to an empty one
                at += 2
                while at < len(data) and data[at]:
                    at += 1 + data[at]
                at += 1
                continue
            assert data[at] == 0x2C
            left, top, w, h = (data[at + 1 + 2 * k] | data[at + 2 + 2 * k] << 8 for k in range(4))
            iinfo = data[at + 9]
            at += 10
            self.report += model.image_report(number, left, top, w, h, iinfo)
            number += 1
            if iinfo & 0x80:
                self.report += b"Local colour map contains %d entries.\n" % (2 << (iinfo & 7))
                at += 3 * (2 << (iinfo & 7))
            at += 1
            while data[at]:
                at += 1 + data[at]
            at += 1


def screen_session(fixture_name, stdin, gx=79, gy=24, colour=None, blocks=False, name=b"input.gif"):
    """Expected stdout of a --gif89a --fit run: the picture is ImageMagick's composite of the
    stream (NAME.screen.rgba), or wholly transparent when no image was read."""
    gif = Gif89(open(os.path.join(DATA, fixture_name + ".gif"), "rb").read())
    path = os.path.join(DATA, fixture_name + ".screen.rgba")
    if os.path.exists(path) or os.path.exists(path + ".gz"):
        picture = Picture.screen(fixture_name, gif.width, gif.height)
    else:
        picture = Picture(gif.width, gif.height, lambda x, y: None, None)
    # the classic commands see the screen as the picture's rectangle
    canvas = types.SimpleNamespace(gif=types.SimpleNamespace(rect=(0, 0, gif.width, gif.height)))
    viewer = FitViewer(canvas, picture, gx, gy, name, colour, blocks)
    viewer.run(stdin)
    return gif.report + bytes(viewer.out) + b"End of GIF session\n", viewer.capture


def session(fixture_name, stdin, gx=79, gy=24, colour=None, blocks=False, name=b"input.gif", fit=True):
    """Expected (stdout, quibras) of a run on a GIF87a fixture that reaches its trailer: with
    --fit, or the classic view in colour."""
    gif = model.Gif(open(os.path.join(DATA, fixture_name + ".gif"), "rb").read())
    assert gif.trailer
    canvas = model.Canvas(gif, fixture_name)
    viewer = FitViewer(canvas, Picture.last_image(gif, canvas), gx, gy, name, colour, blocks)
    viewer.fit = viewer.fit and fit
    viewer.run(stdin)
    return gif.report + bytes(viewer.out) + b"End of GIF session\n", viewer.capture


def file_viewer(fixture, gx=79, gy=24, colour=None, blocks=False, name=b"input.gif", fit=True):
    """The viewer of a --formats run on a picture fixture of tests/formats/data, and the
    report line before it: the picture file's kind and size."""
    picture = Picture.file(os.path.join(FORMATS_DATA, fixture))
    w, h = picture.width, picture.height
    # the classic view reads the picture as the canvas of one image the picture's size: a sample
    # off the picture (16-bit positions) is transparent, black
    canvas = types.SimpleNamespace(gif=types.SimpleNamespace(rect=(0, 0, w, h)),
                                   sample=lambda x, y: rgb(picture.pixel(model.u16(x), model.u16(y))))
    viewer = FitViewer(canvas, picture, gx, gy, name, colour, blocks)
    viewer.fit = viewer.fit and fit
    kinds = {".png": b"PNG", ".jpg": b"JPEG", ".webp": b"WebP", ".avif": b"AVIF", ".heic": b"HEIF",
             ".jxl": b"JPEG XL", ".tif": b"TIFF"}
    kind = kinds[os.path.splitext(fixture)[1]]
    return viewer, b'Signature = "%s", Width = %d, Height = %d\n' % (kind, w, h)


def file_session(fixture, stdin, gx=79, gy=24, colour=None, blocks=False, name=b"input.gif", fit=True):
    """Expected (stdout, quibras) of a --formats run on a PNG or JPEG fixture."""
    viewer, report = file_viewer(fixture, gx, gy, colour, blocks, name, fit)
    viewer.run(stdin)
    return report + bytes(viewer.out) + b"End of GIF session\n", viewer.capture
