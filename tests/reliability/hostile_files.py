"""Small files that declare huge pictures, written directly: a 1-bit PNG of any size,
bilevel_png(width, height), and a progressive grey JPEG of any size and number of scans, every
coefficient zero (a flat mid-grey picture), progressive(width, height, scans); and a GIF of one
colour whose every code after the table fills stands for a string of about 4090 pixels,
uniform_gif(side)."""
import struct
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def bilevel_png(width, height):
    """A 1-bit grey PNG declaring width x height, every row of its data there and all black:
    about a thousandth of its raw rows, compressed."""
    packer = zlib.compressobj(9)
    row = b"\0" * (1 + (width + 7) // 8)
    data = b"".join(packer.compress(row * min(256, height - y)) for y in range(0, height, 256)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) +
            png_chunk(b"IEND", b""))


class Bits:
    """Huffman-coded data: bits from the top of each byte, 0xFF stuffed, the last byte padded with ones."""

    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.acc = self.acc << 1 | (value >> i & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc, self.n = 0, 0

    def done(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.out)


def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def scan(ss, se, ah, al, data):
    return segment(0xDA, bytes([1, 1, 0x00, ss, se, ah << 4 | al])) + data


def eob_runs(blocks):
    """Every block of an AC scan ends at once: runs of end-of-band of up to 32767 blocks, each
    the symbol r << 4 (a 4-bit code, r) and the r bits below the run's top bit."""
    bits = Bits()
    left = blocks
    while left:
        run = min(left, 32767)
        r = run.bit_length() - 1
        bits.put(r, 4)
        bits.put(run - (1 << r), r)
        left -= run
    return bits.done()


def progressive(width, height, scans):
    """A file of the given scans: the DC scan (one bit a block), then AC scans of one coefficient
    each, a first pass and its thirteen refinements, coefficient after coefficient; past 882 scans
    they start again (a progression libjpeg warns of and decodes)."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    dc = b"\x00" * (blocks // 8) + (bytes([(1 << (8 - blocks % 8)) - 1]) if blocks % 8 else b"")
    head = (b"\xff\xd8" + segment(0xDB, b"\x00" + b"\x01" * 64) +
            segment(0xC2, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00") +
            segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00") +
            segment(0xC4, b"\x10" + bytes([0, 0, 0, 15] + [0] * 12) + bytes(r << 4 for r in range(15))))
    parts = [head, scan(0, 0, 0, 0, dc)]
    ac = eob_runs(blocks)
    order = [(k, ah, al) for k in range(1, 64) for ah, al in [(0, 13)] + [(a, a - 1) for a in range(13, 0, -1)]]
    for i in range(scans - 1):
        k, ah, al = order[i % len(order)]
        parts.append(scan(k, k, ah, al, ac))
    return b"".join(parts) + b"\xff\xd9"


def uniform_gif(side):
    """A GIF87a image of side x side pixels of one colour (minimum code size 2): each code is the
    longest string defined so far, so that once the table is full each stands for about 4090
    pixels, and the data ends with the end code."""
    count = side * side
    out = bytearray()
    acc = have = 0

    def emit(code, bits):
        nonlocal acc, have
        acc |= code << have
        have += bits
        while have >= 8:
            out.append(acc & 255)
            acc >>= 8
            have -= 8

    bits = 3
    emit(4, bits)  # the clear code
    free, best, best_length, done = 6, 0, 1, 0
    while done < count:
        code, length = (best, best_length) if best_length <= count - done else (0, 1)
        emit(code, bits)
        done += length
        if free < 4096:
            if length + 1 > best_length or code == best:
                best, best_length = free, length + 1
            free += 1
            if free > (1 << bits) and bits < 12:
                bits += 1
    emit(5, bits)  # the end code
    if have:
        out.append(acc & 255)
    data = bytes(out)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"
    head = b"GIF87a" + struct.pack("<HHBBB", side, side, 0x81, 0, 0) + b"\xff\0\0" * 2 + b"\0\0\0" * 2
    return head + b"," + struct.pack("<HHHHB", 0, 0, side, side, 0) + bytes([2]) + blocks + b";"
