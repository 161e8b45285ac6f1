#!/usr/bin/env python3
"""Draws the window icons: a bat under a ball over a row of bricks, on a
transparent ground, as 32-bit BMPs with an alpha mask (what the window layer
reads). 107 is the large icon (32 x 32), 108 the small one (16 x 16).

Usage: tools/icons/make_icons.py [data/data/icons]
"""
import os
import struct
import sys

BRICKS = [(0xE0, 0x40, 0x30), (0xF0, 0xB0, 0x20), (0x40, 0xB0, 0x50), (0x30, 0x70, 0xE0)]


def pixel(x, y, size):
    """RGBA of the icon at pixel (x, y), y down, drawn in a 32-unit space."""
    u = (x + 0.5) * 32.0 / size
    v = (y + 0.5) * 32.0 / size
    # Four bricks across the top.
    if 3 <= v < 10 and 1 <= u < 31:
        column = int((u - 1) // 7.5)
        if (u - 1) - column * 7.5 < 6.5:
            return BRICKS[column] + (0xFF,)
    # The ball.
    if (u - 16) ** 2 + (v - 17) ** 2 <= 3.2 ** 2:
        return (0xF4, 0xF4, 0xF4, 0xFF)
    # The bat.
    if 25 <= v < 29 and 7 <= u < 25:
        return (0x90, 0x98, 0xA8, 0xFF)
    return (0, 0, 0, 0)


def bmp(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up rows
        row = b""
        for x in range(size):
            r, g, b, a = pixel(x, y, size)
            row += bytes((b, g, r, a))
        rows.append(row)
    data = b"".join(rows)
    header_size = 108  # BITMAPV4HEADER: carries the alpha mask
    offset = 14 + header_size
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", header_size, size, size, 1, 32, 3, len(data), 2835, 2835, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    colour_space = struct.pack("<I", 0x73524742) + bytes(36) + bytes(12)  # sRGB, no endpoints, no gamma
    return file_header + info + masks + colour_space + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "data", "icons")
    os.makedirs(out, exist_ok=True)
    for number, size in ((107, 32), (108, 16)):
        with open(os.path.join(out, "%d.bmp" % number), "wb") as f:
            f.write(bmp(size))


if __name__ == "__main__":
    main()
