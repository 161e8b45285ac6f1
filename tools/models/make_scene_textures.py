#!/usr/bin/env python3
"""Writes the textures of the board's floor and of the sky backdrop into
data/data/textures (their materials are in data/data/materials/materials.xml).

The floor is a tiling of soft blue-grey squares with thin seams; the game
samples it by point, so its tiles stay crisp. The backdrop runs from a deep
blue overhead to a pale haze at the horizon and a dusk below it, with a few
soft clouds. Run from anywhere: python3 tools/models/make_scene_textures.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "particles"))
from make_particle_textures import smooth, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "data", "textures")

TILES = 8


def floor(x, y):
    u, v = x * TILES, y * TILES
    seam = min(u % 1.0, 1.0 - u % 1.0, v % 1.0, 1.0 - v % 1.0)
    light = 0.9 if (int(u) + int(v)) % 2 == 0 else 0.75
    shade = light * (0.6 + 0.4 * smooth(0.0, 0.06, seam))
    return 0.55 * shade, 0.65 * shade, 0.8 * shade, 1.0


def sky(x, y):
    # y runs from overhead (0) to straight down (1); the horizon is at 0.5.
    above = smooth(0.0, 0.5, y)
    r, g, b = 0.10 + 0.55 * above, 0.18 + 0.55 * above, 0.45 + 0.45 * above
    if y > 0.5:
        below = smooth(0.5, 0.8, y)
        r, g, b = r - 0.45 * below, g - 0.5 * below, b - 0.45 * below
    cloud = 0.0
    for cx, cy, size in ((0.15, 0.38, 0.07), (0.42, 0.3, 0.05), (0.7, 0.4, 0.08), (0.9, 0.33, 0.05)):
        d = math.hypot((x - cx) * 2.0, y - cy)
        cloud = max(cloud, 1.0 - smooth(0.0, size, d))
    return r + (0.95 - r) * cloud * 0.8, g + (0.95 - g) * cloud * 0.8, b + (0.97 - b) * cloud * 0.8, 1.0


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "boardfloor.png"), 128, 128, floor)
    write_png(os.path.join(OUT, "backdrop.png"), 256, 128, sky)


if __name__ == "__main__":
    main()
