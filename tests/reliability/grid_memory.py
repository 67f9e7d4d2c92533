#!/usr/bin/env python3
"""The grid of thumbnails on large folders, in a pseudo-terminal: grid_memory.py PEAK PROGRAM [--no-memory-bound]

photos: 300 JPEG photos of 4000 x 3000 (a few made by ImageMagick, the rest links to them under
names of their own), each read to its thumbnail in the background; once the status line says
300/300 read the grid is left, and its peak resident memory must stay under 64 MiB and 64 KiB a
file. junk: 10,000 files, empty, of text, and pictures cut short after a few bytes (PNG, JPEG,
GIF): the grid opens, counts the empty and text ones passed over, reads every cut one to its
reason, pages through them, and ends properly within the same bound. Prints each case's time
and peak.
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

WAIT = 600  # seconds a folder may take to be read on a slow, loaded machine
KIB = 1024


def run_grid(peak, program, folder, count, keys_after=b"", bound_kib=None):
    report = os.path.join(os.path.dirname(folder), "peak.txt")
    pid, fd = pty.fork()
    if pid == 0:
        env = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
        try:
            os.chdir(os.path.dirname(folder))  # the folder by its short name, on the status line
            os.execve(peak, [peak, report, program, "--grid", os.path.basename(folder)], env)
        finally:
            os._exit(127)
    start = time.monotonic()
    seen = b""
    want = b"%d/%d read" % (count, count)
    deadline = start + WAIT
    while want not in seen[-4096:] and want not in seen:
        if time.monotonic() > deadline:
            sys.exit(f"FAIL: {folder} not read in {WAIT} s; the terminal shows {seen[-2000:]!r}")
        ready, _, _ = select.select([fd], [], [], 1)
        if ready:
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit(f"FAIL: the program ended before {want!r}: {seen[-2000:]!r}")
            seen = seen[-(1 << 20):] + chunk
    read_at = time.monotonic() - start
    if keys_after:
        os.write(fd, keys_after)
        time.sleep(0.5)
    os.write(fd, b"q")
    while True:
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            break
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            break
        if not chunk:
            break
        seen = seen[-(1 << 20):] + chunk
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    with open(report) as f:
        ended, peak_kib = (int(word) for word in f.read().split())
    print(f"{os.path.basename(folder)}: {count} thumbnails read in {read_at:.1f} s, peak {peak_kib / KIB:.1f} MiB, status {ended}")
    if code != 0 or ended != 0:
        sys.exit(f"FAIL: status {code} ({ended}); the terminal shows {seen[-2000:]!r}")
    if bound_kib is not None and peak_kib > bound_kib:
        sys.exit(f"FAIL: peak {peak_kib} KiB past {bound_kib} KiB")
    return seen


def photos(work):
    folder = os.path.join(work, "photos")
    os.mkdir(folder)
    made = []
    for k, (a, b) in enumerate((("red", "blue"), ("yellow", "green"), ("white", "black"), ("orange", "purple"))):
        name = os.path.join(folder, "made%d.jpg" % k)
        subprocess.run(["convert", "-size", "4000x3000", f"gradient:{a}-{b}", "-quality", "85", name], check=True)
        made.append(name)
    for k in range(300 - len(made)):
        os.link(made[k % len(made)], os.path.join(folder, "photo%03d.jpg" % k))
    return folder


def junk(work):
    folder = os.path.join(work, "junk")
    os.mkdir(folder)
    heads = []
    for ext, args in ((".png", []), (".jpg", ["-quality", "90"]), (".gif", [])):
        name = os.path.join(work, "whole" + ext)
        subprocess.run(["convert", "-size", "64x64", "plasma:", *args, name], check=True)
        heads.append(open(name, "rb").read())
    cut = 0
    for k in range(10000):
        path = os.path.join(folder, "%05d" % k)
        kind = k % 3
        with open(path, "wb") as f:
            if kind == 1:
                f.write(b"no picture here %d\n" % k)
            elif kind == 2:
                head = heads[(k // 3) % len(heads)]
                f.write(head[:8 + k % 120])  # past the first bytes, before the picture's end
                cut += 1
    return folder, cut


def main():
    peak, program = (os.path.abspath(a) for a in sys.argv[1:3])
    bounded = "--no-memory-bound" not in sys.argv
    work = tempfile.mkdtemp(prefix="quibra-grid-memory-")
    try:
        folder = photos(work)
        run_grid(peak, program, folder, 300, bound_kib=(64 * KIB + 64 * 300) if bounded else None)
        folder, cut = junk(work)
        seen = run_grid(peak, program, folder, cut, keys_after=b"\x1b[6~" * 5 + b"\x1b[C" * 3,
                        bound_kib=(64 * KIB + 64 * 10000) if bounded else None)
        if b"junk: %d entries that are no pictures" % (10000 - cut) not in seen:
            sys.exit("FAIL: the empty and text files are not counted on the first status line")
        said = re.findall(rb"(PNG file|JPEG file|cut short)", seen)
        if not said:
            sys.exit("FAIL: no cut file's reason was drawn")
    finally:
        shutil.rmtree(work)
    print("ok")


if __name__ == "__main__":
    main()
