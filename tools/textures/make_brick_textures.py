#!/usr/bin/env python3
"""Draws the brick textures of the demo data as RGBA PNG files.

Usage: make_brick_textures.py [output folder]
(default: data/data/textures beside this checkout's tools folder)

brick_crack0..2.png are the damage frames of a brick whose texture frame
counts its energy (frame = energy - 1): frame 2 is whole, frame 0 the most
cracked. brick_flash0..3.png are the frames a brick plays once on each hit.
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("particles", os.path.join(HERE, "..", "particles",
                                                                        "make_particle_textures.py"))
_particles = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_particles)
write_png = _particles.write_png

# Crack lines as (x0, y0, x1, y1); a frame shows the first n of them.
CRACKS = [(0.1, 0.2, 0.45, 0.55), (0.45, 0.55, 0.4, 0.95), (0.45, 0.55, 0.9, 0.35),
          (0.6, 0.05, 0.7, 0.45), (0.2, 0.9, 0.05, 0.6), (0.9, 0.8, 0.6, 0.65)]


def distance_to_segment(x, y, seg):
    x0, y0, x1, y1 = seg
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def cracked(count):
    def pixel(x, y):
        # A bevelled face: darker towards the edges.
        edge = min(x, y, 1 - x, 1 - y)
        shade = 0.75 + 0.25 * min(1.0, edge / 0.12)
        crack = min([distance_to_segment(x, y, s) for s in CRACKS[:count]] or [1.0])
        dark = 0.35 if crack < 0.012 else 1.0
        return (shade * dark, shade * dark, shade * dark, 1.0)
    return pixel


def flash(level):
    def pixel(x, y):
        glow = 1.0 - 0.6 * math.hypot(x - 0.5, y - 0.5)
        v = 0.6 + 0.4 * level * glow
        return (v, v, min(1.0, v + 0.1), 1.0)
    return pixel


TEXTURES = [("brick_crack2.png", cracked(0)), ("brick_crack1.png", cracked(3)), ("brick_crack0.png", cracked(6))]
TEXTURES += [("brick_flash%d.png" % i, flash(level)) for i, level in enumerate((1.0, 0.66, 0.33, 0.0))]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "data", "textures")
    os.makedirs(out, exist_ok=True)
    for name, fn in TEXTURES:
        write_png(os.path.join(out, name), 64, 64, fn)
        print(os.path.join(out, name))


if __name__ == "__main__":
    main()
