#!/usr/bin/env python3
"""Times whole processes that turn a picture into 79 by 24 characters, best of several runs:
whole_process.py QUIBRA PEAK [--baseline NAME=PROGRAM] FILE.gif...

quibra (view, then quit) beside chafa and img2txt on the first file; with a baseline, quibra
beside that older program on every file; then quibra's peak resident memory while decoding
the first file.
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
    args = sys.argv[1:]
    quibra, peak = (os.path.abspath(a) for a in args[:2])
    args = args[2:]
    baseline = None
    if args[:1] == ["--baseline"]:
        name, program = args[1].split("=", 1)
        baseline = (name, os.path.abspath(program))
        args = args[2:]
    gifs = [os.path.abspath(a) for a in args]
    gif = gifs[0]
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

    if baseline:
        print(f"\nwhole process, view then quit, best of {RUNS}: this build and {baseline[0]}")
        print(f"{'file':16} {'seconds':>9} {'baseline':>9} {'new / old':>10}")
        for g in gifs:
            new = best([quibra, g], b"v\nq\n")
            old = best([baseline[1], g], b"v\nq\n")
            print(f"{os.path.basename(g):16} {new:9.3f} {old:9.3f} {new / old:9.2f}x")

    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report")
        subprocess.run([peak, report, quibra, gif], input=b"q\n", stdout=subprocess.DEVNULL, check=True)
        _, kib = open(report).read().split()
    w, h = (int.from_bytes(open(gif, "rb").read()[k:k + 2], "little") for k in (6, 8))
    print(f"\nquibra's peak memory decoding {w} x {h}: {int(kib) / 1024:.1f} MiB "
          f"(canvas {w * (h + 1) / 2**20:.1f} MiB)")


main()
