#!/usr/bin/env python3
"""The lock on "quibras": capture_lock.py PROGRAM NO_LOCKS_LIBRARY.

Two runs capturing at once: each makes 100 captures of the same picture under its own file
name; the file must then hold 200 whole captures, each byte for byte the one that model.py
works out for its run. Then a capture without a lock: where no lock can be had (the library
makes every flock fail), the capture is still made.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import model

RUNS = (b"a.gif", b"b.gif")
CAPTURES = 100
FIXTURE = "photo640"


def two_runs_at_once(program):
    script = b"c" * CAPTURES + b"q\n"
    expected = {}
    for name in RUNS:
        _, capture = model.session(FIXTURE, b"c", name=name)
        expected[name] = capture
    with tempfile.TemporaryDirectory() as work:
        for name in RUNS:
            shutil.copy(os.path.join(model.DATA, FIXTURE + ".gif"), os.path.join(work, name.decode()))
        runs = [subprocess.Popen([program, name.decode()], cwd=work, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) for name in RUNS]
        for run in runs:
            run.stdin.write(script)
            run.stdin.close()
        for run, name in zip(runs, RUNS):
            err = run.stderr.read()
            if run.wait(timeout=120) != 0 or err:
                sys.exit(f"the run on {name!r} ended with status {run.returncode}: {err!r}")
        data = open(os.path.join(work, "quibras"), "rb").read()
    counts = {name: 0 for name in RUNS}
    at = 0
    while at < len(data):
        for name, capture in expected.items():
            if data.startswith(capture, at):
                counts[name] += 1
                at += len(capture)
                break
        else:
            sys.exit(f"byte {at} of {len(data)} starts no whole capture: {data[at:at + 80]!r}")
    if any(count != CAPTURES for count in counts.values()):
        sys.exit(f"captures per run: {counts}, expected {CAPTURES} each")
    print(f"{sum(counts.values())} whole captures")


def capture_without_a_lock(program, no_locks):
    _, capture = model.session(FIXTURE, b"c", name=b"a.gif")
    env = dict(os.environ, LD_PRELOAD=no_locks, ASAN_OPTIONS="verify_asan_link_order=0")
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(model.DATA, FIXTURE + ".gif"), os.path.join(work, "a.gif"))
        run = subprocess.run([program, "a.gif"], cwd=work, input=b"cq\n", env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        if run.returncode != 0 or run.stderr:
            sys.exit(f"without locks the run ended with status {run.returncode}: {run.stderr!r}")
        if open(os.path.join(work, "quibras"), "rb").read() != capture:
            sys.exit("without locks the capture is not the picture")
    print("a capture without a lock is made")


def main():
    program, no_locks = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    two_runs_at_once(program)
    capture_without_a_lock(program, no_locks)
    print("passed")


main()
