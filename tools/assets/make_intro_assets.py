#!/usr/bin/env python3
"""Writes the intro's files into assets/Graphics/UI_Share: intro.txt (the camera path over the
record scene, its colour fades and its title picture) and intro_title.png (the title: three
cards fanned out over a soft glow, on a transparent ground). intro.wav comes from make_sounds.sh.

The path starts high above the table, circles round it and down and ends at the record scene's alternative
pose (0, -0.1, 5.99; yaw 310, pitch 41), where the scene takes over; it opens out of black and
closes into black, so the transition into the scene starts dark.

Everything is written from code, so the output is the same on every run. Run from anywhere:
    python3 tools/assets/make_intro_assets.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scene_assets import UI_SHARE, box, disc, mix, save, smooth, write  # noqa: E402

# time (ms), x, y, z, yaw, pitch, roll; z grows towards the table (the view stands 10 - z away)
KEYFRAMES = [
    (0, 0.0, -0.1, -8.0, 130.0, 70.0, 0.0),
    (3500, 0.0, -0.1, 0.0, 230.0, 55.0, 0.0),
    (7000, 0.0, -0.1, 5.99, 310.0, 41.0, 0.0),
]

# start, fade-in, hold, fade-out (ms), red, green, blue
FADES = [
    (0, 0, 300, 1500, 0.0, 0.0, 0.0),     # out of black
    (5800, 1200, 0, 0, 0.0, 0.0, 0.0),    # into black as the path ends
]


def num(v):
    return "%.6f" % v


def intro_txt():
    lines = ["; Kelvra's intro: written by tools/assets/make_intro_assets.py.", "[Intro]", ""]
    lines.append("fade_count=%d" % len(FADES))
    for i, (start, fin, hold, fout, r, g, b) in enumerate(FADES):
        lines += ["fade_time_%d=%s" % (i, num(start)),
                  "fade_color_%d=%s, %s, %s" % (i, num(r), num(g), num(b)),
                  "fade_param_%d=%s, %s, %s" % (i, num(fin), num(hold), num(fout)), ""]
    lines.append("pos_count=%d" % len(KEYFRAMES))
    for i, (t, x, y, z, yaw, pitch, roll) in enumerate(KEYFRAMES):
        lines += ["pos_time_%d=%s" % (i, num(t)),
                  "pos_translation_%d=%s, %s, %s" % (i, num(x), num(y), num(z)),
                  "pos_rotation_%d=%s, %s, %s" % (i, num(yaw), num(pitch), num(roll)), ""]
    lines += ["bitmap_count=1",
              "bitmap_name_0=intro_title.png",
              "bitmap_time_0=1200",
              "bitmap_param_0=800, 2200, 900",
              "bitmap_sizex_0=40",
              "bitmap_sizey_0=0",
              "bitmap_alignx_0=1",
              "bitmap_aligny_0=1",
              "bitmap_posx_0=0",
              "bitmap_posy_0=0", ""]
    write(UI_SHARE, "intro.txt", "\n".join(lines).encode())


def title_picture():
    # Three cards fanned out from a point below them, white faces with a blue-grey edge, over a
    # warm glow that fades to nothing at the picture's edge.
    cards = [(-0.16, -14.0), (0.0, 0.0), (0.16, 14.0)]

    def shade(x, y):
        # The picture is 2:1; work in a square frame centred on it.
        u, v = (x - 0.5) * 2.0, (y - 0.5)
        glow = max(0.0, 1.0 - ((u / 0.9) ** 2 + (v / 0.45) ** 2)) ** 2 * 0.55
        colour = (1.0, 0.86, 0.62, glow)
        for dx, angle in cards:
            a = math.radians(angle)
            # Into the card's own frame (rotated about a point below the picture).
            px, py = u - dx, v - 0.1
            cx = px * math.cos(a) + py * math.sin(a)
            cy = -px * math.sin(a) + py * math.cos(a)
            if box(cx, cy, -0.17, -0.3, 0.17, 0.2):
                inner = box(cx, cy, -0.15, -0.28, 0.15, 0.18)
                face = (0.98, 0.98, 0.96, 1.0) if inner else (0.36, 0.42, 0.5, 1.0)
                if inner and box(cx, cy, -0.11, -0.22, 0.11, -0.19):
                    face = (0.36, 0.42, 0.5, 1.0)
                if inner and box(cx, cy, -0.11, -0.14, 0.06, -0.12):
                    face = (0.6, 0.66, 0.74, 1.0)
                colour = face
        return colour

    save(UI_SHARE, "intro_title.png", 256, 128, shade)


def main():
    intro_txt()
    title_picture()


if __name__ == "__main__":
    main()
