#!/usr/bin/env python3
"""Writes the large game of the start-up benchmark as a text project, and the floor's data.

    python3 make_game.py OUT_DIR

OUT_DIR/project: 200 sprites of 64 x 64 with 8 frames, 50 backgrounds of 512 x 512,
100 sounds of one second, 500 scripts, 300 objects and 100 rooms.
OUT_DIR/floor.bin: the same pixels and sound bytes, each picture frame and each sound one
block compressed with zlib at the level `orvana pack` uses, for the floor program (a
32-bit little-endian length before each block).

The pictures are shapes with soft gradients and a little noise, so that they compress
about as well as game art does. Only the standard library; the same bytes every run.
"""
import os
import random
import struct
import sys
import zlib

SPRITES, FRAMES, SPRITE_SIDE = 200, 8, 64
BACKGROUNDS, BACKGROUND_SIDE = 50, 512
SOUNDS, SOUND_RATE = 100, 22050
SCRIPTS, OBJECTS, ROOMS = 500, 300, 100


def png(w, h, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def picture(w, h, seed):
    rnd = random.Random(seed)
    cx, cy, r = w / 2, h / 2, min(w, h) * (0.3 + 0.15 * rnd.random())
    base = [rnd.randrange(256) for _ in range(3)]
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            shade = (x * 255 // max(w - 1, 1) + y * 255 // max(h - 1, 1)) // 2
            noise = rnd.randrange(8)
            row += bytes(((base[0] + shade + noise) & 255, (base[1] + shade // 2) & 255,
                          (base[2] + noise) & 255, 255 if inside or w > 64 else 0))
        rows.append(bytes(row))
    return rows


def wav(seed):
    rnd = random.Random(seed)
    pitch = 200 + rnd.randrange(600)
    samples = bytearray()
    for i in range(SOUND_RATE):
        v = int(8000 * ((i * pitch // SOUND_RATE) % 2 * 2 - 1) * (1 - i / SOUND_RATE))
        samples += struct.pack("<h", v)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16, 1, 1,
                         SOUND_RATE, SOUND_RATE * 2, 2, 16, b"data", len(samples))
    return header + bytes(samples)


def main():
    out = sys.argv[1]
    project = os.path.join(out, "project")
    for sub in ("sprites", "backgrounds", "sounds", "scripts"):
        os.makedirs(os.path.join(project, sub), exist_ok=True)
    floor = open(os.path.join(out, "floor.bin"), "wb")

    def floor_block(data):
        block = zlib.compress(data, 6)
        floor.write(struct.pack("<I", len(block)) + block)

    toml = ["# The large game of the start-up benchmark (bench/startup/make_game.py).", "format = 1", "",
            "[game]", "id = 424242", ""]
    for s in range(SPRITES):
        folder = os.path.join(project, "sprites", "spr_%d" % s)
        os.makedirs(folder, exist_ok=True)
        for f in range(FRAMES):
            rows = picture(SPRITE_SIDE, SPRITE_SIDE, s * 100 + f)
            with open(os.path.join(folder, "%d.png" % f), "wb") as fp:
                fp.write(png(SPRITE_SIDE, SPRITE_SIDE, rows))
            floor_block(b"".join(rows))
        toml += ["[[sprite]]", 'name = "spr_%d"' % s, "frames = %d" % FRAMES, 'shape = "precise"', ""]
    for b in range(BACKGROUNDS):
        rows = picture(BACKGROUND_SIDE, BACKGROUND_SIDE, 100000 + b)
        with open(os.path.join(project, "backgrounds", "bck_%d.png" % b), "wb") as fp:
            fp.write(png(BACKGROUND_SIDE, BACKGROUND_SIDE, rows))
        floor_block(b"".join(rows))
        toml += ["[[background]]", 'name = "bck_%d"' % b, ""]
    for n in range(SOUNDS):
        data = wav(n)
        with open(os.path.join(project, "sounds", "snd_%d.wav" % n), "wb") as fp:
            fp.write(data)
        floor_block(data)
        toml += ["[[sound]]", 'name = "snd_%d"' % n, 'file = "sounds/snd_%d.wav"' % n, ""]
    for n in range(SCRIPTS):
        with open(os.path.join(project, "scripts", "scr_%d.osc" % n), "w") as fp:
            fp.write("// script %d\nvar a, b;\na = argument0 + %d;\nb = a * 2 - argument1;\n"
                     "if (b > 100) { return b mod 7; }\nreturn a + b;\n" % (n, n))
        toml += ["[[script]]", 'name = "scr_%d"' % n, ""]
    for o in range(OBJECTS):
        toml += ["[[object]]", 'name = "obj_%d"' % o, 'sprite = "spr_%d"' % (o % SPRITES), "",
                 "[[object.event]]", 'type = "create"', "", "[[object.event.action]]", "kind = 0",
                 'code_text = "hp = %d; speed = scr_%d(1, 2) mod 3;"' % (o, o % SCRIPTS), "",
                 "[[object.event]]", 'type = "step"', "", "[[object.event.action]]", "kind = 0",
                 'code_text = "x += 1; if (x > room_width) x = 0;"', ""]
    for r in range(ROOMS):
        toml += ["[[room]]", 'name = "rm_%d"' % r, ""]
        for i in range(20):
            toml += ["[[room.instance]]", 'object = "obj_%d"' % ((r * 20 + i) % OBJECTS),
                     "x = %d" % (i * 32), "y = %d" % (r % 15 * 32), ""]
    with open(os.path.join(project, "game.toml"), "w") as fp:
        fp.write("\n".join(toml))
    floor.close()


if __name__ == "__main__":
    main()
