#!/usr/bin/env python3
"""Truncation and corruption sweep: sweep.py PROGRAM [FILE...] [--small]

Prefixes of each file (every prefix of a small one, a spread of a larger one's) and a few
hundred seeded single-byte mutations of each, run through the program with a short command
script; the files are every fixture and the sample when none is named. Every mutation, and
every fourth prefix, runs again with the options (--gif89a --fit --keys --colour --blocks in
a UTF-8 locale, with a script of their keys). --small takes a quarter as many, for slow
sanitizer builds. Each run must end with status 0 or 1 and one of the program's own last
messages, in time. A line for each phase tells how it went. The runs go QUIBRA_SWEEP_JOBS at a
time (ctest sets it to the processors it counts for the test), or one for each processor this
process may use.
"""
import concurrent.futures
import glob
import os
import random
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outcome  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = b"v\nf\nzd\nc\nq\n"
OPTIONS = ["--gif89a", "--fit", "--keys", "--colour", "--blocks"]
# arrows pan, + and - zoom, and a key that is no command is passed over
OPTIONS_SCRIPT = b"v\nf\n+z\x1b[B\x1b[C-\nx\nc\nq\n"
OPTIONS_ENV = {"LC_ALL": "C.UTF-8", "COLORTERM": "truecolor"}
SMALL = "--small" in sys.argv
MUTATIONS = 60 if SMALL else 240
PREFIXES = 250 if SMALL else 1000  # a file longer than this has its prefixes taken at a stride


def files():
    named = [os.path.abspath(a) for a in sys.argv[2:] if a != "--small"]
    if named:
        return named
    found = sorted(glob.glob(os.path.join(TOP, "tests", "data", "*.gif")))
    return found + [os.path.join(TOP, "examples", "mandelbrot.gif")]


def prefixes(data):
    step = max(1, -(-len(data) // PREFIXES))
    for n in range(0, len(data), step):
        yield f"[:{n}]", data[:n]


def mutations(name, data):
    rng = random.Random(name)
    for k in range(MUTATIONS):
        mutated = bytearray(data)
        at = rng.randrange(len(mutated))
        mutated[at] = rng.randrange(256)
        yield f" byte {at} = {mutated[at]} (mutation {k})", bytes(mutated)


def main():
    program = os.path.abspath(sys.argv[1])
    local = threading.local()
    dirs = []

    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LC_CTYPE", "LANG", "COLORTERM")}
    options_env = dict(env, **OPTIONS_ENV)

    def run(item):
        label, data, options = item
        if not hasattr(local, "dir"):
            local.dir = tempfile.mkdtemp(prefix="quibra-sweep-")
            dirs.append(local.dir)
        path = os.path.join(local.dir, "input.gif")
        with open(path, "wb") as f:
            f.write(data)
        try:
            os.remove(os.path.join(local.dir, "quibras"))
        except FileNotFoundError:
            pass
        try:
            if options:
                r = subprocess.run([program] + OPTIONS + ["input.gif"], cwd=local.dir, input=OPTIONS_SCRIPT,
                                   capture_output=True, timeout=10, env=options_env)
            else:
                r = subprocess.run([program, "input.gif"], cwd=local.dir, input=SCRIPT, capture_output=True,
                                   timeout=10, env=env)
        except subprocess.TimeoutExpired:
            return f"{label}: still running after 10 seconds"
        wrong = outcome.problem(r.returncode, r.stdout, r.stderr)
        return wrong and f"{label}: {wrong}"

    runs = failed = 0
    jobs = int(os.environ.get("QUIBRA_SWEEP_JOBS") or len(os.sched_getaffinity(0)))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for path in files():
            data = open(path, "rb").read()
            name = os.path.basename(path)
            cut = list(prefixes(data))
            changed = list(mutations(name, data))
            phases = (("prefixes", cut, False), ("mutations", changed, False),
                      ("prefixes with the options", cut[::4], True), ("mutations with the options", changed, True))
            for phase, variants, options in phases:
                items = [(name + label + (" with the options" if options else ""), variant, options)
                         for label, variant in variants]
                failures = [f for f in pool.map(run, items, chunksize=16) if f]
                for f in failures[:20]:
                    print(f)
                print(f"{name}: {len(items)} {phase}, {len(failures)} failed", flush=True)
                runs += len(items)
                failed += len(failures)
    for d in dirs:
        subprocess.run(["rm", "-rf", d])
    print(f"{runs} runs, {failed} failed")
    sys.exit(1 if failed else 0)


main()
