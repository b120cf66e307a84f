#!/usr/bin/env python3
"""Draws the four installation pictures of the total-head wizard (24-bit BMP, 120 x 96).

Run in this folder: python3 make_installation_pictures.py (writes into ../data/English_images).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bitmap import Canvas  # noqa: E402

W, H = 120, 96
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
WATER, PIPE, PUMP, GROUND = (90, 150, 230), (90, 90, 90), (200, 40, 40), (150, 110, 60)


class Image(Canvas):
    def __init__(self):
        super().__init__(W, H, WHITE)

    def tank(self, x0, y0, x1, y1, level):
        self.fill(x0, level, x1, y1, WATER)
        self.box(x0, y0, x1, y1, BLACK)

    def pump(self, cx, cy):
        self.disc(cx, cy, 6, PUMP)


def flooded():
    im = Image()
    im.tank(4, 20, 40, 70, 30)
    im.fill(40, 62, 60, 64, PIPE)
    im.pump(66, 63)
    im.fill(72, 62, 100, 64, PIPE)
    im.fill(98, 14, 100, 64, PIPE)
    im.tank(80, 4, 116, 14, 8)
    im.fill(0, 78, W - 1, 80, GROUND)
    return im


def lift():
    im = Image()
    im.tank(4, 50, 40, 90, 58)
    im.fill(20, 30, 22, 80, PIPE)
    im.fill(20, 30, 58, 32, PIPE)
    im.pump(64, 31)
    im.fill(70, 30, 100, 32, PIPE)
    im.fill(98, 14, 100, 32, PIPE)
    im.tank(80, 4, 116, 14, 8)
    im.fill(0, 40, 48, 41, GROUND)
    return im


def submersible():
    im = Image()
    im.tank(20, 30, 80, 90, 40)
    im.pump(50, 80)
    im.fill(49, 10, 51, 74, PIPE)
    im.fill(49, 10, 100, 12, PIPE)
    im.tank(90, 14, 116, 30, 20)
    return im


def circulating():
    im = Image()
    im.box(20, 16, 100, 76, PIPE)
    im.box(21, 17, 99, 75, PIPE)
    im.pump(20, 60)
    im.fill(84, 30, 110, 50, (230, 200, 80))
    im.box(84, 30, 110, 50, BLACK)
    return im


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "English_images")
    for name, draw in (("FLOODED-SUCTION.BMP", flooded), ("SUCTION-LIFT.BMP", lift),
                       ("SUBMERSIBLE.BMP", submersible), ("CIRCULATING.BMP", circulating)):
        draw().save(os.path.join(out, name))
