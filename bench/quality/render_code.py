#!/usr/bin/python3
"""Draws a page of Python source as an editor shows it, in colour on a dark ground: render_code.py OUT.png

The page is the standard library's colorsys module after its docstring, which every Python 3
has, so the picture comes out the same wherever it is made.
"""
import ast
import colorsys
import io
import keyword
import sys
import tokenize

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
LINES, COLUMNS, SIZE = 36, 76, 14
GROUND, TEXT = (30, 30, 30), (212, 212, 212)
COLOURS = {"keyword": (86, 156, 214), "string": (206, 145, 120), "comment": (106, 153, 85),
           "number": (181, 206, 168), "name": (156, 220, 254)}


def kind(token):
    if token.type == tokenize.NAME:
        return "keyword" if keyword.iskeyword(token.string) else "name"
    return {tokenize.STRING: "string", tokenize.COMMENT: "comment", tokenize.NUMBER: "number"}.get(token.type)


def main():
    with open(colorsys.__file__, encoding="utf-8") as source:
        lines = source.readlines()
    first = ast.parse("".join(lines)).body[0]
    skip = first.end_lineno if isinstance(first, ast.Expr) else 0  # the docstring is all one colour
    text = "".join(lines[skip:skip + LINES]).lstrip("\n")
    rows = text.splitlines()
    colours = [[TEXT] * len(row) for row in rows]
    try:
        tokens = list(tokenize.generate_tokens(io.StringIO(text).readline))
    except (tokenize.TokenError, SyntaxError):
        tokens = []  # a page cut inside a string or a bracket stays in the text colour
    for token in tokens:
        colour = COLOURS.get(kind(token))
        (row, col), (end_row, end_col) = token.start, token.end
        if colour and row == end_row:
            colours[row - 1][col:end_col] = [colour] * (end_col - col)
    face = ImageFont.truetype(FONT, SIZE)
    advance, line_height = face.getlength("M"), SIZE + 4
    image = Image.new("RGB", (round(COLUMNS * advance) + 16, LINES * line_height + 16), GROUND)
    draw = ImageDraw.Draw(image)
    for y, row in enumerate(rows):
        for x, char in enumerate(row[:COLUMNS]):
            draw.text((8 + x * advance, 8 + y * line_height), char, fill=colours[y][x], font=face)
    image.save(sys.argv[1])


if __name__ == "__main__":
    main()
