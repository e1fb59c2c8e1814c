"""The scene packs' backgrounds: each pack's Back_Table.txt and the pictures it names.

Default: a layered background (type 2) of a calm blue-grey room: a gradient with a warm glow
high in the middle, soft clouds drifting slowly to the left, a second mist that comes and goes
on the minute's timeline, three silk-thin wave lines and one warm light beam swinging from above.
Evening: the same kind at dusk: an indigo to rose gradient, stars that fade in and out, warm
clouds drifting to the right, two golden wave lines and two amber beams swinging towards each other.
Pond: a ring background (type 4): dark water whose caustic light drifts slowly, and ripples of
three rings each that swell and ebb one after another (fade type 1), one of them a square.

Called by make_scene_assets.py after the packs' folders exist; everything is drawn from code, so
the output is the same on every run.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_kit import fractal, hash01, mix, save, smooth, write  # noqa: E402


# ---- Back_Table.txt ------------------------------------------------------------------------

def back_table(folder, header, entries):
    """entries: (comment or None, [(key, value), ...]) groups, written under [Param]."""
    lines = ["; " + line for line in header]
    lines += ["; Times in hundredths of a second; speeds / 100000 (wave speeds / 10000), sizes,",
              "; positions and amplitudes / 100, wave frequencies / 10, line widths / 100 pixels.",
              "; Written by tools/assets/scene_backgrounds.py.", "", "[Param]"]
    for comment, pairs in entries:
        lines.append("")
        if comment:
            lines.append("; " + comment)
        for key, value in pairs:
            if isinstance(value, (tuple, list)):
                value = ", ".join(str(v) for v in value)
            lines.append("%s=%s" % (key, value))
    write(folder, "Back_Table.txt", ("\n".join(lines) + "\n").encode())


def layer(i, name, start=0, duration=0, fade=0, speed=(0, 0), align=(1, 1), size=(0, 0)):
    return [("szBitmapName_%d" % i, name), ("fade_start_%d" % i, start), ("duration_%d" % i, duration),
            ("fade_time_%d" % i, fade), ("speed_%d_x" % i, speed[0]), ("speed_%d_y" % i, speed[1]),
            ("align_%d_x" % i, align[0]), ("align_%d_y" % i, align[1]), ("size_%d_x" % i, size[0]),
            ("size_%d_y" % i, size[1])]


def wave(i, freq, colour, position, amplitude, width, speed, swinging=0, vertical=0):
    return [("sinus_%d_freq" % i, freq), ("sinus_%d_color" % i, colour), ("sinus_%d_vertical" % i, vertical),
            ("sinus_%d_position" % i, position), ("sinus_%d_amplitude" % i, amplitude),
            ("sinus_%d_linewidth" % i, width), ("sinus_%d_speed" % i, speed), ("sinus_%d_type" % i, swinging)]


def beam(i, name, begin, end, speed, angles, position, size):
    return [("reflector_bitmap_%d" % i, name), ("reflector_color_begin_%d" % i, begin),
            ("reflector_color_end_%d" % i, end), ("reflector_speed_%d" % i, speed),
            ("reflector_angle_begin_%d" % i, angles[0]), ("reflector_angle_end_%d" % i, angles[1]),
            ("reflector_position_x_%d" % i, position[0]), ("reflector_position_y_%d" % i, position[1]),
            ("reflector_size_x_%d" % i, size), ("reflector_size_y_%d" % i, size)]


def ring(i, radius, start, duration, position, colours, sides=0):
    pairs = [("radius_%d" % i, radius), ("colors_%d" % i, len(colours)), ("start_%d" % i, start),
             ("duration_%d" % i, duration), ("sides_%d" % i, sides), ("pos_%d_x" % i, position[0]),
             ("pos_%d_y" % i, position[1])]
    pairs += [("color_%d_%d" % (i, k), c) for k, c in enumerate(colours)]
    return pairs


# ---- Pictures ------------------------------------------------------------------------------

def gradient(stops):
    """stops: [(y, (r, g, b)), ...] from the top (y 0) down; linear between them."""
    def at(y):
        for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
            if y <= y1:
                t = (y - y0) / (y1 - y0) if y1 > y0 else 1.0
                return mix(c0, c1, smooth(0.0, 1.0, max(0.0, min(1.0, t))) * 0.35 + max(0.0, min(1.0, t)) * 0.65)
        return stops[-1][1]
    return at


def room(stops, glow, glow_at, glow_size, vignette, glow_strength=0.55, fade_from=1.0):
    """A vertical gradient with a soft glow and darker sides: the sky of the room behind the
    table. From `fade_from` down it fades out into the room's own colour (the pack's clear
    colour, which the last stop should match), so the picture need not cover the whole window."""
    colour = gradient(stops)

    def shade(x, y):
        c = colour(y)
        g = math.exp(-(((x - glow_at[0]) / glow_size[0]) ** 2 + ((y - glow_at[1]) / glow_size[1]) ** 2))
        c = mix(c, glow, glow_strength * g)
        side = (abs(x - 0.5) * 2) ** 3
        c = tuple(v * (1 - vignette * side) for v in c)
        return c + (1.0 - smooth(fade_from, 1.0, y),)
    return shade


def clouds(seed, tint, coverage, softness, band, strength, cells=3):
    """Soft clouds in wide streaks, tileable across (they scroll sideways): fractal noise over a
    gently warped plane, cut off softly below `coverage`, inside a vertical band of the picture."""
    def shade(x, y):
        # The warp is periodic across as well, so the picture still tiles.
        wx = 0.12 * (fractal(x, y, seed + 11, 2, 2) - 0.5)
        wy = 0.12 * (fractal(x, y, seed + 23, 2, 2) - 0.5)
        n = fractal(x + wx, (y + wy) * 1.8, seed, 5, cells)
        v = smooth(coverage, coverage + softness, n)
        envelope = smooth(band[0], band[1], y) * (1 - smooth(band[2], band[3], y))
        return tint + (strength * v * envelope,)
    return shade


def stars(seed, count, top, bottom, width, height):
    """Small soft stars in a band of the sky, a few brighter ones with a faint halo; the
    picture's pixel size keeps them round."""
    points = []
    for k in range(count):
        sx, sy, b = hash01(k, 1, seed), hash01(k, 2, seed), hash01(k, 3, seed)
        points.append((sx, top + (bottom - top) * sy ** 1.4, 0.3 + 0.7 * b ** 3))

    def shade(x, y):
        a = 0.0
        for sx, sy, b in points:
            dx = min(abs(x - sx), 1 - abs(x - sx)) * width   # the picture tiles across
            dy = (y - sy) * height
            if abs(dx) > 6 or abs(dy) > 6:
                continue
            d = math.hypot(dx, dy)
            a += b * (math.exp(-(d / 0.9) ** 2) + 0.3 * b * math.exp(-(d / 2.5) ** 2))
        return (1.0, 0.97, 0.9, min(1.0, a))
    return shade


def beam_picture(warmth):
    """The light of a beam: bright along its middle, soft at its sides, fading towards its far
    end. Its foot (v = 0) is the picture's bottom row."""
    def shade(x, y):
        along = 1.0 - y   # 0 at the foot (bottom row), 1 at the far end (top row)
        across = abs(x - 0.5) * 2
        width = 0.35 + 0.65 * along
        core = math.exp(-(across / (0.55 * width)) ** 2)
        edge = 1 - smooth(0.8, 1.0, across)
        fade = (1 - along) ** 0.8 * smooth(0.0, 0.06, along)
        return warmth + (core * edge * fade,)
    return shade


def water(seed):
    """Dark water with a fine net of caustic light, tileable both ways (it drifts diagonally)."""
    deep, shallow, light = (0.07, 0.23, 0.29), (0.12, 0.34, 0.39), (0.45, 0.72, 0.74)

    def caustic(x, y, s, cells, sharpness):
        ridge = 1 - abs(fractal(x, y, s, 3, cells) - fractal(x, y, s + 5, 3, cells)) * sharpness
        return max(0.0, ridge) ** 4

    def shade(x, y):
        depth = fractal(x, y, seed + 9, 3, 2)
        c = mix(deep, shallow, smooth(0.3, 0.75, depth))
        glint = 0.6 * caustic(x, y, seed, 4, 9) + 0.35 * caustic(x, y, seed + 31, 8, 11)
        return mix(c, light, min(1.0, glint) * (0.45 + 0.4 * depth)) + (1.0,)
    return shade


# ---- The packs -----------------------------------------------------------------------------

# The packs' room colours (their Scene.txt's GlobalParam.back_scene_color): each sky fades into it.
DEFAULT_ROOM = (150, 164, 186)
EVENING_ROOM = (64, 50, 78)


def rgb(c):
    return tuple(v / 255.0 for v in c)


def default_background(folder):
    # Mid-toned, so the light cards stand out against it; the sky covers the upper 62 % of the
    # window and fades into the room colour below, where the table stands.
    save(folder, "back_gradient.png", 256, 256,
         room([(0.0, (0.7, 0.75, 0.82)), (0.6, (0.64, 0.69, 0.77)), (1.0, rgb(DEFAULT_ROOM))],
              (1.0, 0.95, 0.86), (0.5, 0.12), (0.35, 0.35), 0.12, glow_strength=0.3, fade_from=0.7))
    save(folder, "back_haze.png", 512, 256,
         clouds(3, (0.92, 0.94, 0.98), 0.45, 0.3, (0.0, 0.25, 0.6, 0.95), 0.45))
    save(folder, "back_mist.png", 512, 256,
         clouds(17, (0.9, 0.92, 0.97), 0.42, 0.35, (0.05, 0.4, 0.65, 1.0), 0.4, cells=2))
    save(folder, "beam.png", 128, 256, beam_picture((1.0, 0.95, 0.85)))
    back_table(folder, ["The Default pack's background: a blue-grey sky with a warm glow high in the middle,",
                        "soft clouds drifting to the left, a mist that comes and goes within the minute,",
                        "three silk-thin wave lines and one warm light beam swinging from above; below",
                        "the sky the room's own colour."], [
        (None, [("type", 2), ("cycle_time", 6000)]),
        ("Layer 0: the sky over the upper 62 % of the window, always shown",
         layer(0, "back_gradient.png", align=(1, 0), size=(100, 62))),
        ("Layer 1: clouds in the upper half, drifting slowly to the left",
         layer(1, "back_haze.png", speed=(-6, 0), align=(1, 0), size=(100, 55))),
        ("Layer 2: a mist high in the room, shown from 20 s to 45 s of the minute, fading for 8 s",
         layer(2, "back_mist.png", start=2000, duration=2500, fade=800, speed=(4, 0), align=(1, 0), size=(100, 60))),
        ("Wave lines high in the room", wave(0, 55, (255, 255, 255, 70), 14, 3, 120, 30)),
        (None, wave(1, 42, (255, 246, 230, 55), 18, 2, 100, 22, swinging=1)),
        (None, wave(2, 70, (235, 242, 255, 45), 22, 2, 100, 38)),
        ("One warm beam from above, swinging 15 degrees either way",
         beam(0, "beam.png", (255, 236, 205, 55), (255, 236, 205, 0), 45, (165, 195), (-45, 118), 130)),
    ])


def evening_background(folder):
    # The dusk sky over the upper 70 % of the window, its rose horizon fading into the dark room.
    save(folder, "back_gradient.png", 256, 256,
         room([(0.0, (0.13, 0.12, 0.27)), (0.45, (0.38, 0.27, 0.45)), (0.75, (0.78, 0.48, 0.5)),
               (0.88, (0.9, 0.6, 0.48)), (1.0, rgb(EVENING_ROOM))], (0.98, 0.72, 0.55), (0.5, 0.85), (0.6, 0.3),
              0.2, fade_from=0.86))
    save(folder, "back_stars.png", 512, 256, stars(41, 140, 0.02, 0.6, 512, 256))
    save(folder, "back_haze.png", 512, 256,
         clouds(29, (1.0, 0.8, 0.72), 0.47, 0.28, (0.1, 0.4, 0.7, 0.98), 0.55))
    save(folder, "beam.png", 128, 256, beam_picture((1.0, 0.82, 0.55)))
    back_table(folder, ["The Evening pack's background: a dusk sky from indigo to a rose horizon, stars that",
                        "fade in and out, warm clouds drifting to the right, two golden wave lines and two",
                        "amber beams swinging towards each other; below the horizon the room's own colour."], [
        (None, [("type", 2), ("cycle_time", 4000)]),
        ("Layer 0: the sky over the upper 70 % of the window, always shown",
         layer(0, "back_gradient.png", align=(1, 0), size=(100, 70))),
        ("Layer 1: the stars in the upper part, shown from 5 s to 35 s of the 40 s, fading for 6 s",
         layer(1, "back_stars.png", start=500, duration=3000, fade=600, speed=(1, 0), align=(1, 0), size=(100, 45))),
        ("Layer 2: warm clouds low in the sky, drifting to the right",
         layer(2, "back_haze.png", speed=(7, 0), align=(1, 0), size=(100, 66))),
        ("Wave lines", wave(0, 48, (255, 214, 150, 60), 20, 3, 120, 28)),
        (None, wave(1, 63, (255, 190, 170, 45), 25, 2, 100, 20, swinging=1)),
        ("Two amber beams from the upper corners",
         beam(0, "beam.png", (255, 200, 130, 60), (255, 180, 110, 0), 35, (200, 170), (-110, 120), 150)),
        (None, beam(1, "beam.png", (255, 200, 130, 60), (255, 180, 110, 0), 35, (160, 190), (110, 120), 150)),
    ])


def pond_background(folder):
    save(folder, "back_water.png", 512, 512, water(61))
    # Each ripple: the water's own colour inside, a pale crest, a faintly lighter trough outside;
    # swelling and ebbing, the crest grows out of a thin line and sinks back into one.
    water_tone, crest, trough = (31, 84, 96), (150, 204, 204), (42, 102, 114)
    back_table(folder, ["The Pond pack's background: dark water whose caustic light drifts slowly, and",
                        "ripples of three rings each that swell and ebb one after another."], [
        (None, [("type", 4), ("szBitmapName_0", "back_water.png"), ("speed_x", 4), ("speed_y", 3)]),
        ("A 16 s cycle; each ripple swells for 2.2 s and ebbs for 2.2 s", [
            ("cycle_duration", 1600), ("fade_time", 220), ("fade_type", 1)]),
        ("The ripples: radius / 100 of the window height, start and duration in the cycle",
         ring(1, 14, 0, 440, (18, 22), [water_tone, crest, trough])),
        (None, ring(2, 10, 260, 440, (82, 16), [water_tone, crest, trough])),
        (None, ring(3, 18, 520, 440, (64, 30), [water_tone, crest, trough])),
        (None, ring(4, 9, 780, 440, (10, 12), [water_tone, crest, trough])),
        (None, ring(5, 12, 1040, 440, (40, 14), [water_tone, crest, trough])),
        (None, ring(6, 11, 1300, 440, (90, 34), [water_tone, crest, trough], sides=4)),
    ])


def make_backgrounds(default, evening, pond):
    default_background(default)
    evening_background(evening)
    pond_background(pond)
