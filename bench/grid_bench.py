#!/usr/bin/env python3
"""The grid's figures: grid_bench.py QUIBRA PEAK BENCH_GRID FOLDER (see grid.sh)."""
import glob
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

import pyte

COLUMNS, LINES = 160, 48
# the layout at 160 x 48, as the grid's arithmetic lays it: 9 across ((159 + 1) // 17) and 5 down
# (47 // 8), cells of 16 columns ((159 - 8) // 9) and 9 lines (47 // 5)
ACROSS, DOWN, WIDTH, HEIGHT = 9, 5, 16, 9


def idlest(count=4):
    """The count processors that were the most idle over the last second (the machine is shared)."""
    def times():
        found = {}
        for line in open("/proc/stat"):
            words = line.split()
            if words[0].startswith("cpu") and words[0] != "cpu":
                values = [int(v) for v in words[1:]]
                found[int(words[0][3:])] = (values[3] + values[4], sum(values))
        return found
    before = times()
    time.sleep(1)
    after = times()
    share = {cpu: (after[cpu][0] - before[cpu][0]) / max(1, after[cpu][1] - before[cpu][1]) for cpu in after}
    return ",".join(str(cpu) for cpu in sorted(share, key=share.get, reverse=True)[:count])


# the 4 processors the grid runs on: GRID_CPUS, else the 4 most idle at the start
CPUS = os.environ.get("GRID_CPUS") or (idlest() if os.path.exists("/proc/stat") else "0-3")


def pinned(command):
    """The command on 4 processors (GRID_CPUS, the first 4 by default), where the machine has them."""
    if (os.cpu_count() or 1) >= 4 and shutil.which("taskset"):
        return [shutil.which("taskset"), "-c", CPUS, *command]
    return command


class Session:
    def __init__(self, command):
        self.start = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))
            env = {k: v for k, v in os.environ.items() if k not in ("TERM", "COLORTERM", "QUIBRA_OPTIONS")}
            try:
                os.execvpe(command[0], command, env)
            finally:
                os._exit(127)
        self.screen = pyte.Screen(COLUMNS, LINES)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""

    def pump(self, wait):
        ready, _, _ = select.select([self.fd], [], [], wait)
        if ready:
            try:
                chunk = os.read(self.fd, 1 << 16)
            except OSError:
                chunk = b""
            self.raw += chunk
            self.stream.feed(chunk)
            return bool(chunk)
        return True

    def until(self, done, limit=600):
        while not done():
            if time.monotonic() - self.start > limit or not self.pump(0.5):
                sys.exit("the grid did not get there; it shows:\n" + "\n".join(self.screen.display))
        return time.monotonic() - self.start

    def status(self):
        return self.screen.display[LINES - 1]

    def first_screen_drawn(self):
        """Every cell of the first screen has its picture's characters."""
        for k in range(ACROSS * DOWN):
            column, line = (k % ACROSS) * (WIDTH + 1), (k // ACROSS) * HEIGHT
            if not any(self.screen.display[line + j][column:column + WIDTH].strip() for j in range(HEIGHT - 1)):
                return False
        return True

    def end(self):
        os.write(self.fd, b"q")
        while self.pump(2) and select.select([self.fd], [], [], 1)[0]:
            pass
        os.waitpid(self.pid, 0)


def main():
    quibra, peak, bench_grid, folder = sys.argv[1:5]
    files = sorted(glob.glob(os.path.join(folder, "*.jpg")))
    count = len(files)
    print(f"the grid of {count} JPEG photos of 4000 x 3000 at {COLUMNS} x {LINES} (load average:"
          f" {' '.join(open('/proc/loadavg').read().split()[:3])}, {os.cpu_count()} processors, the grid on {CPUS})")
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "peak")
        s = Session([peak, report, *pinned([quibra, "--grid", folder])])
        first = s.until(s.first_screen_drawn)
        whole = s.until(lambda: f"{count}/{count} read" in s.status())
        # the selection moved to the right 20 times, each time until the status line names the file
        moves = []
        for k in range(2, 22):
            at = time.monotonic()
            os.write(s.fd, b"\x1b[C")
            want = f" {k}/{count}: ".encode()
            mark = len(s.raw)
            while want not in s.raw[mark:]:
                s.pump(1)
            moves.append(time.monotonic() - at)
        # and a screen on, 5 times: every thumbnail of the next screen drawn again
        pages = []
        selected = 21
        for _ in range(5):
            selected += ACROSS * DOWN
            at = time.monotonic()
            os.write(s.fd, b"\x1b[6~")
            want = f" {selected}/{count}: ".encode()
            mark = len(s.raw)
            while want not in s.raw[mark:]:
                s.pump(1)
            pages.append(time.monotonic() - at)
        s.end()
        kib = int(open(report).read().split()[1])
    bound = 64 + 64 * count / 1024
    print(f"  first screen of {ACROSS * DOWN} thumbnails drawn  {first:8.2f} s   (at most 1 s asked)")
    print(f"  whole folder read                  {whole:8.2f} s")
    print(f"  a move of the selection redrawn    {statistics.median(moves) * 1000:8.1f} ms median,"
          f" {max(moves) * 1000:.1f} ms at most (at most 20 ms asked; a key's round trip through the terminal)")
    print(f"  a screen on (PageDown), redrawn    {statistics.median(pages) * 1000:8.1f} ms median,"
          f" {max(pages) * 1000:.1f} ms at most ({ACROSS * DOWN} thumbnails drawn again)")
    print(f"  peak memory                        {kib / 1024:8.1f} MiB (at most {bound:.1f} MiB asked)")
    sys.stdout.flush()
    out = subprocess.run(pinned([bench_grid, *files]), capture_output=True, text=True, check=True).stdout
    figures = dict(line.rsplit(" ", 1) for line in out.splitlines()[1:])
    full, thumbs = float(figures["full"]), float(figures["thumbnails"])
    print(f"  every photo decoded in full        {full:8.2f} s   (one thread; {full / whole:.1f} times the grid's"
          f" whole read, at least 4 asked)")
    print(f"  every photo read to its thumbnail  {thumbs:8.2f} s   (one thread)", flush=True)
    # timg's grid of the first screen's photos, to its end (it draws them and ends)
    timg = shutil.which("timg")
    if timg:
        said = subprocess.run([timg, "--version"], capture_output=True, text=True)
        version = (said.stdout or said.stderr).split("\n")[0]
        start = time.monotonic()
        subprocess.run(pinned([timg, f"--grid={ACROSS}x{DOWN}", f"-g{COLUMNS}x{LINES}", "-pq",
                               *files[:ACROSS * DOWN]]), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        print(f"  timg --grid, the first screen      {time.monotonic() - start:8.2f} s   ({version})")
    chafa = shutil.which("chafa")
    if chafa:
        version = subprocess.run([chafa, "--version"], capture_output=True, text=True).stdout.split("\n")[0]
        has = "--grid" in subprocess.run([chafa, "--help"], capture_output=True, text=True).stdout
        if has:
            start = time.monotonic()
            subprocess.run(pinned([chafa, f"--grid={ACROSS}x{DOWN}", "-s", f"{COLUMNS}x{LINES}",
                                   *files[:ACROSS * DOWN]]), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            print(f"  chafa --grid, the first screen     {time.monotonic() - start:8.2f} s   ({version})")
        else:
            print(f"  chafa: {version} has no --grid")


if __name__ == "__main__":
    main()
