#!/usr/bin/env python3
"""No two files of the program include each other in a circle: include_circles.py SOURCE_FOLDER.

A file and its header count as one (src/viewer/keys.cpp and keys.h are keys); every quoted
include that names a file of the folder is an arrow; any circle of arrows is printed and fails.
"""
import os
import re
import sys


def arrows(top):
    found = {}
    for folder, _, files in os.walk(top):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            unit = os.path.splitext(path)[0]
            for line in open(path, encoding="utf-8"):
                m = re.match(r'\s*#include "([^"]+)"', line)
                if not m:
                    continue
                target = os.path.normpath(os.path.join(folder, m.group(1)))
                if not os.path.exists(target):
                    target = os.path.normpath(os.path.join(top, m.group(1)))
                if os.path.exists(target) and os.path.splitext(target)[0] != unit:
                    found.setdefault(unit, set()).add(os.path.splitext(target)[0])
    return found


def circles(graph):
    state, found = {}, []

    def visit(unit, path):
        state[unit] = "open"
        path.append(unit)
        for other in sorted(graph.get(unit, ())):
            if state.get(other) == "open":
                found.append(path[path.index(other):] + [other])
            elif other not in state:
                visit(other, path)
        path.pop()
        state[unit] = "done"

    for unit in sorted(graph):
        if unit not in state:
            visit(unit, [])
    return found


def main():
    top = sys.argv[1]
    graph = arrows(top)
    if not graph:
        sys.exit(f"FAILED: no includes read under {top}")
    found = circles(graph)
    for circle in found:
        print(" -> ".join(os.path.relpath(u, top) for u in circle))
    if found:
        sys.exit(f"FAILED: {len(found)} circle(s) of includes")
    print(f"ok: {len(graph)} files that include others, no circle")


if __name__ == "__main__":
    main()
