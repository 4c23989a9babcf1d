#!/usr/bin/env python3
"""Draws the program icon (512 x 512 RGBA PNG): two overlapping speech bubbles,
the front one carrying two lines of text, on a dark rounded square.

    python3 host/tools/make_icon.py assets/icon.png

Standard library only. Shapes are signed distance functions, so one sample per
pixel gives smooth edges."""
import math
import struct
import sys
import zlib

SIZE = 512


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a rounded rectangle centred on (cx, cy)."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def triangle(px, py, a, b, c):
    """Signed distance to a triangle (negative inside)."""
    def edge(p0, p1):
        ex, ey = p1[0] - p0[0], p1[1] - p0[1]
        wx, wy = px - p0[0], py - p0[1]
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        dx, dy = wx - ex * t, wy - ey * t
        return dx * dx + dy * dy, ex * wy - ey * wx
    d0, s0 = edge(a, b)
    d1, s1 = edge(b, c)
    d2, s2 = edge(c, a)
    d = math.sqrt(min(d0, d1, d2))
    inside = (s0 >= 0 and s1 >= 0 and s2 >= 0) or (s0 <= 0 and s1 <= 0 and s2 <= 0)
    return -d if inside else d


def bubble(px, py, cx, cy, hw, hh, tail):
    return min(rounded_box(px, py, cx, cy, hw, hh, 46), triangle(px, py, *tail))


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def blend(dst, colour, alpha):
    return tuple(d + (c - d) * alpha for d, c in zip(dst, colour))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    tile = rounded_box(px, py, 256, 256, 240, 240, 104)
    tile_alpha = coverage(tile)
    if tile_alpha <= 0:
        return (0, 0, 0, 0)
    t = py / SIZE
    colour = blend(hex_rgb("#262a1f"), hex_rgb("#121410"), t)
    # A faint inner rim.
    colour = blend(colour, hex_rgb("#43463b"), coverage(abs(tile + 6) - 2) * 0.8)

    back = bubble(px, py, 300, 200, 130, 88, ((330, 270), (392, 270), (388, 330)))
    colour = blend(colour, hex_rgb("#121410"), coverage(back - 10))
    colour = blend(colour, hex_rgb("#7f9a2e"), coverage(back))

    front = bubble(px, py, 214, 300, 140, 94, ((150, 380), (214, 380), (128, 440)))
    colour = blend(colour, hex_rgb("#121410"), coverage(front - 12))
    colour = blend(colour, hex_rgb("#c8e04a"), coverage(front))
    for (cx, hw) in ((214, 92), (184, 62)):
        cy = 274 if hw == 92 else 326
        line = rounded_box(px, py, cx, cy, hw, 13, 13)
        colour = blend(colour, hex_rgb("#1b1c18"), coverage(line))
    return tuple(int(round(c)) for c in colour) + (int(round(255 * tile_alpha)),)


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    write_png(sys.argv[1], [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)])
