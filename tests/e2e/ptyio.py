"""Reading what a program writes to a pseudo-terminal, for the terminal tests."""
import os
import select
import sys
import time


def read_until(fd, marker, seen, seconds=10, times=1):
    """Reads from fd onto seen until marker stands in it times times; ends the test on a time-out
    or when the program ends first."""
    deadline = time.monotonic() + seconds
    while seen.count(marker) < times:
        left = deadline - time.monotonic()
        if left <= 0:
            sys.exit(f"timed out waiting for {marker!r}; screen so far:\n{seen.decode(errors='replace')}")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit(f"the program ended before {marker!r}:\n{seen.decode(errors='replace')}")
            if b"\x1b[c" in chunk:  # as a terminal does, answer the device attributes request
                os.write(fd, b"\x1b[?62;c")
            seen += chunk
    return seen
