#!/usr/bin/env python3
"""Hostile sizes and streams: hostile.py PEAK PROGRAM [--no-memory-bound]

Each file runs through the program with a command script; each must decode through to the
viewer and end properly, without hanging, and (unless told otherwise, as for sanitizer builds) within a peak memory bound.
Prints each case's time and peak resident memory.
"""
import os
import random
import resource
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from outcome import pack, problem, sub_blocks  # noqa: E402

PEAK_BOUND_KB = 64 * 1024
TIME_LIMIT = 60  # a run still going then is taken for a hang
SCRIPT = b"v\nf\nzzd\nr\nc\nq\n"


def screen(w, h, info=0x01):
    return b"GIF87a" + struct.pack("<HHBBB", w, h, info, 0, 0)


def image(left, top, w, h, min_code_size, data, info=0):
    return b"," + struct.pack("<HHHHB", left, top, w, h, info) + bytes([min_code_size]) + data


def runs(cycles, longest=1000):
    """Codes of single-colour runs, each string one pixel longer than the last (minimum code size 2)."""
    codes = [(4, 3), (0, 3)]
    for _ in range(cycles):
        width, free = 3, 6
        for c in range(6, 6 + longest):
            codes.append((c, width))
            free += 1
            if free >= (1 << width) and width < 12:
                width += 1
        codes.append((4, width))  # the clear that opens the next cycle
        codes.append((0, 3))
    return codes[:-2] + [(5, width)]


def full_table(seed, extra):
    """Fills the table with minimum code size 8, then keeps coding at width 12."""
    rng = random.Random(seed)
    codes = [(256, 9)]
    width, free = 9, 258
    first = True
    while free < 4096:
        codes.append((rng.randrange(256), width))
        if not first:
            free += 1
            if free >= (1 << width) and width < 12:
                width += 1
        first = False
    # any code but the clear and end codes, which would end or restart the table
    codes += [(rng.choice((rng.randrange(256), rng.randrange(258, 4096))), 12) for _ in range(extra)]
    return codes + [(257, 12)]


def cases():
    yield "65535 x 65535 screen, 1 x 1 image", screen(65535, 65535) + image(0, 0, 1, 1, 2, sub_blocks(pack([(4, 3), (3, 3), (5, 3)]))) + b";"
    yield "65535 x 65535 image in a 10 x 10 screen", screen(10, 10) + image(0, 0, 65535, 65535, 2, sub_blocks(pack(runs(40)))) + b";"
    yield "image past the right and bottom edges", screen(20, 20) + image(15, 15, 300, 300, 2, sub_blocks(pack(runs(2)))) + b";"
    yield "image whose offsets wrap", screen(20, 20) + image(65530, 65530, 300, 300, 2, sub_blocks(pack(runs(2)))) + b";"
    yield "endless clear codes", screen(64, 64) + image(0, 0, 64, 64, 2, sub_blocks(pack([(4, 3)] * 2_000_000))) + b";"
    yield "full table, then width 12", screen(256, 256, 0x07) + image(0, 0, 256, 256, 8, sub_blocks(pack(full_table(1, 400_000)))) + b";"
    yield "65535 x 65535 image on a 65535 x 65535 screen", screen(65535, 65535) + image(0, 0, 65535, 65535, 2, sub_blocks(pack(runs(4)))) + b";"


def run(peak, program, work):
    """Runs the program in work under peak; answers its exit status (or "hang") and peak memory in KiB."""
    files = {name: open(os.path.join(work, name), mode) for name, mode in
             (("stdin", "rb"), ("stdout", "wb"), ("stderr", "wb"))}
    try:
        proc = subprocess.Popen([peak, "report", program, "input.gif"], cwd=work, stdin=files["stdin"],
                                stdout=files["stdout"], stderr=files["stderr"])
        try:
            proc.wait(timeout=TIME_LIMIT)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            return "hang", 0
    finally:
        for f in files.values():
            f.close()
    status, peak_kb = map(int, open(os.path.join(work, "report")).read().split())
    return status, peak_kb


def ending(stdout):
    """What the run came to: the viewer, or the last report line."""
    if b"(h)elp: " in stdout:
        return "viewer"
    lines = [line for line in stdout.split(b"\n") if line and b"End of GIF" not in line]
    return lines[-1].decode(errors="replace")[:40] if lines else ""


def memory_refused(program, work):
    """A 65535 by 65535 screen with the address space held to 1 GiB: the canvas cannot be
    had, and the program says so. Answers what is wrong, or None."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

    with open(os.path.join(work, "input.gif"), "wb") as f:
        f.write(screen(65535, 65535) + b";")
    r = subprocess.run([program, "input.gif"], cwd=work, input=b"q\n", capture_output=True, timeout=TIME_LIMIT,
                       preexec_fn=limit)
    want = b'Quibra Ver 1.9\nSignature = "GIF87a", Width = 65535, Height = 65535\n' \
           b"No global colour map supplied, using internal.\nNot enough memory\n"
    if r.returncode != 1 or r.stdout != want:
        return f"status {r.returncode}, output {r.stdout[-80:]!r}"
    return None


def main():
    peak, program = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    bound = "--no-memory-bound" not in sys.argv
    failed = 0
    print(f"{'case':45} {'seconds':>8} {'peak MiB':>9}  ended in", flush=True)
    with tempfile.TemporaryDirectory() as work:
        for label, data in cases():
            with open(os.path.join(work, "input.gif"), "wb") as f:
                f.write(data)
            with open(os.path.join(work, "stdin"), "wb") as f:
                f.write(SCRIPT)
            start = time.monotonic()
            status, peak_kb = run(peak, program, work)
            seconds = time.monotonic() - start
            stdout = open(os.path.join(work, "stdout"), "rb").read()
            stderr = open(os.path.join(work, "stderr"), "rb").read()
            wrong = f"still running after {TIME_LIMIT} s" if status == "hang" else problem(status, stdout, stderr)
            if wrong is None and ending(stdout) != "viewer":
                wrong = "the stream did not decode through to the viewer"
            if wrong is None and bound and peak_kb > PEAK_BOUND_KB:
                wrong = f"peak memory {peak_kb // 1024} MiB is over {PEAK_BOUND_KB // 1024} MiB"
            print(f"{label:45} {seconds:8.3f} {peak_kb / 1024:9.1f}  {ending(stdout)}" +
                  (f"  FAILED: {wrong}" if wrong else ""), flush=True)
            failed += wrong is not None
            os.remove(os.path.join(work, "input.gif"))
        if bound:  # a sanitizer build needs more address space than the limit leaves
            wrong = memory_refused(program, work)
            print(f"{'canvas refused under a 1 GiB address space':45} {'':8} {'':9}  " +
                  ("Not enough memory" if wrong is None else f"FAILED: {wrong}"))
            failed += wrong is not None
    sys.exit(1 if failed else 0)


main()
