#!/usr/bin/python3
"""Turns ImageMagick's 16-bit PAM decoding of a picture into the expected 8-bit RGBA PAM.

expected_pam.py IN OUT

ImageMagick hands its pixels to 8-bit writers through ScaleQuantumToChar, round(v / 257);
that is the rule used here, for every channel. (Its -depth 8 operator truncates instead in
ImageMagick 6.9.11, so the reduction is done here from the 16-bit decoding.)
"""
import sys

TUPLES = {"BLACKANDWHITE": 1, "BLACKANDWHITE_ALPHA": 2, "GRAYSCALE": 1, "GRAYSCALE_ALPHA": 2, "RGB": 3,
          "RGB_ALPHA": 4}


def read_pam(path):
    with open(path, "rb") as f:
        data = f.read()
    header, body = data.split(b"ENDHDR\n", 1)
    fields = dict(line.split(b" ", 1) for line in header.split(b"\n")[1:] if b" " in line)
    width, height = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"])
    depth, maxval = int(fields[b"DEPTH"]), int(fields[b"MAXVAL"])
    tuple_type = fields[b"TUPLTYPE"].decode().strip()
    if maxval != 65535 or TUPLES.get(tuple_type) != depth:
        sys.exit(f"{path}: expected a 16-bit PAM, got {tuple_type} of depth {depth}, maxval {maxval}")
    samples = [int.from_bytes(body[i:i + 2], "big") for i in range(0, width * height * depth * 2, 2)]
    return width, height, depth, samples


def main():
    width, height, depth, samples = read_pam(sys.argv[1])
    out = bytearray()
    for i in range(0, len(samples), depth):
        pixel = [(v + 128) // 257 for v in samples[i:i + depth]]
        grey = depth <= 2
        colour = pixel[:1] * 3 if grey else pixel[:3]
        alpha = pixel[depth - 1] if depth in (2, 4) else 255
        out += bytes(colour + [alpha])
    with open(sys.argv[2], "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height))
        f.write(out)


if __name__ == "__main__":
    main()
