#!/usr/bin/env python3
"""Writes the print setup's orientation pictures into assets/Graphics/UI_Share:
orientation-portrait.png and orientation-landscape.png, 64 x 64, a sheet of paper upright or on
its side, with lines of text and a folded corner, on a transparent ground. The window draws them
untinted, so they carry their own colours. The output is the same on every run. Run from anywhere:
    python3 tools/assets/make_print_pictures.py
"""
import os
import struct
import zlib

SIZE = 64
INK = (60, 60, 60, 255)
PAPER = (252, 252, 250, 255)
TEXT = (120, 130, 150, 255)
SHADOW = (0, 0, 0, 70)


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def sheet(width, height):
    """A sheet width x height centred in the picture, its upper right corner folded by a quarter
    of the shorter side, a shadow below and to the right, lines of text every four pixels."""
    left = (SIZE - width) // 2
    top = (SIZE - height) // 2
    right = left + width - 1
    bottom = top + height - 1
    fold = min(width, height) // 4

    def on_sheet(x, y):
        return left <= x <= right and top <= y <= bottom and x - (right - fold) <= y - top

    def paint(x, y):
        if on_sheet(x, y):
            on_fold = x - (right - fold) == y - top
            fold_edge = (x == right - fold and y <= top + fold) or (y == top + fold and x >= right - fold)
            if x in (left, right) or y in (top, bottom) or on_fold or fold_edge:
                return INK
            margin = max(4, width // 8)
            line_end = right - margin - (6 if (y - top) % 12 == 10 else 0)
            if y > top + fold + 2 and (y - top) % 4 == 2 and left + margin <= x <= line_end and y < bottom - 3:
                return TEXT
            return PAPER
        if on_sheet(x - 2, y - 2):
            return SHADOW
        return (0, 0, 0, 0)

    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            row += list(paint(x, y))
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "assets", "Graphics", "UI_Share")
    os.makedirs(folder, exist_ok=True)
    for name, (width, height) in (("orientation-portrait.png", (42, 56)), ("orientation-landscape.png", (56, 42))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(sheet(width, height))


if __name__ == "__main__":
    main()
