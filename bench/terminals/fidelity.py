#!/usr/bin/python3
"""How faithfully each viewer's picture shows in real terminals: fidelity.py --quibra PATH [--pictures DIR]
[--terminals xterm,kitty,mlterm] [--sizes 80x24,160x48] [--viewer NAME=CMD ...] [--json OUT] [--save-dir DIR]
[--no-times]

Each viewer runs on each picture in a real terminal on a headless X server. The terminal's window is
photographed before the viewer starts and once its picture has settled; the picture is where the two
differ, and it is compared there with the picture itself scaled to that box (see README.md). Then the
viewers' own time to the first view is measured outside the terminal, their output to a file.
"""
import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "quality"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "realterm"))
import picture  # noqa: E402
import reading  # noqa: E402
import realterm  # noqa: E402

# The terminals measured: the harness's recipe, the graphics each draws, and options put first. Every
# terminal draws on black with light grey text, as kitty does by itself, so that no picture's white
# edge is taken for the screen's own.
BLACK = {"xterm-vt340": ["-bg", "black", "-fg", "#cccccc"], "mlterm": ["-b", "black", "-f", "#cccccc"]}
TERMINALS = {"xterm": ("xterm-vt340", "sixel"), "kitty": ("kitty", "kitty"), "mlterm": ("mlterm", "sixel")}
VERSION = {"xterm": ["xterm", "-version"], "kitty": ["kitty", "--version"], "mlterm": ["mlterm", "--version"]}
SETTLE = 0.7   # seconds the window must stay unchanged to be settled
DRAW_WAIT = 20  # seconds a viewer has to draw anything
TIME_RUNS = 5


def recipe(name):
    """The harness's start line of the terminal NAME, with the black screen's options first."""
    base = realterm.TERMINALS[name]

    def start(cols, rows, script):
        program, args, env = base(cols, rows, script)
        return program, BLACK.get(name, []) + args, env
    return start


def arguments(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--quibra", required=True, help="the quibra program, run as PATH --modern FILE")
    p.add_argument("--pictures", help="folder of GIF pictures; the quality bench's set is made there when empty")
    p.add_argument("--terminals", default="xterm,kitty,mlterm", help="of " + ", ".join(TERMINALS))
    p.add_argument("--sizes", default="80x24,160x48", help="terminal sizes, COLUMNSxLINES,...")
    p.add_argument("--viewer", action="append", default=[], metavar="NAME=CMD",
                   help="another viewer, its command line with {file} for the picture and {format} for the "
                        "terminal's graphics (sixel or kitty); a viewer of a name listed takes its place")
    p.add_argument("--json", metavar="OUT", help="write every figure to OUT as JSON")
    p.add_argument("--save-dir", metavar="DIR", help="save each view's screenshot and scaled picture as PNG")
    p.add_argument("--no-times", action="store_true", help="leave out the time to the first view")
    args = p.parse_args(argv)
    try:
        args.sizes = [tuple(int(v) for v in s.lower().split("x")) for s in args.sizes.split(",")]
    except ValueError:
        p.error(f"--sizes: {args.sizes!r} is not COLUMNSxLINES,...")
    if any(len(s) != 2 or s[0] < 10 or s[1] < 4 for s in args.sizes):
        p.error("--sizes: each size is COLUMNSxLINES, at least 10x4")
    args.terminals = [t for t in args.terminals.split(",") if t]
    for t in args.terminals:
        if t not in TERMINALS:
            p.error(f"--terminals: no terminal {t!r} (there are {', '.join(TERMINALS)})")
    if not os.access(args.quibra, os.X_OK):
        p.error(f"--quibra: {args.quibra} is not a program")
    return args


def has_pixels(quibra):
    """Whether this quibra draws pixels (its help names --pixels)."""
    out = subprocess.run([quibra, "--help"], capture_output=True, text=True).stdout
    return "--pixels" in out


def version(program):
    out = subprocess.run([program, "--version"], capture_output=True, text=True)
    return (out.stdout or out.stderr).strip().splitlines()[0] if (out.stdout or out.stderr).strip() else "?"


def terminal_version(name):
    out = subprocess.run(VERSION[name], capture_output=True, text=True, env=dict(os.environ, DISPLAY=""))
    words = (out.stdout or out.stderr).split()
    return " ".join(words[:3]) if name == "mlterm" else " ".join(words[:2])


def viewers(args, pixels):
    """(name, command template) of each viewer, and notes on what each is and what was left out."""
    quibra = os.path.abspath(args.quibra)
    chosen = [("quibra", [quibra, "--modern", "{file}"])]
    notes = []
    if pixels:
        chosen.append(("quibra-chars", [quibra, "--modern", "--pixels=none", "{file}"]))
        notes.append("quibra: --modern, pixels by asking the terminal; quibra-chars: --modern --pixels=none")
    else:
        notes.append("quibra: --modern, in characters (this quibra has no --pixels)")
    chosen.append(("chafa", ["chafa", "-f", "{format}", "{file}"]))
    chosen.append(("timg", ["timg", "{file}"]))
    for given in args.viewer:
        name, _, command = given.partition("=")
        template = shlex.split(command)
        if not name or not any("{file}" in word for word in template):
            sys.exit(f"fidelity.py: --viewer {given!r}: want NAME=COMMAND with {{file}} in the command")
        chosen = [v for v in chosen if v[0] != name] + [(name, template)]
    kept = []
    for name, template in chosen:
        if shutil.which(template[0]) is None:
            notes.append(f"{name}: {template[0]} is not installed, left out")
            continue
        kept.append((name, template))
        if name == "chafa" and template[0] == "chafa":
            notes.append(f"chafa: {version('chafa')}, -f sixel in xterm and mlterm, -f kitty in kitty, "
                         "at the size it reads from the terminal")
        if name == "timg" and template[0] == "timg":
            notes.append(f"timg: {version('timg')}, as it chooses: it draws no sixel, so characters in "
                         "xterm and mlterm, and kitty graphics in kitty")
    return kept, notes


def pictures(folder):
    os.makedirs(folder, exist_ok=True)
    if not any(f.endswith(".gif") for f in os.listdir(folder)):
        subprocess.run([os.path.join(HERE, "..", "quality", "make_pictures.sh"), folder], check=True)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".gif"))


def still(term, since, seconds):
    """Waits until the window differs from SINCE and then stays unchanged for SETTLE seconds, or until
    the program has ended and its window settled. Answers the screen, or None if nothing changed."""
    deadline = time.monotonic() + seconds
    last, still_since = None, time.monotonic()
    while time.monotonic() < deadline:
        now = term.screen()
        ended = os.path.exists(term.path("status"))
        if last is not None and ImageChops.difference(now, last).getbbox() is None:
            if time.monotonic() - still_since >= SETTLE and (ended or ImageChops.difference(now, since).getbbox()):
                return now
        else:
            last, still_since = now, time.monotonic()
        time.sleep(0.1)
    return None


def view(display, terminal, cols, rows, command):
    """Runs COMMAND in a fresh terminal: the window before it starts and after its picture has settled
    (None if it drew nothing), and a note of anything that went wrong."""
    with realterm.Terminal(display, terminal, cols, rows, env={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}) as term:
        ready, go = term.path("ready"), term.path("go")
        quoted = " ".join(shlex.quote(word) for word in command)
        # the cursor hidden and the screen cleared before the first screenshot; the viewer starts on
        # the word; the cursor hidden again when it ends, so that the screen shows only its picture
        term.run(["sh", "-c", f"printf '\\033[?25l\\033[H\\033[2J'; touch {ready}; "
                              f"while [ ! -e {go} ]; do sleep 0.02; done; {quoted}; printf '\\033[?25l'"])
        term._wait_for(lambda: os.path.exists(ready), "the terminal's shell did not start")
        before = term.wait_quiet()
        open(go, "w").close()
        after = still(term, before, DRAW_WAIT)
        note = "" if after is not None else "nothing drawn"
        if not os.path.exists(term.path("status")):
            term.keys("q")   # a viewer that waits for keys (quibra) is photographed before q
            try:
                status = term.ended(10)[0]
                if status != 0:
                    note = (note + "; " if note else "") + f"status {status}"
            except RuntimeError:
                note = (note + "; " if note else "") + "did not end after q"
        return before, after, note


def measure(display, args, names, chosen):
    results = []
    for term_name in args.terminals:
        terminal, graphics = TERMINALS[term_name]
        for cols, rows in args.sizes:
            for path in names:
                rgb, alpha = picture.load(path)
                name = os.path.splitext(os.path.basename(path))[0]
                for viewer, template in chosen:
                    command = [w.replace("{file}", path).replace("{format}", graphics) for w in template]
                    try:
                        before, after, note = view(display, terminal, cols, rows, command)
                    except RuntimeError as e:
                        before, after, note = None, None, str(e)
                    row = {"terminal": term_name, "size": f"{cols}x{rows}", "picture": name, "viewer": viewer,
                           "command": command, "note": note}
                    if after is not None:
                        back = reading.background(before)
                        box = reading.find(np.asarray(before), np.asarray(after), cols, rows)
                        if box is None:
                            row["note"] = "nothing drawn"
                        else:
                            cell = reading.cells(np.asarray(after).shape, cols, rows)[:2]
                            usable = (cols * cell[0], (rows - 1) * cell[1])
                            r = reading.read(np.asarray(after), box, rgb, alpha, usable, back)
                            row.update(box=list(box), ssim=r.ssim, fill=r.fill, aspect=r.aspect,
                                       part=list(r.part), cell=list(cell), background=list(back))
                            if args.save_dir:
                                save(args.save_dir, row, before, after, box)
                    results.append(row)
                    print(f"  {term_name} {cols}x{rows} {name} {viewer}: " +
                          (f"SSIM {row['ssim']:.3f} fill {row['fill']:.3f} aspect {row['aspect']:.4f}"
                           if "ssim" in row else row["note"]), file=sys.stderr, flush=True)
    return results


def save(folder, row, before, after, box):
    os.makedirs(folder, exist_ok=True)
    stem = f"{row['viewer']}_{row['terminal']}_{row['picture']}_{row['size']}"
    before.save(os.path.join(folder, stem + "_before.png"))
    after.save(os.path.join(folder, stem + "_screen.png"))
    after.crop(tuple(box)).save(os.path.join(folder, stem + "_drawn.png"))


def table(results, chosen):
    names = [v[0] for v in chosen]
    keys = sorted({(r["terminal"], r["size"], r["picture"]) for r in results},
                  key=lambda k: (k[0], int(k[1].split("x")[0]), k[2]))
    by = {(r["terminal"], r["size"], r["picture"], r["viewer"]): r for r in results}
    print("SSIM of luminance at screen pixels (fill of the limiting side, aspect error in %)")
    width = 25
    print(f"{'terminal':7} {'size':7} {'picture':12}" + "".join(f" {n:>{width}}" for n in names))
    for k in keys:
        cells = []
        for n in names:
            r = by.get(k + (n,))
            if r is None or "ssim" not in r:
                cells.append(f" {(r or {}).get('note', '-')[:width]:>{width}}")
            else:
                cells.append(f" {r['ssim']:.3f} ({r['fill']:.3f}, {100 * r['aspect']:.1f} %)".rjust(width + 1))
        print(f"{k[0]:7} {k[1]:7} {k[2]:12}" + "".join(cells))
    print()
    for n in names:
        done = [r for r in results if r["viewer"] == n and "ssim" in r]
        if not done:
            print(f"{n}: no view measured")
            continue
        per = {}
        for r in done:
            per.setdefault(r["terminal"], []).append(r["ssim"])
        parts = ", ".join(f"{t} {statistics.mean(v):.3f}" for t, v in sorted(per.items()))
        print(f"{n}: mean SSIM {statistics.mean(r['ssim'] for r in done):.3f} over {len(done)} views "
              f"({parts}); fill {min(r['fill'] for r in done):.3f}-{max(r['fill'] for r in done):.3f}, "
              f"aspect error at most {100 * max(r['aspect'] for r in done):.1f} %; "
              f"{sum(1 for r in results if r['viewer'] == n and 'ssim' not in r)} views without a picture")
    for n in names[1:]:
        pairs = [(by[k + (names[0],)], by[k + (n,)]) for k in keys
                 if "ssim" in by.get(k + (names[0],), {}) and "ssim" in by.get(k + (n,), {})]
        if pairs:
            print(f"{names[0]} at or above {n} on {sum(1 for a, b in pairs if a['ssim'] >= b['ssim'])} "
                  f"of {len(pairs)} views")


def timed(command, out_path):
    """The median time of TIME_RUNS runs of COMMAND, its output to OUT_PATH, and its exit status. Each
    run has a session of its own: no terminal to ask the cell's pixels of."""
    times = []
    for _ in range(TIME_RUNS):
        with open(out_path, "wb") as out:
            start = time.perf_counter()
            done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                                  start_new_session=True)
            times.append(time.perf_counter() - start)
    return statistics.median(times), done.returncode


def first_view_times(args, names, pixels):
    """Each viewer's own time to its first view in sixel and kitty graphics, its output to a file, at
    the size words of each size's text area less its last line: (graphics, size, picture, label,
    seconds, bytes, status, the picture's pixels as written). Without a terminal chafa takes a cell
    for 8 x 8 pixels and quibra for 10 x 20, so they write pictures of other sizes for the same words;
    chafa is also timed for the pixels quibra wrote, in square cells of 8 x 8."""
    quibra = os.path.abspath(args.quibra)
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        out_path = os.path.join(folder, "out")
        for graphics in ("sixel", "kitty"):
            for cols, lines in args.sizes:
                for path in names:
                    key = (graphics, f"{cols}x{lines}", os.path.splitext(os.path.basename(path))[0])
                    runs = [("chafa", ["chafa", "-f", graphics, "--size", f"{cols}x{lines - 1}", path])]
                    if pixels:
                        runs.append(("quibra", [quibra, "--modern", f"--pixels={graphics}", path,
                                                str(cols), str(lines - 1)]))
                    for label, command in runs:
                        if shutil.which(command[0]) is None:
                            continue
                        seconds, status = timed(command, out_path)
                        size = picture_size(out_path, graphics)
                        rows.append(key + (label, seconds, os.path.getsize(out_path), status, size))
                        if label == "quibra" and size and shutil.which("chafa"):
                            square = ["chafa", "-f", graphics, "--font-ratio=1/1",
                                      "--size", f"{-(-size[0] // 8)}x{-(-size[1] // 8)}", path]
                            seconds, status = timed(square, out_path)
                            rows.append(key + ("chafa at quibra's pixels", seconds, os.path.getsize(out_path),
                                               status, picture_size(out_path, graphics)))
    return rows


def picture_size(path, graphics):
    """The width and height in pixels of the picture a viewer wrote to PATH: a sixel decoded by
    sixel2png, kitty's from its first chunk's s= and v= keys; None where it cannot be told."""
    if graphics == "sixel":
        if not shutil.which("sixel2png"):
            return None
        png = path + ".png"
        with open(path, "rb") as f:
            if subprocess.run(["sixel2png", "-o", png], stdin=f, capture_output=True).returncode != 0:
                return None
        with Image.open(png) as image:
            return image.size
    with open(path, "rb") as f:
        head = f.read(4096)
    start = head.find(b"\x1b_G")
    if start < 0:
        return None
    keys = dict(k.split(b"=", 1) for k in head[start + 3:head.find(b";", start)].split(b",") if b"=" in k)
    try:
        return int(keys[b"s"]), int(keys[b"v"])
    except (KeyError, ValueError):
        return None


def print_times(rows, pixels):
    print(f"the time to the first view, outside the terminal, output to a file (median of {TIME_RUNS} runs; "
          f"size words of the text area less its last line; load average {os.getloadavg()[0]:.2f})")
    if not pixels:
        print("(this quibra has no --pixels: only chafa's times)")
    labels = [label for label in ("quibra", "chafa", "chafa at quibra's pixels") if any(r[3] == label for r in rows)]
    for graphics in ("sixel", "kitty"):
        print(f"{graphics}: time, bytes written, the picture's pixels")
        print(f"{'size':7} {'picture':12}" + "".join(f" {label:>32}" for label in labels))
        keys = sorted({r[1:3] for r in rows if r[0] == graphics}, key=lambda k: (int(k[0].split("x")[0]), k[1]))
        for key in keys:
            cells = []
            for label in labels:
                r = next((r for r in rows if r[:4] == (graphics,) + key + (label,)), None)
                if r is None:
                    cells.append(f" {'-':>32}")
                    continue
                size = f" {r[7][0]}x{r[7][1]}" if r[7] else ""
                text = f"{1000 * r[4]:.1f} ms {r[5] / 1024:.0f} KiB{size}" + ("" if r[6] == 0 else f" status {r[6]}")
                cells.append(f" {text:>32}")
            print(f"{key[0]:7} {key[1]:12}" + "".join(cells))


def main(argv):
    args = arguments(argv)
    for word in ("COLORTERM", "QUIBRA_OPTIONS"):   # only what each terminal sets for its programs
        os.environ.pop(word, None)
    for terminal in BLACK:
        realterm.TERMINALS[terminal] = recipe(terminal)
    missing = [t for t in args.terminals if not realterm.available(TERMINALS[t][0])]
    for t in missing:
        print(f"{t}: not installed (or no Xvfb, xdotool or ImageMagick's import), left out")
    args.terminals = [t for t in args.terminals if t not in missing]
    pixels = has_pixels(args.quibra)
    chosen, notes = viewers(args, pixels)
    for note in notes:
        print(note)
    folder = args.pictures or tempfile.mkdtemp(prefix="fidelity-pictures-")
    names = pictures(folder)
    results = []
    if args.terminals:
        print("terminals: " + ", ".join(terminal_version(t) for t in args.terminals) +
              f"; load average {os.getloadavg()[0]:.2f}, {os.cpu_count()} processors")
        try:
            with realterm.Display() as display:
                results = measure(display, args, names, chosen)
        except RuntimeError as e:   # no X server: the bench says so and goes on to the times
            print(f"(the terminals are left out: {e})")
        if results:
            table(results, chosen)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"notes": notes, "views": results}, f, indent=1)
    if not args.no_times:
        print()
        print_times(first_view_times(args, names, pixels), pixels)


if __name__ == "__main__":
    main(sys.argv[1:])
