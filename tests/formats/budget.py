#!/usr/bin/env python3
"""The picture memory budget: budget.py PROGRAM PEAK [--no-memory-bound]

A PNG past the budget is shown reduced, and the first status line at a terminal says so (as it
says that a GIF's screen past the budget is shown as far as it fits); the
default budget follows the address-space limit (a quarter of it), and --memory raises it; a
picture of another format past the budget is refused, as it cannot be reduced; a --memory word
that is no size is an unknown option. (A sanitizer build, told
--no-memory-bound, needs more address space than the limits leave: the peaks are not measured.)"""
import os
import re
import resource
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from pty_keys import Run, fail  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "reliability"))
from hostile_files import uniform_gif  # noqa: E402


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def bilevel_png(width, height):
    """A 1-bit grey PNG of width x height in stripes of four black and four white columns."""
    row = b"\0" + b"\x0f" * ((width + 7) // 8)
    header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * height, 9)) +
            chunk(b"IEND", b""))


def status_line(program, work):
    """At a terminal, a 4096 x 4096 picture (64 MiB, and libpng's rows) under --memory=20M is
    shown at 1/2, and the first status line says what the whole picture needs."""
    s = Run([program, "--gif89a", "--fit", "--keys", "--formats", "--memory=20M", "big.png"], work)
    _, status = s.screen(b"shown at")
    want = rb"shown at 1/2: the full picture needs 64\.\d MiB, --memory raises the limit"
    if not re.fullmatch(want, status):
        fail(f"status line {status!r}, not {want!r}")
    s.type(b"q")
    s.end(0)


def screen_status_line(program, work):
    """A one-colour GIF of 10000 x 10000 (100 MB in one table) under --memory=64M: its screen
    is shown as far as it fits, and the first status line says why (screen past the budget)."""
    s = Run([program, "--gif89a", "--fit", "--keys", "--memory=64M", "uniform.gif"], work)
    _, status = s.screen(b"shown as far")
    want = b"shown as far as it fits in 64 MiB, --memory raises the limit"
    if status != want:
        fail(f"status line {status!r}, not {want!r}")
    s.type(b"q")
    s.end(0)


def peak_under(program, peak, work, address_space, words):
    """The run's exit status and peak memory in MiB, its address space held to address_space."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

    report = os.path.join(work, "report")
    r = subprocess.run([peak, report, program, "--formats"] + words + ["big8k.png", "79", "24"], cwd=work,
                       input=b"v\nq\n", capture_output=True, timeout=120, preexec_fn=limit)
    status, kib = map(int, open(report).read().split())
    if status != 0 or not r.stdout.startswith(b'Signature = "PNG", Width = 8192, Height = 8192\n'):
        fail(f"status {status}, output {r.stdout[:120]!r}, standard error {r.stderr[-200:]!r}")
    return kib / 1024


def main():
    program, peak = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "big.png"), "wb") as f:
            f.write(bilevel_png(4096, 4096))
        with open(os.path.join(work, "big8k.png"), "wb") as f:
            f.write(bilevel_png(8192, 8192))
        status_line(program, work)
        with open(os.path.join(work, "uniform.gif"), "wb") as f:
            f.write(uniform_gif(10000))
        screen_status_line(program, work)
        # 768 MiB of address space: a default budget of 192 MiB, less than the 256 MiB the whole
        # 8192 x 8192 picture takes, so it is held at 1/2 (64 MiB); --memory=1G holds it whole.
        space = 768 << 20
        if "--no-memory-bound" in sys.argv:
            space = resource.RLIM_INFINITY
        reduced = peak_under(program, peak, work, space, [])
        whole = peak_under(program, peak, work, space, ["--memory=1G"])
        print(f"8192 x 8192 under a 768 MiB address space: {reduced:.1f} MiB by default, {whole:.1f} MiB with --memory=1G")
        if space != resource.RLIM_INFINITY and not reduced < 100 <= 256 <= whole:
            fail(f"peak memory {reduced:.1f} MiB by default and {whole:.1f} MiB with --memory=1G")
        webp = os.path.join(HERE, "data", "alpha.webp")  # 32 x 24
        r = subprocess.run([program, "--formats", "--memory=3K", webp], input=b"q\n", capture_output=True, timeout=30)
        built = b"built without WebP support" not in r.stderr
        refusal = f"quibra: {webp}: WebP picture of 32 x 24 pixels needs 3072 bytes, more than the 3071 bytes allowed\n"
        if built and (r.returncode != 0 or r.stderr != b""):
            fail(f"WebP within --memory=3K: status {r.returncode}, standard error {r.stderr!r}")
        r = subprocess.run([program, "--formats", "--memory=3071", webp], input=b"q\n", capture_output=True, timeout=30)
        if built and (r.returncode != 1 or r.stderr != refusal.encode()):
            fail(f"WebP past --memory=3071: status {r.returncode}, standard error {r.stderr!r}")
        for word in ("--memory=0", "--memory=12Q", "--memory=", "--memory=1GB2"):
            r = subprocess.run([program, word, "big.png"], cwd=work, capture_output=True, timeout=30)
            if r.returncode != 1 or not r.stderr.startswith(f"quibra: unknown option {word}\n".encode()):
                fail(f"{word}: status {r.returncode}, standard error {r.stderr[:120]!r}")
    print("ok")


main()
