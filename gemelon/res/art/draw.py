#!/usr/bin/env python3
"""Draws the wizard's page pictures (8-bit BMP, 256 colour entries) and its two icons.

    python3 draw.py [OUTPUT_FOLDER]

into this folder, or into the one named.

Everything is drawn here from simple shapes, so the pictures can be made again at any time.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "art"))
import dib  # noqa: E402


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hue(h):
    """A bright colour of hue h in [0, 1)."""
    h6 = (h % 1.0) * 6
    i, f = int(h6), h6 - int(h6)
    v, p, q, t = 255, 90, int(255 - 165 * f), int(90 + 165 * f)
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]


def palette_for(top, bottom):
    """128 background shades, 64 greys for the discs, 64 hues for their sheen."""
    pal = [lerp(top, bottom, i / 127) for i in range(128)]
    pal += [(60 + i * 3, 62 + i * 3, min(255, 66 + i * 3)) for i in range(64)]
    pal += [hue(i / 64) for i in range(64)]
    return pal


def nearest(pal, rgb, cache):
    if rgb in cache:
        return cache[rgb]
    best = min(range(len(pal)), key=lambda i: sum((pal[i][k] - rgb[k]) ** 2 for k in range(3)))
    cache[rgb] = best
    return best


def disc(x, y, cx, cy, r):
    """The colour of a disc at (x, y), or None outside it."""
    d = math.hypot(x - cx, y - cy)
    if d > r or d < r * 0.12:
        return None
    if d < r * 0.30:  # the clear hub
        return (200, 204, 212) if d > r * 0.26 else (150, 154, 164)
    if d > r * 0.96:  # the rim
        return (120, 124, 134)
    angle = math.atan2(y - cy, x - cx)
    shine = 0.5 + 0.5 * math.cos(2 * angle + 0.6)
    silver = lerp((150, 154, 165), (240, 242, 248), shine)
    sheen = hue((angle / (2 * math.pi)) + d / r * 0.35)
    mix = max(0.0, math.sin(2 * angle - 0.3)) ** 3 * 0.55
    return lerp(silver, sheen, mix)


def page_source(x, y, w, h):
    top, bottom = (18, 64, 112), (6, 22, 48)
    c = disc(x, y, w * 0.56, h * 0.58, w * 0.40)
    if c:
        return c
    c = disc(x, y, w * 0.40, h * 0.30, w * 0.40)
    if c:
        return c
    # An arrow from the first disc to its copy.
    ax, ay = w * 0.22, h * 0.80
    if abs(y - ay) < 3 and ax - 14 < x < ax + 10:
        return (250, 220, 90)
    if 0 <= x - (ax + 8) < 9 and abs(y - ay) <= 9 - (x - (ax + 8)):
        return (250, 220, 90)
    return lerp(top, bottom, y / (h - 1))


def page_record(x, y, w, h):
    top, bottom = (70, 20, 96), (236, 120, 40)
    cx, cy, r = w * 0.5, h * 0.34, w * 0.42
    c = disc(x, y, cx, cy, r)
    if c:
        return c
    # The laser beam rising to the disc from below.
    bx = w * 0.5
    if cy + r * 0.2 < y < h * 0.92:
        spread = (h * 0.92 - y) / (h * 0.92 - cy) * 6 + 1
        if abs(x - bx) < spread:
            return (255, 60, 40) if abs(x - bx) < spread * 0.5 else (255, 150, 120)
    # The recorder's tray.
    if h * 0.90 < y < h * 0.97 and w * 0.12 < x < w * 0.88:
        return (40, 40, 48) if y < h * 0.935 else (90, 90, 100)
    return lerp(top, bottom, y / (h - 1))


def draw(kind, w, h, pal):
    cache = {}
    shade = page_source if kind == "source" else page_record
    return [[nearest(pal, shade(x, y, w, h), cache) for x in range(w)] for y in range(h)]


def icon_image(shade, size, pal):
    cache = {}
    rows, mask = [], []
    for y in range(size):
        row, bits = [], []
        for x in range(size):
            c = shade(x + 0.5, y + 0.5, size)
            row.append(nearest(pal, c, cache) if c else 0)
            bits.append(not c)
        rows.append(row)
        mask.append(bits)
    return dib.icon_image(rows, mask, size, 8, pal)


def ico_bytes(shade, pal):
    return dib.ico([icon_image(shade, s, pal) for s in (32, 16)])


def icon_program(x, y, s):
    return disc(x, y, s * 0.62, s * 0.62, s * 0.37) or disc(x, y, s * 0.38, s * 0.38, s * 0.37)


def icon_image_file(x, y, s):
    # A sheet with a folded corner and a disc on it.
    c = disc(x, y, s * 0.52, s * 0.60, s * 0.30)
    if c:
        return c
    left, right, top, bottom, fold = s * 0.16, s * 0.84, s * 0.06, s * 0.96, s * 0.22
    if left <= x <= right and top <= y <= bottom and not (x > right - fold and y < top + fold and
                                                         (x - (right - fold)) > (y - top)):
        edge = x < left + 1 or x > right - 1 or y < top + 1 or y > bottom - 1
        return (60, 60, 70) if edge else (250, 250, 244)
    return None


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    w, h = 96, 200
    for kind, name, colours in (("source", "source.bmp", ((18, 64, 112), (6, 22, 48))),
                                ("record", "record.bmp", ((70, 20, 96), (236, 120, 40)))):
        pal = palette_for(*colours)
        with open(f"{out}/{name}", "wb") as f:
            f.write(dib.bmp(draw(kind, w, h, pal), w, h, 8, pal, pels_per_metre=2835, used=256, important=256))
    # Entry 0 is black: where the mask lets the screen through, the picture must add nothing.
    pal = [(0, 0, 0)] + palette_for((250, 250, 244), (60, 60, 70))[1:]
    with open(f"{out}/program.ico", "wb") as f:
        f.write(ico_bytes(icon_program, pal))
    with open(f"{out}/imagefile.ico", "wb") as f:
        f.write(ico_bytes(icon_image_file, pal))


if __name__ == "__main__":
    main()
