#!/usr/bin/env python3
"""Times whole processes that turn a picture into 79 by 24 characters, best of several runs:
whole_process.py QUIBRA PEAK FILE.gif

quibra (view, then quit) beside chafa and img2txt on the same file; then quibra's peak
resident memory while decoding it.
"""
import os
import subprocess
import sys
import tempfile
import time

RUNS = 5


def best(cmd, stdin=b""):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        r = subprocess.run(cmd, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
        if r.returncode != 0:
            sys.exit(f"{cmd[0]} failed with status {r.returncode}")
    return min(times)


def main():
    quibra, peak, gif = (os.path.abspath(a) for a in sys.argv[1:4])
    rows = [
        ("quibra", best([quibra, gif], b"v\nq\n")),
        ("chafa", best(["chafa", "-f", "symbols", "-c", "none", "--symbols", "ascii", "-s", "79x24",
                        "--animate", "off", gif])),
        ("img2txt", best(["img2txt", "-W", "79", "-H", "24", gif])),
    ]
    print(f"\nwhole process on {os.path.basename(gif)}, best of {RUNS}")
    print(f"{'program':10} {'seconds':>9} {'quibra / it':>12}")
    for name, seconds in rows:
        print(f"{name:10} {seconds:9.3f} {rows[0][1] / seconds:11.2f}x")

    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report")
        subprocess.run([peak, report, quibra, gif], input=b"q\n", stdout=subprocess.DEVNULL, check=True)
        _, kib = open(report).read().split()
    w, h = (int.from_bytes(open(gif, "rb").read()[k:k + 2], "little") for k in (6, 8))
    print(f"\nquibra's peak memory decoding {w} x {h}: {int(kib) / 1024:.1f} MiB "
          f"(canvas {w * (h + 1) / 2**20:.1f} MiB)")


main()
