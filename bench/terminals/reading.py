"""How a view in a real terminal is read: where the screen changed, and the figures of the picture there."""
import collections
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quality"))
import metrics  # noqa: E402  (the quality bench's SSIM and box filter, so that both benches read alike)
import placement  # noqa: E402

Reading = collections.namedtuple("Reading", "box ssim fill aspect part")


def changed(before, after):
    """Where AFTER differs from BEFORE in any channel (both rows x columns x 3)."""
    before, after = np.asarray(before), np.asarray(after)
    if before.shape != after.shape:
        raise ValueError(f"screenshots of two sizes: {before.shape} and {after.shape}")
    return np.any(before != after, axis=2)


def runs(counts, gap):
    """The runs (start, end, end excluded) of nonzero COUNTS; a run of zeros longer than GAP parts two."""
    found = []
    start = last = None
    for i in np.nonzero(counts)[0]:
        if start is None:
            start = i
        elif i - last > gap + 1:
            found.append((int(start), int(last) + 1))
            start = i
        last = i
    if start is not None:
        found.append((int(start), int(last) + 1))
    return found


def heaviest(mask, axis, gap):
    """The run along AXIS (0: rows, 1: columns) that holds the most changed pixels of MASK."""
    counts = mask.sum(axis=1 - axis)
    return max(runs(counts, gap), key=lambda r: int(counts[r[0]:r[1]].sum()), default=None)


def drawn_box(mask, gaps):
    """(x0, y0, x1, y1), ends excluded, of the picture on a mask of the changed pixels: the band of
    rows, then the band of columns within it, that hold the most change, narrowed in turn until
    neither moves. GAPS (across, down) are the most unchanged columns and rows a band may hold:
    a blank strip that a terminal leaves between the glyphs of two rows of cells stays inside the
    picture, and a change farther away is left out. None where nothing changed."""
    x0, y0, x1, y1 = 0, 0, mask.shape[1], mask.shape[0]
    while True:
        part = mask[y0:y1, x0:x1]
        rows = heaviest(part, 0, gaps[1])
        if rows is None:
            return None
        columns = heaviest(part[rows[0]:rows[1]], 1, gaps[0])
        box = (x0 + columns[0], y0 + rows[0], x0 + columns[1], y0 + rows[1])
        if box == (x0, y0, x1, y1):
            return box
        x0, y0, x1, y1 = box


def cells(shape, cols, rows):
    """The cell's width and height in pixels in a window of SHAPE (rows x columns) holding COLS x ROWS
    cells, and the first pixel row of its last line: a border or a scroll bar is narrower than the
    cells are many, and a border above and below is even."""
    cell_w, cell_h = shape[1] // cols, shape[0] // rows
    return cell_w, cell_h, (shape[0] - rows * cell_h) // 2 + (rows - 1) * cell_h


def find(before, after, cols, rows):
    """The drawn picture's box in a window of COLS x ROWS cells photographed BEFORE the viewer ran and
    AFTER, or None: where the two differ above the last line (the line quibra keeps for its status
    line and a peer leaves for the shell's prompt), no band holding a blank strip of half a cell."""
    mask = changed(before, after)
    cell_w, cell_h, last_line = cells(mask.shape, cols, rows)
    mask[last_line:] = False
    return drawn_box(mask, (cell_w // 2, cell_h // 2))


def over(rgb, alpha, background):
    """The picture (RGB floats 0-255 and alpha 0-1) composed over a background colour."""
    return rgb * alpha[..., None] + np.asarray(background, dtype=float) * (1 - alpha[..., None])


def background(shot):
    """The colour most of a blank screenshot shows: the terminal's background."""
    pixels = np.asarray(shot).reshape(-1, 3)
    colours, counts = np.unique(pixels, axis=0, return_counts=True)
    return tuple(int(v) for v in colours[counts.argmax()])


def limiting(size, usable):
    """0 where a picture of SIZE (width, height), as large as it can be in USABLE (width, height), meets
    its sides first; 1 where it meets the top and bottom."""
    return 0 if size[0] * usable[1] >= size[1] * usable[0] else 1


def read(shot, box, rgb, alpha, usable, back):
    """The figures of the view in SHOT (rows x columns x 3) whose picture was drawn in BOX:
    the picture (RGB and alpha), composed over the terminal's background BACK, scaled to the box by
    exact area means and compared by SSIM of luminance; the fill of the limiting side of USABLE
    (the text area's width and height in pixels less the last line); the aspect error. For a
    picture with transparent pixels the box may hold it all or only its opaque part (a viewer may
    leave transparent pixels to the terminal): both are read, and the better kept."""
    shot = np.asarray(shot, dtype=float)
    x0, y0, x1, y1 = box
    drawn = metrics.luminance(shot[y0:y1, x0:x1])
    width, height = x1 - x0, y1 - y0
    picture = over(rgb, alpha, back)
    parts = [placement.WHOLE]
    opaque = placement.opaque_part(alpha)
    if opaque is not None:
        parts.append(opaque)
    best = None
    for part in parts:
        h, w = picture.shape[:2]
        px0, py0 = round(part[0] * w), round(part[1] * h)
        px1, py1 = round(part[2] * w), round(part[3] * h)
        shown = picture[py0:py1, px0:px1]
        reference = metrics.luminance(placement.box_resize(shown, width, height))
        score = metrics.ssim(drawn, reference)
        if best is None or score > best[0]:
            best = (score, part, (px1 - px0, py1 - py0))
    score, part, shown_size = best
    # the whole picture's extent on the screen, from the part of it drawn in the box
    whole = (width / (part[2] - part[0]), height / (part[3] - part[1]))
    full = (rgb.shape[1], rgb.shape[0])
    side = limiting(full, usable)
    fill = whole[side] / usable[side]
    aspect = abs((width / height) / (shown_size[0] / shown_size[1]) - 1)
    return Reading(box, score, fill, aspect, part)
