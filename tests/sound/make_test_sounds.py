#!/usr/bin/env python3
"""Writes the test sounds into a folder: sine tones as 16-bit WAV, a tiny MIDI tune,
and the broken files the bad-input tests feed the decoders.

usage: make_test_sounds.py FOLDER [NAME=SPEC ...]
A SPEC is FREQ:SECONDS[:AMPLITUDE[:RATE[:CHANNELS]]] for a tone, or "midi" for the
tune. Without names it writes the fixed set the unit tests use."""
import math
import os
import struct
import sys


def tone(freq, seconds, amplitude=0.25, rate=22050, channels=1):
    frames = int(seconds * rate)
    data = bytearray()
    for i in range(frames):
        v = int(round(amplitude * 32767 * math.sin(2 * math.pi * freq * i / rate)))
        data += struct.pack('<h', v) * channels
    header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack(
        '<IHHIIHH', 16, 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    return header + b'data' + struct.pack('<I', len(data)) + bytes(data)


def midi():
    # One track: piano, C E G each a quarter note at 120 beats a minute, 480 ticks a beat.
    events = b'\x00\xc0\x00'
    for note in (60, 64, 67):
        events += b'\x00\x90' + bytes([note, 100]) + b'\x83\x60\x80' + bytes([note, 0])
    events += b'\x00\xff\x2f\x00'
    return (b'MThd' + struct.pack('>IHHH', 6, 0, 1, 480) + b'MTrk' + struct.pack('>I', len(events)) + events)


def fixed_set():
    wav = tone(440, 0.5)
    mid = midi()
    return {
        'tone.wav': wav,
        'stereo.wav': tone(440, 0.25, 0.25, 44100, 2),
        'tune.mid': mid,
        'not_audio.wav': b'This is a text file, not a sound.\n' * 4,
        'truncated.wav': wav[:60],
        'empty.wav': b'',
        'truncated.mid': mid[:20],
        'header_only.mid': mid[:14],
    }


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {}
    if len(sys.argv) == 2:
        files = fixed_set()
    for arg in sys.argv[2:]:
        name, spec = arg.split('=', 1)
        if spec == 'midi':
            files[name] = midi()
            continue
        parts = spec.split(':')
        freq, seconds = float(parts[0]), float(parts[1])
        amplitude = float(parts[2]) if len(parts) > 2 else 0.25
        rate = int(parts[3]) if len(parts) > 3 else 22050
        channels = int(parts[4]) if len(parts) > 4 else 1
        files[name] = tone(freq, seconds, amplitude, rate, channels)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
