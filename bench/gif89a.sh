#!/bin/sh
# --gif89a beside the classic program on the benchmark pictures written as GIF89a: decoding
# speed in one process, whole runs, and the peak memory for 4096 x 4096. gif89a.sh BUILD_DIR
set -eu
build=$1
inputs=$build/inputs
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert
for f in photo flat noise interlaced; do
    [ -f "$inputs/$f.89.gif" ] || "$IM" "$inputs/$f.gif" "$inputs/$f.89.gif"
done
# Animations of 200 full frames of 480 x 360 in flat colours (so that composing, not decoding,
# takes the time), the same frame over and over: one with a
# transparent index (a tenth of each frame transparent), and its opaque twin.
if [ ! -f "$inputs/anim-transparent.89.gif" ]; then
    "$IM" -size 480x360 -seed 9 plasma:fractal -blur 0x8 -posterize 3 -colors 16 -alpha set -region 150x115+20+20 -alpha transparent +region \
        "$inputs/frame.png"
    "$IM" "$inputs/frame.png" -duplicate 199 -set dispose none -loop 0 "$inputs/anim-transparent.89.gif"
    "$IM" "$inputs/frame.png" -alpha off -duplicate 199 -set dispose none -loop 0 "$inputs/anim-opaque.89.gif"
    rm -f "$inputs/frame.png"
fi
"$build/bench/bench_gif89a" "$inputs/photo.89.gif" "$inputs/flat.89.gif" "$inputs/noise.89.gif" "$inputs/interlaced.89.gif" \
    "$inputs/anim-opaque.89.gif" "$inputs/anim-transparent.89.gif"
"$build/bench/bench_gif89a" --compose "$inputs/anim-transparent.89.gif"
python3 - "$build" <<'PY'
import subprocess, sys, time
build = sys.argv[1]
quibra, peak, inputs = f"{build}/quibra", f"{build}/bench/bench_peak", f"{build}/inputs"
print(f"\n{'whole process, best of 7':28s} {'classic':>9s} {'--gif89a':>10s}  speed of --gif89a")
for name in ("photo", "flat", "noise"):
    best = {}
    for mode, args in (("classic", [f"{inputs}/{name}.gif"]), ("gif89a", ["--gif89a", f"{inputs}/{name}.89.gif"])):
        times = []
        for _ in range(7):
            start = time.perf_counter()
            subprocess.run([quibra] + args, input=b"q\n", stdout=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - start)
        best[mode] = min(times)
    print(f"{name + '.gif':28s} {best['classic']:7.3f} s {best['gif89a']:8.3f} s {best['classic'] / best['gif89a']:11.2f}x")
report = f"{build}/peak-gif89a.txt"
subprocess.run([peak, report, quibra, "--gif89a", f"{inputs}/photo.89.gif"], input=b"q\n", stdout=subprocess.DEVNULL,
               check=True)
kib = int(open(report).read().split()[1])
print(f"\nquibra --gif89a's peak memory for 4096 x 4096: {kib / 1024:.1f} MiB (at most 72.0: 4 bytes a pixel and 8 MiB)")
PY
