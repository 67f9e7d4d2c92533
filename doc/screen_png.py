#!/usr/bin/env python3
"""Draws a terminal screen captured with its colours (tmux capture-pane -e -p) as a PNG,
through ImageMagick: screen_png.py CAPTURE.ans OUT.png

Each cell is 10 by 20 pixels; the upper half block is drawn as two rectangles, any other
character as text in DejaVu Sans Mono. Colours: 24-bit and 256-colour escapes, 39/49/0 resets.
"""
import re
import subprocess
import sys

W, H = 10, 20
FG, BG = (204, 204, 204), (0, 0, 0)


def palette(n):
    if n < 16:
        base = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205),
                (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
                (255, 0, 255), (0, 255, 255), (255, 255, 255)]
        return base[n]
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return levels[n // 36], levels[n // 6 % 6], levels[n % 6]
    g = 8 + 10 * (n - 232)
    return g, g, g


def cells(text):
    """Rows of (character, foreground, background); the colours carry on from line to line."""
    rows = []
    fg, bg = FG, BG
    for line in text.split("\n"):
        row = []
        for token in re.findall(r"\x1b\[[0-9;]*m|.", line):
            if not token.startswith("\x1b"):
                row.append((token, fg, bg))
                continue
            p = [int(v) if v else 0 for v in token[2:-1].split(";")]
            i = 0
            while i < len(p):
                if p[i] == 0:
                    fg, bg = FG, BG
                elif p[i] == 39:
                    fg = FG
                elif p[i] == 49:
                    bg = BG
                elif p[i] in (38, 48) and p[i + 1] == 2:
                    c = tuple(p[i + 2:i + 5])
                    fg, bg = (c, bg) if p[i] == 38 else (fg, c)
                    i += 4
                elif p[i] in (38, 48) and p[i + 1] == 5:
                    c = palette(p[i + 2])
                    fg, bg = (c, bg) if p[i] == 38 else (fg, c)
                    i += 2
                i += 1
        rows.append(row)
    return rows


def main():
    text = open(sys.argv[1], encoding="utf-8").read().rstrip("\n")
    rows = cells(text)
    width = max(len(r) for r in rows)
    mvg = [f"viewbox 0 0 {width * W} {len(rows) * H}", "fill black", f"rectangle 0,0 {width * W},{len(rows) * H}",
           "font DejaVu-Sans-Mono", "font-size 16"]
    hexc = lambda c: "#%02x%02x%02x" % c
    for y, row in enumerate(rows):
        for x, (ch, fg, bg) in enumerate(row):
            x0, y0 = x * W, y * H
            mvg.append(f"fill '{hexc(bg)}' rectangle {x0},{y0} {x0 + W - 1},{y0 + H - 1}")
            if ch == "\u2580":
                mvg.append(f"fill '{hexc(fg)}' rectangle {x0},{y0} {x0 + W - 1},{y0 + H // 2 - 1}")
            elif ch != " ":
                glyph = ch.replace("\\", "\\\\").replace("'", "\\'")
                mvg.append(f"fill '{hexc(fg)}' text {x0},{y0 + 15} '{glyph}'")
    subprocess.run(["/usr/bin/convert", "mvg:-", sys.argv[2]], input="\n".join(mvg).encode(), check=True)


main()
