#!/bin/sh
# PNG and JPEG pictures of 4096 x 4096: quibra --modern to its first view at 200 x 60 (the JPEG
# also at 80 x 24) beside timg's and chafa's whole runs on the same file at the same size, best of
# 7 each, pinned to one processor, with the machine's load average, and
# quibra's peak memory; the PNG decoders alone; and the hostile files' time and memory to the
# first view or the refusal. With BENCH_BASELINE (run.sh builds it), the program of that commit
# beside. formats.sh BUILD_DIR
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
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
baseline=""
[ -n "${BENCH_BASELINE:-}" ] && [ -x "$build/baseline/build/quibra" ] && baseline="$build/baseline/build/quibra"
python3 - "$build" "$here/../tests/reliability" "$baseline" <<'PY'
import os, shutil, subprocess, sys, tempfile, time
build, reliability, baseline = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, reliability)
from hostile_files import bilevel_png, progressive, uniform_gif  # noqa: E402
quibra, peak, inputs = f"{build}/quibra", f"{build}/bench/bench_peak", f"{build}/inputs"
RUNS = 7
# Every program on one processor, so that a peer's threads count as the time they take.
PIN = ["taskset", "-c", str(max(os.sched_getaffinity(0)))] if shutil.which("taskset") else []
SIZE = ("200", "60")
KEYS = b"v\nq\n"  # the first view, then leave


def best(cmd, stdin=b"", runs=RUNS):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(PIN + cmd, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return min(times)


def peak_of(cmd, stdin):
    """Exit status and peak resident memory in MiB."""
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report")
        subprocess.run([peak, report] + cmd, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        status, kib = open(report).read().split()
    return int(status), int(kib) / 1024


peers = [("timg", lambda path, size: ["timg", "-g" + "x".join(size), path])] if shutil.which("timg") else []
peers.append(("chafa", lambda path, size: ["chafa", "-f", "symbols", "-s", "x".join(size), "--animate", "off", path]))
print(f"\n4096 x 4096 to quibra --modern's first view, best of {RUNS}, pinned"
      f" ({' '.join(PIN) or 'not pinned: no taskset'}), load average {open('/proc/loadavg').read().split()[0]}"
      f" on {os.cpu_count()} processors")
head = f"{'':26s} {'file MiB':>8s} {'quibra':>8s}"
if baseline:
    head += f" {'before':>8s}"
for name, _ in peers:
    head += f" {name:>8s} {'x ' + name:>8s}"
print(head + f" {'peak MiB':>9s}")
bound = (4096 * 4096 * 4 + (16 << 20)) / 2**20
for name, size in (("photo.png", SIZE), ("photo-rgb.png", SIZE), ("photo.jpg", SIZE), ("photo.jpg", ("80", "24"))):
    path = f"{inputs}/{name}"
    ours = best([quibra, "--modern", path, *size], KEYS)
    line = f"{name + ' at ' + ' x '.join(size):26s} {os.path.getsize(path) / 2**20:8.1f} {ours:7.3f}s"
    if baseline:
        line += f" {best([baseline, '--modern', path, *size], KEYS):7.3f}s"
    for _, command in peers:
        theirs = best(command(path, size))
        line += f" {theirs:7.3f}s {theirs / ours:7.2f}x"
    _, mib = peak_of([quibra, "--modern", path, *size], KEYS)
    print(line + f" {mib:9.1f}" + ("  over the bound" if mib > bound else ""))
print(f"(x PEER: how many times as fast as the peer; peak memory at most {bound:.1f} MiB: the picture,"
      f" 4 bytes a pixel, and 16 MiB)")

png = f"{build}/bench/bench_png"
if os.path.exists(png):
    print("\nthe PNG decoders alone, pinned (libpng is quibra's; libspng from Debian's libspng-dev)")
    for name in ("photo.png", "photo-rgb.png"):
        subprocess.run(PIN + [png, f"{inputs}/{name}"], check=False)

print("\nhostile files to the first view or the refusal under --modern (the first view at 79 x 24), best of 3"
      " (the program before: one run),"
      f" load average {open('/proc/loadavg').read().split()[0]} on {os.cpu_count()} processors")
print(f"{'':52s} {'file KiB':>9s} {'quibra':>8s} {'peak MiB':>9s}" + (f" {'before':>8s} {'peak MiB':>9s}" if baseline else ""))
cases = [("1-bit PNG declaring 32768 x 32768", "bilevel-32768.png", lambda: bilevel_png(32768, 32768)),
         ("1-bit PNG of 65535 x 65535", "bilevel-65535.png", lambda: bilevel_png(65535, 65535)),
         ("progressive JPEG, 16384 x 16384, 499 scans", "scans-499.jpg", lambda: progressive(16384, 16384, 499)),
         ("progressive JPEG, 32768 x 32768", "progressive-32768.jpg", lambda: progressive(32768, 32768, 10)),
         ("JPEG of 100,000 scans", "scans-100000.jpg", lambda: progressive(8, 8, 100_000)),
         ("one-colour GIF of 46000 x 46000", "uniform-46000.gif", lambda: uniform_gif(46000))]
for label, name, make in cases:
    path = f"{inputs}/hostile-{name}"
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(make())
    line = f"{label:52s} {os.path.getsize(path) / 1024:9.0f}"
    for program in [quibra] + ([baseline] if baseline else []):
        seconds = best([program, "--modern", path, "79", "24"], KEYS, runs=3 if program == quibra else 1)
        status, mib = peak_of([program, "--modern", path, "79", "24"], KEYS)
        line += f" {seconds:7.3f}s {mib:9.1f}" + ("" if status == 0 else " (refused)" if status == 1 else f" ({status})")
    print(line, flush=True)
PY
