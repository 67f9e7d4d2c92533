"""An independent model of what quibra prints, written from the program's rules.

The pixels come from the encoder's own dump (tests/data/NAME.rgb and NAME.geom, made by
ImageMagick), never from quibra; the colour tables and report lines come from the GIF's
header and block structure, which this model reads itself.
"""
import gzip
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")

CLORTAB = ".,:;=+itIYVXRBMW"
INVCLTAB = CLORTAB[::-1]
PROMPT = b"\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: "
HELP = (b"\nquibra(1.9) use: quibra name.gif <output width> <output height>\n"
        b"v = View the Gif\ni = Toggle inverse screen\nf = Focus the screen\n"
        b"F = Fuzzy but fast. Good for positioning.\nz = Zoom in on the center\n"
        b"Z = Zoom out to normal size\nc = Capture screen\nl = Pan Left\nr = Pan Right\n"
        b"u = Pan Up\nd = Pan Down\n1 = Default Mix (in Fuzzy mode only)\n"
        b"2 = Red Mix Blocked (in Fuzzy mode only)\n3 = Green Mix Blocked (in Fuzzy mode only)\n"
        b"4 = Blue Mix Blocked (in Fuzzy mode only)\nAny other character will quit\n")


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def u16(v):
    return v & 0xFFFF


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def image_report(number, left, top, w, h, iinfo):
    """The two report lines of image number at (left, top), w by h, with the info byte iinfo."""
    return b"Image #%d encountered.\n" % number + b"Xpos from %d to %d, Ypos from %d to %d, %sinterlaced.\n" % (
        s16(left), s16(left + w - 1), s16(top), s16(top + h - 1), b"" if iinfo & 0x40 else b"not ")


class Gif:
    """The header, colour tables and image rectangles of a well-formed GIF87a file."""

    def __init__(self, data):
        self.width = data[6] | data[7] << 8
        self.height = data[8] | data[9] << 8
        info = data[10]
        n = 2 << (info & 7)
        self.report = b"Quibra Ver 1.9\n" + b'Signature = "GIF87a", Width = %d, Height = %d\n' % (self.width, self.height)
        glob = [(0, 0, 0)] * 256
        at = 13
        if info & 0x80:
            self.report += b"Global colour map contains %d entries.\n" % n
            for i in range(n):
                glob[i] = tuple(data[at + 3 * i: at + 3 * i + 3])
            at += 3 * n
        else:
            self.report += b"No global colour map supplied, using internal.\n"
            for i in range(n):
                glob[i] = (i, i, i)
        self.table = [(0, 0, 0)] * 256  # LocalColourTable
        self.rect = (0, 0, 0, 0)  # left, top, width, height of the last image
        number = 1
        while at < len(data) and data[at] == 0x2C:
            left, top, w, h = (data[at + 1 + 2 * k] | data[at + 2 + 2 * k] << 8 for k in range(4))
            iinfo = data[at + 9]
            at += 10
            self.report += image_report(number, left, top, w, h, iinfo)
            number += 1
            if iinfo & 0x80:
                m = 2 << (iinfo & 7)
                self.report += b"Local colour map contains %d entries.\n" % m
                for i in range(m):
                    self.table[i] = tuple(data[at + 3 * i: at + 3 * i + 3])
                at += 3 * m
            else:
                self.table[:n] = glob[:n]
            at += 1  # minimum code size
            while data[at]:
                at += 1 + data[at]
            at += 1
            self.rect = (left, top, w, h)
        self.trailer = at < len(data) and data[at] == 0x3B


class Canvas:
    """Colour of every canvas cell: the encoder's pixels where an image wrote, else index 0."""

    def __init__(self, gif, name=None):
        self.gif = gif
        self.cells = {}
        if name is None:
            return
        rgb_path = os.path.join(DATA, name + ".rgb")
        if os.path.exists(rgb_path):
            rgb = open(rgb_path, "rb").read()
        else:
            rgb = gzip.open(rgb_path + ".gz").read()
        at = 0
        for line in open(os.path.join(DATA, name + ".geom")):
            w, h, x, y = map(int, line.split())
            for r in range(h):
                for c in range(w):
                    self.cells[(x + c, y + r)] = tuple(rgb[at:at + 3])
                    at += 3

    def sample(self, x, y):
        left, top, _, _ = self.gif.rect
        row, col = u16(y + top), u16(x + left)
        if row >= self.gif.height or col > self.gif.width:
            return self.gif.table[0]
        return self.cells.get((col, row), self.gif.table[0])


class Viewer:
    """The command loop and render pass, producing standard output and capture bytes."""

    def __init__(self, canvas, gx=79, gy=24, name=b"input.gif"):
        self.cv, self.gx, self.gy, self.name = canvas, gx, gy, name
        self.out = bytearray()
        self.capture = None  # bytes appended to quibras, or None when never opened
        self.inverse = self.f = self.adj = self.top = 0
        self.bot = 256
        self.cc = 1
        self.ix = self.iy = 0
        self.dx, self.dy = 8, 16
        self.flag = None
        self.running_means = {}  # (x, y, dx, dy): running_mean of that cell

    def put(self, ch):
        if self.flag == "c":
            self.capture += ch.encode()
        self.out += ch.encode()

    def char(self, brightness):
        ramp = INVCLTAB if self.inverse else CLORTAB
        self.put(ramp[(brightness << 4) // 256])

    def running_mean(self, x, y):
        """The cell's running mean, taken once for each place and size (a measuring pass and the
        pass that draws take the same ones)."""
        key = (x, y, self.dx, self.dy)
        if key not in self.running_means:
            dcnt = best = 0
            jj = y
            while s16(jj - y) < self.dy:
                ii = x
                while s16(ii - x) < self.dx:
                    r, g, b = self.cv.sample(ii, jj)
                    z = (r + g + b) // 3
                    dcnt += 1
                    best = tdiv(best * (dcnt - 1) + z, dcnt)
                    ii = s16(ii + 1)
                jj = s16(jj + 1)
            self.running_means[key] = best
        return self.running_means[key]

    def focus_cell(self, x, y):
        best = self.running_mean(x, y)
        if best < self.bot:
            self.bot = s16(best)
        if best > self.top:
            self.top = s16(best)
        if self.top != self.bot:
            best = tdiv((best - self.bot) << 8, s16(self.top - self.bot))
        if best >= 256:
            best = 255
        if self.adj == 0:
            self.char(best)

    def fuzzy_cell(self, x, y):
        r, g, b = self.cv.sample(x, y)
        z = {2: (b + g) // 2, 3: (b + r) // 2, 4: (g + r) // 2}.get(self.cc, (r + g + b) // 3)
        self.char(z)

    def render(self):
        width, height = self.cv.gif.rect[2], self.cv.gif.rect[3]
        y = self.iy
        j = 0
        while j < self.gy:
            if self.flag == "c":
                self.capture += b"\n"
            if self.adj == 0:
                self.out += b"\n"
            x = self.ix
            i = 0
            while i < self.gx:
                (self.fuzzy_cell if self.f == 0 else self.focus_cell)(x, y)
                x = s16(x + self.dx)
                i += 1
                if u16(x) > width:
                    break
            y = s16(y + self.dy)
            j += 1
            if u16(y) > height:
                break

    def prefix(self, message):
        if self.f == 1:
            self.out += message
            self.adj, self.top, self.bot = 1, 0, 256

    def command(self):
        width, height = self.cv.gif.rect[2], self.cv.gif.rect[3]
        v, w = s16(self.dy * self.gy), s16(self.dx * self.gx)
        c = self.flag
        if c == "v":
            self.cc = 1
        elif c == "f":
            self.f, self.adj, self.top, self.bot = 1, 1, 0, 256
            self.out += b"Adjusting focus..."
        elif c == "F":
            self.f = 0
        elif c == "i":
            self.inverse = 0 if self.inverse == 1 else 1
        elif c in "1234":
            self.cc = int(c)
            self.out += [b"\nDefault Mix\n", b"\nRed Mix Blocked\n", b"\nGreen Mix Blocked\n",
                         b"\nBlue Mix Blocked\n"][self.cc - 1]
        elif c == "c":
            self.out += b"\nAppending copy of screen to file quibras\n"
            if self.capture is None:
                self.capture = b""
            self.capture += b"\n" + self.name
        elif c in "udlr":
            self.prefix(b"Adjusting focus, Moving " + {"u": b"up", "d": b"down", "l": b"left", "r": b"right"}[c] + b"...")
            vertical = c in "ud"
            origin, view = (self.iy, v) if vertical else (self.ix, w)
            cell, extent = (self.dy, height) if vertical else (self.dx, width)
            if c in "ul" and origin >= tdiv(view, 6):
                origin = s16(origin - tdiv(view, 6))
            if c in "dr" and u16(view + origin + 2 * cell) < extent:
                origin = s16(origin + tdiv(view, 6))
            if vertical:
                self.iy = origin
            else:
                self.ix = origin
        elif c == "z":
            self.prefix(b"Adjusting focus, Zooming in...")
            self.dx, self.dy = self.dx - 1, self.dy - 2
            if self.dx < 1:
                self.dx = 1
            else:
                self.ix = s16(self.ix + tdiv(s16(self.dx * self.gx), 8))
            if self.dy < 2:
                self.dy = 2
            else:
                self.iy = s16(self.iy + tdiv(s16(self.dy * self.gy), 8))
        elif c == "Z":
            if self.f == 1:
                self.adj = 1
                self.out += b"Adjusting focus, Zooming out..."
            self.dx, self.dy, self.top, self.bot, self.ix, self.iy = 8, 16, 0, 256, 0, 0

    def run(self, stdin):
        """Feeds the bytes of standard input; answers (stdout, capture) of the viewer."""
        pos = 0
        while True:
            if self.adj and self.f:
                self.flag, self.adj = "v", 0
            else:
                self.out += PROMPT
                while pos < len(stdin) and stdin[pos] == 10:
                    pos += 1
                if pos >= len(stdin):
                    return
                self.flag = chr(stdin[pos])
                pos += 1
            if self.flag not in "vzZlhcifFrud1234":
                return
            self.command()
            if self.flag == "h":
                self.out += HELP
            else:
                self.render()


def session(fixture_name, stdin, gx=79, gy=24, name=b"input.gif", gif_path=None):
    """Expected (stdout, quibras) of a whole run on a fixture that reaches its trailer."""
    path = gif_path or os.path.join(DATA, fixture_name + ".gif")
    gif = Gif(open(path, "rb").read())
    assert gif.trailer
    viewer = Viewer(Canvas(gif, fixture_name), gx, gy, name)
    viewer.run(stdin)
    return gif.report + bytes(viewer.out) + b"End of GIF session\n", viewer.capture
