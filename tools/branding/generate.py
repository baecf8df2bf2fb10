#!/usr/bin/env python3
"""Draws the program's logo images into assets/branding.

Usage: generate.py [OUT_DIR]   (OUT_DIR defaults to assets/branding in the repository)

pavlune_icon_256.png: the mark on its tile (a blue-violet gradient square with rounded corners
and a white "P" of a stem and a bowl), 256 x 256. pavlune_badge_128.png: the same mark, light on
a near-white tile, for dark surfaces, 128 x 128. Plain Python (zlib), supersampled 4 x 4.
"""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def png(path, size, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def inside_rounded(u, v, radius):
    """(u, v) in the unit square with corners of `radius` (a share of the side)."""
    cu = min(max(u, radius), 1 - radius)
    cv = min(max(v, radius), 1 - radius)
    return (u - cu) ** 2 + (v - cv) ** 2 <= radius ** 2


def inside_mark(u, v):
    """The "P": a stem, and a bowl with straight sides on the left and a round right side."""
    stem = 0.30 <= u <= 0.43 and 0.215 <= v <= 0.80
    cx, cy = 0.52, 0.42
    d = math.hypot(u - cx, v - cy)
    outer = (0.30 <= u <= cx and 0.215 <= v <= 0.625) or (u >= cx and d <= 0.205)
    hole = (0.43 <= u <= cx and 0.31 <= v <= 0.53) or (u >= cx and d <= 0.11)
    return stem or (outer and not hole)


def draw(size, tile_top, tile_bottom, mark, radius=0.22, samples=4):
    pixels = bytearray(size * size * 4)
    for y in range(size):
        for x in range(size):
            tile = ink = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    if inside_rounded(u, v, radius):
                        tile += 1
                        if inside_mark(u, v):
                            ink += 1
            n = samples * samples
            if tile == 0:
                continue
            t = y / (size - 1)
            base = [tile_top[i] + (tile_bottom[i] - tile_top[i]) * t for i in range(3)]
            share = ink / tile
            color = [base[i] * (1 - share) + mark[i] * share for i in range(3)]
            o = (y * size + x) * 4
            pixels[o:o + 4] = bytes([round(c) for c in color] + [round(255 * tile / n)])
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "assets", "branding")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "pavlune_icon_256.png"), 256,
        draw(256, (0x4F, 0x8C, 0xFF), (0x7B, 0x4D, 0xF2), (0xFF, 0xFF, 0xFF)))
    png(os.path.join(out, "pavlune_badge_128.png"), 128,
        draw(128, (0xF4, 0xF5, 0xF7), (0xDD, 0xE0, 0xE6), (0x5B, 0x6E, 0xF5)))


if __name__ == "__main__":
    main()
