#!/usr/bin/env python3
"""Draws the game's icon: a rink corner with a puck ricocheting off the boards.

Writes Icons/ricochet-rink.svg and Icons/ricochet-rink-<N>.png (N = 16 ... 512) under
ASSET_DIR (default: assets/), and the Android launcher icons under RES_DIR (default:
android/app/src/main/res): ic_launcher.png in every density and an adaptive icon (the design on
the board's colour, inside the mask's safe zone).

    gen_icon.py [ASSET_DIR [RES_DIR]] Standard library only; the PNGs are rasterised here from the
same shapes as the SVG (4 x 4 samples a pixel), so both always agree.
"""
import math
import os
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
# The design on a 64 x 64 canvas: (kind, params, colour).
BOARD = (0x1D, 0x3F, 0x72)
ICE = (0xEE, 0xF6, 0xFC)
RED = (0xD3, 0x2F, 0x2F)
BLUE = (0x2F, 0x6F, 0xD3)
PUCK = (0x1A, 0x1A, 0x1A)
TRAIL = (0x3A, 0x8E, 0xE6)
# The puck's path: from the lower left to the right board, then up and left to the net.
PATH = [(14.0, 52.0), (50.0, 30.0), (24.0, 14.0)]
DOTS = [t / 7 for t in range(1, 7)]


def trail_dots():
    dots = []
    for (ax, ay), (bx, by) in zip(PATH, PATH[1:]):
        for t in DOTS:
            dots.append((ax + (bx - ax) * t, ay + (by - ay) * t))
    return dots


def shapes():
    out = [("rrect", (0, 0, 64, 64, 12), BOARD), ("rrect", (5, 5, 54, 54, 8), ICE),
           ("rect", (5, 40, 54, 3), RED), ("rect", (5, 22, 54, 2), BLUE),
           ("circle", (24, 14, 7.5), RED), ("circle", (24, 14, 5.8), ICE)]
    out += [("circle", (x, y, 1.6), TRAIL) for x, y in trail_dots()]
    out += [("circle", (PATH[0][0], PATH[0][1], 6.0), PUCK), ("circle", (PATH[0][0] - 1.2, PATH[0][1] - 1.2, 2.2), (0x55, 0x55, 0x55))]
    return out


def inside(kind, p, x, y):
    if kind == "circle":
        cx, cy, r = p
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "rect":
        rx, ry, w, h = p
        return rx <= x <= rx + w and ry <= y <= ry + h
    rx, ry, w, h, r = p
    if not (rx <= x <= rx + w and ry <= y <= ry + h):
        return False
    dx = max(rx + r - x, 0, x - (rx + w - r))
    dy = max(ry + r - y, 0, y - (ry + h - r))
    return dx * dx + dy * dy <= r * r


def svg():
    def hexc(c):
        return "#%02X%02X%02X" % c
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    for kind, p, c in shapes():
        if kind == "circle":
            parts.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (round(p[0], 3), round(p[1], 3), p[2], hexc(c)))
        elif kind == "rect":
            parts.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (*p, hexc(c)))
        else:
            parts.append('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (*p, hexc(c)))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


# Android's densities: the legacy icon is 48 dp, an adaptive icon's layers 108 dp with the
# design inside the 66 dp circle every launcher's mask keeps.
DENSITIES = [("mdpi", 1.0), ("hdpi", 1.5), ("xhdpi", 2.0), ("xxhdpi", 3.0), ("xxxhdpi", 4.0)]


def png(size, content=None):
    """The design drawn `content` pixels wide, centred on a transparent `size` square."""
    shp = shapes()
    content = content or size
    margin = (size - content) / 2.0
    scale = 64.0 / content
    n = 4
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    x = (px - margin + (sx + 0.5) / n) * scale
                    y = (py - margin + (sy + 0.5) / n) * scale
                    colour = None
                    for kind, p, c in shp:
                        if inside(kind, p, x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]; acc[1] += colour[1]; acc[2] += colour[2]; acc[3] += 1
            k = acc[3]
            if k:
                row += bytes([acc[0] // k, acc[1] // k, acc[2] // k, round(255 * k / (n * n))])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def android(res):
    for name, factor in DENSITIES:
        folder = os.path.join(res, "mipmap-" + name)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ic_launcher.png"), "wb") as f:
            f.write(png(round(48 * factor)))
        with open(os.path.join(folder, "ic_launcher_foreground.png"), "wb") as f:
            f.write(png(round(108 * factor), round(66 * factor)))
    adaptive = os.path.join(res, "mipmap-anydpi-v26")
    os.makedirs(adaptive, exist_ok=True)
    with open(os.path.join(adaptive, "ic_launcher.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">\n'
                '    <background android:drawable="@color/ic_launcher_background"/>\n'
                '    <foreground android:drawable="@mipmap/ic_launcher_foreground"/>\n'
                '</adaptive-icon>\n')
    values = os.path.join(res, "values")
    os.makedirs(values, exist_ok=True)
    with open(os.path.join(values, "ic_launcher_background.xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
                '    <color name="ic_launcher_background">#%02X%02X%02X</color>\n</resources>\n' % BOARD)


def main():
    here = os.path.dirname(__file__)
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    res = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "android", "app", "src", "main", "res")
    out = os.path.join(root, "Icons")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "ricochet-rink.svg"), "w") as f:
        f.write(svg())
    for s in SIZES:
        with open(os.path.join(out, "ricochet-rink-%d.png" % s), "wb") as f:
            f.write(png(s))
    android(res)


if __name__ == "__main__":
    main()
