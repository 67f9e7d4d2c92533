#!/usr/bin/env python3
"""Signals against single keys in a pseudo-terminal: pty_signals.py PROGRAM GIF.

The terminal starts with flow control on (IXON and IXOFF), as terminals usually have it. In key
mode Ctrl-S is a key, so the output goes on, and a signal then ends the program at once with the
settings given back and, with colour, the colour reset written. Where the output is stopped all
the same (Ctrl-S in line mode, or tcflow from another program) a signal still ends the program,
without waiting for the output to start again. Every other signal whose default is to end the
process ends it the same way; one ignored at the start stays ignored.
"""
import fcntl
import os
import resource
import select
import signal
import struct
import sys
import termios
import time

CLEAR = b"\x1b[H\x1b[J"
KEY_LIST = b"(q)uit (h)elp"
RESET = b"\x1b[0m"
WAIT = 10  # seconds for what should take a fraction of one: a bound for a hang, not a timing


def fail(message):
    sys.exit("FAILED: " + message)


class Run:
    """The program in a session of its own whose controlling terminal is a new pseudo-terminal."""

    def __init__(self, program, options, gif, ignored=()):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        settings = termios.tcgetattr(self.slave)
        settings[0] |= termios.IXON | termios.IXOFF
        termios.tcsetattr(self.slave, termios.TCSANOW, settings)
        self.before = termios.tcgetattr(self.slave)
        self.seen = b""
        self.answered = 0  # device attributes requests answered
        self.packets = False
        env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LC_ALL="C")
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                # Python ignores these two; the program must start with their defaults
                for number in (signal.SIGPIPE, signal.SIGXFSZ):
                    signal.signal(number, signal.SIG_DFL)
                for number in ignored:
                    signal.signal(number, signal.SIG_IGN)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGXCPU and SIGXFSZ dump core
                os.execve(program, [program, *options, gif], env)
            finally:
                os._exit(127)

    def read_until(self, done, what):
        deadline = time.monotonic() + WAIT
        while not done():
            left = deadline - time.monotonic()
            if left <= 0:
                fail(f"timed out waiting for {what}; the terminal shows:\n{self.seen[-1500:]!r}")
            if select.select([self.master], [], [], min(left, 0.2))[0]:
                chunk = os.read(self.master, 65536)
                if self.packets:  # a control byte alone, or 0 and the data
                    self.control = chunk[0]
                    chunk = chunk[1:]
                self.seen += chunk
                # as a terminal does, answer the device attributes request that ends the
                # program's questions (the others it leaves unanswered)
                if self.seen.count(b"\x1b[c") > self.answered:
                    self.answered += 1
                    os.write(self.master, b"\x1b[?62;c")

    def screen(self):
        """Waits for the whole screen, its status line the list of keys."""
        self.read_until(lambda: CLEAR in self.seen and self.seen.endswith(KEY_LIST), "the screen")

    def watch_flow(self):
        """From here on the master reads packets, which tell when the output stops."""
        fcntl.ioctl(self.master, termios.TIOCPKT, struct.pack("i", 1))
        self.packets = True
        self.control = 0

    def wait_stopped(self, what):
        self.read_until(lambda: self.control & termios.TIOCPKT_STOP, f"the output stopped by {what}")

    def end(self, status, what):
        """Waits for the program to end with status, and checks the settings given back."""
        deadline = time.monotonic() + WAIT
        while True:
            got, code = os.waitpid(self.pid, os.WNOHANG)
            if got != 0:
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                fail(f"{what}: the program did not end")
            time.sleep(0.02)
        if os.waitstatus_to_exitcode(code) != status:
            fail(f"{what}: status {os.waitstatus_to_exitcode(code)}, expected {status}")
        after = termios.tcgetattr(self.slave)
        if after != self.before:
            fail(f"{what}: terminal settings after the program ended {after}, before {self.before}")

    def close(self):
        os.close(self.master)
        os.close(self.slave)


def ctrl_s_then_signal(program, gif):
    """Ctrl-S in key mode is a key: the output goes on, and SIGTERM ends the program at once."""
    s = Run(program, ["--keys", "--colour=24bit"], gif)
    s.screen()
    if termios.tcgetattr(s.slave)[0] & (termios.IXON | termios.IXOFF):
        fail("flow control is still on in key mode")
    os.write(s.master, b"\x13")
    status = b"\r\x1b[KCtrl-S is no command: h lists them, q leaves"
    s.read_until(lambda: s.seen.endswith(status), "the status line after Ctrl-S")
    mark = len(s.seen)
    os.kill(s.pid, signal.SIGTERM)
    s.end(-signal.SIGTERM, "Ctrl-S, then SIGTERM")
    s.read_until(lambda: len(s.seen) >= mark + len(RESET), "the colour reset")
    if s.seen[mark:] != RESET:
        fail(f"after SIGTERM the terminal got {s.seen[mark:]!r}, not the colour reset alone")
    s.close()


def line_mode_ctrl_s(s):
    os.write(s.master, b"\x13")  # the terminal's own flow control stops the output


def other_program_stops(s):
    termios.tcflow(s.slave, termios.TCOOFF)  # not a key: no setting of the program's undoes it


def stopped_output(program, gif):
    """With the output stopped the colour reset cannot be written: SIGTERM ends the program all
    the same, the settings given back, without waiting for the output to start again."""
    for options, stop in ((["--colour=24bit"], line_mode_ctrl_s),
                          (["--keys", "--colour=24bit"], other_program_stops)):
        what = f"{' '.join(options)}, output stopped by {stop.__name__}, then SIGTERM"
        s = Run(program, options, gif)
        if "--keys" in options:
            s.screen()
        else:
            s.read_until(lambda: s.seen.endswith(b"(q)uit (h)elp: "), "the prompt")
        s.watch_flow()
        stop(s)
        s.wait_stopped(stop.__name__)
        os.kill(s.pid, signal.SIGTERM)
        s.end(-signal.SIGTERM, what)
        s.close()


ENDING = (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
          signal.SIGXCPU, signal.SIGXFSZ)


def signal_ends(program, gif):
    """Each signal that ends the process by default gives the settings back and resets the
    colour, then ends the program by that signal."""
    for number in ENDING:
        s = Run(program, ["--keys", "--colour=24bit"], gif)
        s.screen()
        mark = len(s.seen)
        os.kill(s.pid, number)
        s.end(-number, signal.Signals(number).name)
        s.read_until(lambda: len(s.seen) >= mark + len(RESET), f"the colour reset after {number}")
        if s.seen[mark:] != RESET:
            fail(f"after {signal.Signals(number).name} the terminal got {s.seen[mark:]!r}")
        s.close()


def ignored_stays_ignored(program, gif):
    """SIGUSR1 and SIGALRM ignored at the start: sent, they change nothing, and a key still acts."""
    s = Run(program, ["--keys"], gif, ignored=(signal.SIGUSR1, signal.SIGALRM))
    s.screen()
    os.kill(s.pid, signal.SIGUSR1)
    os.kill(s.pid, signal.SIGALRM)
    mark = len(s.seen)
    os.write(s.master, b"v")
    s.read_until(lambda: s.seen.find(CLEAR, mark) >= 0 and s.seen.endswith(KEY_LIST), "the screen after v")
    os.write(s.master, b"q")
    s.end(0, "ignored SIGUSR1 and SIGALRM, then q")
    s.close()


def main():
    program, gif = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    ctrl_s_then_signal(program, gif)
    stopped_output(program, gif)
    signal_ends(program, gif)
    ignored_stays_ignored(program, gif)
    print("passed")


main()
