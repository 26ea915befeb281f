#!/usr/bin/env python3
"""Writes the benchmark's ball: a SIZE x SIZE RGBA PNG of a disc shaded red to
yellow to magenta, transparent outside. bench/sprites/main.lua builds the
same pixels with the same formula, so both sides fill and blend alike.

    make_sprite.py SIZE OUT.png
"""
import struct
import sys
import zlib


def pixel(size, px, py):
    half = size / 2
    dx, dy = px + 0.5 - half, py + 0.5 - half
    if dx * dx + dy * dy > half * half:
        return (0, 0, 0, 0)
    return (255, (255 * px) // (size - 1), (255 * py) // (size - 1), 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    size, out = int(sys.argv[1]), sys.argv[2]
    rows = b"".join(
        b"\0" + bytes(c for px in range(size) for c in pixel(size, px, py)) for py in range(size))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(out, "wb") as f:
        f.write(png)


main()
