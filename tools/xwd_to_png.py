#!/usr/bin/env python3
"""Turns a 24-bit colour ZPixmap X window dump (xwd -root) into a PNG, for looking at a window
under Xvfb where no image converter is installed.

    xwd -root -silent | python3 tools/xwd_to_png.py OUT.png
"""
import struct
import sys
import zlib


def main(out):
    data = sys.stdin.buffer.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    byte_order = header[7]  # 0: least significant byte first
    step = bytes_per_line // width  # Xvfb stores depth 24 in 4 bytes a pixel
    if step not in (3, 4) or bits_per_pixel not in (24, 32):
        sys.exit("xwd_to_png: only 24-bit colour")
    pixels = data[header_size + ncolors * 12:]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:(y + 1) * bytes_per_line]
        row = bytearray(b"\0")
        for x in range(width):
            px = line[step * x:step * x + step]
            row += bytes((px[2], px[1], px[0])) if byte_order == 0 else bytes(px[-3:])
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
