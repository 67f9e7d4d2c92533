#!/usr/bin/env python3
"""Runs one end-to-end case: run_case.py PROGRAM CASE_DIR.

A case folder holds: args (one argument a line; absent: "input.gif"), input.gif or fixture
(the name of a file in tests/data, copied in as input.gif), stdin (absent: empty), stdout,
stderr (absent: empty), status (absent: 0), quibras (absent: the run must leave no such file) and setup (optional
words: quibras-dir, quibras-full, quibras-before) and env (optional lines NAME=value: the
program then runs without the locale and colour variables of the test's own environment,
and with these). The program runs in a fresh folder, without a controlling terminal (setsid),
and never with the test's own QUIBRA_OPTIONS.
"""
import os
import shutil
import subprocess
import sys
import tempfile

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def show_diff(what, want, got):
    print(f"{what} differs")
    print(f"--- expected ({len(want)} bytes)\n{want!r}\n--- got ({len(got)} bytes)\n{got!r}")


def main():
    program, case = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    args_text = read(os.path.join(case, "args"))
    args = ["input.gif"] if args_text is None else args_text.decode().splitlines()
    setup = (read(os.path.join(case, "setup"), b"").decode()).split()
    ok = True
    with tempfile.TemporaryDirectory() as work:
        if os.path.exists(os.path.join(case, "input.gif")):
            shutil.copy(os.path.join(case, "input.gif"), os.path.join(work, "input.gif"))
        fixture = read(os.path.join(case, "fixture"))
        if fixture is not None:
            shutil.copy(os.path.join(DATA, fixture.decode().strip()), os.path.join(work, "input.gif"))
        quibras = os.path.join(work, "quibras")
        if "quibras-dir" in setup:
            os.mkdir(quibras)
        if "quibras-full" in setup:
            os.symlink("/dev/full", quibras)
        if "quibras-before" in setup:
            shutil.copy(os.path.join(case, "quibras.before"), quibras)
        # (option words of the test's own environment would change every case)
        env = {k: v for k, v in os.environ.items() if k != "QUIBRA_OPTIONS"}
        env_text = read(os.path.join(case, "env"))
        if env_text is not None:
            env = {k: v for k, v in env.items() if k not in ("LC_ALL", "LC_CTYPE", "LANG", "COLORTERM")}
            env.update(line.split("=", 1) for line in env_text.decode().splitlines() if line)
        # Without a controlling terminal (setsid): a picture read from standard input can then
        # take no keys from /dev/tty, whatever terminal runs the tests.
        run = subprocess.run([program] + args, cwd=work, env=env, input=read(os.path.join(case, "stdin"), b""),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=15, start_new_session=True)
        want_out = read(os.path.join(case, "stdout"), b"")
        if run.stdout != want_out:
            show_diff("standard output", want_out, run.stdout)
            ok = False
        want_err = read(os.path.join(case, "stderr"), b"")
        if run.stderr != want_err:
            show_diff("standard error", want_err, run.stderr)
            ok = False
        want_status = int(read(os.path.join(case, "status"), b"0"))
        if run.returncode != want_status:
            print(f"exit status {run.returncode}, expected {want_status}")
            ok = False
        want_capture = read(os.path.join(case, "quibras"))
        if not ({"quibras-dir", "quibras-full"} & set(setup)):
            got_capture = read(quibras)
            if want_capture is None and got_capture is not None:
                print("a quibras file was left behind")
                ok = False
            elif want_capture is not None and got_capture != want_capture:
                show_diff("quibras", want_capture, got_capture or b"")
                ok = False
    print("passed" if ok else "FAILED")
    sys.exit(0 if ok else 1)


main()
