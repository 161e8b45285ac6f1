#!/usr/bin/env python3
"""Draws the particle sprites of the demo data as RGBA PNG files.

Usage: make_particle_textures.py [output folder]
(default: data/data/textures beside this checkout's tools folder)

Most particle kinds draw one right triangle per particle whose texture
coordinates are (0,1), (1,0) and (1,1): only the lower-right half of the image
is ever seen. Round sprites are therefore drawn around the incircle of that
triangle (centre 0.707, radius 0.293 of the image) so that they look round on
screen. The laser and lightning strips hold three vertical thirds: start cap,
beam, end cap. Flash and halo quads show the whole image.

Everything is computed here (no image library): pixels are floats, written
through zlib as 8-bit RGBA.
"""
import math
import os
import struct
import sys
import zlib

INCIRCLE_C = 1.0 - (2.0 - math.sqrt(2.0)) / 2.0   # 0.7071
INCIRCLE_R = (2.0 - math.sqrt(2.0)) / 2.0         # 0.2929


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in [0, 1]; x, y are texel centres in [0, 1]."""
    rows = bytearray()
    for j in range(height):
        rows.append(0)  # filter: none
        for i in range(width):
            r, g, b, a = pixel((i + 0.5) / width, (j + 0.5) / height)
            for c in (r, g, b, a):
                rows.append(max(0, min(255, int(round(c * 255.0)))))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smooth(edge0, edge1, x):
    if edge0 == edge1:
        return 0.0 if x < edge0 else 1.0
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def incircle(x, y):
    """Distance from the incircle centre, as a fraction of its radius."""
    return math.hypot(x - INCIRCLE_C, y - INCIRCLE_C) / INCIRCLE_R


def leaf(x, y):
    # A pointed leaf along the diagonal of the visible triangle, with a midrib.
    cx, cy = INCIRCLE_C, INCIRCLE_C
    dx, dy = x - cx, y - cy
    u = (dx + dy) / math.sqrt(2.0)   # along the leaf
    v = (dx - dy) / math.sqrt(2.0)   # across it
    half_len = INCIRCLE_R * 1.15
    if abs(u) >= half_len:
        return (0, 0, 0, 0)
    width = 0.55 * INCIRCLE_R * math.sqrt(1.0 - (u / half_len) ** 2)
    a = 1.0 - smooth(width * 0.85, width, abs(v))
    rib = 1.0 - smooth(0.0, 0.012, abs(v))
    shade = 0.75 + 0.25 * (u / half_len)
    r, g, b = 0.85 * shade, 0.45 * shade, 0.10
    r, g, b = r * (1 - 0.4 * rib), g * (1 - 0.4 * rib), b
    return (r, g, b, a)


def raindrop(x, y):
    # A thin vertical streak filling the triangle's long leg: rain stretches
    # it along the fall direction, so most of its length is seen.
    across = 1.0 - smooth(0.55, 0.95, abs(x - 0.8) / 0.2)
    along = smooth(0.0, 0.3, y) * (1.0 - smooth(0.9, 1.0, y))
    a = across * along * 0.8
    return (0.75, 0.85, 1.0, a)


def snowflake(x, y):
    d = incircle(x, y)
    ang = math.atan2(y - INCIRCLE_C, x - INCIRCLE_C)
    arms = 0.5 + 0.5 * math.cos(6.0 * ang)
    core = 1.0 - smooth(0.25, 0.45, d)
    star = (1.0 - smooth(0.6, 1.0, d)) * arms
    a = max(core, star)
    return (1.0, 1.0, 1.0, a)


def smoke(x, y):
    d = incircle(x, y)
    wobble = 0.08 * math.sin(9.0 * x + 4.0 * y) * math.cos(7.0 * y - 3.0 * x)
    a = (1.0 - smooth(0.2, 1.0, d + wobble)) * 0.75
    g = 0.55 + 0.2 * (1.0 - d)
    return (g, g, g, a)


def spark(x, y):
    d = incircle(x, y)
    a = (1.0 - smooth(0.0, 1.0, d)) ** 1.5
    white = 1.0 - smooth(0.0, 0.5, d)
    return (1.0, 0.8 + 0.2 * white, 0.35 + 0.65 * white, a)


def trail(x, y):
    d = incircle(x, y)
    a = 1.0 - smooth(0.5, 1.0, d)
    return (1.0, 1.0, 1.0, a)


def halo(x, y):
    # The halo quad shows the whole image: a soft ring round the centre.
    d = math.hypot(x - 0.5, y - 0.5) / 0.5
    ring = math.exp(-((d - 0.78) / 0.12) ** 2)
    glow = 0.35 * (1.0 - smooth(0.0, 0.8, d))
    a = min(1.0, ring + glow) * (1.0 - smooth(0.95, 1.0, d))
    return (1.0, 0.95, 0.6, a)


def flash(x, y):
    # Four-pointed star over a glow; the flash quad shows the whole image.
    dx, dy = x - 0.5, y - 0.5
    d = math.hypot(dx, dy) / 0.5
    rays = max(math.exp(-(dx / 0.035) ** 2), math.exp(-(dy / 0.035) ** 2)) * (1.0 - smooth(0.3, 1.0, d))
    glow = (1.0 - smooth(0.0, 0.7, d)) ** 2
    a = min(1.0, rays + glow)
    return (1.0, 0.95, 0.8, a)


def strip_thirds(cap, beam):
    """Texture in thirds: start cap | beam | end cap (u in thirds, v across)."""
    def pixel(x, y):
        third = min(2, int(x * 3.0))
        u = x * 3.0 - third
        if third == 1:
            return beam(u, y)
        return cap(u, y)
    return pixel


def laser_cap(u, v):
    d = math.hypot(u - 0.5, v - 0.5) / 0.5
    a = 1.0 - smooth(0.2, 1.0, d)
    white = 1.0 - smooth(0.0, 0.5, d)
    return (1.0, white, white, a)


def laser_beam(u, v):
    across = abs(v - 0.5) / 0.5
    a = 1.0 - smooth(0.3, 1.0, across)
    white = 1.0 - smooth(0.0, 0.35, across)
    return (1.0, white, white, a)


def bolt_cap(u, v):
    d = math.hypot(u - 0.5, v - 0.5) / 0.5
    a = (1.0 - smooth(0.0, 1.0, d)) ** 1.3
    return (0.85, 0.9, 1.0, a)


def bolt_beam(u, v):
    across = abs(v - 0.5) / 0.5
    core = 1.0 - smooth(0.05, 0.3, across)
    glow = 0.6 * (1.0 - smooth(0.2, 1.0, across))
    a = min(1.0, core + glow)
    return (0.8 + 0.2 * core, 0.85 + 0.15 * core, 1.0, a)


def bubble(x, y):
    d = incircle(x, y)
    ring = math.exp(-((d - 0.8) / 0.12) ** 2)
    fill = 0.15 * (1.0 - smooth(0.7, 0.9, d))
    hl = 0.8 * math.exp(-(math.hypot(x - (INCIRCLE_C - 0.09), y - (INCIRCLE_C - 0.09)) / 0.04) ** 2)
    a = min(1.0, ring + fill + hl)
    return (0.8, 0.95, 1.0, a)


SPRITES = [
    ("particle_leaf.png", 64, 64, leaf),
    ("particle_raindrop.png", 16, 64, raindrop),
    ("particle_snowflake.png", 32, 32, snowflake),
    ("particle_smoke.png", 64, 64, smoke),
    ("particle_spark.png", 32, 32, spark),
    ("particle_trail.png", 32, 32, trail),
    ("particle_halo.png", 128, 128, halo),
    ("particle_flash.png", 64, 64, flash),
    ("particle_laser.png", 96, 32, strip_thirds(laser_cap, laser_beam)),
    ("particle_lightning.png", 96, 32, strip_thirds(bolt_cap, bolt_beam)),
    ("particle_bubble.png", 64, 64, bubble),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "data", "textures")
    os.makedirs(out, exist_ok=True)
    for name, w, h, fn in SPRITES:
        write_png(os.path.join(out, name), w, h, fn)
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
