"""Where the picture sits on the sub-pixel canvas, and the picture scaled to that place."""
import collections

import numpy as np

import ink
import metrics

REACH = 4  # sub-pixels tried each way around every first guess, in position and in width
# A viewer may also stretch the picture a little to whole cells: sizes tried each way around the
# anchor box's own width and height, each on its own, and positions each way around its centre.
STRETCH_REACH = 3
STRETCH_MOVE = 2

Place = collections.namedtuple("Place", "x y width height error part")
WHOLE = (0.0, 0.0, 1.0, 1.0)


def resize_axis(image, n_out):
    """IMAGE scaled along its first axis to N_OUT by exact area means: each output pixel is the integral
    of the piecewise-constant input over its interval, read off the running sum."""
    n_in = image.shape[0]
    running = np.concatenate([np.zeros((1,) + image.shape[1:]), np.cumsum(image, axis=0)])
    edges = np.arange(n_out + 1) * (n_in / n_out)
    whole = np.minimum(np.floor(edges).astype(int), n_in - 1)
    share = (edges - whole).reshape((-1,) + (1,) * (image.ndim - 1))
    integral = running[whole] + share * (running[whole + 1] - running[whole])
    return (integral[1:] - integral[:-1]) * (n_out / n_in)


def box_resize(image, width, height):
    """IMAGE (rows x columns x channels) scaled to WIDTH x HEIGHT by exact area means."""
    rows = resize_axis(np.asarray(image, dtype=float), height)
    return resize_axis(rows.swapaxes(0, 1), width).swapaxes(0, 1)


def bounding_box(mask):
    """(x0, y0, x1, y1), ends excluded, of the true entries of MASK, or None."""
    ys, xs = np.nonzero(mask)
    if len(xs) == 0:
        return None
    return int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1


def opaque_part(alpha):
    """The box of the picture's opaque pixels as shares of its width and height, if smaller than all."""
    box = bounding_box(alpha > 0.5)
    if box is None:
        return None
    height, width = alpha.shape
    part = (box[0] / width, box[1] / height, box[2] / width, box[3] / height)
    return None if part == WHOLE else part


def first_widths(anchor, size, part):
    """Widths of the whole picture that put PART on the anchor box: fitted inside it, matching its
    width, and matching its height."""
    width, height = size
    x0, y0, x1, y1 = anchor
    shown_w, shown_h = (part[2] - part[0]) * width, (part[3] - part[1]) * height
    by_width = (x1 - x0) / shown_w * width
    by_height = (y1 - y0) / shown_h * width
    return {round(min(by_width, by_height)), round(by_width), round(by_height)}


def candidates(anchor, size, part, reach):
    """Every (x, y, width, height) tried: the picture's shape kept, around the anchor's centre."""
    width, height = size
    cx, cy = (anchor[0] + anchor[2]) / 2, (anchor[1] + anchor[3]) / 2
    widths = {w + d for w in first_widths(anchor, size, part) for d in range(-reach, reach + 1)}
    for w in sorted(v for v in widths if v > 0):
        h = max(1, round(w * height / width))
        x = round(cx - (part[0] + part[2]) / 2 * w)
        y = round(cy - (part[1] + part[3]) / 2 * h)
        yield w, h, [(x + dx, y + dy) for dy in range(-reach, reach + 1) for dx in range(-reach, reach + 1)]


def stretched(anchor, size, part, reach=STRETCH_REACH, move=STRETCH_MOVE):
    """Every (x, y, width, height) tried with the picture's shape not kept: PART as wide and as tall as
    the anchor box, give or take REACH sub-pixels each on its own, around the anchor's centre."""
    width, height = size
    x0, y0, x1, y1 = anchor
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    by_width = (x1 - x0) / (part[2] - part[0])
    by_height = (y1 - y0) / (part[3] - part[1])
    for w in range(max(1, round(by_width) - reach), round(by_width) + reach + 1):
        for h in range(max(1, round(by_height) - reach), round(by_height) + reach + 1):
            x = round(cx - (part[0] + part[2]) / 2 * w)
            y = round(cy - (part[1] + part[3]) / 2 * h)
            yield w, h, [(x + dx, y + dy) for dy in range(-move, move + 1) for dx in range(-move, move + 1)]


def compared(place, anchor, cell=(ink.COLUMNS, ink.ROWS)):
    """The part of a place (x, y, width, height) that is compared, as (x0, y0, x1, y1) within the
    place: all of it, less a strip past the anchor box (the cells drawn in the viewer's colours) on
    any side where the strip is narrower than a cell. A picture whose last column or row of cells
    it covers only in part ends inside that cell; a viewer may leave such a cell to the terminal's
    background (most of it lies past the picture) or draw it, and either way it is read by the
    cells drawn, so that neither reading counts the cell's part past the picture."""
    x, y, w, h = place[:4]
    x0 = anchor[0] - x if 0 < anchor[0] - x < cell[0] else 0
    y0 = anchor[1] - y if 0 < anchor[1] - y < cell[1] else 0
    x1 = w - (x + w - anchor[2]) if 0 < x + w - anchor[2] < cell[0] else w
    y1 = h - (y + h - anchor[3]) if 0 < y + h - anchor[3] < cell[1] else h
    return x0, y0, max(x1, x0 + 1), max(y1, y0 + 1)


def find_place(canvas, picture, anchor, part=WHOLE, reach=REACH):
    """The place of the picture, near the anchor box, where its luminance differs least (mean squared
    error, over the part of the place compared) from the canvas's; outside the canvas counts as black. The places tried keep the picture's
    shape, or stretch it a little to the anchor box (a viewer that rounds the picture to whole cells
    draws it so, and only there do its details meet the picture's; the stretch itself is counted by
    the aspect figure)."""
    size = (picture.shape[1], picture.shape[0])
    tries = list(candidates(anchor, size, part, reach)) + list(stretched(anchor, size, part))
    pad = max([0] + [max(-x, -y, x + w - canvas.shape[1], y + h - canvas.shape[0])
                     for w, h, spots in tries for x, y in spots])
    padded = np.pad(metrics.luminance(canvas), pad)
    best = None
    for w, h, spots in tries:
        scaled = metrics.luminance(box_resize(picture, w, h))
        for x, y in spots:
            x0, y0, x1, y1 = compared((x, y, w, h), anchor)
            error = float(np.mean((padded[y + pad + y0:y + pad + y1, x + pad + x0:x + pad + x1]
                                   - scaled[y0:y1, x0:x1]) ** 2))
            if best is None or error < best.error:
                best = Place(x, y, w, h, error, part)
    return best


def crop(canvas, place):
    """The canvas under PLACE, black where the place goes past its edges."""
    out = np.zeros((place.height, place.width, canvas.shape[2]))
    x0, y0 = max(place.x, 0), max(place.y, 0)
    x1, y1 = min(place.x + place.width, canvas.shape[1]), min(place.y + place.height, canvas.shape[0])
    if x1 > x0 and y1 > y0:
        out[y0 - place.y:y1 - place.y, x0 - place.x:x1 - place.x] = canvas[y0:y1, x0:x1]
    return out
