#!/usr/bin/env python3
"""Draws the warnings and documents button pictures of the single-pump panel (24 x 24, 24-bit BMP)
and the size grip of the graph window's access bar (15 x 15).

Grey 192,192,192 is the background that loading with 3-D colours maps to the button face.
Run in this folder: python3 make_view_bitmaps.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from bitmap import Canvas  # noqa: E402

SIZE = 24
BG = (192, 192, 192)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
YELLOW, RED, BLUE = (250, 200, 0), (200, 0, 0), (40, 80, 170)


def warnings():
    px = Canvas(SIZE, SIZE, BG)
    # A warning triangle with an exclamation mark.
    for y in range(3, 21):
        half = (y - 3) * 10 // 17
        for x in range(12 - half - 1, 12 + half + 1):
            edge = x in (12 - half - 1, 12 + half) or y == 20
            px.dot(x, y, BLACK if edge else YELLOW)
    for y in range(8, 15):
        px.dot(11, y, RED)
        px.dot(12, y, RED)
    for y in (17, 18):
        px.dot(11, y, RED)
        px.dot(12, y, RED)
    return px


def documents():
    px = Canvas(SIZE, SIZE, BG)
    # A page with a folded corner and lines of text.
    for y in range(2, 22):
        for x in range(5, 19):
            if x - 5 + (21 - y) < 0:
                continue
            edge = x in (5, 18) or y in (2, 21)
            px.dot(x, y, BLACK if edge else WHITE)
    for i in range(5):
        px.dot(18 - i, 2 + i, BG if i else BLACK)
        for j in range(i):
            px.dot(18 - j, 2 + i - 1, BG)
        px.dot(18 - i, 6, BLACK)
        px.dot(14, 2 + i, BLACK)
    for y in (9, 12, 15, 18):
        for x in range(8, 16):
            px.dot(x, y, BLUE)
    return px


def size_grip():
    # Three diagonal ridges, light above dark, towards the bottom-right corner.
    grip = Canvas(15, 15, BG)
    px = grip.px
    for start in (3, 7, 11):
        for i in range(15 - start):
            x, y = start + i, 14 - i
            px[y][x] = GREY
            if x + 1 < 15:
                px[y][x + 1] = GREY
            if x - 1 >= 0 and px[y][x - 1] == BG:
                px[y][x - 1] = WHITE
    return grip


warnings().save("warnings.bmp")
documents().save("documents.bmp")
size_grip().save("size_grip.bmp")
