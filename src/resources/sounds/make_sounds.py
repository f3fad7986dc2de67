#!/usr/bin/env python3
"""Writes the two short sounds of the program (16-bit mono PCM WAV, 22050 Hz).

    python3 make_sounds.py      # in this folder; rewrites error.wav and scan_short.wav

error.wav: a low two-step falling buzz (about 0.35 s). scan_short.wav: one short high beep
(about 0.08 s), like a barcode scanner. Both fade in and out so they never click.
"""
import math
import struct
import wave

RATE = 22050


def tone(freq, seconds, volume, harmonics=(1.0,)):
    n = int(RATE * seconds)
    fade = int(RATE * 0.006)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        v /= sum(harmonics)
        env = min(1.0, i / fade, (n - 1 - i) / fade) if fade else 1.0
        out.append(v * env * volume)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


if __name__ == "__main__":
    buzz = (1.0, 0.5, 0.33, 0.25)
    write("error.wav", tone(440, 0.15, 0.8, buzz) + silence(0.04) + tone(330, 0.18, 0.8, buzz))
    write("scan_short.wav", tone(2700, 0.08, 0.7))
