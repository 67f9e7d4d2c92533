#!/usr/bin/env python3
"""quibra with single keys in a pseudo-terminal: pty_keys.py PROGRAM.

Each run starts the program with --keys on a picture whose pixels model.py knows, types
keys one at a time without Enter, and reads the screens drawn in place. After every way out
(q, Escape, a fatal capture error, Ctrl-C, Ctrl-\\, SIGTERM, SIGHUP, SIGPIPE) the terminal's
settings, read on the slave side, must equal those it had before the program started; while
the program is stopped by SIGTSTP they are those settings too. A change of the terminal's size
redraws the picture at once, and --modern puts it all together at a colour terminal: the
picture as large as the terminal allows, in shapes of the block set.
"""
import atexit
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

import model

CLEAR = b"\x1b[H\x1b[J"
KEY_LIST = b"(q)uit (h)elp"
NO_COMMAND = b" is no command: h lists them, q leaves"
FIXTURE = "photo640"
WAIT = 30  # seconds; generous on a loaded machine


def fail(message):
    sys.exit("FAILED: " + message)


def expected_rows(script, gx=79, gy=24):
    """The picture rows the classic viewer draws after the commands of script."""
    out, _ = model.session(FIXTURE, script.encode(), gx, gy)
    # the last picture: the lines between the last prompt but one and the last prompt
    body = out[:out.rindex(model.PROMPT)]
    body = body[body.rindex(model.PROMPT) + len(model.PROMPT):]
    return [line for line in body.split(b"\n")[1:]]


class Run:
    def __init__(self, args, cwd, size=(24, 80), stdout=None, env=None, ignored=(), stdin=None):
        self.master, self.slave = os.openpty()
        self.resize(*size)
        self.before = termios.tcgetattr(self.slave)
        self.seen = b""
        self.answered = 0  # device attributes requests answered
        self.status = None
        # As a shell with job control runs it: a session that owns the terminal, and the program
        # in a foreground process group of its own whose parent waits in the session, so that
        # the group is not orphaned and SIGTSTP can stop it.
        report_r, report_w = os.pipe()
        self.leader = os.fork()
        if self.leader == 0:
            try:
                os.close(report_r)
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                child = os.fork()
                if child == 0:
                    os.setpgid(0, 0)
                    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                    os.tcsetpgrp(self.slave, os.getpid())
                    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # Python ignores it
                    for number in ignored:
                        signal.signal(number, signal.SIG_IGN)  # as nohup leaves it
                    os.chdir(cwd)
                    for fd in (0, 1, 2):
                        os.dup2(self.slave, fd)
                    if stdin is not None:  # bytes on a pipe in place of the terminal
                        pipe_r, pipe_w = os.pipe()
                        os.write(pipe_w, stdin)
                        os.close(pipe_w)
                        os.dup2(pipe_r, 0)
                    if stdout is not None:
                        os.dup2(os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
                    os.execve(args[0], args, os.environ if env is None else env)
                os.write(report_w, b"%d" % child)
                os.close(report_w)
                while True:
                    _, status = os.waitpid(child, os.WUNTRACED)
                    if not os.WIFSTOPPED(status):
                        os._exit(os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))
            finally:
                os._exit(127)
        os.close(report_w)
        self.pid = int(os.read(report_r, 32))
        os.close(report_r)

    def signal(self, number):
        os.kill(self.pid, number)

    def ended(self):
        got, status = os.waitpid(self.leader, os.WNOHANG)
        if got == 0:
            return None
        self.status = os.waitstatus_to_exitcode(status)
        return self.status

    def resize(self, lines, columns):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))

    def read_until(self, done, what):
        deadline = time.monotonic() + WAIT
        while not done(self.seen):
            left = deadline - time.monotonic()
            if left <= 0:
                fail(f"timed out waiting for {what}; the terminal shows:\n{self.seen[-3000:]!r}")
            ready, _, _ = select.select([self.master], [], [], min(left, 0.5))
            if ready:
                self.seen += os.read(self.master, 65536)
                # as a terminal does, answer the device attributes request that ends the
                # program's questions (the others it leaves unanswered)
                if self.seen.count(b"\x1b[c") > self.answered:
                    self.answered += 1
                    os.write(self.master, b"\x1b[?62;c")
            elif self.status is None and self.ended() is not None:
                fail(f"the program ended ({self.status}) before {what}:\n{self.seen[-3000:]!r}")

    def screen(self, status=KEY_LIST):
        """Waits for a whole screen drawn after everything seen so far, its status line holding
        status; answers (rows, status line)."""
        start = len(self.seen)

        def whole(seen):
            at = seen.rfind(CLEAR, start)
            return at >= 0 and status in seen[at:].split(b"\r\n")[-1]
        self.read_until(whole, "a screen")
        lines = self.seen[self.seen.rindex(CLEAR) + len(CLEAR):].split(b"\r\n")
        # the picture starts on the screen's first row, where the cursor stands after the clear
        if lines[0] == b"" and len(lines) > 2:
            fail("a screen starts with an empty line: the picture's first row is left blank")
        return lines[:-1], lines[-1]

    def type(self, keys):
        os.write(self.master, keys)

    def end(self, status):
        deadline = time.monotonic() + WAIT
        while self.status is None and self.ended() is None:
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                fail("the program did not end")
            time.sleep(0.05)
        got = self.status
        while select.select([self.master], [], [], 0.2)[0]:
            self.seen += os.read(self.master, 65536)
        if got != status:
            fail(f"status {got}, expected {status}; the terminal shows:\n{self.seen[-2000:]!r}")
        self.check_restored("after the program ended")
        os.close(self.master)
        os.close(self.slave)

    def check_restored(self, when):
        after = termios.tcgetattr(self.slave)
        if after != self.before:
            fail(f"terminal settings {when}: {after}, before: {self.before}")


FOLDERS = []


def gif_folder():
    work = tempfile.mkdtemp(prefix="quibra-pty-")
    FOLDERS.append(work)
    os.symlink(os.path.join(model.DATA, FIXTURE + ".gif"), os.path.join(work, "input.gif"))
    return work


def expect_rows(rows, script, what, size=(79, 24)):
    want = expected_rows(script, *size)
    if rows != want:
        fail(f"{what}: the screen shows\n" + "\n".join(r.decode() for r in rows) +
             "\nexpected the picture after " + repr(script) + "\n" + "\n".join(r.decode() for r in want))


def single_keys(program):
    """Keys act without Enter, arrows pan, + zooms, an unknown key stays, q leaves."""
    work = gif_folder()
    small = (40, 12)  # the view smaller than the picture both ways, so that every pan moves
    s = Run([program, "--keys", "input.gif", "40", "12"], work)
    rows, status = s.screen()  # drawn at once, before any key
    expect_rows(rows, "v", "the first screen", small)
    if termios.tcgetattr(s.slave)[3] & (termios.ICANON | termios.ECHO):
        fail("line editing or echo is still on")
    typed = ""
    for key, classic in ((b"i", "i"), (b"\x1b[B", "d"), (b"\x1bOC", "r"), (b"+", "z"), (b"-", "Z"),
                         (b"\x1b[D", "l"), (b"\x1b[A", "u")):
        s.type(key)
        typed += classic
        rows, _ = s.screen()
        expect_rows(rows, typed, f"after {key!r}", small)
    # key of no command: passed over, the status line names it
    for key, name in ((b"x", b'"x"'), (b"\x1b[5~", b"That key"), (b" ", b"Space"), (b"\x01", b"Ctrl-A"),
                      (b"\x7f", b"Delete"), (b"\xe9", b"Byte 233")):
        start = len(s.seen)
        s.type(key)
        status = b"\r\x1b[K" + name + NO_COMMAND
        s.read_until(lambda seen: status in seen[start:], f"the status line after {key!r}")
        if CLEAR in s.seen[start:]:
            fail(f"{key!r} redrew the screen")
    s.type(b"v")
    rows, _ = s.screen()
    expect_rows(rows, typed + "v", "after keys of no command and v", small)
    s.type(b"q")
    s.end(0)
    if not s.seen.endswith(b"\r\nEnd of GIF session\r\n"):
        fail(f"the output ends with {s.seen[-200:]!r}")


def lone_escape(program):
    """lone escape: an ESC alone is the Escape key, and leaves."""
    work = gif_folder()
    s = Run([program, "--keys", "input.gif"], work)
    s.screen()
    s.type(b"\x1b")
    s.end(0)


def fatal_capture(program):
    work = gif_folder()
    os.mkdir(os.path.join(work, "quibras"))
    s = Run([program, "--keys", "input.gif"], work)
    s.screen()
    s.type(b"c")
    s.end(1)
    if not s.seen.endswith(b"Appending copy of screen to file quibras\r\nOpen error\r\n"):
        fail(f"a failed capture ends with {s.seen[-200:]!r}")


def signal_ends(program, number, typed):
    """Ctrl-C typed, or a signal sent, in the middle of a run ends the program by that signal."""
    work = gif_folder()
    s = Run([program, "--keys", "input.gif"], work)
    s.screen()
    s.type(b"f")  # in the middle of the run: the view in focus
    s.screen()
    if typed:
        s.type(typed)
    else:
        s.signal(number)
    s.end(128 + number)


def narrow_terminal(program):
    """status line cut: to the terminal's width less one column, so it never wraps."""
    work = gif_folder()
    s = Run([program, "--keys", "input.gif", "20", "6"], work, size=(12, 30))
    cut = b"\r\nQuibra19 (vi)ew (fF)ocus (zZ+"  # 29 characters
    s.read_until(lambda seen: CLEAR in seen and seen.endswith(cut), "the status line cut to 29 characters")
    s.type(b"q")
    s.end(0)
    if not s.seen.endswith(cut + b"\r\nEnd of GIF session\r\n"):
        fail(f"on 30 columns the output ends with {s.seen[-100:]!r}")


def ignored_signals_stay_ignored(program):
    """ignored signals stay ignored: a signal ignored when the program started (SIGHUP under nohup) is ignored still."""
    work = gif_folder()
    s = Run([program, "--keys", "input.gif"], work, ignored=(signal.SIGHUP,))
    s.screen()
    s.signal(signal.SIGHUP)
    s.type(b"i")
    rows, _ = s.screen()
    expect_rows(rows, "i", "a key after an ignored SIGHUP")
    s.type(b"q")
    s.end(0)


def stop_and_continue(program):
    work = gif_folder()
    s = Run([program, "--keys", "input.gif"], work)
    s.screen()
    s.type(b"\x1a")  # Ctrl-Z
    deadline = time.monotonic() + WAIT
    while True:
        with open(f"/proc/{s.pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "T":
                break
        if time.monotonic() > deadline:
            fail("SIGTSTP did not stop the program")
        time.sleep(0.05)
    s.check_restored("while stopped")
    s.signal(signal.SIGCONT)  # as the shell's fg does
    rows, _ = s.screen()  # drawn again on the way back
    expect_rows(rows, "v", "the screen after SIGCONT")
    if termios.tcgetattr(s.slave)[3] & (termios.ICANON | termios.ECHO):
        fail("line editing or echo is back on after SIGCONT")
    s.type(b"i")
    rows, _ = s.screen()
    expect_rows(rows, "i", "a key after SIGCONT")
    s.type(b"q")
    s.end(0)


def output_to_a_file(program):
    """Keys from the terminal, output to a file: the prompt and messages scroll on as they do
    without single keys, and the picture is there before the first key."""
    work = gif_folder()
    out = os.path.join(work, "out.txt")
    s = Run([program, "--keys", "input.gif"], work, stdout=out)
    deadline = time.monotonic() + WAIT
    while not os.path.exists(out) or model.PROMPT not in open(out, "rb").read():
        if time.monotonic() > deadline:
            fail("no prompt in the output file")
        time.sleep(0.05)
    s.type(b"f")
    s.type(b"q")
    s.end(0)
    # the classic run of "vfq" without the prompt before its first picture
    want, _ = model.session(FIXTURE, b"vfq")
    at = want.index(model.PROMPT)
    want = want[:at] + want[at + len(model.PROMPT):]
    got = open(out, "rb").read()
    if got != want:
        fail(f"the output file holds\n{got!r}\nexpected\n{want!r}")


def size_change(program):
    """With the size from the terminal, a new size is drawn at once, the whole picture filling
    the terminal; with size words, the same picture is drawn again."""
    work = gif_folder()
    s = Run([program, "--fit", "--keys", "input.gif"], work, size=(24, 80))
    # 640 by 480 in 79 by 22: cells of 11 by 22 (79 x 11 >= 640, 22 x 22 >= 480), so lines of
    # 59 characters (640 / 11, rounded up), 22 of them
    rows, _ = s.screen()
    if [len(row) for row in rows] != [59] * 22:
        fail(f"on 80 by 24 the picture's lines are {[len(row) for row in rows]}")
    s.resize(30, 100)  # the terminal sends SIGWINCH to its foreground process group
    # in 99 by 28: cells of 9 by 18 (28 x 18 >= 480), so 72 characters (640 / 9) and 27 lines
    rows, _ = s.screen()
    if [len(row) for row in rows] != [72] * 27:
        fail(f"on 100 by 30 the picture's lines are {[len(row) for row in rows]}")
    # tiny terminal: 1 column and 2 lines still get one character, and a status line of one
    start = len(s.seen)
    s.resize(2, 1)
    s.read_until(lambda seen: seen.find(CLEAR, start) >= 0 and seen.endswith(b"\r\nQ"), "the tiny screen")
    lines = s.seen[s.seen.rindex(CLEAR) + len(CLEAR):].split(b"\r\n")
    if len(lines) != 2 or len(lines[0]) != 1:
        fail(f"on 1 by 2 the screen is {lines!r}")
    s.type(b"q")
    s.end(0)

    s = Run([program, "--keys", "input.gif", "40", "12"], work, size=(24, 80))
    before, _ = s.screen()
    s.resize(30, 100)
    after, _ = s.screen()
    if after != before:
        fail("with size words a new terminal size changed the picture")
    s.type(b"q")
    s.end(0)


# The characters of the block set: space, the full block, the halves, the quadrants and the
# lower and left eighths.
BLOCK_SET = set(" \u2588\u2580\u2584") | {chr(c) for c in range(0x2596, 0x25A0)} | \
    {chr(c) for c in range(0x2581, 0x2588)} | {chr(c) for c in range(0x2589, 0x2590)}
FILL_KEYS = b"h lists the keys, q leaves"


PLACE = re.compile(rb"\x1b\[([0-9]+);1H")


def placed(screen, lines):
    """The rows of a screen of the filled view drawn in place on a terminal of lines rows (the
    bytes after the clear): the picture's first line where the clear leaves the cursor, each
    line after it placed on the next row (CSI row;1H), never by a line feed, and the status line
    placed on the last row; answers (the picture's lines, the status line)."""
    if b"\n" in screen:
        fail(f"a line feed in a screen of the filled view: {screen[:300]!r}")
    parts = PLACE.split(screen)
    rows, places = parts[0::2], [int(n) for n in parts[1::2]]
    if not places or places[-1] != lines or places[:-1] != list(range(2, len(places) + 1)):
        fail(f"the rows of a screen of the filled view are placed at {places}")
    return rows[:-1], rows[-1]


def modern(program):
    """--modern at a colour terminal in a UTF-8 locale: the picture as large as the terminal
    allows, in 24-bit colour and the shapes of the block set; the status line follows each zoom
    and pan, and says when one cannot move; the terminal is given back."""
    work = gif_folder()
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    env.pop("LC_CTYPE", None)
    s = Run([program, "--modern", "input.gif"], work, env=env)
    # The picture takes the whole text area: every column of 80 and every row of 24 but the last,
    # which holds the status line. 640 by 480 in 80 by 23: the largest scale is 2 x 23 / 480
    # characters a pixel (the height limits: 80 / 640 is larger), so 640 x 46 / 480 = 61.3
    # columns, drawn as 62, by 23 lines. Zoomed in once the scale is 1.5 times that, so the view
    # is 80 / 0.14375 = 556.5 by 320 pixels about the first view's centre (320, 240): x from
    # 41.7, y from 80; down a sixth of 320 is y 133.3; right a sixth of 556.5 passes the right
    # edge, so x stops at 640 - 556.5 = 83.5.
    steps = ((None, b"zoom 100%, x 0-640 y 0-480 of 640 x 480 - "),
             (b"+", b"zoom 150%, x 42-598 y 80-400 of 640 x 480 - "),
             (b"\x1b[B", b"zoom 150%, x 42-598 y 133-453 of 640 x 480 - "),
             (b"\x1b[C", b"zoom 150%, x 83-640 y 133-453 of 640 x 480 - "),
             (b"f", b"zoom 150%, x 83-640 y 133-453 of 640 x 480 - "),
             (b"-", b"zoom 100%, x 0-640 y 0-480 of 640 x 480 - "))
    screens = []
    for key, place in steps:
        if key is not None:
            s.type(key)
        s.screen(FILL_KEYS)
        rows, status = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)
        if status != place + FILL_KEYS:
            fail(f"after {key!r} the status line is {status!r}, expected {place + FILL_KEYS!r}")
        if screens and rows == screens[-1]:
            fail(f"{key!r} drew the same screen again")
        screens.append(rows)
    for rows in screens:
        text = b"".join(rows)
        if b"\x1b[38;2;" not in text:
            fail(f"a screen of --modern without 24-bit colour: {text[:200]!r}")
        plain = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in rows]
        if any(set(row) - BLOCK_SET for row in plain) or len(rows) != 23:
            fail(f"a screen of --modern is not 23 lines of the block set: {plain!r}")
    first = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in screens[0]]
    if any(len(row) != 62 for row in first):
        fail(f"the first screen of --modern on 80 by 24 has lines of {[len(row) for row in first]}")
    zoomed = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in screens[1]]
    if any(len(row) != 80 for row in zoomed):
        fail(f"zoomed in, the lines are {[len(row) for row in zoomed]}, not the terminal's 80")
    # at the first view: "-" cannot zoom out, and no pan can move (the whole picture is in view)
    for key, note in ((b"-", b"Cannot zoom out further: this is the first view"),
                      (b"\x1b[D", b"Cannot pan left: the view is at the picture's left edge")):
        s.type(key)
        s.screen(note)
        _, status = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 24)
        if status != note:
            fail(f"after {key!r} at the first view the status line is {status!r}")
    start = len(s.seen)
    s.type(b"x")
    s.read_until(lambda seen: NO_COMMAND in seen[start:], "the status line after x")
    # on 100 by 30 the text area is 100 by 29: 2 x 29 / 480 = 0.1208 characters a pixel (100 /
    # 640 is larger), so 640 x 58 / 480 = 77.3 columns, drawn as 78, by 29 lines
    start = len(s.seen)
    s.resize(30, 100)
    s.read_until(lambda seen: seen.find(CLEAR, start) >= 0 and seen.endswith(FILL_KEYS), "the screen at 100 by 30")
    rows, status = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 30)
    plain = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in rows]
    if [len(row) for row in plain] != [78] * 29:
        fail(f"on 100 by 30 the lines of --modern are {[len(row) for row in plain]}")
    # a terminal of 1 column and 2 lines: a picture of one character on the first row, and the
    # status line, cut to one column, on the second
    start = len(s.seen)
    s.resize(2, 1)
    s.read_until(lambda seen: seen.find(CLEAR, start) >= 0 and seen.endswith(b"\x1b[2;1Hz"), "the tiny screen")
    rows, status = placed(s.seen[s.seen.rindex(CLEAR) + len(CLEAR):], 2)
    plain = [re.sub(rb"\x1b\[[0-9;]*m", b"", row).decode() for row in rows]
    if [len(row) for row in plain] != [1] or status != b"z":
        fail(f"on 1 by 2 the screen of --modern is {plain!r} and {status!r}")
    s.type(b"q")
    s.end(0)


def main():
    program = os.path.abspath(sys.argv[1])
    atexit.register(lambda: [shutil.rmtree(folder, ignore_errors=True) for folder in FOLDERS])
    single_keys(program)
    lone_escape(program)
    fatal_capture(program)
    for number, typed in ((signal.SIGINT, b"\x03"), (signal.SIGQUIT, b"\x1c"), (signal.SIGTERM, None),
                          (signal.SIGHUP, None), (signal.SIGPIPE, None)):
        signal_ends(program, number, typed)
    narrow_terminal(program)
    ignored_signals_stay_ignored(program)
    stop_and_continue(program)
    output_to_a_file(program)
    size_change(program)
    modern(program)
    print("passed")


if __name__ == "__main__":
    main()
