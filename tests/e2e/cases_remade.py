#!/usr/bin/env python3
"""Every case folder comes from a case maker: cases_remade.py.

Runs each maker into a temporary folder of its own and compares what they write with cases/
byte for byte: the same folders, the same files in each, the same bytes in each file. A folder
that no maker writes or two makers write, a folder a maker writes that is not committed, and a
maker whose text has drifted from the committed case all fail.
"""
import concurrent.futures
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")
MAKERS = ["make_cases.py", "make_fit_cases.py", "make_keys_cases.py"]


def files(folder):
    return sorted(os.listdir(folder))


def main():
    problems = []
    with tempfile.TemporaryDirectory() as remade:
        # two makers at a time (ctest counts two processors for this test), each into a folder
        # of its own
        def remake(maker):
            return subprocess.run([sys.executable, os.path.join(HERE, maker), os.path.join(remade, maker)],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            runs = dict(zip(MAKERS, pool.map(remake, MAKERS)))
        made = {}
        for maker, run in runs.items():
            if run.returncode != 0:
                problems.append(f"{maker} failed with status {run.returncode}:\n{run.stdout}")
                continue
            for name in files(os.path.join(remade, maker)):
                if name in made:
                    problems.append(f"{name}: written by both {made[name]} and {maker}")
                made[name] = maker
        committed = set(files(CASES))
        for name in sorted(committed - set(made)):
            problems.append(f"{name}: no maker writes this folder")
        for name in sorted(set(made) - committed):
            problems.append(f"{name}: written by {made[name]}, not in cases/")
        for name in sorted(committed & set(made)):
            want, got = os.path.join(CASES, name), os.path.join(remade, made[name], name)
            if files(want) != files(got):
                problems.append(f"{name}: the folder holds {files(want)}, the maker writes {files(got)}")
                continue
            for f in files(want):
                if not filecmp.cmp(os.path.join(want, f), os.path.join(got, f), shallow=False):
                    with open(os.path.join(want, f), "rb") as a, open(os.path.join(got, f), "rb") as b:
                        old, new = a.read(), b.read()
                    at = next((k for k in range(min(len(old), len(new))) if old[k] != new[k]), min(len(old), len(new)))
                    problems.append(f"{name}/{f}: the maker's {len(new)} bytes differ from the committed {len(old)}"
                                    f" from byte {at}: {old[at:at + 60]!r} against {new[at:at + 60]!r}")
        print(f"{len(committed)} folders in cases/, {len(made)} remade")
    for p in problems:
        print(p)
    if problems:
        print("(a case folder is changed through its maker: spell the new text out there and run the maker)")
    print("passed" if not problems else f"FAILED: {len(problems)} problems")
    sys.exit(1 if problems else 0)


main()
