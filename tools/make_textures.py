#!/usr/bin/env python3
"""Draws the UI's small textures into content/textures/ (standard library only).

    tools/make_textures.py            writes coin.png, disc.png and particle.png

coin.png      a gold coin with a rim and a shine (the coin counter and the coins that fly)
disc.png      a white disc with a soft edge (round buttons and markers, tinted by the Image colour)
particle.png  a white round sprite whose alpha falls off smoothly to its rim (dust, sparks,
              debris and confetti; the particle colour tints it)
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def write_png(path, size, pixel):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(d, r):
    """Alpha of a disc edge at distance d from the centre for radius r (1 px soft)."""
    return max(0.0, min(1.0, r - d + 0.5))


def coin(x, y, size=64):
    c = (size - 1) / 2
    dx, dy = x - c, y - c
    d = math.hypot(dx, dy)
    r = size / 2 - 1.5
    a = coverage(d, r)
    if a <= 0:
        return (0, 0, 0, 0)
    rim = d > r - 5
    base = (176, 118, 16) if rim else (250, 196, 40)
    # a shine towards the top left
    shine = max(0.0, 1.0 - math.hypot(dx + r * 0.35, dy + r * 0.35) / (r * 0.6)) if not rim else 0.0
    col = tuple(b + (255 - b) * shine * 0.6 for b in base)
    # an inner ring
    if abs(d - (r - 12)) < 1.2:
        col = tuple(v * 0.8 for v in col)
    return (*col, 255 * a)


def disc(x, y, size=64):
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c)
    return (255, 255, 255, 255 * coverage(d, size / 2 - 1.5))


def particle(x, y, size=64):
    """Solid in the middle, a smooth fall-off over the outer half, 0 at the rim."""
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / (size / 2 - 1)
    if d >= 1:
        return (255, 255, 255, 0)
    t = max(0.0, (d - 0.45) / 0.55)
    a = 1 - t * t * (3 - 2 * t)
    return (255, 255, 255, 255 * a)


def main():
    os.makedirs(ROOT, exist_ok=True)
    write_png(os.path.join(ROOT, "coin.png"), 64, coin)
    write_png(os.path.join(ROOT, "disc.png"), 64, disc)
    write_png(os.path.join(ROOT, "particle.png"), 64, particle)


if __name__ == "__main__":
    main()
