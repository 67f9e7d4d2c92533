#!/usr/bin/python3
"""Measures how near each viewer's picture in a terminal comes to the picture itself, for quibra and its
peers: quality.py --quibra PATH [--pictures DIR] [--sizes 80x24,120x40,200x60] [--viewer NAME=CMD ...]
[--json OUT] [--save-dir DIR]

Each viewer runs in a pseudo-terminal of each size; what it draws goes through a terminal emulator,
each cell becomes 4 x 8 square sub-pixels inked as the cell's character inks them, the picture is
found on that canvas and scaled to its place, and the two are compared (see README.md).
"""
import argparse
import json
import math
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

import canvas
import ink
import metrics
import picture
import placement
import ptyrun
import screen

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = [("chafa", ["chafa", "{file}"]), ("timg", ["timg", "{file}"])]
RESERVED_LINES = 1  # quibra's status line, or the shell's prompt after a peer has drawn and left


def arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--quibra", required=True, help="the quibra program, run as PATH --modern FILE")
    p.add_argument("--pictures", help="folder of GIF pictures; made here when empty or missing")
    p.add_argument("--sizes", default="80x24,120x40,200x60", help="terminal sizes, COLUMNSxLINES,...")
    p.add_argument("--viewer", action="append", default=[], metavar="NAME=CMD",
                   help="another viewer, its command line with {file} for the picture (or one in place of a "
                        "viewer of that name)")
    p.add_argument("--json", metavar="OUT", help="write every figure to OUT as JSON")
    p.add_argument("--save-dir", metavar="DIR", help="save each view's canvas and scaled picture as PNG")
    args = p.parse_args(argv)
    try:
        args.sizes = [tuple(int(v) for v in s.lower().split("x")) for s in args.sizes.split(",")]
    except ValueError:
        p.error(f"--sizes: {args.sizes!r} is not COLUMNSxLINES,...")
    if any(len(s) != 2 or s[0] < 10 or s[1] < 4 for s in args.sizes):
        p.error("--sizes: each size is COLUMNSxLINES, at least 10x4")
    if not os.access(args.quibra, os.X_OK):
        p.error(f"--quibra: {args.quibra} is not a program")
    return args


def viewers(args):
    """(name, command template) of each viewer to run, and notes on the peers left out."""
    chosen = [("quibra", [os.path.abspath(args.quibra), "--modern", "{file}"])] + PEERS
    for given in args.viewer:
        name, _, command = given.partition("=")
        template = shlex.split(command)
        if not name or not any("{file}" in word for word in template):
            sys.exit(f"quality.py: --viewer {given!r}: want NAME=COMMAND with {{file}} in the command")
        chosen = [v for v in chosen if v[0] != name] + [(name, template)]
    kept, notes = [], []
    for name, template in chosen:
        if shutil.which(template[0]) is None:
            notes.append(f"{name}: {template[0]} is not installed, skipped")
        else:
            kept.append((name, template))
    return kept, notes


def pictures(folder):
    """The GIF files in FOLDER, made there first when it has none."""
    os.makedirs(folder, exist_ok=True)
    if not any(f.endswith(".gif") for f in os.listdir(folder)):
        subprocess.run([os.path.join(HERE, "make_pictures.sh"), folder], check=True)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".gif"))


def aspect(box):
    return (box[2] - box[0]) / (box[3] - box[1])


def overlap(a, b):
    """Intersection over union of two boxes."""
    w = max(0, min(a[2], b[2]) - max(a[0], b[0]))
    h = max(0, min(a[3], b[3]) - max(a[1], b[1]))
    union = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - w * h
    return w * h / union


def aspect_error(drawn, place, alpha):
    """|aspect of what the viewer drew / the aspect it should have - 1|. What it should have drawn is the
    whole picture, or only its opaque part when the viewer leaves transparent pixels to the terminal:
    whichever of the two, put at the picture's place, covers the drawn box best."""
    height, width = alpha.shape
    targets = [placement.WHOLE] + [p for p in [placement.opaque_part(alpha)] if p]
    x, y, w, h = place[:4]
    boxes = [(x + p[0] * w, y + p[1] * h, x + p[2] * w, y + p[3] * h) for p in targets]
    part = max(zip(targets, boxes), key=lambda t: overlap(drawn, t[1]))[0]
    return abs(aspect(drawn) / ((part[2] - part[0]) * width / ((part[3] - part[1]) * height)) - 1)


def fill(place, true_aspect, columns, lines):
    """The picture's extent on its limiting side over the terminal's usable extent on that side, in
    sub-pixels: the columns, or the lines less the reserved ones."""
    usable_w, usable_h = columns * ink.COLUMNS, (lines - RESERVED_LINES) * ink.ROWS
    if true_aspect >= usable_w / usable_h:
        return place.width / usable_w, "columns"
    return place.height / usable_h, "lines"


def locate(rgb, mask, reference, alpha, columns, lines):
    """The picture's place on the canvas, the box of what the viewer drew (None if nothing), and the
    anchor box the place was sought around."""
    drawn = placement.bounding_box(mask)
    anchor = drawn or (0, 0, columns * ink.COLUMNS, (lines - RESERVED_LINES) * ink.ROWS)
    parts = [placement.WHOLE]
    opaque = placement.opaque_part(alpha)
    if opaque:  # a viewer may leave transparent pixels to the terminal: then only the rest is drawn
        parts.append(opaque)
    place = min((placement.find_place(rgb, reference, anchor, part) for part in parts), key=lambda p: p.error)
    return place, drawn, anchor


def measure(name, template, path, columns, lines, reference, save_dir):
    argv = [word.replace("{file}", path) for word in template]
    run, live = ptyrun.run(argv, columns, lines)
    rgb, mask = canvas.render(screen.cells(live))
    ref, alpha = reference
    place, drawn, anchor = locate(rgb, mask, ref, alpha, columns, lines)
    x0, y0, x1, y1 = placement.compared(place, anchor)
    scaled = placement.box_resize(ref, place.width, place.height)[y0:y1, x0:x1]
    shown = placement.crop(rgb, place)[y0:y1, x0:x1]
    fill_share, side = fill(place, alpha.shape[1] / alpha.shape[0], columns, lines)
    view = {
        "viewer": name, "picture": os.path.basename(path), "columns": columns, "lines": lines,
        "ssim": metrics.ssim(metrics.luminance(shown), metrics.luminance(scaled)),
        "psnr": metrics.psnr(shown, scaled), "fill": fill_share, "limiting_side": side,
        "aspect_error": aspect_error(drawn, place, alpha) if drawn else None,
        "place": dict(zip(("x", "y", "width", "height"), place[:4])), "drawn": drawn,
        "opaque_part_only": place.part != placement.WHOLE,
        "exited": run.exited, "status": run.status, "timed_out": run.timed_out, "queries": run.queries,
    }
    if save_dir:
        stem = os.path.join(save_dir, f"{name}_{os.path.splitext(view['picture'])[0]}_{columns}x{lines}")
        Image.fromarray(np.clip(rgb + 0.5, 0, 255).astype(np.uint8)).save(stem + "_screen.png")
        Image.fromarray(np.clip(scaled + 0.5, 0, 255).astype(np.uint8)).save(stem + "_reference.png")
    return view


def number(value, form):
    if value is None:
        return "-"
    return "inf" if math.isinf(value) else format(value, form)


def report(views, notes, chosen):
    lines = [f"{'viewer':14} {'picture':16} {'size':>7} {'SSIM':>6} {'PSNR':>6} {'fill':>5} {'of':7} {'aspect':>7}"]
    for v in views:
        mark = "" if v["drawn"] else "  (nothing drawn)"
        if v["exited"] and v["status"] != 0:
            mark += f"  (exit status {v['status']})"
        if v["timed_out"]:
            mark += "  (still drawing at the time limit)"
        lines.append(f"{v['viewer']:14} {v['picture']:16} {v['columns']:>3}x{v['lines']:<3} "
                     f"{number(v['ssim'], '.3f'):>6} {number(v['psnr'], '.2f'):>6} {number(v['fill'], '.2f'):>5} "
                     f"{v['limiting_side']:7} {number(v['aspect_error'], '.3f'):>7}{mark}")
    lines.append("")
    lines.append("mean SSIM")
    for name, _ in chosen:
        mine = [v["ssim"] for v in views if v["viewer"] == name]
        lines.append(f"{name:14} {sum(mine) / len(mine):.3f} over {len(mine)} views")
    lines += [""] + notes
    lines.append(f"fill: the picture's extent over the terminal's on its limiting side, columns or lines less "
                 f"{RESERVED_LINES} (quibra's status line, or the prompt after a peer); aspect: |drawn aspect / "
                 f"true aspect - 1|")
    return "\n".join(lines)


def main(argv):
    args = arguments(argv)
    chosen, notes = viewers(args)
    with tempfile.TemporaryDirectory() as scratch:
        files = pictures(args.pictures or scratch)
        if args.save_dir:
            os.makedirs(args.save_dir, exist_ok=True)
        references = {path: picture.load(path) for path in files}
        views = [measure(name, template, path, columns, lines, references[path], args.save_dir)
                 for columns, lines in args.sizes for path in files for name, template in chosen]
    print(report(views, notes, chosen))
    if args.json:
        clean = [{k: (None if isinstance(v, float) and math.isinf(v) else v) for k, v in view.items()} for view in views]
        means = {name: float(np.mean([v["ssim"] for v in views if v["viewer"] == name])) for name, _ in chosen}
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"sizes": args.sizes, "load": os.getloadavg(), "notes": notes, "mean_ssim": means,
                       "views": clean}, out, indent=1)


if __name__ == "__main__":
    main(sys.argv[1:])
