#!/usr/bin/env python3
"""What the program makes of inputs that are no picture file: inputs.py PROGRAM.

Standard input that starts as no picture is refused by its first bytes, and read no further
(standard input sniffed): a writer of 256 MiB of zeros into it is cut off after a few bytes. A
directory named as a file, under an option word, is "Not a GIF file..." with its own reason on
standard error (a directory's reason).
"""
import os
import subprocess
import sys
import tempfile
import threading

ZEROS = 256 << 20  # more than the program may read of a stream it refuses


def fail(message):
    sys.exit("FAILED: " + message)


def sniffed(program):
    """256 MiB of zeros on standard input: refused, the writer cut off long before its end."""
    run = subprocess.Popen([program, "--modern", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    written = 0

    def write():
        nonlocal written
        block = bytes(65536)
        try:
            while written < ZEROS:
                run.stdin.write(block)
                written += len(block)
            run.stdin.close()
        except (BrokenPipeError, ValueError):
            pass

    writer = threading.Thread(target=write, daemon=True)
    writer.start()
    out = run.stdout.read()
    err = run.stderr.read()
    status = run.wait(timeout=120)
    writer.join(120)
    if (status, out, err) != (1, b"Not a GIF file...\n", b""):
        fail(f"zeros on standard input: status {status}, output {out!r}, error {err!r}")
    if written >= ZEROS:
        fail("the program read all 256 MiB of zeros before refusing them")


def directory(program):
    """A directory under an option word: the classic message, then its reason."""
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "pictures"))
        for args, out, err in [
            (["--modern", "pictures"], b"Not a GIF file...\n", b"quibra: pictures is a directory\n"),
            (["--fit", "pictures"], b"Not an 87a GIF file...\n", b"quibra: pictures is a directory\n"),
        ]:
            r = subprocess.run([program] + args, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
            if (r.returncode, r.stdout, r.stderr) != (1, out, err):
                fail(f"{' '.join(args)}: status {r.returncode}, output {r.stdout!r}, error {r.stderr!r}")


def main():
    program = os.path.abspath(sys.argv[1])
    sniffed(program)
    directory(program)
    print("passed")


main()
