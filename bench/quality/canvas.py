"""The screen as a person sees it: each cell 4 x 8 square sub-pixels, mixed from its two colours by its ink."""
import numpy as np

import ink


def render(rows):
    """The RGB canvas (floats, 0-255) of rows of screen cells, and a mask of the sub-pixels shown in a
    colour the viewer chose (not the terminal's default), which is where a picture can be."""
    lines, columns = len(rows), len(rows[0])
    inks = np.empty((lines, columns, ink.ROWS, ink.COLUMNS))
    fg = np.empty((lines, columns, 3))
    bg = np.empty((lines, columns, 3))
    own_fg = np.empty((lines, columns))
    own_bg = np.empty((lines, columns))
    for y, row in enumerate(rows):
        for x, cell in enumerate(row):
            inks[y, x] = ink.ink(cell.char, cell.bold)
            fg[y, x], bg[y, x] = cell.foreground, cell.background
            own_fg[y, x], own_bg[y, x] = cell.own_foreground, cell.own_background
    a = inks[..., None]
    mixed = a * fg[:, :, None, None, :] + (1 - a) * bg[:, :, None, None, :]
    own = inks * own_fg[:, :, None, None] + (1 - inks) * own_bg[:, :, None, None]
    shape = (lines * ink.ROWS, columns * ink.COLUMNS)
    rgb = mixed.transpose(0, 2, 1, 3, 4).reshape(*shape, 3)
    mask = own.transpose(0, 2, 1, 3).reshape(shape) >= 0.5
    return rgb, mask
