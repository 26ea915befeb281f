#!/usr/bin/env python3
"""Makes the demo's sounds: short effects as 16-bit WAV and the title tune as MIDI.
Run from this folder: python3 make_sounds.py"""
import math
import random
import struct


def wav(name, samples, rate=22050):
    data = b''.join(struct.pack('<h', int(max(-1, min(1, v)) * 32767)) for v in samples)
    with open('sounds/' + name, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' +
                struct.pack('<IHHIIHH', 16, 1, 1, rate, rate * 2, 2, 16) + b'data' +
                struct.pack('<I', len(data)) + data)


def chirp(f0, f1, seconds, rate=22050, volume=0.4):
    n = int(seconds * rate)
    phase = 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (f0 + (f1 - f0) * t) / rate
        yield volume * math.sin(phase) * (1 - t)


def notes(freqs, each, rate=22050, volume=0.35):
    for f in freqs:
        n = int(each * rate)
        for i in range(n):
            yield volume * math.sin(2 * math.pi * f * i / rate) * (1 - i / n)


def noise(seconds, rate=22050, volume=0.5):
    rng = random.Random(7)
    n = int(seconds * rate)
    for i in range(n):
        yield volume * (rng.random() * 2 - 1) * (1 - i / n) ** 2


def midi(name, melody, ticks=240):
    events = b'\x00\xc0\x0b'  # vibraphone
    for note in melody:
        events += b'\x00\x90' + bytes([note, 90]) + bytes([0x81, ticks - 128]) + b'\x80' + bytes([note, 0])
    events += b'\x00\xff\x2f\x00'
    with open('sounds/' + name, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' + struct.pack('>I', len(events)) + events)


wav('shot.wav', list(chirp(1400, 500, 0.15)))
wav('gem.wav', list(notes([880, 1175, 1568], 0.07)))
wav('hit.wav', list(noise(0.3)))
midi('tune.mid', [60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65, 64, 67, 72, 76, 72, 67, 65, 62])
