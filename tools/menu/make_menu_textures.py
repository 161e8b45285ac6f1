#!/usr/bin/env python3
"""Draws the interface images of the demo menus as RGBA PNG files.

Usage: make_menu_textures.py [output folder]
(default: data/data/textures/menu beside this checkout's tools folder)

Frames follow the form files' rule: with C columns and R rows of frames,
frame f is column f // R and row f % R (numbered down each column).
  button.png    1 x 4 frames: normal, under the mouse, pressed, disabled
  checkbox.png  2 x 2 frames: unchecked, checked, unchecked disabled, checked disabled
  spinner.png   4 x 1 frames of a turning bar, for frame animation
  button_d.png  the locked level button ("_d" before the extension)
  medal.png, cup.png  1 x 3 frames: bronze, silver, gold
  hudmedal.png 1 x 4 frames: gold, silver, bronze, none; diamonds.png 1 x 11: 0 to 10 of them
  diamond.png, light.png, bat1-3.png  the level panel's diamond, the menu light, the bat pictures;
  paper.png     the light sheet under the high-score rows
Everything is computed here (no image library); the particle tool's PNG
writer stores it as 8-bit RGBA.
"""
import math
import os
import sys


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "particles"))
from make_particle_textures import write_png as write_png_at_centres  # noqa: E402


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats in [0, 1]; x, y are texel indices."""
    write_png_at_centres(path, width, height, lambda u, v: pixel(int(u * width), int(v * height)))


def clamp(x):
    return max(0.0, min(1.0, x))


def rounded_box(x, y, w, h, radius):
    """Coverage (0..1) of a rounded rectangle of w x h at pixel (x, y)."""
    cx = min(max(x + 0.5, radius), w - radius)
    cy = min(max(y + 0.5, radius), h - radius)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return clamp(radius - d + 0.5)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def panel(x, y):
    w = h = 128
    cover = rounded_box(x, y, w, h, 14)
    edge = rounded_box(x - 3, y - 3, w - 6, h - 6, 11) if 3 <= x < w - 3 and 3 <= y < h - 3 else 0.0
    body = mix((0.10, 0.16, 0.32), (0.04, 0.06, 0.14), y / h)
    rim = (0.55, 0.70, 0.95)
    c = mix(rim, body, edge)
    return (c[0], c[1], c[2], cover * 0.92)


BUTTON_COLOURS = [((0.20, 0.42, 0.80), (0.10, 0.22, 0.50)),   # normal
                  ((0.35, 0.62, 1.00), (0.16, 0.34, 0.72)),   # under the mouse
                  ((0.10, 0.22, 0.50), (0.22, 0.44, 0.84)),   # pressed: the light from below
                  ((0.35, 0.35, 0.38), (0.22, 0.22, 0.24))]   # disabled


def button(x, y):
    frame_h = 32
    frame = min(3, y // frame_h)
    fy = y % frame_h
    top, bottom = BUTTON_COLOURS[frame]
    cover = rounded_box(x, fy, 128, frame_h, 8)
    inner = rounded_box(x - 2, fy - 2, 124, frame_h - 4, 6) if 2 <= x < 126 and 2 <= fy < frame_h - 2 else 0.0
    c = mix((0.85, 0.92, 1.0), mix(top, bottom, fy / frame_h), inner)
    return (c[0], c[1], c[2], cover)


def checkbox(x, y):
    size = 32
    column, row = x // size, y // size
    fx, fy = x % size, y % size
    disabled = column == 1
    checked = row == 1
    cover = rounded_box(fx, fy, size, size, 5)
    inner = rounded_box(fx - 3, fy - 3, size - 6, size - 6, 3) if 3 <= fx < size - 3 and 3 <= fy < size - 3 else 0.0
    base = (0.5, 0.5, 0.5) if disabled else (0.9, 0.95, 1.0)
    c = mix(base, (0.08, 0.12, 0.25), inner)
    if checked:
        # a tick: two strokes
        px, py = fx + 0.5, fy + 0.5
        d1 = abs((py - 18) - (px - 9)) / math.sqrt(2) if 8 <= px <= 14 else 99
        d2 = abs((py - 22) + (px - 13)) / math.sqrt(2) if 13 <= px <= 25 else 99
        ink = clamp(2.2 - min(d1, d2))
        c = mix(c, (0.5, 0.5, 0.5) if disabled else (0.4, 1.0, 0.5), ink)
    return (c[0], c[1], c[2], cover)


def field(x, y):
    cover = rounded_box(x, y, 128, 32, 4)
    inner = rounded_box(x - 2, y - 2, 124, 28, 3) if 2 <= x < 126 and 2 <= y < 30 else 0.0
    c = mix((0.6, 0.7, 0.9), (0.02, 0.03, 0.08), inner)
    return (c[0], c[1], c[2], cover)


def cursor(x, y):
    # An arrow with its tip at the top-left texel (the cursor's hit point 0 0).
    px, py = x + 0.5, y + 0.5
    inside = px <= py * 0.62 + 0.5 and py <= 24 and px >= 0
    stem = 8 <= py <= 31 and abs(px - (py * 0.45 + 1)) < 2.2 and py > 18
    shape = inside or stem
    if not shape:
        return (0, 0, 0, 0)
    edge = px > py * 0.62 - 1.5 or py > 22.5 or px < 1.5
    c = (0.05, 0.05, 0.1) if edge else (1.0, 0.95, 0.6)
    return (c[0], c[1], c[2], 1.0)


def logo(x, y):
    # A bat under three rows of bricks, on a transparent ground.
    w, h = 256, 128
    colours = [(0.95, 0.35, 0.30), (0.95, 0.75, 0.25), (0.35, 0.80, 0.45)]
    for row in range(3):
        top = 14 + row * 22
        if top <= y < top + 18:
            for col in range(6):
                left = 16 + col * 38 + (row % 2) * 10
                if left <= x < left + 34:
                    shade = 1.0 - 0.25 * ((y - top) / 18.0)
                    c = colours[row]
                    return (c[0] * shade, c[1] * shade, c[2] * shade, 1.0)
    ball = clamp(9.5 - math.hypot(x + 0.5 - 128, y + 0.5 - 90))
    if ball > 0:
        return (1.0, 1.0, 1.0, ball)
    bat = rounded_box(x - 78, y - 104, 100, 14, 7) if 78 <= x < 178 and 104 <= y < 118 else 0.0
    if bat > 0:
        return (0.55, 0.75, 1.0, bat)
    return (0, 0, 0, 0)


def background(x, y):
    w = h = 256
    t = y / h
    c = mix((0.05, 0.08, 0.20), (0.01, 0.01, 0.04), t)
    glow = clamp(1.0 - math.hypot(x - w * 0.5, y - h * 0.3) / (w * 0.6)) * 0.25
    return (c[0] + glow * 0.4, c[1] + glow * 0.5, c[2] + glow, 1.0)


def thumb(x, y):
    cover = clamp(15.5 - math.hypot(x + 0.5 - 16, y + 0.5 - 16) + 0.5)
    c = mix((1.0, 1.0, 1.0), (0.3, 0.5, 0.9), clamp(math.hypot(x - 12, y - 12) / 20))
    return (c[0], c[1], c[2], cover)


def track(x, y):
    cover = rounded_box(x, y, 128, 16, 8)
    return (0.2, 0.25, 0.4, cover)


def cell(x, y):
    cover = rounded_box(x, y, 16, 32, 3)
    c = mix((0.5, 1.0, 0.6), (0.1, 0.5, 0.2), y / 32)
    return (c[0], c[1], c[2], cover)


def spinner(x, y):
    size = 32
    frame = x // size
    fx, fy = x % size + 0.5 - 16, y + 0.5 - 16
    angle = frame * math.pi / 4
    along = fx * math.cos(angle) + fy * math.sin(angle)
    across = -fx * math.sin(angle) + fy * math.cos(angle)
    ink = clamp(3.0 - abs(across)) * clamp(13.0 - abs(along))
    return (1.0, 0.85, 0.3, ink)


def button_d(x, y):
    """The locked level button: every frame the grey of the disabled frame."""
    c = button(x, 3 * 32 + y % 32)
    return (c[0] * 0.6, c[1] * 0.6, c[2] * 0.6, c[3])


# Medal and cup frames, 1 column x 3 rows: bronze, silver, gold (the frame
# a screen sets is the award's rank).
AWARD_COLOURS = [(0.72, 0.45, 0.2), (0.78, 0.8, 0.85), (1.0, 0.82, 0.2)]


def medal(x, y):
    frame, fy = min(2, y // 64), y % 64
    d = math.hypot(x + 0.5 - 32, fy + 0.5 - 32)
    cover = clamp(28.0 - d)
    c = mix(AWARD_COLOURS[frame], (1.0, 1.0, 1.0), clamp(1.0 - d / 10.0) * 0.5)
    return (c[0], c[1], c[2], cover)


def cup(x, y):
    frame, fy = min(2, y // 64), y % 64
    fx = x + 0.5 - 32
    bowl = clamp(22.0 - math.hypot(fx, fy + 0.5 - 18)) * (1.0 if fy < 34 else 0.0)
    stem = 1.0 if abs(fx) < 4 and 34 <= fy < 50 else 0.0
    foot = 1.0 if abs(fx) < 16 and 50 <= fy < 58 else 0.0
    c = AWARD_COLOURS[frame]
    return (c[0], c[1], c[2], max(bowl, stem, foot))


def hud_medal(x, y):
    """1 x 4 frames: gold, silver, bronze (the medal worsens with time), none."""
    frame, fy = min(3, y // 64), y % 64
    if frame == 3:
        return (0.0, 0.0, 0.0, 0.0)
    return medal(x, (2 - frame) * 64 + fy)


def diamond_count(x, y):
    """1 x 11 frames: 0 to 10 diamonds of a row."""
    frame, fy = min(10, y // 32), y % 32
    slot = x // 32
    c = diamond(x % 32, fy)
    return c if slot < frame else (c[0] * 0.3, c[1] * 0.3, c[2] * 0.3, c[3] * 0.4)


def paper(x, y):
    """The light sheet the high-score rows are written on (their colours are dark)."""
    cover = rounded_box(x, y, 128, 128, 10)
    c = mix((0.97, 0.93, 0.82), (0.88, 0.82, 0.68), y / 128)
    return (c[0], c[1], c[2], cover)


def diamond(x, y):
    fx, fy = abs(x + 0.5 - 16), abs(y + 0.5 - 16)
    cover = clamp(14.0 - fx - fy)
    c = mix((0.4, 0.9, 1.0), (1.0, 1.0, 1.0), clamp(1.0 - (fx + fy) / 8.0))
    return (c[0], c[1], c[2], cover)


def light(x, y):
    d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
    return (1.0, 0.95, 0.7, clamp(1.0 - d / 30.0) ** 2)


def bat_picture(colour):
    def pixel(x, y):
        cover = rounded_box(x, y - 24, 128, 16, 8) if 24 <= y < 40 else 0.0
        c = mix(colour, (1.0, 1.0, 1.0), clamp(1.0 - abs(y - 28) / 6.0) * 0.4)
        return (c[0] * cover + 0.1 * (1 - cover), c[1] * cover + 0.1 * (1 - cover), c[2] * cover + 0.15 * (1 - cover), 1.0)
    return pixel


IMAGES = [
    ("button_d.png", 128, 128, button_d),
    ("medal.png", 64, 192, medal),
    ("cup.png", 64, 192, cup),
    ("diamond.png", 32, 32, diamond),
    ("paper.png", 128, 128, paper),
    ("hudmedal.png", 64, 256, hud_medal),
    ("diamonds.png", 320, 352, diamond_count),
    ("light.png", 64, 64, light),
    ("bat1.png", 128, 64, bat_picture((0.9, 0.3, 0.2))),
    ("bat2.png", 128, 64, bat_picture((0.2, 0.7, 0.3))),
    ("bat3.png", 128, 64, bat_picture((0.3, 0.4, 0.95))),
    ("panel.png", 128, 128, panel),
    ("button.png", 128, 128, button),
    ("checkbox.png", 64, 64, checkbox),
    ("field.png", 128, 32, field),
    ("cursor.png", 32, 32, cursor),
    ("logo.png", 256, 128, logo),
    ("background.png", 256, 256, background),
    ("thumb.png", 32, 32, thumb),
    ("track.png", 128, 16, track),
    ("cell.png", 16, 32, cell),
    ("spinner.png", 128, 32, spinner),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "data", "textures", "menu")
    os.makedirs(out, exist_ok=True)
    for name, w, h, pixel in IMAGES:
        write_png(os.path.join(out, name), w, h, pixel)


if __name__ == "__main__":
    main()
