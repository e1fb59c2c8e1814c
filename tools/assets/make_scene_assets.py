#!/usr/bin/env python3
"""Writes the pictures and box models of the Default scene pack and the shared picture folder.

assets/Graphics/UI_Share: the frame-button, tool-bar, menu, arrow, check-mark and tutorial
pictures the configuration names; the page-layout pictures of the borderless scene chooser
(layout_1.png .. layout_4.png); the card-burst particles (xp*.bmp), the lens-flare glows
(Halo3.bmp, HardGlow2.bmp) and the selection cursor's glow (cursorflash.bmp), on black because they are drawn additively; the file dialog's own
stand-in icons (icons/*.png).

assets/Graphics/Default: the pack's icon, the spin-bar pad pictures, the card, frame and table face pictures, the environment map the sphere-mapped
faces reflect, the floor light map, and the box models card.ini (sections Object and
ObjectFrame) and table.ini (Object and Shadow).

assets/Graphics/Evening and Pond: the Default pack in other light (Scene.txt with other colours,
their own icon). Every pack's background (Back_Table.txt and its pictures) is drawn by
scene_backgrounds.py.

Everything is drawn from code, so the output is the same on every run. Run from anywhere:
    python3 tools/assets/make_scene_assets.py
"""
import math
import os

from picture_kit import (bmp_bytes, box, disc, fractal, grey, hash01, mix, png_bytes, ring, save,  # noqa: F401
                         segment, smooth, triangle, value_noise, white, write)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
UI_SHARE = os.path.join(ROOT, "assets", "Graphics", "UI_Share")
DEFAULT = os.path.join(ROOT, "assets", "Graphics", "Default")


# ---- UI_Share: frame buttons, tool bar, menus ----------------------------------------------

def resize_shape(x, y):
    # Three diagonal grip lines in the lower right corner.
    return max(segment(x, y, 0.85, 0.35, 0.35, 0.85, 0.09), segment(x, y, 0.85, 0.6, 0.6, 0.85, 0.09),
               segment(x, y, 0.85, 0.82, 0.82, 0.85, 0.09))


def resize_left_shape(x, y):
    return resize_shape(1.0 - x, y)


def defpos_shape(x, y):
    # A small window outline with a dot: "back to the default place".
    outline = max(box(x, y, 0.15, 0.2, 0.85, 0.28), box(x, y, 0.15, 0.2, 0.23, 0.85),
                  box(x, y, 0.77, 0.2, 0.85, 0.85), box(x, y, 0.15, 0.77, 0.85, 0.85))
    return max(outline, disc(x, y, 0.5, 0.55, 0.12))


def pin_shape(x, y, down):
    # A drawing pin: upright (kept shown) or tilted (hides by itself).
    if down:
        head = box(x, y, 0.3, 0.12, 0.7, 0.45)
        return max(head, box(x, y, 0.2, 0.42, 0.8, 0.52), segment(x, y, 0.5, 0.5, 0.5, 0.9, 0.08))
    head = box(x, y, 0.55, 0.3, 0.88, 0.7)
    return max(head, box(x, y, 0.48, 0.2, 0.58, 0.8), segment(x, y, 0.5, 0.5, 0.1, 0.5, 0.08))


def frame_buttons():
    sets = (
        ("resize", resize_shape, ""),
        ("defpos", defpos_shape, ""),
        ("autohide", lambda x, y: pin_shape(x, y, False), "_1"),
        ("autohide", lambda x, y: pin_shape(x, y, True), "_2"),
    )
    for base, shape, suffix in sets:
        save(UI_SHARE, base + "_normal" + suffix + ".png", 16, 16, lambda x, y, s=shape: (0.2, 0.22, 0.26, s(x, y)))
        save(UI_SHARE, base + "_mouse_on" + suffix + ".png", 16, 16,
             lambda x, y, s=shape: (0.2, 0.42, 0.75, max(s(x, y), 0.25 * disc(x, y, 0.5, 0.5, 0.48, 0.1))))
        save(UI_SHARE, base + "_mask" + suffix + ".png", 16, 16, lambda x, y, s=shape: grey(s(x, y)))
    save(UI_SHARE, "resize_normal_left.png", 16, 16, lambda x, y: (0.2, 0.22, 0.26, resize_left_shape(x, y)))
    save(UI_SHARE, "resize_mouse_on_left.png", 16, 16, lambda x, y: (0.2, 0.42, 0.75, resize_left_shape(x, y)))


TOOLBAR_SHAPES = {
    "new": lambda x, y: max(box(x, y, 0.22, 0.12, 0.72, 0.88) - box(x, y, 0.3, 0.2, 0.64, 0.8),
                            segment(x, y, 0.75, 0.55, 0.75, 0.95, 0.1), segment(x, y, 0.55, 0.75, 0.95, 0.75, 0.1)),
    "delete": lambda x, y: max(segment(x, y, 0.2, 0.2, 0.8, 0.8, 0.14), segment(x, y, 0.8, 0.2, 0.2, 0.8, 0.14)),
    "find": lambda x, y: max(ring(x, y, 0.42, 0.42, 0.24, 0.1), segment(x, y, 0.6, 0.6, 0.88, 0.88, 0.14)),
    "sort": lambda x, y: max(segment(x, y, 0.3, 0.15, 0.3, 0.85, 0.1),
                             triangle(x, y, (0.12, 0.65), (0.48, 0.65), (0.3, 0.9)),
                             box(x, y, 0.55, 0.2, 0.9, 0.28), box(x, y, 0.55, 0.45, 0.8, 0.53),
                             box(x, y, 0.55, 0.7, 0.7, 0.78)),
    "filter": lambda x, y: max(triangle(x, y, (0.1, 0.15), (0.9, 0.15), (0.5, 0.6)),
                               box(x, y, 0.43, 0.5, 0.57, 0.9)),
    "report": lambda x, y: printer_shape(x, y),
}


def printer_shape(x, y):
    # The print command: a printer with a sheet going in at the top and a printed sheet (two lines
    # of text) coming out of the slot at the front.
    sheet_in = box(x, y, 0.28, 0.06, 0.72, 0.3)
    body = box(x, y, 0.06, 0.33, 0.94, 0.68) - box(x, y, 0.2, 0.58, 0.8, 0.64) - disc(x, y, 0.8, 0.44, 0.05)
    sheet_out = box(x, y, 0.26, 0.64, 0.74, 0.94) - box(x, y, 0.34, 0.73, 0.66, 0.77) - box(x, y, 0.34, 0.82, 0.58, 0.86)
    return max(sheet_in, body, sheet_out, 0.0)


TOOLBAR_COLOURS = {
    "new": ((0.35, 0.75, 0.3), (0.15, 0.45, 0.1)),
    "delete": ((0.95, 0.35, 0.3), (0.6, 0.1, 0.1)),
    "find": ((0.35, 0.6, 0.95), (0.1, 0.3, 0.65)),
    "sort": ((0.95, 0.75, 0.25), (0.7, 0.45, 0.05)),
    "filter": ((0.7, 0.45, 0.9), (0.4, 0.2, 0.6)),
    "report": ((0.3, 0.8, 0.8), (0.05, 0.5, 0.5)),
}


def toolbar_pictures():
    # The tool bar draws its icons opaque, each a whole square: a white symbol on a tile with a
    # darker rim. The colour set (the default) shades each tile from a light top to a darker bottom
    # in a colour of its own; the plain set is a grey tile the bar tints with its icon colour.
    def tile(x, y, top, bottom):
        c = mix(top, bottom, y)
        rim = x < 0.03 or x > 0.97 or y < 0.03 or y > 0.97
        return tuple(v * 0.7 for v in c) if rim else c

    def symbol(shape, x, y):
        return shape((x - 0.14) / 0.72, (y - 0.14) / 0.72)

    def icon(shape, top, bottom):
        return lambda x, y: mix(tile(x, y, top, bottom), (1.0, 1.0, 1.0), symbol(shape, x, y)) + (1.0,)

    for name, shape in TOOLBAR_SHAPES.items():
        save(UI_SHARE, "tb_icon_%s_bw.png" % name, 96, 96, icon(shape, (0.42, 0.42, 0.42), (0.28, 0.28, 0.28)))
        top, bottom = TOOLBAR_COLOURS[name]
        save(UI_SHARE, "tb_icon_%s.png" % name, 96, 96, icon(shape, top, bottom))


MENU_SHAPES = (
    TOOLBAR_SHAPES["new"],
    lambda x, y: max(box(x, y, 0.15, 0.3, 0.85, 0.85) - box(x, y, 0.23, 0.38, 0.77, 0.77),
                     box(x, y, 0.15, 0.18, 0.5, 0.3)),                                   # open: a folder
    lambda x, y: max(box(x, y, 0.15, 0.15, 0.85, 0.85) - box(x, y, 0.25, 0.5, 0.75, 0.85),
                     box(x, y, 0.32, 0.15, 0.68, 0.38)),                                 # save: a disk
    lambda x, y: max(box(x, y, 0.2, 0.35, 0.8, 0.7), box(x, y, 0.3, 0.15, 0.7, 0.35),
                     box(x, y, 0.3, 0.7, 0.7, 0.88)),                                    # print: a printer
    TOOLBAR_SHAPES["find"],
    lambda x, y: max(ring(x, y, 0.5, 0.5, 0.3, 0.12), disc(x, y, 0.5, 0.5, 0.1)),       # settings: a wheel
)


def menu_pictures():
    colours = ((0.25, 0.5, 0.2), (0.75, 0.55, 0.15), (0.2, 0.35, 0.7), (0.35, 0.35, 0.4), (0.2, 0.45, 0.6),
               (0.45, 0.45, 0.5))
    for i, shape in enumerate(MENU_SHAPES):
        c = colours[i]
        save(UI_SHARE, "menu_%d_normal.png" % (i + 1), 16, 16, lambda x, y, s=shape, c=c: (c[0], c[1], c[2], s(x, y)))
        save(UI_SHARE, "menu_%d_mask.png" % (i + 1), 16, 16, lambda x, y, s=shape: grey(s(x, y)))


def arrow_and_check():
    arrow = lambda x, y: triangle(x, y, (0.35, 0.2), (0.75, 0.5), (0.35, 0.8))
    check = lambda x, y: max(segment(x, y, 0.2, 0.52, 0.42, 0.75, 0.14), segment(x, y, 0.42, 0.75, 0.82, 0.25, 0.14))
    # Drawn white: the spin bar's scene button tints it with its text colour (black in the light
    # theme, light grey in the dark one).
    save(UI_SHARE, "black_arov_normal.png", 16, 16, lambda x, y: (1, 1, 1, arrow(x, y)))
    save(UI_SHARE, "black_arov_mouse_on.png", 16, 16, lambda x, y: (1, 1, 1, arrow(x, y)))
    save(UI_SHARE, "black_arov_mask.png", 16, 16, lambda x, y: grey(arrow(x, y)))
    # A dark check in a light rim: it reads on the light menus and on the dark ones.
    rim = lambda x, y: max(segment(x, y, 0.2, 0.52, 0.42, 0.75, 0.3), segment(x, y, 0.42, 0.75, 0.82, 0.25, 0.3))
    save(UI_SHARE, "menucheck_normal.png", 16, 16,
         lambda x, y: mix((0.95, 0.95, 0.95), (0.05, 0.05, 0.05), check(x, y)) + (max(rim(x, y), check(x, y)),))
    save(UI_SHARE, "menucheck_mask.png", 16, 16, lambda x, y: grey(check(x, y)))


def tutorial_pictures():
    # Five small scenes of using the program: a row of cards, picking one, turning the view,
    # scrolling with the wheel, the tool bar. Drawn in the pack's blue-grey with a warm accent.
    back = lambda x, y: mix((0.78, 0.81, 0.86, 1), (0.55, 0.6, 0.68, 1), y)
    warm = (0.95, 0.72, 0.4, 1)
    card = (0.97, 0.97, 0.95, 1)

    def cards(x, y, highlight=-1):
        c = back(x, y)
        for i in range(4):
            x0 = 0.08 + i * 0.225
            if box(x, y, x0, 0.3, x0 + 0.18, 0.62):
                c = warm if i == highlight else card
            elif box(x, y, x0 - 0.01, 0.29, x0 + 0.19, 0.63):
                c = (0.3, 0.33, 0.4, 1)
        return c

    def mouse(x, y, c, cx, cy):
        body = disc(x, y, cx, cy, 0.09, 0.005)
        if body:
            c = mix(c, (0.2, 0.2, 0.25, 1), body)
        if segment(x, y, cx, cy - 0.09, cx, cy - 0.02, 0.012):
            c = (0.9, 0.9, 0.9, 1)
        return c

    def t1(x, y):
        return cards(x, y)

    def t2(x, y):
        c = cards(x, y, 1)
        return mouse(x, y, c, 0.42, 0.8)

    def t3(x, y):
        c = back(x, y)
        if ring(x, y, 0.5, 0.5, 0.3, 0.03, 0.005):
            c = warm
        if triangle(x, y, (0.76, 0.42), (0.86, 0.42), (0.81, 0.52)):
            c = warm
        if box(x, y, 0.4, 0.35, 0.6, 0.65):
            c = card
        return c

    def t4(x, y):
        c = cards(x, y, 2)
        for k in range(3):
            if triangle(x, y, (0.46, 0.2 - 0.05 * k), (0.54, 0.2 - 0.05 * k), (0.5, 0.15 - 0.05 * k)):
                c = warm
        return mouse(x, y, c, 0.5, 0.82)

    def t5(x, y):
        c = back(x, y)
        if box(x, y, 0.05, 0.05, 0.95, 0.2):
            c = (0.92, 0.93, 0.95, 1)
        for i, shape in enumerate(TOOLBAR_SHAPES.values()):
            x0 = 0.08 + i * 0.145
            if x0 <= x <= x0 + 0.12 and 0.06 <= y <= 0.19:
                v = shape((x - x0) / 0.12, (y - 0.06) / 0.13)
                if v > 0.5:
                    c = (0.25, 0.3, 0.4, 1)
        return c

    for i, shade in enumerate((t1, t2, t3, t4, t5)):
        save(UI_SHARE, "tutor%d.png" % (i + 1), 192, 128, shade)


# The record scene's four page layouts, places 0-4 as (x, z) seen from above (scene/SceneLayout.cpp
# holds the program's table; these pictures show it).
PAGE_LAYOUTS = (
    ((1.6, -3), (-1.6, -2), (0, 0), (1.6, 2), (-1.6, 3)),
    ((1.25, -3), (-1.25, -3), (-2.5, 0), (2.5, 0), (0, 3)),
    ((0, -3), (0, -2), (0, 0), (0, 2), (0, 3)),
    ((1.1, -4 / 3), (-1.1, -4 / 3), (-2.2, 1), (2.2, 1), (0, 3)),
)


def layout_icons():
    """The borderless scene chooser's page-layout pictures: each layout's five cards seen from
    above on the table, the nearest at the bottom."""
    def shade(places):
        def at(x, y):
            # The table 8 units across; cards 2 units wide and thin.
            ux, uz = (x - 0.5) * 8.0, (y - 0.5) * 9.0
            table = box(x, y, 0.04, 0.04, 0.96, 0.96)
            c = (0.55, 0.4, 0.28, table)
            for px, pz in places:
                if abs(ux - px) <= 1.0 and abs(uz - pz) <= 0.32:
                    c = (0.97, 0.97, 0.95, 1.0)
                elif abs(ux - px) <= 1.15 and abs(uz - pz) <= 0.47:
                    c = (0.25, 0.3, 0.38, 1.0)
            return c
        return at
    for i, places in enumerate(PAGE_LAYOUTS):
        save(UI_SHARE, "layout_%d.png" % (i + 1), 16, 16, shade(places))


# ---- UI_Share: particles and flare glows (additive: black is transparent) -----------------

def particles():
    def spark(x, y):   # xp1: a soft round spark
        v = max(0.0, 1 - math.hypot(x - 0.5, y - 0.5) * 2) ** 2
        return (v, v * 0.85, v * 0.6, 1)

    def star(x, y):    # xp2: a four-pointed star
        dx, dy = abs(x - 0.5) * 2, abs(y - 0.5) * 2
        v = max(0.0, 1 - dx * 8) * max(0.0, 1 - dy) + max(0.0, 1 - dy * 8) * max(0.0, 1 - dx)
        v = min(1.0, v + max(0.0, 1 - math.hypot(dx, dy) * 2.5) ** 2)
        return (v, v, v * 0.9, 1)

    def smoke(x, y):   # xp4: a cloudy puff
        r = math.hypot(x - 0.5, y - 0.5) * 2
        v = max(0.0, 1 - r) * (0.5 + 0.5 * fractal(x, y, 11))
        return (v, v * 0.8, v * 0.6, 1)

    def streak(x, y):  # xp8: a thin horizontal streak
        v = max(0.0, 1 - abs(y - 0.5) * 12) * max(0.0, 1 - abs(x - 0.5) * 2)
        return (v, v, v, 1)

    def core(x, y):    # xp9: the burst's core glow
        r = math.hypot(x - 0.5, y - 0.5) * 2
        v = max(0.0, 1 - r) ** 1.5
        return (v, v * 0.92, v * 0.75, 1)

    for name, shade in (("xp1.bmp", spark), ("xp2.bmp", star), ("xp4.bmp", smoke), ("xp8.bmp", streak),
                        ("xp9.bmp", core)):
        save(UI_SHARE, name, 64, 64, shade)

    def halo(x, y):    # a soft ring
        r = math.hypot(x - 0.5, y - 0.5) * 2
        v = math.exp(-((r - 0.75) / 0.12) ** 2) * (1 if r < 1 else 0)
        return (v, v, v, 1)

    def hard_glow(x, y):   # a disc with a hard edge and a bright centre
        r = math.hypot(x - 0.5, y - 0.5) * 2
        v = (0.45 + 0.55 * max(0.0, 1 - r) ** 2) * (1 - smooth(0.9, 0.96, r))
        return (v, v, v, 1)

    save(UI_SHARE, "Halo3.bmp", 128, 128, halo)
    save(UI_SHARE, "HardGlow2.bmp", 128, 128, hard_glow)

    def cursor_flash(x, y):   # the selection cursor's glow: a bright core, a soft blue-white halo
        r = math.hypot(x - 0.5, y - 0.5) * 2
        core = max(0.0, 1 - r / 0.25) ** 2
        halo = math.exp(-(r / 0.45) ** 2) * 0.8 * (1 - smooth(0.85, 1.0, r))
        v = min(1.0, core + halo)
        return (v * 0.9, v * 0.95, v, 1)

    save(UI_SHARE, "cursorflash.bmp", 64, 64, cursor_flash)


# ---- UI_Share: the file dialog's own icons -------------------------------------------------

def file_icons():
    paper = (0.97, 0.97, 0.97)
    edge = (0.45, 0.47, 0.52)

    def page(x, y, mark):
        inside = box(x, y, 0.2, 0.06, 0.8, 0.94)
        border = inside and not box(x, y, 0.26, 0.12, 0.74, 0.88)
        if not inside:
            return (0, 0, 0, 0)
        if border:
            return edge + (1,)
        m = mark(x, y)
        return (m + (1,)) if m else paper + (1,)

    def lines(colour):
        return lambda x, y: colour if (0.3 <= x <= 0.7 and int(y * 16) % 3 == 1 and 0.2 < y < 0.85) else None

    icons = {
        "generic": lambda x, y: page(x, y, lambda x, y: None),
        "text": lambda x, y: page(x, y, lines((0.35, 0.38, 0.45))),
        "image": lambda x, y: page(x, y, lambda x, y: (0.3, 0.6, 0.3) if triangle(x, y, (0.3, 0.8), (0.5, 0.45),
                                                                                    (0.7, 0.8)) else
                                   ((0.9, 0.7, 0.2) if disc(x, y, 0.62, 0.3, 0.08, 0.001) > 0.5 else None)),
        "audio": lambda x, y: page(x, y, lambda x, y: (0.3, 0.3, 0.6) if max(disc(x, y, 0.4, 0.72, 0.1, 0.001),
                                                                             box(x, y, 0.47, 0.25, 0.53, 0.72)) > 0.5
                                   else None),
        "video": lambda x, y: page(x, y, lambda x, y: (0.6, 0.25, 0.25) if triangle(x, y, (0.38, 0.3), (0.38, 0.7),
                                                                                    (0.68, 0.5)) else None),
        "archive": lambda x, y: page(x, y, lambda x, y: (0.55, 0.45, 0.3) if 0.45 <= x <= 0.55 and int(y * 16) % 2
                                     else None),
        "spreadsheet": lambda x, y: page(x, y, lambda x, y: (0.25, 0.55, 0.3) if (int(x * 16) % 3 == 0
                                                                                    or int(y * 16) % 3 == 0) else None),
        "database": lambda x, y: page(x, y, lambda x, y: (0.3, 0.4, 0.65) if (ring(x, y, 0.5, 0.35, 0.15, 0.08, 0.001)
                                                                               > 0.5 or box(x, y, 0.35, 0.35, 0.65, 0.7))
                                      else None),
        "executable": lambda x, y: page(x, y, lambda x, y: (0.35, 0.35, 0.4) if ring(x, y, 0.5, 0.5, 0.16, 0.09,
                                                                                       0.001) > 0.5 else None),
    }

    def folder(x, y):
        if box(x, y, 0.06, 0.32, 0.94, 0.86) or box(x, y, 0.06, 0.2, 0.42, 0.32):
            border = not box(x, y, 0.12, 0.38, 0.88, 0.8)
            return (0.72, 0.55, 0.2, 1) if border else (0.95, 0.8, 0.4, 1)
        return (0, 0, 0, 0)

    icons["folder"] = folder
    for name, shade in icons.items():
        save(UI_SHARE, os.path.join("icons", name + ".png"), 16, 16, shade)


# ---- Default pack: pictures ----------------------------------------------------------------

def pack_icon(top, bottom, edge):
    """A card on a ground that runs from top to bottom colour."""
    return lambda x, y: ((0.97, 0.97, 0.95, 1) if box(x, y, 0.18, 0.28, 0.82, 0.72)
                         else (edge + (1,)) if box(x, y, 0.1, 0.2, 0.9, 0.8)
                         else mix(top + (1,), bottom + (1,), y))


def pack_pictures():
    slate = (0.36, 0.42, 0.5)
    # The chooser draws a pack's icon at its own size in a 20-pixel row.
    save(DEFAULT, "icon.png", 20, 20, pack_icon((0.8, 0.83, 0.88), (0.55, 0.6, 0.68), slate))

    def pad(kind, state):
        # The camera pad: a round plate with four arrows (kinds 1 and 2) or one round button
        # (kinds 3 and 4, zoom in and out); the pressed direction or state shown warm.
        def shade(x, y):
            plate = disc(x, y, 0.5, 0.5, 0.46, 0.02)
            if plate <= 0:
                return (0, 0, 0, 0)
            lift = 0.1 if state in ("mouse_on", "mouse_down") else 0.0
            c = mix((0.85 + lift, 0.87 + lift, 0.9 + lift, 1), (0.6, 0.65, 0.72, 1), y)
            c = c[:3] + (plate * (0.9 if state != "mouse_down" else 1.0),)
            ink = (0.25, 0.3, 0.38)
            warm = (0.95, 0.6, 0.2)
            if ring(x, y, 0.5, 0.5, 0.44, 0.03, 0.01) > 0.5:
                c = ink + (plate,)
            if kind in (1, 2):
                arrows = {
                    "up": ((0.5, 0.12), (0.38, 0.3), (0.62, 0.3)),
                    "down": ((0.5, 0.88), (0.38, 0.7), (0.62, 0.7)),
                    "left": ((0.12, 0.5), (0.3, 0.38), (0.3, 0.62)),
                    "right": ((0.88, 0.5), (0.7, 0.38), (0.7, 0.62)),
                }
                for direction, (a, b, cc) in arrows.items():
                    if triangle(x, y, a, b, cc):
                        c = (warm if direction == state else ink) + (1,)
                centre = ring(x, y, 0.5, 0.5, 0.1, 0.04, 0.01) if kind == 1 else disc(x, y, 0.5, 0.5, 0.07, 0.01)
                if centre > 0.5:
                    c = ink + (1,)
            else:
                sign = box(x, y, 0.3, 0.45, 0.7, 0.55)
                if kind == 3:
                    sign = max(sign, box(x, y, 0.45, 0.3, 0.55, 0.7))
                if sign:
                    c = (warm if state == "mouse_down" else ink) + (1,)
            return c
        return shade

    for kind in (1, 2):
        for state in ("normal", "mouse_on", "up", "down", "left", "right"):
            save(DEFAULT, "circle%d_%s.png" % (kind, state), 64, 64, pad(kind, state))
        save(DEFAULT, "circle%d_mask.png" % kind, 64, 64, lambda x, y: grey(disc(x, y, 0.5, 0.5, 0.46, 0.02)))
    for kind in (3, 4):
        for state in ("normal", "mouse_on", "mouse_down"):
            save(DEFAULT, "circle%d_%s.png" % (kind, state), 64, 64, pad(kind, state))
        save(DEFAULT, "circle%d_mask.png" % kind, 64, 64, lambda x, y: grey(disc(x, y, 0.5, 0.5, 0.46, 0.02)))

    # The card: pale paper with a thin slate band at the top (the record's name is written below it)
    # and a thin border; its back the pack's slate; its edges darker.
    def card_front(x, y):
        grain = 0.03 * (fractal(x, y, 21, 3, 8) - 0.5)
        c = (0.96 + grain, 0.955 + grain, 0.94 + grain, 1)
        if y < 0.05:
            c = mix(slate + (1,), (0.46, 0.53, 0.62, 1), y / 0.05)
        if box(x, y, 0.02, 0.02, 0.98, 0.98) == 0 or (0.05 <= y <= 0.06):
            c = (0.3, 0.35, 0.42, 1)
        return c
    save(DEFAULT, "card_front.png", 256, 256, card_front)
    save(DEFAULT, "card2_front.bmp", 128, 128, card_front)
    save(DEFAULT, "card_back.png", 128, 128, lambda x, y: mix(slate + (1,), (0.28, 0.33, 0.4, 1),
                                                              fractal(x, y, 31, 3)))
    save(DEFAULT, "card_edge.png", 16, 16, lambda x, y: (0.4, 0.44, 0.5, 1))
    # The selection frame: a warm metal, reflecting the environment map.
    save(DEFAULT, "frame.png", 64, 64, lambda x, y: mix((1.0, 0.85, 0.6, 1), (0.8, 0.55, 0.3, 1),
                                                        abs(math.sin(y * math.pi * 3))))
    # The room as the sphere-mapped faces reflect it: light above, the slate floor below.
    def environment(x, y):
        r = math.hypot(x - 0.5, y - 0.5) * 2
        if r > 1:
            return (0.5, 0.55, 0.62, 1)
        sky = mix((0.98, 0.97, 0.94, 1), (0.7, 0.76, 0.84, 1), y * 1.4)
        floor = mix((0.45, 0.5, 0.58, 1), (0.3, 0.34, 0.4, 1), y)
        c = sky if y < 0.55 else floor
        return mix(c, (1, 0.95, 0.85, 1), max(0.0, 1 - math.hypot(x - 0.35, y - 0.25) * 5))
    save(DEFAULT, "env.bmp", 128, 128, environment)

    # The table: dark wood for the top, a lighter rim.
    def wood(x, y, base, seed):
        rings = math.sin((x * 6 + fractal(x, y, seed, 3, 4) * 3) * math.pi * 2) * 0.5 + 0.5
        grain = fractal(x * 0.25, y * 4, seed + 7, 3, 4)
        t = 0.6 * rings + 0.4 * grain
        return mix(base + (1,), tuple(v * 0.75 for v in base) + (1,), t)
    save(DEFAULT, "table_top.png", 256, 256, lambda x, y: wood(x, y, (0.5, 0.36, 0.24), 41))
    save(DEFAULT, "table_rim.png", 64, 64, lambda x, y: wood(x, y, (0.62, 0.46, 0.31), 51))
    # The floor light map under the cards: a warm pool of light, brightest in the middle.
    save(DEFAULT, "table_light.png", 128, 128, lambda x, y: (1, 0.95, 0.85,
                                                             0.6 * max(0.0, 1 - math.hypot((x - 0.5) * 1.4,
                                                                                           y - 0.5) * 2) ** 2))


# ---- Default pack: box models --------------------------------------------------------------

def box_corners(x0, x1, y0, y1, z0, z1):
    """The eight corners of an axis-aligned box in the models' order: 0..3 the top (y1) face
    (front-left, front-right, back-right, back-left), 4..7 the same below (y0). Front is +z."""
    return [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0),
            (x0, y0, z1), (x1, y0, z1), (x1, y0, z0), (x0, y0, z0)]


def cube_section(name, corners, faces, transparent=0, sphere=0):
    lines = ["[%s]" % name, "Transparent=%d" % transparent, "Sphere=%d" % sphere]
    for key in ("Top", "Left", "Back", "Right", "Front", "Bottom"):
        lines.append("%s=%s" % (key, faces.get(key, faces["*"])))
    for i, (x, y, z) in enumerate(corners):
        lines.append("v%d=%s, %s, %s" % (i + 1, fmt(x), fmt(y), fmt(z)))
    return "\n".join(lines) + "\n"


def fmt(v):
    text = "%.4f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# The card stands on the table (its foot at y = -1, the mirror plane) and its face lies just
# behind the plane z = 0.05 in which the application writes the record's text (the scene moves
# the text to z -0.95 and the 3D text stands one unit in front of where it is placed).
CARD_W, CARD_H, CARD_Z, CARD_D = 1.0, 1.0, 0.0, 0.02


def card_model():
    out = ["; Kelvra's Default record card: one thin box with its face towards the viewer (+z),",
           "; and the selection frame around it: four translucent bars reflecting the room.",
           "; Written by tools/assets/make_scene_assets.py.", "",
           "[Object]", "NmCube=1", "CubeName=Card", "",
           "[ObjectFrame]", "NmCube=4", "CubeName=Frame", ""]
    out.append(cube_section("Card1", box_corners(-CARD_W, CARD_W, -CARD_H, CARD_H, CARD_Z - CARD_D, CARD_Z + CARD_D),
                            {"Front": "card_front.png", "Back": "card_back.png", "*": "card_edge.png"}))
    gap, bar, depth = 0.04, 0.05, 0.04
    outer_w, outer_h = CARD_W + gap + bar, CARD_H + gap + bar
    inner_w, inner_h = CARD_W + gap, CARD_H + gap
    bars = (
        (-outer_w, outer_w, inner_h, outer_h),      # top
        (-outer_w, outer_w, -outer_h, -inner_h),    # bottom
        (-outer_w, -inner_w, -inner_h, inner_h),    # left
        (inner_w, outer_w, -inner_h, inner_h),      # right
    )
    for i, (x0, x1, y0, y1) in enumerate(bars):
        out.append(cube_section("Frame%d" % (i + 1), box_corners(x0, x1, y0, y1, CARD_Z - depth, CARD_Z + depth),
                                {"*": "env.bmp"}, transparent=170, sphere=1))
    write(DEFAULT, "card.ini", ("\n".join(out) + "\n").encode())


def table_model():
    # The table top lies at y = -1, the plane the cards are mirrored in. With more than one cube the record scene takes the table's
    # plane through two corners of the second cube and one of the first, so the front rim (the
    # second cube) is flush with the top.
    top, thick = -1.0, 0.12
    out = ["; Kelvra's Default table: a wooden top with a rim at the front and the back, and the",
           "; light map the cards cast onto it. Written by tools/assets/make_scene_assets.py.", "",
           "[Object]", "NmCube=3", "CubeName=Table", "",
           "[Shadow]", "Bmp=table_light.png", ""]
    out.append(cube_section("Table1", box_corners(-7.0, 7.0, top - thick, top, -6.0, 2.5),
                            {"Top": "table_top.png", "*": "table_rim.png"}))
    out.append(cube_section("Table2", box_corners(-7.0, 7.0, top - thick - 0.05, top, 2.5, 2.8),
                            {"*": "table_rim.png"}))
    out.append(cube_section("Table3", box_corners(-7.0, 7.0, top - thick - 0.05, top, -6.3, -6.0),
                            {"*": "table_rim.png"}))
    write(DEFAULT, "table.ini", ("\n".join(out) + "\n").encode())


# ---- Evening and Pond packs: the Default pack in other light -------------------------------

EVENING = os.path.join(ROOT, "assets", "Graphics", "Evening")
POND = os.path.join(ROOT, "assets", "Graphics", "Pond")
# Default's Scene.txt keys that the other packs set otherwise.
EVENING_KEYS = {
    "Name": "Evening",
    "Type": "2",
    "GlobalParam.back_scene_color": "64, 50, 78",
    "GlobalParam.backTableColor": "40, 30, 44",
    "GlobalParam.cursor_color": "255, 170, 110",
}
POND_KEYS = {
    "Name": "Pond",
    "Type": "3",
    "GlobalParam.back_scene_color": "22, 62, 72",
    "GlobalParam.backTableColor": "30, 44, 48",
    "GlobalParam.cursor_color": "190, 240, 235",
    "GlobalParam.cursor_color_lenght": "150, 220, 215",
}


def is_own_file(name):
    """A pack's own files: its configuration, its icon and its background."""
    return name in ("Scene.txt", "README.md", "icon.png", "Back_Table.txt") or name.startswith(("back_", "beam"))


def derived_pack(folder, keys, first_line, icon_colours, readme):
    """A pack made from the Default pack: its models, pads and face pictures copied, its
    Scene.txt Default's with the keys above, its icon and README its own (the background is
    scene_backgrounds.py's)."""
    import shutil
    os.makedirs(folder, exist_ok=True)
    for name in sorted(os.listdir(DEFAULT)):
        if not is_own_file(name):
            shutil.copyfile(os.path.join(DEFAULT, name), os.path.join(folder, name))
    save(folder, "icon.png", 20, 20, pack_icon(*icon_colours))
    lines = []
    with open(os.path.join(DEFAULT, "Scene.txt"), encoding="utf-8") as f:
        for line in f.read().split("\n"):
            key = line.split("=", 1)[0].strip()
            if "=" in line and key in keys:
                line = key + "=" + keys[key]
            lines.append(line)
    lines[0] = first_line
    write(folder, "Scene.txt", "\n".join(lines).encode())
    write(folder, "README.md", readme.encode())


def evening_pack():
    """A second pack for the scene chooser: the Default pack at dusk."""
    derived_pack(EVENING, EVENING_KEYS,
                 "; Kelvra's Evening scene pack: the Default pack at dusk (tools/assets/make_scene_assets.py).",
                 ((0.62, 0.5, 0.7), (0.3, 0.22, 0.36), (0.25, 0.2, 0.3)),
                 "# Evening scene pack\n\n"
                 "The Default pack at dusk: the same card and table models and pads, with a violet room, a\n"
                 "darker table and a warm cursor, and a background of its own (`Back_Table.txt`, type 2): a\n"
                 "dusk sky (`back_gradient.png`), stars that fade in and out (`back_stars.png`), warm clouds\n"
                 "(`back_haze.png`), two golden wave lines and two amber light beams (`beam.png`).\n"
                 "Everything here, `Scene.txt` too, is written by `tools/assets/make_scene_assets.py` (the\n"
                 "background by `tools/assets/scene_backgrounds.py`) from the Default pack.\n")


def pond_pack():
    """A third pack, small: the Default pack's models by dark water, with the ring background."""
    derived_pack(POND, POND_KEYS,
                 "; Kelvra's Pond scene pack: the Default pack by dark water (tools/assets/make_scene_assets.py).",
                 ((0.3, 0.55, 0.58), (0.08, 0.25, 0.3), (0.1, 0.3, 0.33)),
                 "# Pond scene pack\n\n"
                 "The Default pack's card and table models and pads by dark water, with the ring background\n"
                 "(`Back_Table.txt`, type 4): the water picture `back_water.png` drifting slowly, and six\n"
                 "ripples of three rings each (one of them square) that swell and ebb one after another.\n"
                 "Everything here, `Scene.txt` too, is written by `tools/assets/make_scene_assets.py` (the\n"
                 "background by `tools/assets/scene_backgrounds.py`) from the Default pack.\n")


def main():
    frame_buttons()
    toolbar_pictures()
    menu_pictures()
    arrow_and_check()
    layout_icons()
    tutorial_pictures()
    particles()
    file_icons()
    pack_pictures()
    card_model()
    table_model()
    evening_pack()
    pond_pack()
    from scene_backgrounds import make_backgrounds
    make_backgrounds(DEFAULT, EVENING, POND)


if __name__ == "__main__":
    main()
