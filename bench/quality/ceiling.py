#!/usr/bin/python3
"""How far two colours a cell can go on the quality bench: ceiling.py [--pictures DIR] [--sizes 80x24,...]

For each picture at each size, the picture is scaled by the box filter to the cells the
--fill view gives it (the largest scale that fits the terminal less one column and two lines),
as 4 x 8 sub-pixels a cell, and each cell is then drawn in two colours in two ways:
- the block set: every shape of quibra's block set, inked as the bench draws it, with the two
  colours that fit the cell best (least squares), and the shape of least squared error;
- any shape: the best split of the cell's 32 sub-pixels into two groups of one colour each.
The SSIM of each against the scaled picture is printed: the first is what a renderer of the
block set that chooses cell by cell can reach at best, the second what any glyphs of two colours
could.
"""
import argparse
import glob
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ink  # noqa: E402
import metrics  # noqa: E402
import picture  # noqa: E402
import placement  # noqa: E402

BLOCK_SET = [" ", "\u2588", "\u2580", "\u2584"] + [chr(c) for c in range(0x2596, 0x25A0)] + \
    [chr(c) for c in range(0x2581, 0x2588)] + [chr(c) for c in range(0x2589, 0x2590)]


def block_set_cell(cell, inks):
    """The cell (32 x 3) drawn in the block set's best shape and colours."""
    best = None
    for a in inks:
        mix = np.stack([a, 1 - a], 1)
        colours = np.clip(np.linalg.lstsq(mix, cell, rcond=None)[0], 0, 255)
        drawn = mix @ colours
        error = float(((drawn - cell) ** 2).sum())
        if best is None or error < best[0]:
            best = (error, drawn)
    return best[1]


def any_shape_cell(cell):
    """The cell split in two groups of one colour each, the split of least squared error: the
    best threshold along the cell's main axis of colour, then a few rounds of moving each
    sub-pixel to the nearer colour."""
    centred = cell - cell.mean(0)
    if np.allclose(centred, 0):
        return cell.copy()
    order = np.argsort(centred @ np.linalg.svd(centred, full_matrices=False)[2][0])
    best = None
    for t in range(1, len(cell)):
        a, b = cell[order[:t]], cell[order[t:]]
        error = ((a - a.mean(0)) ** 2).sum() + ((b - b.mean(0)) ** 2).sum()
        if best is None or error < best[0]:
            best = (error, a.mean(0), b.mean(0))
    one, two = best[1], best[2]
    for _ in range(5):
        near = ((cell - one) ** 2).sum(1) <= ((cell - two) ** 2).sum(1)
        if near.all() or not near.any():
            break
        one, two = cell[near].mean(0), cell[~near].mean(0)
    near = ((cell - one) ** 2).sum(1) <= ((cell - two) ** 2).sum(1)
    return np.where(near[:, None], one, two)


def ceilings(path, columns, lines):
    rgb, _ = picture.load(path)
    h, w = rgb.shape[:2]
    gx, gy = columns - 1, lines - 2
    scale = min(gx / w, 2 * gy / h)
    cols, rows = min(gx, math.ceil(w * scale - 1e-9)), min(gy, math.ceil(h * scale / 2 - 1e-9))
    reference = placement.box_resize(rgb, cols * 4, rows * 8)
    inks = [ink.ink(c).reshape(-1) for c in BLOCK_SET]
    blocks, anything = reference.copy(), reference.copy()
    for j in range(rows):
        for c in range(cols):
            at = (slice(j * 8, (j + 1) * 8), slice(c * 4, (c + 1) * 4))
            cell = reference[at].reshape(-1, 3)
            blocks[at] = block_set_cell(cell, inks).reshape(8, 4, 3)
            anything[at] = any_shape_cell(cell).reshape(8, 4, 3)
    y = metrics.luminance(reference)
    return metrics.ssim(metrics.luminance(blocks), y), metrics.ssim(metrics.luminance(anything), y)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pictures", required=True, help="a folder of the bench's GIF files")
    parser.add_argument("--sizes", default="80x24,120x40")
    args = parser.parse_args(argv)
    sizes = [tuple(map(int, s.split("x"))) for s in args.sizes.split(",")]
    print(f"{'picture':16} {'size':>7} {'block set':>10} {'any shape':>10}")
    for size in sizes:
        for path in sorted(glob.glob(os.path.join(args.pictures, "*.gif"))):
            blocks, anything = ceilings(path, *size)
            print(f"{os.path.basename(path):16} {size[0]:>3}x{size[1]:<3} {blocks:10.3f} {anything:10.3f}")


if __name__ == "__main__":
    main(sys.argv[1:])
