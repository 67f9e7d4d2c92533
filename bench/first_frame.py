#!/usr/bin/env python3
"""The time to the first frame of a long animation: first_frame.py QUIBRA INPUTS [--baseline NAME=PROGRAM]

Makes a stream of 1000 frames (one 256 x 144 picture from ImageMagick, its image block repeated
with a graphic control before each, by this script), then runs quibra --gif89a --keys on it in
a pseudo-terminal, where its frames play, and times the start of the run to the status line of
the first view, best of several runs (the terminal answers the program's question of its device
attributes, as every terminal does); and the run's peak resident memory beside the file's size.
Then the same with the file on standard input (the name -), whose bytes the program holds.
"""
import os
import pty
import select
import subprocess
import sys
import time

RUNS = 5
FRAMES = 1000


def make_fixture(folder):
    path = os.path.join(folder, f"anim{FRAMES}.gif")
    if os.path.exists(path):
        return path
    one = os.path.join(folder, "anim-frame.gif")
    subprocess.run(["convert", "-size", "256x144", "-seed", "7", "plasma:fractal", "+dither", "-colors", "256", one],
                   check=True)
    data = open(one, "rb").read()
    # the head: signature, screen descriptor and global table; then the one image block
    colours = 3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0
    at = 13 + colours
    head = data[:at]
    while data[at] == 0x21:  # extensions ImageMagick wrote: passed over
        at += 2
        while data[at] != 0:
            at += data[at] + 1
        at += 1
    assert data[at] == 0x2C, "an image block after the head"
    end = len(data) - 1
    assert data[end] == 0x3B, "the trailer at the end"
    image = data[at:end]
    loop = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    control = b"\x21\xf9\x04\x04\x04\x00\x00\x00"  # disposal 1, 4/100 s
    with open(path, "wb") as out:
        out.write(b"GIF89a" + head[6:] + loop + (control + image) * FRAMES + b";")
    return path


def first_view(program, gif, piped):
    """Seconds from the start to the first view's status line, and the peak memory in KiB; the
    file named, or (piped) on standard input, keys then coming from the terminal."""
    pid, fd = pty.fork()
    if pid == 0:
        if piped:
            os.dup2(os.open(gif, os.O_RDONLY), 0)
        os.execv(program, [program, "--gif89a", "--keys", "-" if piped else gif])
    start = time.perf_counter()
    seen = b""
    seconds = None
    answered = False
    while seconds is None:
        ready, _, _ = select.select([fd], [], [], 30)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if not answered and b"\x1b[c" in seen:
            os.write(fd, b"\x1b[?62;22c")  # the primary device attributes, as a terminal answers them
            answered = True
        if b"frame " in seen[-200000:]:
            seconds = time.perf_counter() - start
    os.write(fd, b"q")
    try:
        while select.select([fd], [], [], 5)[0] and os.read(fd, 65536):
            pass
    except OSError:
        pass
    _, status, usage = os.wait4(pid, 0)
    os.close(fd)
    if seconds is None:
        sys.exit(f"{program} showed no frame (status {status})")
    return seconds, usage.ru_maxrss


def main():
    args = sys.argv[1:]
    quibra, inputs = os.path.abspath(args[0]), args[1]
    programs = [("quibra", quibra)]
    if args[2:3] == ["--baseline"]:
        name, program = args[3].split("=", 1)
        programs.append((name, os.path.abspath(program)))
    gif = make_fixture(inputs)
    size = os.path.getsize(gif)
    print(f"time to the first frame of {FRAMES} frames of 256 x 144 ({size / 2**20:.1f} MiB), "
          f"quibra --gif89a --keys at a terminal, best of {RUNS}")
    print(f"{'program':24} {'input':>8} {'seconds':>9} {'peak MiB':>9}")
    for piped in (False, True):
        results = {name: [] for name, _ in programs}
        for _ in range(RUNS):  # (the programs in turn, round after round)
            for name, program in programs:
                results[name].append(first_view(program, gif, piped))
        for name, _ in programs:
            seconds = min(r[0] for r in results[name])
            peak = min(r[1] for r in results[name]) / 1024
            print(f"{name:24} {'-' if piped else 'the file':>8} {seconds:9.3f} {peak:9.1f}")


if __name__ == "__main__":
    main()
