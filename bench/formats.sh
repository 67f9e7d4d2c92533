#!/bin/sh
# PNG and JPEG pictures of 4096 x 4096: quibra --modern to its first view at 79 x 24 beside
# chafa's whole run on the same file, best of 7 each, and quibra's peak memory. formats.sh BUILD_DIR
set -eu
build=$1
inputs=$build/inputs
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert
# The benchmark photo (make_inputs.sh's plasma in 256 colours) as the palette PNG that ImageMagick
# writes of it; the plasma itself, in 8-bit RGB, as a PNG and as a baseline JPEG of quality 90.
[ -f "$inputs/photo.png" ] || "$IM" "$inputs/photo.gif" "$inputs/photo.png"
if [ ! -f "$inputs/photo-rgb.png" ] || [ ! -f "$inputs/photo.jpg" ]; then
    "$IM" -size 4096x4096 -seed 7 plasma:fractal -depth 8 "$inputs/plasma.png"
    "$IM" "$inputs/plasma.png" -quality 90 "$inputs/photo.jpg"
    mv "$inputs/plasma.png" "$inputs/photo-rgb.png"
fi
python3 - "$build" <<'PY'
import os, subprocess, sys, tempfile, time
build = sys.argv[1]
quibra, peak, inputs = f"{build}/quibra", f"{build}/bench/bench_peak", f"{build}/inputs"
RUNS = 7

def best(cmd, stdin=b""):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(cmd, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return min(times)

print(f"\n{'4096 x 4096 to the first view at 79 x 24':42s} {'file MiB':>8s} {'quibra':>8s} {'chafa':>8s}"
      f" {'quibra / chafa':>15s} {'peak MiB':>9s}")
bound = (4096 * 4096 * 4 + (16 << 20)) / 2**20
for name in ("photo.png", "photo-rgb.png", "photo.jpg"):
    path = f"{inputs}/{name}"
    ours = best([quibra, "--modern", path, "79", "24"], b"v\nq\n")
    theirs = best(["chafa", "-f", "symbols", "-c", "none", "--symbols", "ascii", "-s", "79x24", "--animate", "off",
                   path])
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report")
        subprocess.run([peak, report, quibra, "--modern", path, "79", "24"], input=b"v\nq\n",
                       stdout=subprocess.DEVNULL, check=True)
        kib = int(open(report).read().split()[1])
    over = "  over the bound" if kib / 1024 > bound else ""
    print(f"{name:42s} {os.path.getsize(path) / 2**20:8.1f} {ours:7.3f}s {theirs:7.3f}s {ours / theirs:14.2f}x"
          f" {kib / 1024:9.1f}{over}")
print(f"(peak memory at most {bound:.1f} MiB: the picture, 4 bytes a pixel, and 16 MiB; the file's bytes,"
      f" held while it is decoded, count in it)")
PY
