#!/usr/bin/python3
"""Writes a small PNG file of any colour type and bit depth, interlaced or not, with tRNS.

write_png.py OUT COLOUR_TYPE DEPTH WIDTH HEIGHT [--interlace] [--trns] [--extra-chunks] [--seed N]

ImageMagick's PNG writer picks the colour type and depth itself and will not write several
of these combinations on request, so the fixtures are written here, sample by sample, and
ImageMagick decodes them for the expected pixels. Rows use every filter in turn, the data
is split over several IDAT chunks, and sample values sit near the points where rounding to
8 bits and the threshold of alpha 128 change their answer.
"""
import argparse
import random
import struct
import zlib

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def near_boundaries(rng, depth):
    """A sample value, half the time one beside a point where its 8-bit value or its
    opacity changes: 257k+128 rounds down and 257k+129 up; alpha 127/128 in 8 bits and
    32767/32768 in 16 bits are the last transparent and the first opaque value."""
    top = (1 << depth) - 1
    if depth == 16 and rng.random() < 0.5:
        return rng.choice([257 * rng.randrange(255) + rng.choice((128, 129)), 32767, 32768])
    if depth == 8 and rng.random() < 0.3:
        return rng.choice((0, 127, 128, 255))
    return rng.randrange(top + 1)


def make_pixels(rng, colour_type, depth, width, height, few_colours):
    """Rows of pixels, each a tuple of samples; with few_colours the pixels repeat a handful
    of colours, so that a tRNS colour is met often."""
    channels = CHANNELS[colour_type]
    if colour_type == 3:
        entries = min(1 << depth, 200)
        return [[(rng.randrange(entries),) for _ in range(width)] for _ in range(height)]
    if colour_type == 0 and depth == 16 and not few_colours:
        # The 16-bit samples on either side of every rounding point, and both ends.
        values = [257 * k + d for k in range(255) for d in (127, 128, 129)] + [0, 65534, 65535]
        values += [rng.randrange(65536) for _ in range(max(0, width * height - len(values)))]
        rng.shuffle(values)
        return [[(values[y * width + x],) for x in range(width)] for y in range(height)]
    if few_colours:
        colours = [tuple(near_boundaries(rng, depth) for _ in range(channels)) for _ in range(5)]
        if depth == 16:
            # Differs from the first colour only below 8 bits: it must stay opaque.
            colours.append(tuple(v ^ 1 for v in colours[0]))
        return [[rng.choice(colours) for _ in range(width)] for _ in range(height)]
    return [[tuple(near_boundaries(rng, depth) for _ in range(channels)) for _ in range(width)]
            for _ in range(height)]


def pack_row(pixels, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for p in pixels for s in p)
    if depth == 8:
        return bytes(s for p in pixels for s in p)
    out, bits, filled = bytearray(), 0, 0
    for p in pixels:
        for s in p:
            bits = (bits << depth) | s
            filled += depth
            if filled == 8:
                out.append(bits)
                bits, filled = 0, 0
    if filled:
        out.append(bits << (8 - filled))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, previous, bpp):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def image_data(pixels, colour_type, depth, interlace):
    bpp = max(1, CHANNELS[colour_type] * depth // 8)
    height, width = len(pixels), len(pixels[0])
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    data, kind = bytearray(), 0
    for x0, y0, dx, dy in passes:
        rows = [[pixels[y][x] for x in range(x0, width, dx)] for y in range(y0, height, dy)]
        if not rows or not rows[0]:
            continue
        previous = bytes(len(pack_row(rows[0], depth)))
        for row in rows:
            packed = pack_row(row, depth)
            data += filter_row(kind, packed, previous, bpp)
            previous, kind = packed, (kind + 1) % 5
    return bytes(data)


def transparency(rng, colour_type, depth, pixels):
    """The tRNS chunk's data: alphas for the first palette entries (the first of them fully
    transparent), or the first pixel's grey or colour."""
    if colour_type == 3:
        entries = min(1 << depth, 200)
        return bytes([0] + [rng.choice((0, 1, 127, 128, 200, 255)) for _ in range(entries * 3 // 4 - 1)])
    return b"".join(struct.pack(">H", s) for s in pixels[0][0])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("colour_type", type=int, choices=sorted(CHANNELS))
    parser.add_argument("depth", type=int, choices=(1, 2, 4, 8, 16))
    parser.add_argument("width", type=int)
    parser.add_argument("height", type=int)
    parser.add_argument("--interlace", action="store_true")
    parser.add_argument("--trns", action="store_true")
    parser.add_argument("--extra-chunks", action="store_true", help="gAMA, tEXt and a private chunk")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    few = args.trns and args.colour_type != 3
    pixels = make_pixels(rng, args.colour_type, args.depth, args.width, args.height, few)

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", args.width, args.height, args.depth, args.colour_type,
                                      0, 0, 1 if args.interlace else 0))
    if args.extra_chunks:
        out += chunk(b"gAMA", struct.pack(">I", 100000))  # gamma 1.0: nothing to do either way
        out += chunk(b"tEXt", b"Comment\0a chunk the decoder skips")
        out += chunk(b"quBr", b"a private chunk")
    if args.colour_type == 3:
        entries = min(1 << args.depth, 200)
        out += chunk(b"PLTE", bytes(rng.randrange(256) for _ in range(3 * entries)))
    if args.trns:
        out += chunk(b"tRNS", transparency(rng, args.colour_type, args.depth, pixels))
    compressed = zlib.compress(image_data(pixels, args.colour_type, args.depth, args.interlace), 9)
    third = max(1, len(compressed) // 3)
    for start in range(0, len(compressed), third):
        out += chunk(b"IDAT", compressed[start:start + third])
    out += chunk(b"IEND", b"")
    with open(args.out, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
