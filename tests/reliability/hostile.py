#!/usr/bin/env python3
"""Hostile sizes and streams: hostile.py PEAK PROGRAM [--no-memory-bound]

Each file runs through the program with a command script, as the classic program and again
under --gif89a; each must decode through to the viewer (or end with the message the case
expects) and end properly, without hanging, and (unless told otherwise, as for sanitizer
builds) within a peak memory bound. PNG pictures declaring huge sizes (a decompression bomb)
must be refused under --formats in one line. Prints each case's time and peak resident memory.
"""
import os
import random
import re
import resource
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_files import bilevel_png, progressive, uniform_gif  # noqa: E402
from outcome import pack, problem, sub_blocks  # noqa: E402

PEAK_BOUND_KB = 64 * 1024
TIME_LIMIT = 60  # a run still going then is taken for a hang
SCRIPT = b"v\nf\nzzd\nr\nc\nq\n"


def screen(w, h, info=0x01, signature=b"GIF87a"):
    return signature + struct.pack("<HHBBB", w, h, info, 0, 0)


def control(disposal, transparent=None):
    """A graphic control extension for the next image."""
    flags = disposal << 2 | (1 if transparent is not None else 0)
    return b"!\xf9\x04" + struct.pack("<BHB", flags, 0, transparent or 0) + b"\x00"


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


def composed_cases():
    """Streams for --gif89a alone: (label, data, how the run ends)."""
    one = sub_blocks(pack([(4, 3), (3, 3), (5, 3)]))
    big = screen(65535, 65535, signature=b"GIF89a")
    yield ("65535 x 65535 screen, disposals of 1 x 1 images",
           big + control(2) + image(0, 0, 1, 1, 2, one) + control(3, 0) + image(9, 9, 1, 1, 2, one) +
           image(65534, 65534, 1, 1, 2, one) + b";", "viewer")
    # Keeping what a 65535 x 65535 image covers, for its disposal, needs a second screen's
    # worth of memory: on a machine that cannot hold both, refused before anything is written.
    both = 2 * 65535 * 65535 * 4
    physical = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
    yield ("disposal 3 of a 65535 x 65535 image",
           big + control(3) + image(0, 0, 65535, 65535, 2, sub_blocks(pack(runs(4)))) + image(0, 0, 1, 1, 2, one) + b";",
           "viewer" if both <= physical else "Not enough memory")


# A sparse picture on a huge screen costs what it touches (sparse screen): a tall narrow image
# commits a page of each row it crosses (256 MiB for 65535 rows), never a huge page of each.
SPARSE_PEAK_BOUND_KB = 300 * 1024
# A picture file refused from its header, or after a row of its data, holds little besides the
# program.
SMALL_PEAK_BOUND_KB = 16 * 1024
SPARSE_TIME_BOUND = 5.0


# Under --fill every redraw sums the area under each character, but only where an image drew
# (rows that hold no pixels): the view, zoomed and panned and in focus, of a tiny image or a
# narrow one down a 65535 x 65535 screen takes as little time.
FILL = ["--gif89a", "--fill", "--colour=24bit"]
FILL_SCRIPT = b"v\nf\nz\nz\nd\nr\n-\nF\nZ\nq\n"


def sparse_cases():
    """Narrow images down a 65535 x 65535 screen: (label, data, options, script)."""
    column = image(0, 0, 4, 65535, 2, sub_blocks(pack(runs(1))))
    thin = image(0, 0, 1, 65535, 2, sub_blocks(pack(runs(1))))
    dot = image(0, 0, 1, 1, 2, sub_blocks(pack([(4, 3), (1, 3), (5, 3)])))  # its one pixel transparent
    huge = screen(65535, 65535, signature=b"GIF89a")
    for what, picture in (("4 x 65535 image", column), ("1 x 65535 column", thin)):
        yield f"sparse screen: 65535 x 65535 screen, {what}", screen(65535, 65535) + picture + b";", [], SCRIPT
        yield (f"sparse screen: 65535 x 65535 screen, {what}, transparent (--gif89a)",
               huge + control(0, 1) + picture + b";", ["--gif89a"], SCRIPT)
        yield (f"sparse screen: 65535 x 65535 screen, {what}, transparent (--fill)",
               huge + control(0, 1) + picture + b";", FILL, FILL_SCRIPT)
    yield ("sparse screen: 65535 x 65535 screen, 1 x 1 image, transparent (--fill)",
           huge + control(0, 1) + dot + b";", FILL, FILL_SCRIPT)


def run(peak, program, options, work):
    """Runs the program in work under peak; answers its exit status (or "hang") and peak memory in KiB."""
    files = {name: open(os.path.join(work, name), mode) for name, mode in
             (("stdin", "rb"), ("stdout", "wb"), ("stderr", "wb"))}
    try:
        proc = subprocess.Popen([peak, "report", program] + options + ["input.gif"], cwd=work, stdin=files["stdin"],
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


def memory_refused(program, options, work):
    """A 65535 by 65535 screen with the address space held to 1 GiB: the canvas cannot be
    had, and the program says so. Answers what is wrong, or None."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

    with open(os.path.join(work, "input.gif"), "wb") as f:
        f.write(screen(65535, 65535) + b";")
    r = subprocess.run([program] + options + ["input.gif"], cwd=work, input=b"q\n", capture_output=True,
                       timeout=TIME_LIMIT, preexec_fn=limit)
    want = b'Quibra Ver 1.9\nSignature = "GIF87a", Width = 65535, Height = 65535\n' \
           b"No global colour map supplied, using internal.\nNot enough memory\n"
    if r.returncode != 1 or r.stdout != want:
        return f"status {r.returncode}, output {r.stdout[-80:]!r}"
    return None


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, rows):
    """An 8-bit RGBA PNG declaring width x height, whose data holds the rows given (each of the
    declared width, all zero)."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = zlib.compress(b"\0" * (rows * (1 + 4 * width)), 9)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) +
            png_chunk(b"IEND", b""))


def picture_file_cases():
    """PNG pictures under --formats that must be refused in one line on standard error, with
    little memory: (label, data, the line, or None for any one line of the PNG decoder's)."""
    # A decompression bomb: past the largest side, refused before a pixel is decoded.
    yield ("decompression bomb: a PNG declaring 100000 x 100000", png(100000, 100000, 1),
           b"quibra: input.gif: PNG picture of 100000 x 100000 pixels is larger than 65535 x 65535\n")
    # Within the sides (and, on most machines, the memory): the block is committed only as rows
    # are decoded, and the data ends after one.
    yield "a PNG declaring 65535 x 65535 with one row of data", png(65535, 65535, 1), None


# Small files that ask for gigabytes or seconds: each under --formats and under --modern (its
# view filled, its commands from the script) must come to its first view, or to its refusal,
# within the picture budget's default of 1 GiB; the time is printed.
BUDGET_PEAK_BOUND_KB = 1024 * 1024
BUDGET_MODES = (["--formats"], ["--modern"])


def budget_cases():
    """(label, data, the line on standard error, or None for a picture shown)."""
    yield "1-bit PNG declaring 32768 x 32768, shown at 1/4", bilevel_png(32768, 32768), None
    yield "1-bit PNG of 65535 x 65535, shown at 1/8", bilevel_png(65535, 65535), None
    yield ("progressive JPEG of 16384 x 16384 with 499 scans", progressive(16384, 16384, 499),
           b"quibra: input.gif: JPEG file: its 499 scans would pass over its blocks 499 times, more than the 16 allowed\n")
    # Its coefficients alone, 128 bytes a block, take 2 GiB at any DCT scale.
    yield ("progressive JPEG of 32768 x 32768", progressive(32768, 32768, 10),
           b"quibra: input.gif: JPEG picture of 32768 x 32768 pixels needs 2217738240 bytes even at 1/8, "
           b"more than the 1073741824 bytes allowed\n")
    yield "JPEG of 100,000 scans", progressive(8, 8, 100_000), b"quibra: input.gif: JPEG file: too many scans\n"


# Screen past the budget: GIFs of one colour whose codes, once the table is full, stand for about
# 4090 pixels each: the composed screen is drawn only as far as the picture budget lets its rows
# commit, and shown so, with a line that says why; made at test time, run under each mode.
GIF_BUDGET_MODES = (["--gif89a"], ["--modern"])
CUT_LINE = (rb"quibra: input\.gif: the screen needs more than the (\d+) MiB allowed: shown as far as it fits; "
            rb"--memory raises the limit\n")


def gif_budget_cases():
    """(label, data, options after the mode, the budget in MiB the line names or None for the
    default's, the peak bound in KiB)."""
    yield "one-colour GIF of 46000 x 46000 (787 KB)", uniform_gif(46000), [], None, BUDGET_PEAK_BOUND_KB
    yield "one-colour GIF of 10000 x 10000 under --memory=64M", uniform_gif(10000), ["--memory=64M"], 64, 64 * 1024


def run_file(peak, program, work, data, options, keys):
    """Runs the program on data as input.gif with keys on standard input; answers its status,
    the seconds it took, its peak KiB, and what it wrote on standard output and error."""
    with open(os.path.join(work, "input.gif"), "wb") as f:
        f.write(data)
    with open(os.path.join(work, "stdin"), "wb") as f:
        f.write(keys)
    start = time.monotonic()
    status, peak_kb = run(peak, program, options, work)
    seconds = time.monotonic() - start
    stdout = open(os.path.join(work, "stdout"), "rb").read()
    stderr = open(os.path.join(work, "stderr"), "rb").read()
    return status, seconds, peak_kb, stdout, stderr


def gif_budget_run(peak, program, work, data, options, budget):
    """Runs one screen past the budget; answers (what is wrong or None, seconds, peak KiB)."""
    status, seconds, peak_kb, stdout, stderr = run_file(peak, program, work, data, options, SCRIPT)
    if status == "hang":
        return f"still running after {TIME_LIMIT} s", seconds, peak_kb
    said = re.fullmatch(CUT_LINE, stderr)
    wrong = problem(status, stdout, b"")
    if wrong is None and ending(stdout) != "viewer":
        wrong = "the picture did not come to the viewer"
    if wrong is None and (said is None or (budget is not None and int(said.group(1)) != budget)):
        wrong = f"standard error {stderr[-200:]!r}"
    return wrong, seconds, peak_kb


def budget_run(peak, program, work, data, options, line):
    """Runs one budget case; answers (what is wrong or None, seconds, peak KiB, how it ended)."""
    status, seconds, peak_kb, stdout, stderr = run_file(peak, program, work, data, options, SCRIPT)
    if status == "hang":
        return f"still running after {TIME_LIMIT} s", seconds, peak_kb, "hang"
    if line is not None:
        ended = "refused"
        wrong = None if status == 1 and stdout == b"" and stderr == line else \
            f"status {status}, output {stdout[-80:]!r}, standard error {stderr[-200:]!r}"
    else:
        ended = ending(stdout)
        wrong = problem(status, stdout, stderr)
        if wrong is None and ended != "viewer":
            wrong = "the picture did not come to the viewer"
    return wrong, seconds, peak_kb, ended


def refused(peak, program, work, data, line):
    """Runs a refused picture file; answers (what is wrong or None, seconds, peak KiB)."""
    status, seconds, peak_kb, stdout, stderr = run_file(peak, program, work, data, ["--formats"], b"q\n")
    wrong = None
    if status != 1 or stdout != b"":
        wrong = f"status {status}, output {stdout[-80:]!r}"
    elif (line is not None and stderr != line) or not re.fullmatch(rb"quibra: input\.gif: PNG [^\n]*\n", stderr):
        wrong = f"standard error {stderr[-200:]!r}"
    return wrong, seconds, peak_kb


def main():
    peak, program = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    bound = "--no-memory-bound" not in sys.argv
    failed = 0
    print(f"{'case':62} {'seconds':>8} {'peak MiB':>9}  ended in", flush=True)
    every = [(label, data, [], "viewer", SCRIPT) for label, data in cases()]
    every += [(label + " (--gif89a)", data, ["--gif89a"], "viewer", SCRIPT) for label, data in cases()]
    every += [(label + " (--gif89a)", data, ["--gif89a"], end, SCRIPT) for label, data, end in composed_cases()]
    if bound:  # the whole-picture focus sums every pixel of the screen: too slow under the sanitizers
        data = next(cases())[1]
        every.append(("65535 x 65535 screen in focus (--gif89a --fit)", data, ["--gif89a", "--fit"], "viewer",
                      b"f\nq\n"))
    limits = {}
    for label, data, options, script in sparse_cases():
        every.append((label, data, options, "viewer", script))
        limits[label] = (SPARSE_PEAK_BOUND_KB, SPARSE_TIME_BOUND)
    with tempfile.TemporaryDirectory() as work:
        for label, data, options, end, script in every:
            status, seconds, peak_kb, stdout, stderr = run_file(peak, program, work, data, options, script)
            wrong = f"still running after {TIME_LIMIT} s" if status == "hang" else problem(status, stdout, stderr)
            if wrong is None and ending(stdout) != end:
                wrong = "the stream did not decode through to the viewer" if end == "viewer" else f"it did not end with {end}"
            peak_bound, time_bound = limits.get(label, (PEAK_BOUND_KB, None))
            if wrong is None and bound and peak_kb > peak_bound:
                wrong = f"peak memory {peak_kb // 1024} MiB is over {peak_bound // 1024} MiB"
            if wrong is None and bound and time_bound is not None and seconds > time_bound:
                wrong = f"{seconds:.1f} s is over {time_bound:.0f} s"
            print(f"{label:62} {seconds:8.3f} {peak_kb / 1024:9.1f}  {ending(stdout)}" +
                  (f"  FAILED: {wrong}" if wrong else ""), flush=True)
            failed += wrong is not None
            os.remove(os.path.join(work, "input.gif"))
        # (the time is shown, not held to a bound: the bomb is refused in a few milliseconds)
        for label, data, line in picture_file_cases():
            wrong, seconds, peak_kb = refused(peak, program, work, data, line)
            if wrong is None and bound and peak_kb > SMALL_PEAK_BOUND_KB:
                wrong = f"peak memory {peak_kb // 1024} MiB is over {SMALL_PEAK_BOUND_KB // 1024} MiB"
            print(f"{label + ' (--formats)':62} {seconds:8.3f} {peak_kb / 1024:9.1f}  " +
                  ("refused" if wrong is None else f"FAILED: {wrong}"), flush=True)
            failed += wrong is not None
        for label, data, line in budget_cases():
            for options in BUDGET_MODES:
                wrong, seconds, peak_kb, ended = budget_run(peak, program, work, data, options, line)
                if wrong is None and bound and peak_kb > BUDGET_PEAK_BOUND_KB:
                    wrong = f"peak memory {peak_kb // 1024} MiB is over {BUDGET_PEAK_BOUND_KB // 1024} MiB"
                print(f"{label + ' (' + options[0] + ')':62} {seconds:8.3f} {peak_kb / 1024:9.1f}  " +
                      (ended if wrong is None else f"FAILED: {wrong}"), flush=True)
                failed += wrong is not None
        for label, data, more, budget, peak_bound in gif_budget_cases():
            for options in GIF_BUDGET_MODES:
                wrong, seconds, peak_kb = gif_budget_run(peak, program, work, data, options + more, budget)
                if wrong is None and bound and peak_kb > peak_bound:
                    wrong = f"peak memory {peak_kb // 1024} MiB is over {peak_bound // 1024} MiB"
                print(f"{label + ' (' + options[0] + ')':62} {seconds:8.3f} {peak_kb / 1024:9.1f}  " +
                      ("shown as far as it fits" if wrong is None else f"FAILED: {wrong}"), flush=True)
                failed += wrong is not None
        if bound:  # a sanitizer build needs more address space than the limit leaves
            for options, what in (([], "canvas"), (["--gif89a"], "screen")):
                wrong = memory_refused(program, options, work)
                print(f"{what + ' refused under a 1 GiB address space':62} {'':8} {'':9}  " +
                      ("Not enough memory" if wrong is None else f"FAILED: {wrong}"), flush=True)
                failed += wrong is not None
    sys.exit(1 if failed else 0)


main()
