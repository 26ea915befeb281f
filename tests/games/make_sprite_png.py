#!/usr/bin/env python3
"""Writes a sprite picture for the game tests from a drawing in text.

    make_sprite_png.py OUT.png ROW [ROW ...]

Each ROW is one line of the picture: '#' an opaque white pixel, anything else
a fully transparent one. Needs only the standard library.
"""
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out, rows = sys.argv[1], sys.argv[2:]
    width, height = len(rows[0]), len(rows)
    raw = b"".join(
        b"\0" + b"".join(b"\xff\xff\xff\xff" if c == "#" else b"\0\0\0\0" for c in row) for row in rows
    )
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
