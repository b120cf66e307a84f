#!/usr/bin/env python3
"""Draws the 24 x 24 button pictures of the design point page (24-bit BMP).

Grey 192,192,192 is the background that loading with mapped 3-D colours turns into the button face.
Run in this folder: python3 make_page_bitmaps.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bitmap import Canvas  # noqa: E402

N = 24
BG = (192, 192, 192)
BLACK, WHITE, GREY = (0, 0, 0), (255, 255, 255), (128, 128, 128)
BLUE, NAVY, RED, GREEN = (40, 90, 200), (0, 0, 128), (200, 30, 30), (30, 140, 60)


class Image(Canvas):
    def __init__(self):
        super().__init__(N, N, BG)


def pump(img, cx, cy):
    img.disc(cx, cy, 5, NAVY)
    img.disc(cx, cy, 3, BLUE)
    img.fill(cx + 3, cy - 5, cx + 7, cy - 3, NAVY)


# 335: two pumps side by side, the multiple pump calculator.
img = Image()
pump(img, 6, 12)
pump(img, 16, 12)
img.fill(1, 19, 22, 20, BLACK)
img.save("multi_pump.bmp")

# 1004: a calculator, the total-head wizard, elevation and NPSHa calculator buttons.
img = Image()
img.fill(5, 2, 18, 21, GREY)
img.box(5, 2, 18, 21, BLACK)
img.fill(7, 4, 16, 7, GREEN)
for row in range(3):
    for col in range(3):
        img.fill(7 + col * 4, 10 + row * 4, 8 + col * 4, 11 + row * 4, WHITE)
img.save("calculator.bmp")

# 1007: a pipe run with a valve, the system data.
img = Image()
img.fill(1, 10, 22, 13, GREY)
img.box(1, 10, 22, 13, BLACK)
img.fill(10, 6, 13, 17, RED)
img.box(10, 6, 13, 17, BLACK)
img.fill(9, 3, 14, 4, BLACK)
img.save("system_data.bmp")

# 1012: a blank tile for the button the page hides.
img = Image()
img.box(3, 3, 20, 20, GREY)
img.save("spare.bmp")
