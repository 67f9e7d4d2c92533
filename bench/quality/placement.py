"""Where the picture sits on the sub-pixel canvas, and the picture scaled to that place."""
import collections

import numpy as np

import metrics

REACH = 4  # sub-pixels tried each way around every first guess, in position and in width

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


def find_place(canvas, picture, anchor, part=WHOLE, reach=REACH):
    """The place of the picture's shape, near the anchor box, where its luminance differs least (mean
    squared error) from the canvas's; outside the canvas counts as black."""
    size = (picture.shape[1], picture.shape[0])
    tries = list(candidates(anchor, size, part, reach))
    pad = max([0] + [max(-x, -y, x + w - canvas.shape[1], y + h - canvas.shape[0])
                     for w, h, spots in tries for x, y in spots])
    padded = np.pad(metrics.luminance(canvas), pad)
    best = None
    for w, h, spots in tries:
        scaled = metrics.luminance(box_resize(picture, w, h))
        for x, y in spots:
            error = float(np.mean((padded[y + pad:y + pad + h, x + pad:x + pad + w] - scaled) ** 2))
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
