#!/usr/bin/env python3
"""Draws assets/logo.png: a blue rounded square with a white open ring and a dot (128 x 128).

Plain Python (zlib and struct) so that no imaging package is needed; each pixel is supersampled
4 x 4 for smooth edges. Run from this folder: python3 make_logo.py
"""
import math
import struct
import zlib

SIZE = 128
SS = 4
TOP = (0x42, 0xA5, 0xF5)
BOTTOM = (0x15, 0x65, 0xC0)


def inside_rounded_square(x, y):
    r = 28.0
    cx = min(max(x, r), SIZE - r)
    cy = min(max(y, r), SIZE - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_ring(x, y):
    dx, dy = x - 64, y - 64
    d = math.hypot(dx, dy)
    if not (27 <= d <= 41):
        return False
    # Open towards the right: leave out +-38 degrees around 0.
    ang = math.degrees(math.atan2(dy, dx))
    return abs(ang) > 38


def inside_dot(x, y):
    return (x - 92) ** 2 + (y - 64) ** 2 <= 8.5 ** 2


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SS):
        for sx in range(SS):
            x = px + (sx + 0.5) / SS
            y = py + (sy + 0.5) / SS
            if not inside_rounded_square(x, y):
                continue
            if inside_ring(x, y) or inside_dot(x, y):
                c = (255, 255, 255)
            else:
                t = y / SIZE
                c = tuple(TOP[i] * (1 - t) + BOTTOM[i] * t for i in range(3))
            acc[0] += c[0]
            acc[1] += c[1]
            acc[2] += c[2]
            acc[3] += 1
    n = SS * SS
    if acc[3] == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(255 * acc[3] / n))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x, y))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open("assets/logo.png", "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
