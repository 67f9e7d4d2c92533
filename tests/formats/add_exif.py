#!/usr/bin/python3
"""Puts an Exif segment holding only an orientation tag right after a JPEG's start marker.

add_exif.py IN OUT ORIENTATION II|MM

ImageMagick's -orient changes the tag only in an Exif profile the file already has, and its
JPEGs have none, so the segment is written here: a TIFF header in the byte order given and
one directory with the Orientation tag (0x0112, one SHORT).
"""
import struct
import sys


def main():
    source, target, orientation, order = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    e = "<" if order == "II" else ">"
    tiff = order.encode() + struct.pack(e + "HI", 42, 8)
    tiff += struct.pack(e + "H", 1) + struct.pack(e + "HHIHH", 0x0112, 3, 1, orientation, 0) + struct.pack(e + "I", 0)
    payload = b"Exif\0\0" + tiff
    with open(source, "rb") as f:
        data = f.read()
    assert data[:2] == b"\xff\xd8", source + " is no JPEG file"
    with open(target, "wb") as f:
        f.write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload + data[2:])


if __name__ == "__main__":
    main()
