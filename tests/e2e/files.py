#!/usr/bin/env python3
"""Pictures from standard input and several files, without a terminal: files.py PROGRAM.

The name "-" reads the picture from a pipe, from a file on standard input, or from nothing;
then, there being no terminal for the keys (each run starts without a controlling one), the viewer
draws its first view and ends. Several files are shown one after the other as n and p ask, a
missing and a corrupt one among them skipped, and the end of the list said where it is met; a
folder stands for the pictures in it.
The expected output comes from the independent model fit_model.py, on ImageMagick's decodings.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import fit_model
import model

HERE = os.path.dirname(os.path.abspath(__file__))
FORMATS = os.path.join(HERE, "..", "formats", "data")
PNG, JPEG = "rgba8.png", "orientation6.jpg"
END = b"End of GIF session\n"


def run(program, args, work, stdin=b""):
    """Runs the program in work with no terminal; stdin is bytes (a pipe) or a path (a file)."""
    env = {k: v for k, v in os.environ.items() if k != "QUIBRA_OPTIONS"}
    if isinstance(stdin, str):
        with open(stdin, "rb") as f:
            r = subprocess.run([program] + args, cwd=work, env=env, stdin=f, capture_output=True, timeout=20,
                               start_new_session=True)
    else:
        r = subprocess.run([program] + args, cwd=work, env=env, input=stdin, capture_output=True, timeout=20,
                           start_new_session=True)
    return r.returncode, r.stdout, r.stderr


def first_view(fixture, gx, gy):
    """A --formats --fit run whose viewer gets the one command v: the report, the first view."""
    out, _ = fit_model.file_session(fixture, b"v", gx, gy)
    return out


def several_files():
    """The expected run of `--formats --fit a.png missing.png cut.png b.jpg` on the commands
    v n v n p q: the first file, then on past the two that cannot be read to the last, which
    says there is none after it, then back to the first."""
    first, first_report = fit_model.file_viewer(PNG)
    last, last_report = fit_model.file_viewer(JPEG)
    missing = b"File 2 of 4: missing.png\nOpen error\n"
    cut = b"File 3 of 4: cut.png\n"
    out = b"File 1 of 4: a.png\n" + first_report
    first.run(b"v\n")  # then n leaves it
    out += bytes(first.out) + missing + cut + b"File 4 of 4: b.jpg\n" + last_report
    last.run(b"v\n")  # then n, at the end: the message, and the view again
    last.out += b"\nNo next file: this is the last\n"
    last.flag = "v"
    last.command()
    last.render()
    out += bytes(last.out) + model.PROMPT  # then p leaves it
    again, _ = fit_model.file_viewer(PNG)
    again.run(b"q")  # no command without --keys: the viewer ends
    out += cut + missing + b"File 1 of 4: a.png\n" + first_report + bytes(again.out) + END
    missing_err = b"quibra: missing.png: No such file or directory\n"
    cut_err = b"quibra: cut.png: PNG file: the file ends before the picture does\n"
    err = missing_err + cut_err + cut_err + missing_err
    return out, err


def back_from_the_end():
    """`--formats a.png missing.png` on v n q: no file after the first can be shown, so the
    viewer comes back to it."""
    first, report = fit_model.file_viewer(PNG, 79, 24, fit=False)
    first.run(b"v\n")
    again, _ = fit_model.file_viewer(PNG, 79, 24, fit=False)
    again.run(b"q")
    out = (b"File 1 of 2: a.png\n" + report + bytes(first.out) + b"File 2 of 2: missing.png\nOpen error\n" +
           b"File 1 of 2: a.png\n" + report + bytes(again.out) + END)
    return out, b"quibra: missing.png: No such file or directory\n"


def a_folder():
    """`--formats --fit pictures` on v n q, where the folder holds b.jpg, a.png (so named that the
    order of the names is not the order they were made in), a text, an empty file and a folder
    with a picture in it: the two pictures in the order of their names, nothing of the rest."""
    first, first_report = fit_model.file_viewer(PNG)
    first.run(b"v\n")  # then n leaves it
    last, last_report = fit_model.file_viewer(JPEG)
    last.run(b"q")
    out = (b"File 1 of 2: pictures/a.png\n" + first_report + bytes(first.out) + b"File 2 of 2: pictures/b.jpg\n" +
           last_report + bytes(last.out) + END)
    return out, b""


def main():
    program = os.path.abspath(sys.argv[1])
    png = os.path.join(FORMATS, PNG)
    png_bytes = open(png, "rb").read()
    gif = os.path.join(model.DATA, "shapes16.gif")
    shapes, _ = fit_model.session("shapes16", b"v", 20, 6)
    several_out, several_err = several_files()
    # name, arguments, standard input, expected status, standard output, standard error
    cases = [
        ("a PNG on a pipe", ["--formats", "--fit", "-", "40", "12"], png_bytes, 0, first_view(PNG, 40, 12), b""),
        ("a PNG file as standard input", ["--formats", "--fit", "-", "40", "12"], png, 0,
         first_view(PNG, 40, 12), b""),
        ("a GIF on a pipe", ["--fit", "-", "20", "6"], open(gif, "rb").read(), 0, shapes, b""),
        ("nothing on standard input", ["--formats", "-"], b"", 1, b"Not an 87a GIF file...\n",
         b"quibra: standard input is empty\n"),
        ("several files, two skipped", ["--formats", "--fit", "a.png", "missing.png", "cut.png", "b.jpg"],
         b"v\nn\nv\nn\np\nq", 1, several_out, several_err),
        ("no file after the first that can be shown", ["--formats", "a.png", "missing.png"], b"v\nn\nq", 1,
         *back_from_the_end()),
        ("no file that can be shown", ["--formats", "missing.png", "cut.png"], b"", 1,
         b"File 1 of 2: missing.png\nOpen error\nFile 2 of 2: cut.png\n",
         b"quibra: missing.png: No such file or directory\n"
         b"quibra: cut.png: PNG file: the file ends before the picture does\n"),
        ("a folder of pictures and what is none", ["--formats", "--fit", "pictures"], b"v\nn\nq", 0, *a_folder()),
        # a word after the first name that is a number makes the words a name and its size
        ("a second name that is a number", ["--formats", "a.png", "12.png"], b"", 1,
         b"4th parameter not numeric, (height)\n", b""),
        # without an option word, the classic command line: the second word is a width
        ("no option: the classic command line", ["a.png", "b.jpg"], b"", 1,
         b"3rd parameter not numeric, (width)\n", b""),
    ]
    failed = 0
    for name, args, stdin, status, out, err in cases:
        work = tempfile.mkdtemp(prefix="quibra-files-")
        try:
            shutil.copy(png, os.path.join(work, "a.png"))
            shutil.copy(os.path.join(FORMATS, JPEG), os.path.join(work, "b.jpg"))
            # cut inside its picture data: libpng meets the end of the file in a row
            with open(os.path.join(work, "cut.png"), "wb") as f:
                f.write(png_bytes[:len(png_bytes) * 2 // 3])
            pictures = os.path.join(work, "pictures")
            os.makedirs(os.path.join(pictures, "inside"))
            shutil.copy(os.path.join(FORMATS, JPEG), os.path.join(pictures, "b.jpg"))
            shutil.copy(png, os.path.join(pictures, "a.png"))
            shutil.copy(png, os.path.join(pictures, "inside", "c.png"))
            open(os.path.join(pictures, "notes.txt"), "w").write("no picture\n")
            open(os.path.join(pictures, "empty.png"), "w").close()
            got = run(program, args, work, stdin)
        finally:
            shutil.rmtree(work)
        if got != (status, out, err):
            failed += 1
            print(f"FAILED: {name}: status {got[0]} (expected {status})")
            for what, g, w in (("standard output", got[1], out), ("standard error", got[2], err)):
                if g != w:
                    print(f"--- {what}, expected\n{w!r}\n--- got\n{g!r}")
    print("passed" if failed == 0 else f"{failed} case(s) failed")
    sys.exit(1 if failed else 0)


main()
