#!/usr/bin/env python3
"""A capture that fails in the middle of a line drawn in colour: the colour is reset before the
message, so the terminal is left plain. capture_fails_in_colour.py PROGRAM

The file size limit lets "quibras" take its line feed, the name, a line feed and three
characters; the fourth is refused (SIGXFSZ ignored, so the write fails with EFBIG).
"""
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

import fit_model

program = os.path.abspath(sys.argv[1])
limit = 1 + len(b"input.gif") + 1 + 3


def limited():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))


with tempfile.TemporaryDirectory() as work:
    shutil.copy(os.path.join(fit_model.DATA, "shapes16.gif"), os.path.join(work, "input.gif"))
    run = subprocess.run([program, "--fit", "--colour=24bit", "input.gif", "20", "6"], cwd=work, input=b"c\n",
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limited, timeout=15)
    captured = open(os.path.join(work, "quibras"), "rb").read()

_, want_capture = fit_model.session("shapes16", b"c\n", 20, 6, "24bit")
message = b"\x1b[0mUnable to write to quibras.\n"
failures = []
if run.returncode != 1:
    failures.append(f"exit status {run.returncode}, expected 1")
if not run.stdout.endswith(message):
    failures.append(f"the output does not end with the reset and the message: {run.stdout[-80:]!r}")
line = run.stdout[:-len(message)].rsplit(b"\n", 1)[-1]
if b"\x1b[38;2;" not in line or re.sub(rb"\x1b\[[0-9;]*m", b"", line) != want_capture[11:14]:
    failures.append(f"the unfinished line is not the capture's three characters in colour: {line!r}")
if captured != want_capture[:limit]:
    failures.append(f"quibras holds {captured!r}, expected {want_capture[:limit]!r}")
print("\n".join(failures) or "passed")
sys.exit(1 if failures else 0)
