"""How a run of quibra may end: exit status 0 after "End of GIF session", or 1 after one of
the program's own fatal messages; on standard error at most one line of the program's own that
says what to do, or where the file ended."""
import re

FATAL = [
    b"quibra(1.9) use: quibra name.gif <output width> <output height>\n",
    b"Open error\n",
    b"3rd parameter not numeric, (width)\n",
    b"4th parameter not numeric, (height)\n",
    b"Not an 87a GIF file...\n",
    b"Not a GIF file...\n",
    b"Error reading screen descriptor\n",
    b"Error reading global colour\n",
    b"Not enough memory\n",
    b"Error reading image descriptor.\n",
    b"......Error reading local colour\n",
    b"\n......I/O Error during decompression.\n",
    b"Unable to write to quibras.\n",
]


HINTS = re.compile(rb"quibra: \S+ (ends before its trailer|ends inside an extension block, before its trailer|"
                   rb"is a GIF89a file: quibra --gif89a \S+ reads it \(--modern for the full viewer\)|"
                   rb"is a (PNG|JPEG) picture, not a GIF: (quibra --formats \S+ reads it \(--modern for the full viewer\)|"
                   rb"this quibra was built without (PNG|JPEG) support))\n")


def problem(status, stdout, stderr):
    """None for a proper end, else what is wrong."""
    if stderr and not HINTS.fullmatch(stderr):
        return f"wrote to standard error: {stderr[:200]!r}"
    if status == 0:
        return None if stdout.endswith(b"End of GIF session\n") else f"status 0, output ends {stdout[-60:]!r}"
    if status == 1:
        return None if any(stdout.endswith(m) for m in FATAL) else f"status 1, output ends {stdout[-60:]!r}"
    return f"exit status {status}, output ends {stdout[-60:]!r}"


def pack(codes):
    """(code, width) pairs packed least significant bit first."""
    out, acc, bits = bytearray(), 0, 0
    for code, width in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data, terminator=True):
    out = bytearray()
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out) + (b"\x00" if terminator else b"")
