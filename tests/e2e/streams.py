#!/usr/bin/env python3
"""Standard streams that fail or are closed: streams.py PROGRAM.

A write to standard output that fails at any point ends the run with status 1 and one line
on standard error; a closed standard descriptor is never taken by the GIF file or by
"quibras". Each case runs the program in a fresh folder with its descriptors arranged.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
CASES = os.path.join(HERE, "cases")

FULL = b"quibra: write error: No space left on device\n"
BAD = b"quibra: write error: Bad file descriptor\n"
PIPE = b"quibra: write error: Broken pipe\n"
TWO_REPORT = (b'Quibra Ver 1.9\nSignature = "GIF87a", Width = 16, Height = 8\n'
              b"Global colour map contains 2 entries.\nImage #1 encountered.\n"
              b"Xpos from 0 to 15, Ypos from 0 to 7, not interlaced.\n")
SELFCMD_REPORT = (b'Quibra Ver 1.9\nSignature = "GIF87a", Width = 48, Height = 40\n'
                  b"Global colour map contains 256 entries.\nImage #1 encountered.\n"
                  b"Xpos from 0 to 47, Ypos from 0 to 39, not interlaced.\n")
PROMPT = b"\nQuibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: "


def read(path):
    with open(path, "rb") as f:
        return f.read()


# name, arguments, fixture, standard input (bytes, or "closed"), standard output ("full",
# "closed", "read-only", "gone" for a pipe whose reader has left, or "file"), SIGPIPE
# ignored, then the expected status, standard error, standard output (for "file") and
# "quibras" (None: no such file is left).
CASES_TABLE = [
    ("full-disk", ["input.gif"], "two.gif", b"v\nq\n", "full", False, 1, FULL, None, None),
    ("full-disk-after-a-fatal-message", [], None, b"", "full", False, 1, FULL, None, None),
    ("full-disk-after-help", ["--help"], None, b"", "full", False, 1, FULL, None, None),
    ("closed-output", ["input.gif"], "two.gif", b"v\nq\n", "closed", False, 1, BAD, None, None),
    ("read-only-output", ["input.gif"], "two.gif", b"v\nq\n", "read-only", False, 1, BAD, None, None),
    ("reader-gone-sigpipe-ignored", ["input.gif"], "two.gif", b"v\nq\n", "gone", True, 1, PIPE, None, None),
    ("reader-gone-sigpipe-default", ["input.gif"], "two.gif", b"v\nq\n", "gone", False, -signal.SIGPIPE, b"",
     None, None),
    ("output-that-succeeds", ["input.gif"], "two.gif", b"q\n", "file", False, 0, b"",
     TWO_REPORT + PROMPT + b"End of GIF session\n", None),
    # the picture's bytes after its trailer, "cccq", are never read as commands
    ("closed-input", ["input.gif"], "selfcmd.gif", "closed", "file", False, 0, b"",
     SELFCMD_REPORT + PROMPT + b"End of GIF session\n", None),
    ("closed-input-and-output", ["input.gif"], "selfcmd.gif", "closed", "closed", False, 1, BAD, None, None),
    # the name - on a closed standard input says so, not that it is empty (standard input closed)
    ("closed-input-named-by-dash", ["--modern", "-"], None, "closed", "file", False, 1,
     b"quibra: standard input is closed\n", b"Open error\n", None),
    # the captures hold the pictures alone, never the program's other output
    ("closed-output-captures", ["input.gif"], "w95.gif", b"c\nic\nq\n", "closed", False, 1, BAD, None,
     read(os.path.join(CASES, "two-captures", "quibras"))),
]


def run(program, args, fixture, stdin, stdout, ignore_sigpipe, work):
    if fixture is not None:
        shutil.copy(os.path.join(DATA, fixture), os.path.join(work, "input.gif"))
    out_path = os.path.join(work, "out")
    out_fd = None
    read_end = None
    if stdout == "full":
        out_fd = os.open("/dev/full", os.O_WRONLY)
    elif stdout == "read-only":
        out_fd = os.open("/dev/null", os.O_RDONLY)
    elif stdout == "file":
        out_fd = os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    elif stdout == "gone":
        read_end, out_fd = os.pipe()
        os.close(read_end)
    in_path = os.path.join(work, "in")
    with open(in_path, "wb") as f:
        f.write(b"" if stdin == "closed" else stdin)
    in_fd = os.open(in_path, os.O_RDONLY)

    def arrange():
        if ignore_sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        if stdin == "closed":
            os.close(0)
        if stdout == "closed":
            os.close(1)

    err = subprocess.run([program] + args, cwd=work, stdin=in_fd, stdout=out_fd if out_fd is not None else None,
                         stderr=subprocess.PIPE, preexec_fn=arrange, timeout=15)
    os.close(in_fd)
    if out_fd is not None:
        os.close(out_fd)
    got_out = read(out_path) if stdout == "file" else None
    return err.returncode, err.stderr, got_out


def main():
    program = os.path.abspath(sys.argv[1])
    failed = 0
    for name, args, fixture, stdin, stdout, ignore, status, want_err, want_out, want_quibras in CASES_TABLE:
        with tempfile.TemporaryDirectory() as work:
            got_status, got_err, got_out = run(program, args, fixture, stdin, stdout, ignore, work)
            quibras = os.path.join(work, "quibras")
            got_quibras = read(quibras) if os.path.exists(quibras) else None
        problems = []
        if got_status != status:
            problems.append(f"status {got_status}, expected {status}")
        if got_err != want_err:
            problems.append(f"standard error {got_err!r}, expected {want_err!r}")
        if want_out is not None and got_out != want_out:
            problems.append(f"standard output {got_out!r}, expected {want_out!r}")
        if got_quibras != want_quibras:
            problems.append(f"quibras {got_quibras!r}, expected {want_quibras!r}")
        print(f"{name}: {'; '.join(problems) if problems else 'passed'}")
        failed += bool(problems)
    sys.exit(1 if failed else 0)


main()
