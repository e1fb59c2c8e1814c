#!/usr/bin/env python3
"""Writes the menu bar's picture-button pictures, the sample menu's icons, the record form's
field icons and the floating panels' drag handles into assets/Graphics/UI_Share.

The button pictures are white shapes on a transparent ground: the buttons tint them with the menu
colours, so white takes whatever colour the theme gives. The sample menu's icons (icon7, icon11,
icon5) are drawn in colour: a new sheet, two copied sheets and an opening folder. Run from anywhere:
    python3 tools/assets/make_ui_pictures.py
"""
import os
import struct
import zlib

SIZE = 16


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def picture(lit):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += [255, 255, 255, 255] if lit(x, y) else [255, 255, 255, 0]
        rows.append(row)
    return png(SIZE, SIZE, rows)


def full_screen(x, y):
    # Four corner brackets, two pixels thick, five long, around a 14 x 14 square.
    lo, hi = 1, 14
    near_x = x in (lo, lo + 1) or x in (hi - 1, hi)
    near_y = y in (lo, lo + 1) or y in (hi - 1, hi)
    in_corner_x = lo <= x <= lo + 4 or hi - 4 <= x <= hi
    in_corner_y = lo <= y <= lo + 4 or hi - 4 <= y <= hi
    return (near_x and in_corner_y) or (near_y and in_corner_x)


def close(x, y):
    # A cross of two diagonals, two pixels thick.
    if not (2 <= x <= 13 and 2 <= y <= 13):
        return False
    return abs(x - y) <= 1 or abs(x + y - 15) <= 1


def coloured(paint):
    """A 16 x 16 picture whose pixels paint(x, y) gives as (r, g, b, a) or None (transparent)."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += list(paint(x, y) or (0, 0, 0, 0))
        rows.append(row)
    return png(SIZE, SIZE, rows)


INK = (40, 40, 40, 255)
PAPER = (250, 250, 250, 255)


def sheet(x, y, left, top, right, bottom, fold=3):
    """A sheet of paper with its upper right corner folded: its outline, ground or None."""
    if not (left <= x <= right and top <= y <= bottom):
        return None
    if x - (right - fold) > y - top:
        return None  # cut off by the fold
    on_fold = x - (right - fold) == y - top or (x == right - fold and y <= top + fold) or (y == top + fold and x >= right - fold)
    if x in (left, right) or y in (top, bottom) or on_fold:
        return INK
    return PAPER


def icon_new(x, y):
    # A sheet with a yellow star at its lower left.
    star = abs(x - 4) + abs(y - 11) <= 2 or (x == 4 and 7 <= y <= 15) or (y == 11 and 0 <= x <= 8)
    if star and 0 <= x <= 8 and 7 <= y <= 15:
        return (240, 190, 30, 255)
    return sheet(x, y, 3, 1, 13, 14)


def icon_copy(x, y):
    # Two sheets, the front one lower right and tinted blue.
    front = sheet(x, y, 6, 5, 15, 15)
    if front is not None:
        return (230, 238, 255, 255) if front == PAPER else (30, 60, 140, 255)
    return sheet(x, y, 0, 0, 9, 10)


def icon_folder(x, y):
    # A yellow folder with a tab and a darker edge.
    tab = 1 <= x <= 6 and 2 <= y <= 4
    body = 1 <= x <= 14 and 4 <= y <= 13
    if not (tab or body):
        return None
    edge = x in (1, 14) or y in (13,) or (tab and y == 2) or (body and y == 4 and x > 6)
    return (150, 105, 20, 255) if edge else (245, 200, 80, 255)


ICON = 12


def small(lit):
    """A 12 x 12 white shape on a transparent ground (the record form's field icons)."""
    rows = []
    for y in range(ICON):
        row = []
        for x in range(ICON):
            row += [255, 255, 255, 255] if lit(x, y) else [255, 255, 255, 0]
        rows.append(row)
    return png(ICON, ICON, rows)


def qx_list(x, y):
    # Three list lines with a bullet each.
    return y in (2, 3, 6, 7, 10, 11) and (x in (0, 1) or 3 <= x <= 11)


def qx_phone(x, y):
    # A handset: two ear pieces joined by a bow.
    ear = (0 <= x <= 3 or 8 <= x <= 11) and 6 <= y <= 10
    bow = 1 <= x <= 10 and 2 <= y <= 3
    sides = x in (1, 2, 9, 10) and 3 <= y <= 6
    return ear or bow or sides


def qx_email(x, y):
    # An envelope: its frame and the flap's two slopes.
    if not (0 <= x <= 11 and 2 <= y <= 10):
        return False
    frame = x in (0, 11) or y in (2, 10)
    flap = abs(y - 2 - min(x, 11 - x) * 0.8) < 0.7
    return frame or flap


def qx_web(x, y):
    # A globe: a ring, its equator and its meridian.
    d = ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5
    return 4.6 <= d <= 5.7 or (d < 5 and (abs(y - 5.5) < 0.6 or abs(x - 5.5) < 0.6))


def qx_plus(x, y):
    return (5 <= x <= 6 and 1 <= y <= 10) or (5 <= y <= 6 and 1 <= x <= 10)


def qx_minus(x, y):
    return 5 <= y <= 6 and 1 <= x <= 10


def qx_browse(x, y):
    # Three dots.
    return 5 <= y <= 6 and x in (1, 2, 5, 6, 9, 10)


def move_handle(colour):
    """The drag handle of the floating panels: a column of dots 15 pixels wide and 32 high (white
    normally, the panel text's dark grey under the mouse, so the handle answers the pointer)."""
    width, height = 15, 32
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dot = x in (5, 6, 9, 10) and y % 4 in (1, 2) and 2 <= y <= 29
            row += list(colour) + [255] if dot else [0, 0, 0, 0]
        rows.append(row)
    return png(width, height, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "assets", "Graphics", "UI_Share")
    os.makedirs(folder, exist_ok=True)
    for name, lit in (("full_screen.png", full_screen), ("close.png", close)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(picture(lit))
    for name, paint in (("icon7.png", icon_new), ("icon11.png", icon_copy), ("icon5.png", icon_folder)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(coloured(paint))
    for name, lit in (("qx_list.png", qx_list), ("qx_phone.png", qx_phone), ("qx_email.png", qx_email),
                      ("qx_web.png", qx_web), ("qx_plus.png", qx_plus), ("qx_minus.png", qx_minus),
                      ("qx_browse.png", qx_browse)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(small(lit))
    for name, colour in (("move_normal.png", (255, 255, 255)), ("move_mouse_over.png", (60, 60, 60))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(move_handle(colour))


if __name__ == "__main__":
    main()
