#!/usr/bin/env python3
"""Writes the guide's pictures into assets/Graphics/UI_Share.

The guide shows a picture right of an item's text when strings.txt names one (the UI text after
the item's text); the pictures are 64 pixels wide, the width the guide keeps for them, and 48
high, so they fit beside the shortest item text. Each is a small scene in the Default pack's
blue-grey with cards in white and a warm accent for what the item is about. Drawn from code with
the shapes of make_scene_assets.py, so the output is the same on every run. Run from anywhere:
    python3 tools/assets/make_guide_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_scene_assets import (UI_SHARE, TOOLBAR_SHAPES, box, disc, mix, ring, save,  # noqa: E402
                               segment, triangle)

WIDTH, HEIGHT = 64, 48
# Shapes are drawn in a square space; the pictures are 4:3, so x is stretched to keep them round.
ASPECT = WIDTH / HEIGHT

CARD = (0.97, 0.97, 0.95, 1)
EDGE = (0.3, 0.33, 0.4, 1)
WARM = (0.95, 0.62, 0.25, 1)
INK = (0.25, 0.3, 0.4, 1)


def ground(x, y):
    c = mix((0.8, 0.83, 0.88, 1), (0.55, 0.6, 0.68, 1), y)
    # A thin darker rim, so the picture stands apart from the dialog's ground.
    if x < 0.02 or x > 0.98 or y < 0.03 or y > 0.97:
        c = mix(c, EDGE, 0.6)
    return c


def card(x, y, c, x0, y0, x1, y1, face=CARD, lines=0):
    """A card with an edge; `lines` grey text lines on it."""
    if box(x, y, x0 - 0.015, y0 - 0.02, x1 + 0.015, y1 + 0.02):
        c = EDGE
    if box(x, y, x0, y0, x1, y1):
        c = face
        for i in range(lines):
            ly = y0 + (i + 1) * (y1 - y0) / (lines + 1)
            inset = (x1 - x0) * (0.15 if i % 2 == 0 else 0.35)
            if abs(y - ly) < 0.02 and x0 + (x1 - x0) * 0.15 <= x <= x1 - inset:
                c = (0.6, 0.62, 0.66, 1)
    return c


def pointer(x, y, c, tx, ty):
    """A mouse pointer with its tip at (tx, ty)."""
    a, b, d = (tx, ty), (tx, ty + 0.42), (tx + 0.3 / ASPECT, ty + 0.32)
    if triangle(x, y, a, b, d) or segment(x * ASPECT, y, (tx + 0.05) * ASPECT, ty + 0.3, (tx + 0.12) * ASPECT, ty + 0.46, 0.07) > 0.5:
        c = (0.15, 0.15, 0.18, 1)
    return c


def cards(x, y):
    # Three cards in a row, the middle one lit, and arrows up and down for the wheel.
    c = ground(x, y)
    for i, x0 in enumerate((0.08, 0.36, 0.64)):
        c = card(x, y, c, x0, 0.3, x0 + 0.22, 0.72, WARM if i == 1 else CARD, 0 if i == 1 else 2)
    if triangle(x, y, (0.44, 0.2), (0.56, 0.2), (0.5, 0.08)) or triangle(x, y, (0.44, 0.8), (0.56, 0.8), (0.5, 0.92)):
        c = INK
    return c


def open_card(x, y):
    # One card drawn large with its fields, and the pointer that opened it.
    c = ground(x, y)
    c = card(x, y, c, 0.1, 0.14, 0.66, 0.84, CARD, 4)
    if disc(x * ASPECT, y, 0.2 * ASPECT, 0.28, 0.06, 0.01) > 0.5:
        c = WARM
    return pointer(x, y, c, 0.62, 0.4)


def turn(x, y):
    # A card in the middle of a circling arrow: the view turns around it.
    c = ground(x, y)
    sx = (x - 0.5) * ASPECT + 0.5
    if ring(sx, y, 0.5, 0.5, 0.34, 0.06, 0.01) > 0.5 and not (sx > 0.5 and y < 0.45):
        c = WARM
    if triangle(sx, y, (0.78, 0.36), (0.92, 0.36), (0.85, 0.5)):
        c = WARM
    return card(x, y, c, 0.41, 0.32, 0.59, 0.68, CARD, 2)


def toolbar(x, y):
    # The tool bar's strip with four of its icons.
    c = ground(x, y)
    if box(x, y, 0.05, 0.3, 0.95, 0.7):
        c = (0.92, 0.93, 0.95, 1)
    for i, name in enumerate(("new", "find", "sort", "delete")):
        x0 = 0.09 + i * 0.215
        u, v = (x - x0) / 0.17, (y - 0.34) / 0.32
        if 0 <= u <= 1 and 0 <= v <= 1 and TOOLBAR_SHAPES[name](u, v) > 0.5:
            c = WARM if name == "find" else INK
    return c


def find(x, y):
    # A magnifying glass over a card.
    c = ground(x, y)
    c = card(x, y, c, 0.1, 0.18, 0.62, 0.82, CARD, 3)
    sx = x * ASPECT
    if ring(sx, y, 0.6 * ASPECT, 0.45, 0.2, 0.07, 0.01) > 0.5:
        c = WARM
    if segment(sx, y, 0.73 * ASPECT, 0.6, 0.9 * ASPECT, 0.86, 0.1) > 0.5:
        c = INK
    return c


def records(x, y):
    # A new card with a plus, and the recycle bin beside it.
    c = ground(x, y)
    c = card(x, y, c, 0.1, 0.16, 0.5, 0.84, CARD, 0)
    if box(x, y, 0.27, 0.32, 0.33, 0.68) or box(x, y, 0.18, 0.46, 0.42, 0.54):
        c = WARM
    if triangle(x, y, (0.6, 0.4), (0.88, 0.4), (0.84, 0.86)) or triangle(x, y, (0.6, 0.4), (0.84, 0.86), (0.64, 0.86)):
        c = INK
    if box(x, y, 0.57, 0.33, 0.91, 0.39) or box(x, y, 0.69, 0.27, 0.79, 0.33):
        c = INK
    for bx in (0.69, 0.74, 0.79):
        if box(x, y, bx - 0.01, 0.48, bx + 0.01, 0.78):
            c = (0.55, 0.6, 0.68, 1)
    return c


def exchange(x, y):
    # A card, an arrow, and a printed page.
    c = ground(x, y)
    c = card(x, y, c, 0.08, 0.24, 0.36, 0.76, CARD, 3)
    if segment(x, y, 0.42, 0.5, 0.56, 0.5, 0.08) > 0.5 or triangle(x, y, (0.54, 0.38), (0.54, 0.62), (0.64, 0.5)):
        c = WARM
    c = card(x, y, c, 0.7, 0.12, 0.92, 0.88, (1, 1, 1, 1), 5)
    return c


PICTURES = {
    "guide_cards.png": cards,
    "guide_open.png": open_card,
    "guide_turn.png": turn,
    "guide_toolbar.png": toolbar,
    "guide_find.png": find,
    "guide_records.png": records,
    "guide_exchange.png": exchange,
}


def main():
    for name, shade in PICTURES.items():
        save(UI_SHARE, name, WIDTH, HEIGHT, shade)


if __name__ == "__main__":
    main()
