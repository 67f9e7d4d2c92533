#!/usr/bin/env python3
"""A small GIF encoder of our own, for streams whose codes an encoder may write in more than
one way: an image's data without a clear code first, or with two clear codes in a row.

write(path, version, width, height, palette, frames) writes the file; each frame is a dict
with w, h, pixels (indices, row after row), and optionally left, top, palette (a local
table), transparent (an index), disposal and clears (the clear codes the data opens with:
0, 1 or 2).
"""
import struct


def table_bits(palette):
    """The size bits of a colour table: 2^(bits + 1) entries hold the palette."""
    bits = 0
    while (2 << bits) < len(palette):
        bits += 1
    return bits


def table_bytes(palette):
    entries = 2 << table_bits(palette)
    return b"".join(bytes(c) for c in palette) + b"\0\0\0" * (entries - len(palette))


def lzw(pixels, min_size, clears):
    """The codes of the pixels, packed least significant bit first into bytes."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, acc, have = bytearray(), 0, 0

    def emit(code, width):
        nonlocal acc, have
        acc |= code << have
        have += width
        while have >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            have -= 8

    width = min_size + 1
    for _ in range(clears):
        emit(clear, width)
    table, next_code = {}, end + 1
    string = (pixels[0],)
    for p in pixels[1:]:
        if string + (p,) in table:
            string += (p,)
            continue
        emit(table[string] if len(string) > 1 else string[0], width)
        table[string + (p,)] = next_code
        next_code += 1
        # the decoder defines each entry one code later, and widens once its free code passes
        # the width's mask
        if next_code > (1 << width) and width < 12:
            width += 1
        assert next_code < 4096, "a picture this small needs no clear for a full table"
        string = (p,)
    emit(table[string] if len(string) > 1 else string[0], width)
    emit(end, width)
    if have:
        out.append(acc)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[k:k + 255])]) + data[k:k + 255] for k in range(0, len(data), 255)) + b"\0"


def write(path, version, width, height, palette, frames):
    bits = table_bits(palette)
    data = bytearray(version + struct.pack("<HHBBB", width, height, 0x80 | bits, 0, 0) + table_bytes(palette))
    for f in frames:
        if version == b"GIF89a" and ("transparent" in f or "disposal" in f):
            packed = f.get("disposal", 0) << 2 | (1 if "transparent" in f else 0)
            data += b"\x21\xF9\x04" + struct.pack("<BHB", packed, 0, f.get("transparent", 0)) + b"\0"
        local = f.get("palette")
        info = 0x80 | table_bits(local) if local else 0
        data += b"," + struct.pack("<HHHHB", f.get("left", 0), f.get("top", 0), f["w"], f["h"], info)
        if local:
            data += table_bytes(local)
        min_size = max(2, table_bits(local or palette) + 1)
        data += bytes([min_size]) + sub_blocks(lzw(f["pixels"], min_size, f.get("clears", 1)))
    data += b";"
    open(path, "wb").write(data)
