#!/usr/bin/env python3
"""The terminal's questions and its answers, in a pseudo-terminal: pty_terminal.py PROGRAM.

The script plays the terminal: it reads what the program writes and, once the questions have
come (ended by the device attributes request, ESC [ c), answers as the terminal it plays would.
Under --keys --colour the depth the program then draws in shows what it found: 24-bit colour
(ESC [ 38;2;...) for xterm (as a VT100 or a VT340), which names itself in its version answer
though it sets no COLORTERM, and for kitty and Konsole; the 256-colour palette (ESC [ 38;5;...)
for mlterm, tmux without COLORTERM and a terminal that answers nothing, garbage or a flood.
(Which graphics each draws is the unit tests' detection table, on the same answers.) A key
typed among the answers is neither echoed nor lost, and neither a flood's bytes nor answers
that come after the wait are keys. The background told reaches the view as the colour its
part-transparent characters are blended over. Without --keys, or with standard output no terminal, nothing is asked.
"""
import os
import pty
import select
import struct
import sys
import tempfile
import time
import fcntl
import termios

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
PICTURE = os.path.join(DATA, "four.gif")
DA_REQUEST = b"\x1b[c"
QUESTIONS = (b"\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", b"\x1b[>q", b"\x1b]11;?\x1b\\", b"\x1b[?1;1;0S",
             b"\x1b[?2;1;0S", DA_REQUEST)
CLEAR = b"\x1b[H\x1b[J"
KEY_LIST = b"(q)uit (h)elp"
TRUE_COLOUR = b"\x1b[38;2;"
PALETTE = b"\x1b[38;5;"
WAIT = 30  # seconds; generous on a loaded machine

# How each terminal answers, once it has read the questions (None: it says nothing at all): the
# answers of real terminals as they wrote them (xterm 379 started as a VT100 and as a VT340, kitty
# 0.26.5, mlterm 3.9.0, tmux 3.3a inside xterm); Konsole's as its answer is modelled.
XTERM_VT100 = b"\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?1;3S\x1b[?2;3S\x1b[?1;2c"
XTERM_VT340 = (b"\x1bP>|XTerm(379)\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?1;0;1024S\x1b[?2;0;640;408S"
               b"\x1b[?63;1;2;4;6;9;15;16;22;28c")
KITTY = (b"\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[6;17;8t"
         b"\x1b[4;408;640t\x1b[?62;c")
MLTERM = (b"\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[6;22;10t\x1b[4;528;800t\x1b[?1;0;1024S\x1b[?1;3;0S"
          b"\x1b[?63;1;2;3;4;6;7;15;18;22;29c")
KONSOLE = b"\x1b[?62;1;4c"
TMUX = b"\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c"
GARBAGE = b"\x1b]99;what\x1b\\\x1bP+q\x1b\\\x1b[?77;1z\x1b[?1;2c"
FLOOD = b"q" * 6000 + XTERM_VT100


def fail(message):
    sys.exit("FAILED: " + message)


def environment(**names):
    """The test's environment less whatever would name the terminal or choose colour, and the
    terminal's own variables."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("COLORTERM", "TERM_PROGRAM", "VTE_VERSION", "KONSOLE_VERSION", "TMUX", "STY",
                        "QUIBRA_OPTIONS", "LC_ALL", "LC_CTYPE", "LANG")}
    env.update(TERM="xterm-256color", LANG="C")
    env.update(names)
    return env


class Terminal:
    """The program on a pseudo-terminal of 80 by 24, and what it wrote."""

    def __init__(self, words, stdout=None, env=None):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
            if stdout is not None:
                os.dup2(os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
            os.execve(words[0], words, env or environment())
        self.seen = b""

    def read_until(self, done, what):
        deadline = time.monotonic() + WAIT
        while not done(self.seen):
            left = deadline - time.monotonic()
            if left <= 0:
                fail(f"timed out waiting for {what}; the terminal shows:\n{self.seen[-2000:]!r}")
            if select.select([self.fd], [], [], min(left, 0.5))[0]:
                try:
                    chunk = os.read(self.fd, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    fail(f"the program ended before {what}:\n{self.seen[-2000:]!r}")
                self.seen += chunk

    def type(self, data):
        for at in range(0, len(data), 1024):
            os.write(self.fd, data[at:at + 1024])

    def end(self):
        """Waits for the program's end; answers its exit status."""
        deadline = time.monotonic() + WAIT
        while True:
            got, status = os.waitpid(self.pid, os.WNOHANG)
            if got != 0:
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, 9)
                fail("the program did not end")
            try:
                if select.select([self.fd], [], [], 0.1)[0]:
                    self.seen += os.read(self.fd, 65536)
            except OSError:
                pass
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)


def screens_after(seen, start):
    return seen.count(CLEAR, start)


def answered(name, answer, depth, typed=b"", late=b"", env=None):
    """--keys --colour in a terminal that answers so (typed: a key sent with the answers; late:
    answers that come only after the first screen, long after the wait)."""
    t = Terminal([PROGRAM, "--keys", "--colour", PICTURE], env=env)
    t.read_until(lambda s: DA_REQUEST in s, f"{name}: the questions")
    asked = t.seen[:t.seen.index(DA_REQUEST) + len(DA_REQUEST)]
    for question in QUESTIONS:
        if question not in asked:
            fail(f"{name}: the questions lack {question!r}: {asked!r}")
    at = len(asked)
    if answer is not None or typed:
        t.type(typed + (answer or b""))
    want = 2 if typed else 1  # the first screen, and the typed key's
    t.read_until(lambda s: screens_after(s, at) >= want and KEY_LIST in s[s.rindex(CLEAR):],
                 f"{name}: {want} screen(s) drawn")
    if t.seen[at:at + len(typed) + 1].find(typed or b"\x00") == 0:
        fail(f"{name}: the key typed among the answers was echoed: {t.seen[at:at + 40]!r}")
    other = PALETTE if depth == TRUE_COLOUR else TRUE_COLOUR
    if depth not in t.seen[at:] or other in t.seen[at:]:
        fail(f"{name}: expected {depth!r} and no {other!r}; the terminal shows:\n{t.seen[at:at + 400]!r}")
    # it waits for a key still (a flood's q's were no keys, a late answer no Escape): i
    # redraws, with the list of keys on the status line, and q leaves
    t.type(late)
    count = screens_after(t.seen, at)
    t.type(b"i")
    t.read_until(lambda s: screens_after(s, at) > count and KEY_LIST in s[s.rindex(CLEAR):], f"{name}: i redrawn")
    if b"is no command" in t.seen[at:]:
        fail(f"{name}: an answer was taken for a key: {t.seen[at:][-300:]!r}")
    t.type(b"q")
    status = t.end()
    if status != 0:
        fail(f"{name}: status {status}")
    if t.seen[at:].count(DA_REQUEST) != 0:
        fail(f"{name}: asked more than once")


def background_reaches_the_view():
    """The background the terminal tells reaches the filled view: on a picture of 80 by 46 whose
    rows are by turns (0, 100, 200) and transparent, each character of the whole text area (80 by
    23, one pixel by two) is half each, so over a told background of (200, 100, 0) its colour is
    the mean (100, 100, 100); where the terminal tells none, the opaque half's own colour."""
    sys.path.insert(0, DATA)
    import gifwriter
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, "rows.gif")
        rows = [0 if y % 2 == 0 else 1 for y in range(46) for _ in range(80)]
        gifwriter.write(picture, b"GIF89a", 80, 46, [(0, 100, 200), (0, 0, 0)],
                        [{"w": 80, "h": 46, "pixels": rows, "transparent": 1}])
        for told, want, other in ((b"\x1b]11;rgb:c8c8/6464/0000\x1b\\", b"\x1b[38;2;100;100;100m",
                                   b"\x1b[38;2;0;100;200m"),
                                  (b"", b"\x1b[38;2;0;100;200m", b"\x1b[38;2;100;100;100m")):
            name = "a told background" if told else "no background told"
            t = Terminal([PROGRAM, "--keys", "--gif89a", "--fill", "--colour=24bit", picture])
            t.read_until(lambda s: DA_REQUEST in s, f"{name}: the questions")
            at = t.seen.index(DA_REQUEST) + len(DA_REQUEST)
            t.type(told + b"\x1b[?62;c")
            t.read_until(lambda s: CLEAR in s[at:] and b"h lists the keys" in s[s.rindex(CLEAR):], f"{name}: a screen")
            drawn = t.seen[t.seen.rindex(CLEAR):]
            if drawn.count(want) != 23 or other in drawn:
                fail(f"{name}: expected {want!r} on each of 23 lines and no {other!r}:\n{drawn[:400]!r}")
            t.type(b"q")
            if t.end() != 0:
                fail(f"{name}: status")


def not_asked(name, words, script, stdout=None):
    """The program run with words asks nothing; script: the keys it is given."""
    t = Terminal([PROGRAM] + words + [PICTURE], stdout=stdout)
    t.read_until(lambda s: b"Quibra19" in s or (stdout is not None and os.path.exists(stdout) and os.path.getsize(stdout) > 0), f"{name}: a start")
    t.type(script)
    status = t.end()
    written = t.seen + (open(stdout, "rb").read() if stdout is not None else b"")
    if status != 0:
        fail(f"{name}: status {status}:\n{written[-2000:]!r}")
    for question in QUESTIONS:
        if question in written:
            fail(f"{name}: asked {question!r}")
    return written


def main():
    global PROGRAM
    PROGRAM = os.path.abspath(sys.argv[1])
    # xterm gives its programs no COLORTERM, but its version answer names it
    answered("xterm as a VT100", XTERM_VT100, TRUE_COLOUR)
    answered("xterm as a VT340", XTERM_VT340, TRUE_COLOUR)
    answered("kitty", KITTY, TRUE_COLOUR, env=environment(TERM="xterm-kitty"))
    # mlterm names itself neither in TERM's rule nor in a version answer
    answered("mlterm", MLTERM, PALETTE, env=environment(TERM="mlterm", MLTERM="3.9.0"))
    answered("Konsole", KONSOLE, TRUE_COLOUR, env=environment(KONSOLE_VERSION="221203"))
    # tmux names itself, but draws 24 bits only where COLORTERM says the terminal outside does
    answered("tmux", TMUX, PALETTE, env=environment(TERM="tmux-256color", TMUX="/tmp/tmux-1000/default,77,0",
                                                    TERM_PROGRAM="tmux"))
    answered("tmux in a 24-bit terminal", TMUX, TRUE_COLOUR,
             env=environment(TERM="tmux-256color", TMUX="/tmp/tmux-1000/default,77,0", COLORTERM="truecolor"))
    answered("a terminal that answers nothing", None, PALETTE)
    answered("garbage", GARBAGE, PALETTE)
    answered("a flood", FLOOD, PALETTE)
    answered("a key typed among the answers", XTERM_VT100, TRUE_COLOUR, typed=b"i")
    answered("answers after the wait", None, PALETTE, late=XTERM_VT100)
    background_reaches_the_view()
    classic = not_asked("the classic program", [], b"q\n")
    if b"\x1b" in classic:
        fail(f"the classic program wrote an escape: {classic[:300]!r}")
    not_asked("--colour without --keys", ["--colour"], b"q\n")
    with tempfile.TemporaryDirectory() as work:
        not_asked("--keys with standard output no terminal", ["--keys", "--colour"], b"q",
                  stdout=os.path.join(work, "out"))
    print("ok")


if __name__ == "__main__":
    main()
