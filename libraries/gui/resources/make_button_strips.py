#!/usr/bin/env python3
"""Draws the toolbar button strips (18 x 18 images side by side, 24-bit BMP).

Grey 192,192,192 is the background that the toolbar maps to the button face.
Run in this folder: python3 make_button_strips.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from bitmap import Canvas, write_bmp  # noqa: E402

BG = (192, 192, 192)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
BLUE, NAVY, RED = (40, 90, 200), (0, 0, 128), (200, 30, 30)
GREEN, YELLOW, TEAL = (30, 140, 60), (240, 200, 40), (0, 128, 128)


class Image(Canvas):
    def __init__(self):
        super().__init__(18, 18, BG)

    def ring(self, cx, cy, r, c, filled=None):
        for y in range(18):
            for x in range(18):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if filled and d < r - 0.5:
                    self.dot(x, y, filled)
                elif abs(d - r) < 0.6:
                    self.dot(x, y, c)


def document(i):
    i.fill(4, 2, 13, 15, WHITE)
    i.box(4, 2, 13, 15, BLACK)
    for y in (6, 8, 10, 12):
        i.line(6, y, 11, y, GREY)


def folder(i):
    i.fill(2, 5, 8, 6, YELLOW)
    i.fill(2, 7, 15, 14, YELLOW)
    i.box(2, 7, 15, 14, BLACK)
    i.line(2, 5, 8, 5, BLACK)


def disk(i):
    i.fill(3, 3, 14, 14, NAVY)
    i.fill(6, 3, 11, 7, WHITE)
    i.fill(5, 10, 12, 14, GREY)


def printer(i):
    i.fill(5, 2, 12, 6, WHITE)
    i.box(5, 2, 12, 6, BLACK)
    i.fill(2, 7, 15, 12, GREY)
    i.box(2, 7, 15, 12, BLACK)
    i.fill(5, 11, 12, 15, WHITE)
    i.box(5, 11, 12, 15, BLACK)


def cross(i):
    i.line(4, 4, 13, 13, RED)
    i.line(5, 4, 14, 13, RED)
    i.line(13, 4, 4, 13, RED)
    i.line(14, 4, 5, 13, RED)


def magnifier(i):
    i.ring(7, 7, 4, BLACK, WHITE)
    i.line(10, 10, 15, 15, BLACK)
    i.line(11, 10, 15, 14, BLACK)


def curve(i):
    i.line(2, 2, 2, 15, BLACK)
    i.line(2, 15, 15, 15, BLACK)
    for x in range(3, 16):
        i.dot(x, round(4 + (x - 3) ** 2 / 14), BLUE)


def rows(i):
    for y in (3, 7, 11):
        i.fill(2, y, 4, y + 2, BLUE)
        i.line(6, y + 1, 15, y + 1, BLACK)


def ruler(i):
    i.fill(1, 6, 16, 11, YELLOW)
    i.box(1, 6, 16, 11, BLACK)
    for x in range(3, 16, 3):
        i.line(x, 6, x, 8, BLACK)


def question(i):
    i.ring(8, 8, 7, NAVY, BLUE)
    i.line(6, 5, 10, 5, WHITE)
    i.line(10, 5, 10, 8, WHITE)
    i.line(10, 8, 8, 9, WHITE)
    i.dot(8, 12, WHITE)


def pages(i):
    i.fill(2, 2, 10, 12, WHITE)
    i.box(2, 2, 10, 12, BLACK)
    i.fill(7, 5, 15, 15, WHITE)
    i.box(7, 5, 15, 15, BLACK)


def arrow_right(i):
    i.fill(2, 7, 10, 10, GREEN)
    for k in range(5):
        i.line(11 + k, 4 + k, 11 + k, 13 - k, GREEN)


def calculator(i):
    i.fill(4, 1, 13, 16, GREY)
    i.box(4, 1, 13, 16, BLACK)
    i.fill(6, 3, 11, 5, GREEN)
    for y in (8, 11, 14):
        for x in (6, 9, 12):
            i.dot(x, y, WHITE)


def drop(i):
    for y in range(2, 16):
        half = 0 if y < 5 else min(5, (y - 4))
        if y > 12:
            half = 5 - (y - 12)
        i.line(8 - half, y, 9 + half, y, TEAL)


def dropdown(i):
    for k in range(5):
        i.line(4 + k, 6 + k, 13 - k, 6 + k, BLACK)


def gear(i):
    i.ring(8, 8, 6, BLACK, GREY)
    i.ring(8, 8, 2, BLACK, BG)


def plus(i):
    magnifier(i)
    i.line(5, 7, 9, 7, BLACK)
    i.line(7, 5, 7, 9, BLACK)


def minus(i):
    magnifier(i)
    i.line(5, 7, 9, 7, BLACK)


def export(i):
    document(i)
    arrow_right(i)


def bars(i):
    i.line(2, 15, 15, 15, BLACK)
    for x, h in ((3, 6), (7, 10), (11, 4)):
        i.fill(x, 15 - h, x + 2, 14, BLUE)


def speed(i):
    i.ring(8, 9, 6, BLACK, WHITE)
    i.line(8, 9, 12, 5, RED)


def two_curves(i):
    curve(i)
    for x in range(3, 16):
        i.dot(x, round(12 - (x - 3) / 2), RED)


def parallel_pumps(i):
    # Two pump casings side by side: the multiple-pump tab.
    for cx in (5, 12):
        i.ring(cx, 9, 3, BLACK, BLUE)
    i.line(2, 14, 15, 14, BLACK)


def speeds(i):
    # Curves fanning out from one origin: the speed tab.
    for top in (4, 8, 12):
        i.line(2, top, 15, 15, BLUE if top != 8 else RED)


def wrench(i):
    # Configure the pump.
    i.ring(5, 5, 3, BLACK, WHITE)
    i.line(7, 7, 15, 15, BLACK)
    i.line(8, 7, 15, 14, BLACK)


MAIN = [document, folder, disk, printer, cross, pages, magnifier, curve, rows, ruler,
        question, arrow_right, gear, calculator, drop, dropdown, bars]
# 20 to 22 are the graph window's tab pictures (single pump, multiple pumps, speeds).
GRAPH = MAIN + [two_curves, plus, minus, curve, parallel_pumps, speeds, wrench]


def write(path, glyphs):
    images = []
    for g in glyphs:
        im = Image()
        g(im)
        images.append(im)
    # The images side by side, one strip.
    write_bmp(path, [sum((im.px[y] for im in images), []) for y in range(18)])

write('buttons_main.bmp', MAIN)
write('buttons_graph.bmp', GRAPH)
