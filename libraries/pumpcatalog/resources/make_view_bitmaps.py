#!/usr/bin/env python3
"""Draws the warnings and documents button pictures of the single-pump panel (24 x 24, 24-bit BMP)
and the size grip of the graph window's access bar (15 x 15).

Grey 192,192,192 is the background that loading with 3-D colours maps to the button face.
Run in this folder: python3 make_view_bitmaps.py
"""
import struct

SIZE = 24
BG = (192, 192, 192)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
YELLOW, RED, BLUE = (250, 200, 0), (200, 0, 0), (40, 80, 170)


def blank():
    return [[BG] * SIZE for _ in range(SIZE)]


def dot(px, x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        px[y][x] = c


def write(name, px):
    width, height = len(px[0]), len(px)
    stride = (width * 3 + 3) & ~3
    rows = b""
    for row in reversed(px):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + rows)


def warnings():
    px = blank()
    # A warning triangle with an exclamation mark.
    for y in range(3, 21):
        half = (y - 3) * 10 // 17
        for x in range(12 - half - 1, 12 + half + 1):
            edge = x in (12 - half - 1, 12 + half) or y == 20
            dot(px, x, y, BLACK if edge else YELLOW)
    for y in range(8, 15):
        dot(px, 11, y, RED)
        dot(px, 12, y, RED)
    for y in (17, 18):
        dot(px, 11, y, RED)
        dot(px, 12, y, RED)
    return px


def documents():
    px = blank()
    # A page with a folded corner and lines of text.
    for y in range(2, 22):
        for x in range(5, 19):
            if x - 5 + (21 - y) < 0:
                continue
            edge = x in (5, 18) or y in (2, 21)
            dot(px, x, y, BLACK if edge else WHITE)
    for i in range(5):
        dot(px, 18 - i, 2 + i, BG if i else BLACK)
        for j in range(i):
            dot(px, 18 - j, 2 + i - 1, BG)
        dot(px, 18 - i, 6, BLACK)
        dot(px, 14, 2 + i, BLACK)
    for y in (9, 12, 15, 18):
        for x in range(8, 16):
            dot(px, x, y, BLUE)
    return px


def size_grip():
    # Three diagonal ridges, light above dark, towards the bottom-right corner.
    px = [[BG] * 15 for _ in range(15)]
    for start in (3, 7, 11):
        for i in range(15 - start):
            x, y = start + i, 14 - i
            px[y][x] = GREY
            if x + 1 < 15:
                px[y][x + 1] = GREY
            if x - 1 >= 0 and px[y][x - 1] == BG:
                px[y][x - 1] = WHITE
    return px


write("warnings.bmp", warnings())
write("documents.bmp", documents())
write("size_grip.bmp", size_grip())
