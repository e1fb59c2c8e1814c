#!/usr/bin/env python3
"""Writes the menu bar's picture-button pictures into assets/Graphics/UI_Share.

The pictures are white shapes on a transparent ground: the buttons tint them with the menu
colours, so white takes whatever colour the theme gives. Run from anywhere:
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


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "assets", "Graphics", "UI_Share")
    os.makedirs(folder, exist_ok=True)
    for name, lit in (("full_screen.png", full_screen), ("close.png", close)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(picture(lit))


if __name__ == "__main__":
    main()
