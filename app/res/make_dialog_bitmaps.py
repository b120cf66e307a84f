#!/usr/bin/env python3
"""Draws the folder button picture of the Preferences dialog (24-bit BMP).

Grey 192,192,192 is the background that loading with 3-D colours maps to the button face.
Run in this folder: python3 make_dialog_bitmaps.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bitmap import Canvas  # noqa: E402

BG = (192, 192, 192)
BLACK, GREY = (0, 0, 0), (128, 128, 128)
YELLOW = (235, 200, 60)


def folder():
    """An open folder: browse for a folder."""
    px = Canvas(18, 18, BG)
    px.fill(2, 4, 7, 5, YELLOW)
    px.fill(2, 6, 15, 14, YELLOW)
    for x in range(2, 16):
        px.dot(x, 14, BLACK)
    for y in range(4, 15):
        px.dot(1, y, BLACK)
        px.dot(16, y if y >= 6 else 6, BLACK)
    for x in range(2, 8):
        px.dot(x, 3, BLACK)
    for x in range(8, 16):
        px.dot(x, 5, BLACK)
    px.fill(4, 8, 13, 8, GREY)
    return px


folder().save("browse_folder.bmp")
