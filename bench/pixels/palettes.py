#!/usr/bin/python3
"""Sixel's palettes compared: each picture of the quality bench as the first view at 80 x 24 and
160 x 48 cells of 10 x 20 pixels (exact area means; a view over 1000 pixels cut to 1000), made
into 256 colours by median cut and by median cut refined with k-means, each with and without
Floyd-Steinberg error diffusion, and measured against the view itself: SSIM of luminance (the
quality bench's) and the mean error of a channel.
palettes.py BENCH_PIXELS PICTURES_DIR [REGISTERS]"""
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "quality"))
import metrics  # noqa: E402
import picture  # noqa: E402
import placement  # noqa: E402

CHOICES = [("median cut", "cut", "0"), ("median cut + k-means", "refined", "0"),
           ("median cut, diffused", "cut", "1"), ("median cut + k-means, diffused", "refined", "1")]
SIZES = [(80, 24), (160, 48)]
CELL = (10, 20)
LARGEST = 1000


def view_of(rgb, columns, lines):
    area_w, area_h = columns * CELL[0], (lines - 1) * CELL[1]
    h, w = rgb.shape[:2]
    scale = min(area_w / w, area_h / h)
    width, height = int(w * scale), int(h * scale)
    view = placement.box_resize(rgb, width, height)
    return np.clip(np.rint(view), 0, 255).astype(np.uint8)[:LARGEST, :LARGEST]


def main(argv):
    tool, folder = argv[1], argv[2]
    registers = argv[3] if len(argv) > 3 else "256"
    if not any(f.endswith(".gif") for f in os.listdir(folder)) if os.path.isdir(folder) else True:
        os.makedirs(folder, exist_ok=True)
        subprocess.run([os.path.join(HERE, "..", "quality", "make_pictures.sh"), folder], check=True)
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".gif"))
    totals = {c[0]: [0.0, 0.0, 0.0, 0] for c in CHOICES}
    print(f"sixel palettes of {registers} colours against the view (SSIM of luminance / mean error of a channel)")
    print(f"{'picture':12s} {'view':>9s} {'colours':>7s}" + "".join(f" {c[0]:>31s}" for c in CHOICES))
    with tempfile.TemporaryDirectory() as work:
        for path in files:
            rgb, _ = picture.load(path)
            for columns, lines in SIZES:
                view = view_of(rgb, columns, lines)
                h, w = view.shape[:2]
                colours = len(np.unique(view.reshape(-1, 3), axis=0))
                rgba = np.concatenate([view, np.full((h, w, 1), 255, np.uint8)], axis=2)
                source = os.path.join(work, "view.rgba")
                rgba.tofile(source)
                row = f"{os.path.basename(path)[:-4]:12s} {f'{w}x{h}':>9s} {colours:7d}"
                for name, method, diffuse in CHOICES:
                    out = os.path.join(work, "shown.rgba")
                    done = subprocess.run([tool, "palette", str(w), str(h), source, out, registers, method, diffuse],
                                          stdout=subprocess.PIPE, check=True, text=True)
                    ms = float(done.stdout.split()[0])
                    shown = np.fromfile(out, np.uint8).reshape(h, w, 4)[..., :3].astype(float)
                    s = metrics.ssim(metrics.luminance(view.astype(float)), metrics.luminance(shown))
                    e = float(np.mean(np.abs(shown - view)))
                    t = totals[name]
                    t[0] += s
                    t[1] += e
                    t[2] += ms
                    t[3] += 1
                    row += f" {s:8.4f} / {e:5.2f} ({ms:6.1f} ms)"
                print(row)
    print(f"{'mean':30s}" + "".join(f" {t[0] / t[3]:8.4f} / {t[1] / t[3]:5.2f} ({t[2] / t[3]:6.1f} ms)"
                                    for t in totals.values()))
    best = max(totals, key=lambda k: totals[k][0])
    print(f"highest mean SSIM: {best}")
    for name, t in totals.items():
        if name != best:
            print(f"  beside {name}: {totals[best][0] / totals[best][3] - t[0] / t[3]:+.4f} SSIM,"
                  f" {totals[best][1] / totals[best][3] - t[1] / t[3]:+.2f} mean error")


if __name__ == "__main__":
    main(sys.argv)
