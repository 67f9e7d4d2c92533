#!/usr/bin/env python3
"""Real terminals on a headless X server: start one, run a program in it, type, and take the screen.

    with Display() as display:
        with Terminal(display, "xterm-vt340", cols=80, rows=24) as term:
            term.run([program, picture])       # the program starts in the terminal's shell
            term.wait_quiet()
            term.keys("plus")                  # X key names, as xdotool takes them
            shot = term.screen()               # the terminal's window as a PIL image
            term.keys("q")
            status, before, after = term.ended()   # exit status, stty -g before and after

What each terminal is and how it is started lives in TERMINALS, one row a terminal. Nothing
here knows of the program under test beyond its command line.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops

WAIT = 30  # seconds for anything to appear; generous on a loaded machine

# How each terminal is started at COLS x ROWS with the shell script SCRIPT: (program, arguments,
# environment added). The font is fixed so that a cell has the same pixels from run to run.
TERMINALS = {
    "xterm-vt340": lambda cols, rows, script: (
        "xterm",
        ["-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm", "XTerm*numColorRegisters: 1024",
         "-xrm", "XTerm*sixelScrolling: true", "-xrm", "XTerm*maxGraphicSize: 4096x4096",
         "-tn", "xterm-256color", "-fa", "DejaVu Sans Mono", "-fs", "10",
         "-geometry", f"{cols}x{rows}+0+0", "-e", "sh", script],
        {}),
    "xterm-vt100": lambda cols, rows, script: (
        "xterm",
        ["-ti", "vt100", "-tn", "xterm-256color", "-fa", "DejaVu Sans Mono", "-fs", "10",
         "-geometry", f"{cols}x{rows}+0+0", "-e", "sh", script],
        {}),
    "kitty": lambda cols, rows, script: (
        "kitty",
        ["--config", "NONE", "-o", f"initial_window_width={cols}c", "-o", f"initial_window_height={rows}c",
         "-o", "remember_window_size=no", "-o", "window_padding_width=0", "-o", "font_family=DejaVu Sans Mono",
         "-o", "font_size=10", "sh", script],
        {"LIBGL_ALWAYS_SOFTWARE": "1"}),
    "mlterm": lambda cols, rows, script: (
        "mlterm", ["-g", f"{cols}x{rows}+0+0", "-e", "sh", script], {}),
}


def available(name):
    """Whether this machine has what the terminal NAME needs (the X server, the terminal, the
    screenshot and the typing tools)."""
    program = TERMINALS[name](80, 24, "")[0]
    return all(shutil.which(tool) for tool in ("Xvfb", "xdotool", "import", program))


def terminals_or_skip(names):
    """The terminals of names that this machine has, ImageMagick's convert beside them; where it
    has none of them, says why and exits 77, which the tests take as skipped."""
    if subprocess.run(["convert", "-version"], capture_output=True).returncode != 0:
        print("skipped: no ImageMagick here")
        sys.exit(77)
    found = [name for name in names if available(name)]
    if not found:
        print(f"skipped: no X server, xdotool or {' or '.join(names)} here")
        sys.exit(77)
    return found


class Display:
    """A headless X server on a display number it chooses itself."""

    def __init__(self, width=2560, height=1600):
        self.size = (width, height)
        self.process = None
        self.name = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size[0]}x{self.size[1]}x24",
             "-nolisten", "tcp", "+extension", "GLX"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.__exit__(None, None, None)
            raise RuntimeError("the X server did not start")
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait()
            self.process = None

    def env(self, extra=()):
        env = dict(os.environ, DISPLAY=self.name)
        env.update(extra)
        return env

    def screenshot(self):
        png = subprocess.run(["import", "-display", self.name, "-window", "root", "png:-"],
                             check=True, capture_output=True).stdout
        from io import BytesIO
        return Image.open(BytesIO(png)).convert("RGB")


class Terminal:
    """One terminal window at the top left of the display, its shell running one program."""

    def __init__(self, display, name, cols=80, rows=24, env=None):
        self.display = display
        self.name = name
        self.cols, self.rows = cols, rows
        self.env = env or {}
        self.folder = tempfile.mkdtemp(prefix="realterm-")
        self.process = None
        self.window = None
        self.blank = None

    def path(self, name):
        return os.path.join(self.folder, name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def run(self, argv):
        """Starts the terminal with argv in it. The shell records the terminal's settings before
        and after, and the exit status, then waits to be ended so that the last screen stays."""
        quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in argv)
        script = self.path("run.sh")
        with open(script, "w") as f:
            f.write(f"stty -g > {self.path('before')}\n"
                    f"touch {self.path('started')}\n"
                    f"{quoted}\n"
                    f"echo $? > {self.path('status.tmp')}\n"
                    f"stty -g > {self.path('after')}\n"
                    f"mv {self.path('status.tmp')} {self.path('status')}\n"
                    "exec sleep 1000\n")
        program, args, extra = TERMINALS[self.name](self.cols, self.rows, script)
        env = self.display.env(extra)
        env.update(self.env)
        self.process = subprocess.Popen([program] + args, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        self._wait_for(lambda: os.path.exists(self.path("started")), "the terminal's shell did not start")
        self._wait_for(self._find_window, "the terminal's window did not appear")

    def _find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               env=self.display.env(), capture_output=True, text=True).stdout.split()
        if not found:
            # kitty's window belongs to no pid xdotool can see under every setup
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                                   env=self.display.env(), capture_output=True, text=True).stdout.split()
        if found:
            self.window = found[-1]
        return bool(found)

    def _wait_for(self, test, message, seconds=WAIT):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if test():
                return
            time.sleep(0.05)
        raise RuntimeError(message)

    def geometry(self):
        """The window's place and size on the display: (x, y, width, height)."""
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window], env=self.display.env(),
                             capture_output=True, text=True, check=True).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screen(self):
        """The terminal's window as it shows now."""
        x, y, w, h = self.geometry()
        return self.display.screenshot().crop((x, y, x + w, y + h))

    def wait_quiet(self, settle=0.5, seconds=WAIT):
        """Waits until the window has not changed for settle seconds; answers its screen."""
        last = self.screen()
        still_since = time.monotonic()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = self.screen()
            if ImageChops.difference(now, last).getbbox() is None:
                if time.monotonic() - still_since >= settle:
                    return now
            else:
                last, still_since = now, time.monotonic()
        raise RuntimeError("the terminal did not settle")

    def keys(self, *names):
        """Types X key names (a, q, plus, minus, Left, Escape, ...) into the window."""
        env = self.display.env()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=env, check=False)
        subprocess.run(["xdotool", "key", "--window", self.window, "--delay", "50"] + list(names), env=env,
                       check=True)

    def ended(self, seconds=WAIT):
        """Waits for the program to end: its exit status and the terminal's settings before and
        after it, as stty -g prints them."""
        self._wait_for(lambda: os.path.exists(self.path("status")), "the program did not end", seconds)
        read = lambda name: open(self.path(name)).read().strip()
        return int(read("status")), read("before"), read("after")
