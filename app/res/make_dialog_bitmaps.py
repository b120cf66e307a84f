#!/usr/bin/env python3
"""Draws the folder button picture of the Preferences dialog (24-bit BMP).

Grey 192,192,192 is the background that loading with 3-D colours maps to the button face.
Run in this folder: python3 make_dialog_bitmaps.py
"""
import struct

BG = (192, 192, 192)
BLACK, GREY = (0, 0, 0), (128, 128, 128)
YELLOW = (235, 200, 60)


def blank(size):
    return [[BG] * size for _ in range(size)]


def dot(px, x, y, c):
    if 0 <= y < len(px) and 0 <= x < len(px):
        px[y][x] = c


def fill(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            dot(px, x, y, c)


def write(name, px):
    size = len(px)
    stride = (size * 3 + 3) & ~3
    rows = b""
    for row in reversed(px):
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + rows)


def folder():
    """An open folder: browse for a folder."""
    px = blank(18)
    fill(px, 2, 4, 7, 5, YELLOW)
    fill(px, 2, 6, 15, 14, YELLOW)
    for x in range(2, 16):
        dot(px, x, 14, BLACK)
    for y in range(4, 15):
        dot(px, 1, y, BLACK)
        dot(px, 16, y if y >= 6 else 6, BLACK)
    for x in range(2, 8):
        dot(px, x, 3, BLACK)
    for x in range(8, 16):
        dot(px, x, 5, BLACK)
    fill(px, 4, 8, 13, 8, GREY)
    return px


write("browse_folder.bmp", folder())
