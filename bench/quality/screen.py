"""The terminal emulator's screen as cells of one character and two colours, in xterm's palette."""
import collections
import re

import pyte

DEFAULT_FOREGROUND = (204, 204, 204)  # the terminal's own text colour: light grey
DEFAULT_BACKGROUND = (0, 0, 0)        # and its background: black

# A cell's colours as seen, and whether each is one the viewer chose or the terminal's default.
Cell = collections.namedtuple("Cell", "char bold foreground background own_foreground own_background")

NAMES = {"black": 0, "red": 1, "green": 2, "brown": 3, "blue": 4, "magenta": 5, "cyan": 6, "white": 7}
BASE = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205),
        (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
        (255, 0, 255), (0, 255, 255), (255, 255, 255)]
LEVELS = [0, 95, 135, 175, 215, 255]

# Strings the emulator does not parse and would otherwise draw as text: DCS, SOS, PM and APC
# (graphics protocols, capability queries), each up to its string terminator.
STRINGS = re.compile(rb"\x1b[PX^_].*?(?:\x1b\\|\x07)", re.S)
COLON_SGR = re.compile(rb"\x1b\[([0-9;:]*:[0-9;:]*)m")


def xterm_colour(n):
    """Colour N of xterm's 256: 16 named ones, a 6 x 6 x 6 cube, then 24 greys."""
    if n < 16:
        return BASE[n]
    if n < 232:
        n -= 16
        return LEVELS[n // 36], LEVELS[n // 6 % 6], LEVELS[n % 6]
    grey = 8 + 10 * (n - 232)
    return grey, grey, grey


def rgb_params(code, n):
    return [code, 2, *xterm_colour(n)]


class Screen(pyte.Screen):
    """pyte's screen, with every indexed colour turned into the RGB xterm shows for it.

    pyte keeps 24-bit colours as hex, the 256 as hex of its own table, and the eight basic ones
    by name, but the bright ones (90-97, 100-107) only as bold basic ones; rewriting each indexed
    colour as 24-bit before pyte sees it keeps them all apart, in one palette.
    """

    def select_graphic_rendition(self, *attrs, **kwargs):
        attrs, out, i = list(attrs), [], 0
        while i < len(attrs):
            a = attrs[i]
            if a in (38, 48) and i + 1 < len(attrs) and attrs[i + 1] == 5 and i + 2 < len(attrs):
                out += rgb_params(a, attrs[i + 2])
                i += 3
            elif a in (38, 48) and i + 1 < len(attrs) and attrs[i + 1] == 2:
                out += attrs[i:i + 5]
                i += 5
            elif 90 <= a <= 97 or 100 <= a <= 107:
                out += rgb_params(38 if a < 100 else 48, a % 10 + 8)
                i += 1
            else:
                out.append(a)
                i += 1
        super().select_graphic_rendition(*out, **kwargs)

    def write_process_input(self, data):
        pass  # the pseudo-terminal answers queries itself


def colon_to_semicolon(match):
    """SGR with colons (38:2::R:G:B) as the semicolon form pyte reads."""
    out = []
    for group in match.group(1).split(b";"):
        parts = group.split(b":")
        if len(parts) == 6 and parts[0] in (b"38", b"48") and parts[1] == b"2":
            del parts[2]  # the colour space, left empty by everyone
        out += parts
    return b"\x1b[" + b";".join(p or b"0" for p in out) + b"m"


def new(columns, lines):
    screen = Screen(columns, lines)
    screen.stream = pyte.ByteStream(screen)
    return screen


def feed(screen, data):
    data = COLON_SGR.sub(colon_to_semicolon, STRINGS.sub(b"", bytes(data)))
    screen.stream.feed(data)


def colour(value, default):
    """An RGB triple for pyte's colour VALUE, and whether it is the viewer's own."""
    if value == "default":
        return default, False
    if value in NAMES:
        return xterm_colour(NAMES[value]), True
    return (int(value[0:2], 16), int(value[2:4], 16), int(value[4:6], 16)), True


def cells(screen):
    """Rows of Cell; reverse video swaps the two colours as seen."""
    rows = []
    for y in range(screen.lines):
        line = screen.buffer[y]
        row = []
        for x in range(screen.columns):
            c = line[x]
            fg, own_fg = colour(c.fg, DEFAULT_FOREGROUND)
            bg, own_bg = colour(c.bg, DEFAULT_BACKGROUND)
            if c.reverse:  # a colour the terminal would not show by itself, either way round
                fg, bg, own_fg, own_bg = bg, fg, True, True
            row.append(Cell(c.data or " ", c.bold, fg, bg, own_fg, own_bg))
        rows.append(row)
    return rows
