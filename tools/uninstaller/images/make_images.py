#!/usr/bin/env python3
"""Draws the uninstaller's images (question icon, close button, button faces)
as RGBA PNG files in this folder. Run by hand when the drawing changes."""
import math
import struct
import zlib
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, w, h, pixel):
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            r, g, b, a = pixel(x, y)
            row += bytes([r, g, b, a])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def supersample(cover, x, y, n=4):
    """Fraction of the pixel (x, y) that `cover` (a function of a point) covers."""
    hits = 0
    for i in range(n):
        for j in range(n):
            if cover(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def question(x, y):
    cx, cy = 25.0, 25.0

    def disc(px, py):
        return math.hypot(px - cx, py - cy) <= 23.5

    def mark(px, py):
        # The hook: a ring arc from the left over the top to the right and down.
        d = math.hypot(px - 25, py - 19)
        angle = math.degrees(math.atan2(py - 19, px - 25))
        if 4.5 <= d <= 9 and (angle <= 70 or angle >= 160):
            return True
        # The stem.
        if 22.5 <= px <= 27.5 and 25 <= py <= 32:
            return True
        # The dot.
        return math.hypot(px - 25, py - 37.5) <= 3

    a = supersample(disc, x, y)
    m = supersample(mark, x, y)
    # Blue disc, white mark.
    r = int(round(64 * (1 - m) + 255 * m))
    g = int(round(140 * (1 - m) + 255 * m))
    b = int(round(230 * (1 - m) + 255 * m))
    return r, g, b, int(round(255 * a))


def close_button(grey, alpha):
    def pixel(x, y):
        def cross(px, py):
            u, v = px - 11, py - 11
            if abs(u) > 5.5 or abs(v) > 5.5:
                return False
            return abs(u - v) <= 1.1 or abs(u + v) <= 1.1

        c = supersample(cross, x, y)
        return grey, grey, grey, int(round(alpha * c))

    return pixel


def face(part, colour):
    r, g, b = colour
    w = {"l": 5, "m": 2, "r": 5}[part]

    def pixel(x, y):
        def inside(px, py):
            if py < 0 or py > 22:
                return False
            radius = 3.0
            if part == "m":
                return True
            # The rounded corners lie on the cap's outer side.
            ex = px if part == "l" else w - px
            if ex < radius and (py < radius or py > 22 - radius):
                cy = radius if py < radius else 22 - radius
                return math.hypot(ex - radius, py - cy) <= radius
            return True

        return r, g, b, int(round(255 * supersample(inside, x, y)))

    return w, pixel


write_png("component_icon_question.png", 50, 50, question)
for state, grey, alpha in (("n", 200, 255), ("m", 255, 255), ("d", 110, 160), ("c", 160, 255)):
    write_png("component_btn_window_close_%s.png" % state, 22, 22, close_button(grey, alpha))
colours = {"n": (27, 29, 29), "m": (60, 60, 60), "c": (40, 40, 40), "d": (45, 45, 45)}
for part in "lmr":
    for state, colour in colours.items():
        w, pixel = face(part, colour)
        write_png("component_btn_%s_%s.png" % (part, state), w, 22, pixel)
