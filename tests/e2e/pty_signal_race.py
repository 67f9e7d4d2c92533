#!/usr/bin/env python3
"""Ctrl-C and Ctrl-Z together, with keys typed ahead: pty_signal_race.py PROGRAM [ROUNDS].

quibra with single keys runs as a shell's job would (its own process group in the foreground
of a terminal whose session leader waits for it). Each round types thousands of keys at once,
then Ctrl-C and Ctrl-Z in one write (one round in four the other way round), while the program
is still busy with the keys: the two signals land wherever the program happens to be, handlers
and the giving back of the settings included. Whenever the program is seen stopped the terminal
must have the settings it had before the program started, and it is continued; in the end it
must die of SIGINT, and the terminal must have those settings again. Every round is checked;
the rounds that fail are counted and named.
"""
import fcntl
import os
import select
import signal
import sys
import termios
import time

from pty_keys import FIXTURE, Run, fail
import model

KEYS = b"i" * 6000  # the inverse view and back, typed ahead
WAIT = 30  # seconds: a bound for a hang, not a timing


def state(pid):
    """The process's state letter (T: stopped), or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (FileNotFoundError, ProcessLookupError):
        return None


def one_round(program, work, signals):
    """(None when the terminal came back each time it was looked at, else what was wrong; how
    many times the program was seen stopped)."""
    s = Run([program, "--keys", "input.gif"], work)
    s.screen()
    flags = fcntl.fcntl(s.master, fcntl.F_GETFL)
    fcntl.fcntl(s.master, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    pending = KEYS + signals
    trouble = None
    stops = 0
    deadline = time.monotonic() + WAIT
    while True:
        if time.monotonic() > deadline:
            os.kill(s.pid, signal.SIGKILL)
            return "the program did not end"
        if pending:
            try:
                pending = pending[os.write(s.master, pending):]
            except BlockingIOError:
                pass
            except OSError:
                pending = b""
        if select.select([s.master], [], [], 0.01)[0]:
            try:
                os.read(s.master, 1 << 20)  # drained, so that the program never waits to write
            except OSError:
                pass
        if s.ended() is not None:
            break
        if state(s.pid) == "T":
            stops += 1
            if termios.tcgetattr(s.slave) != s.before and trouble is None:
                trouble = "stopped with the settings of single keys"
            os.kill(s.pid, signal.SIGCONT)
            time.sleep(0.01)
    if s.status != 128 + signal.SIGINT:
        trouble = trouble or f"ended with status {s.status}, not by SIGINT"
    if termios.tcgetattr(s.slave) != s.before:
        trouble = trouble or f"ended with the settings of single keys (stopped {stops} times on the way)"
    os.close(s.master)
    os.close(s.slave)
    return trouble, stops


def main():
    program = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 24
    work = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"quibra-race-{os.getpid()}")
    os.makedirs(work)
    try:
        os.symlink(os.path.join(model.DATA, FIXTURE + ".gif"), os.path.join(work, "input.gif"))
        failed = []
        stopped = 0
        for k in range(rounds):
            # Ctrl-C then Ctrl-Z, and one round in four the other way round
            trouble, stops = one_round(program, work, b"\x1a\x03" if k % 4 == 3 else b"\x03\x1a")
            stopped += stops > 0
            if trouble is not None:
                failed.append(f"round {k + 1}: {trouble}")
        print(f"{len(failed)} of {rounds} rounds left the terminal wrong ({stopped} stopped on the way)")
        if failed:
            fail("\n".join(failed))
    finally:
        os.remove(os.path.join(work, "input.gif"))
        os.rmdir(work)
    print("passed")


main()
