#!/usr/bin/env python3
"""Rewrites a GIF's image data in more, shorter sub-blocks so that the file is SIZE bytes
long, the trailer its last byte: resplit.py IN OUT SIZE. The codes and so the pixels stay
exactly as the encoder wrote them; only the sub-block boundaries move."""
import sys


def blocks_from(data, at):
    """The sub-blocks' bytes from at, and the place after the zero-length one."""
    out = bytearray()
    while data[at] != 0:
        n = data[at]
        out += data[at + 1:at + 1 + n]
        at += 1 + n
    return bytes(out), at + 1


def chunk(data, count):
    """data in exactly count sub-blocks: single bytes first, then blocks of 255."""
    for ones in range(len(data) + 1):
        rest = len(data) - ones
        if ones + -(-rest // 255) == count:
            pieces = [data[k:k + 1] for k in range(ones)]
            pieces += [data[ones + k:ones + k + 255] for k in range(0, rest, 255)]
            return b"".join(bytes([len(p)]) + p for p in pieces) + b"\0"
    sys.exit(f"{len(data)} bytes cannot be put in {count} sub-blocks")


def main():
    src, dst, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
    gif = open(src, "rb").read()
    colours = 3 * (2 << (gif[10] & 7)) if gif[10] & 0x80 else 0
    at = 13 + colours
    assert gif[at] == 0x2C, "the first block must be an image"
    info = gif[at + 9]
    start = at + 10 + (3 * (2 << (info & 7)) if info & 0x80 else 0) + 1  # after the code size
    data, end = blocks_from(gif, start)
    count = -(-len(data) // 255) + size - len(gif)
    out = gif[:start] + chunk(data, count) + gif[end:]
    assert len(out) == size, len(out)
    open(dst, "wb").write(out)


main()
