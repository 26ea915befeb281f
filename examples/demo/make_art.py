#!/usr/bin/env python3
"""Draws every picture of the demo game: sprites/*.png and backgrounds/*.png.

    python3 make_art.py            # run from anywhere; writes beside this file

The pictures are plain shapes computed here, so the game carries no outside art.
Needs only the standard library. Running it again gives the same bytes.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(rgba)

    def rect(self, x0, y0, x1, y1, rgba):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, rgba)

    def disc(self, cx, cy, r, rgba):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, rgba)

    def diamond(self, cx, cy, rx, ry, rgba):
        for y in range(self.h):
            for x in range(self.w):
                if abs(x + 0.5 - cx) / rx + abs(y + 0.5 - cy) / ry <= 1.0:
                    self.put(x, y, rgba)

    def save(self, path):
        raw = b"".join(
            b"\0" + bytes(c for p in self.px[y * self.w:(y + 1) * self.w] for c in p) for y in range(self.h)
        )

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        full = os.path.join(HERE, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(png)


def player():
    # A round miner with a lamp: yellow body, dark eyes, a helmet band.
    c = Canvas(24, 24)
    c.disc(12, 12, 11, (40, 40, 20, 255))
    c.disc(12, 12, 10, (250, 210, 60, 255))
    c.rect(3, 5, 20, 7, (200, 60, 40, 255))
    c.disc(12, 4, 3, (255, 255, 200, 255))
    c.rect(8, 11, 9, 14, (30, 30, 30, 255))
    c.rect(14, 11, 15, 14, (30, 30, 30, 255))
    c.rect(9, 18, 14, 19, (120, 60, 20, 255))
    c.save("sprites/spr_player.png")


def wall():
    # Bricks in two rows with mortar lines, offset by half a brick.
    c = Canvas(32, 32, (90, 70, 60, 255))
    for row in range(4):
        y0 = row * 8
        c.rect(0, y0, 31, y0, (50, 40, 35, 255))
        off = 0 if row % 2 == 0 else 8
        for k in range(3):
            c.rect((off + k * 16) % 32, y0, (off + k * 16) % 32, y0 + 7, (50, 40, 35, 255))
        c.rect(1, y0 + 1, 31, y0 + 1, (130, 105, 90, 255))
    c.save("sprites/spr_wall.png")


def gem():
    # Two frames: the second has a sparkle in the upper left.
    for frame in range(2):
        c = Canvas(16, 16)
        c.diamond(8, 8, 7.5, 7.5, (20, 90, 120, 255))
        c.diamond(8, 8, 6, 6, (60, 220, 255, 255))
        c.diamond(6, 6, 2, 2, (200, 250, 255, 255))
        if frame == 1:
            c.rect(3, 1, 3, 5, (255, 255, 255, 255))
            c.rect(1, 3, 5, 3, (255, 255, 255, 255))
        c.save(f"sprites/spr_gem/{frame}.png")


def bat():
    # Two frames: wings up, wings down.
    for frame in range(2):
        c = Canvas(24, 16)
        c.disc(12, 8, 5, (200, 40, 60, 255))
        for side in (-1, 1):
            for i in range(7):
                x = 12 + side * (5 + i)
                y = 8 - (3 - abs(i - 3)) if frame == 0 else 8 + (3 - abs(i - 3))
                c.rect(min(x, x), y - 1, x, y + 1, (150, 20, 40, 255))
        c.put(10, 7, (255, 255, 0, 255))
        c.put(13, 7, (255, 255, 0, 255))
        c.save(f"sprites/spr_bat/{frame}.png")


def ghost():
    # A pale ghost, see-through at the edges.
    c = Canvas(24, 24)
    c.disc(12, 10, 9, (200, 160, 255, 200))
    c.rect(3, 10, 20, 20, (200, 160, 255, 200))
    for k in range(4):
        c.rect(3 + k * 5, 21, 5 + k * 5, 22, (200, 160, 255, 200))
    c.disc(9, 9, 2, (40, 0, 60, 255))
    c.disc(15, 9, 2, (40, 0, 60, 255))
    c.save("sprites/spr_ghost.png")


def shot():
    c = Canvas(8, 8)
    c.disc(4, 4, 4, (255, 140, 0, 255))
    c.disc(4, 4, 2.5, (255, 255, 160, 255))
    c.save("sprites/spr_shot.png")


def button():
    # The title's start button: a rounded box with a bright rim.
    c = Canvas(160, 40)
    for y in range(40):
        for x in range(160):
            dx = max(0, abs(x + 0.5 - 80) - 62)
            dy = max(0, abs(y + 0.5 - 20) - 2)
            d = math.hypot(dx, dy)
            if d <= 18:
                c.put(x, y, (40, 120, 60, 255) if d <= 15 else (150, 255, 170, 255))
    c.save("sprites/spr_button.png")


def heart():
    c = Canvas(12, 12)
    c.disc(3.5, 4, 3.5, (230, 30, 50, 255))
    c.disc(8.5, 4, 3.5, (230, 30, 50, 255))
    c.diamond(6, 6.5, 6, 5.5, (230, 30, 50, 255))
    c.rect(0, 0, 11, 0, (0, 0, 0, 0))
    c.save("sprites/spr_heart.png")


def floor():
    # Stone slabs with a soft shade, tiled over the cave.
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            n = (x * 7 + y * 13 + (x * y) % 5) % 9
            c.put(x, y, (38 + n, 34 + n, 48 + n, 255))
    c.rect(0, 0, 31, 0, (26, 22, 34, 255))
    c.rect(0, 0, 0, 31, (26, 22, 34, 255))
    c.save("backgrounds/bg_floor.png")


def stars():
    # Night sky for the title and the end: dark blue with scattered stars.
    c = Canvas(64, 64, (10, 12, 40, 255))
    seed = 7
    for _ in range(18):
        seed = (seed * 134775813 + 1) & 0xFFFFFFFF
        x, y = seed % 64, (seed >> 8) % 64
        bright = 150 + (seed >> 16) % 100
        c.put(x, y, (bright, bright, 255, 255))
    c.save("backgrounds/bg_stars.png")


if __name__ == "__main__":
    for draw in (player, wall, gem, bat, ghost, shot, button, heart, floor, stars):
        draw()
