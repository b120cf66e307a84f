#!/usr/bin/env python3
"""Draws the twelve valve/fitting pictures of the valve/fitting editor (24-bit BMP, 24 x 18).

Picture N is the device that a record's icon number N stands for:
 1 90-degree elbow    2 45-degree elbow    3 tee                4 reducer
 5 swing check valve  6 lift check valve   7 gate valve         8 ball valve
 9 globe valve       10 butterfly valve   11 angle valve       12 strainer
Grey 192,192,192 is the background that loading with 3-D colours maps to the button face.
Run in this folder: python3 make_valve_pictures.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bitmap import Canvas  # noqa: E402

W, H = 24, 18
BG = (192, 192, 192)
BLACK = (0, 0, 0)
PIPE = (70, 110, 170)
BODY = (250, 250, 250)
RED = (200, 30, 30)


def pipe_h(px, x0, x1, y, half=2):
    """A horizontal pipe run: outlined, filled."""
    px.fill(x0, y - half, x1, y + half, PIPE)
    px.fill(x0, y - half, x1, y - half, BLACK)
    px.fill(x0, y + half, x1, y + half, BLACK)


def pipe_v(px, x, y0, y1, half=2):
    px.fill(x - half, y0, x + half, y1, PIPE)
    px.fill(x - half, y0, x - half, y1, BLACK)
    px.fill(x + half, y0, x + half, y1, BLACK)


def bowtie(px, cx, cy, half_w=7, half_h=5, fill=BODY):
    """The valve body: two triangles meeting at their tips."""
    for dx in range(0, half_w + 1):
        h = half_h * dx // half_w
        px.fill(cx - dx, cy - h, cx - dx, cy + h, fill)
        px.fill(cx + dx, cy - h, cx + dx, cy + h, fill)
    px.line(cx - half_w, cy - half_h, cx + half_w, cy + half_h, BLACK)
    px.line(cx - half_w, cy + half_h, cx + half_w, cy - half_h, BLACK)
    px.fill(cx - half_w, cy - half_h, cx - half_w, cy + half_h, BLACK)
    px.fill(cx + half_w, cy - half_h, cx + half_w, cy + half_h, BLACK)


def valve_with_pipes(px, cy=11):
    pipe_h(px, 0, 4, cy)
    pipe_h(px, 19, 23, cy)
    bowtie(px, 12, cy)


def stem(px, cx=12, top=2, bottom=10):
    px.fill(cx, top + 1, cx, bottom, BLACK)
    px.fill(cx - 3, top, cx + 3, top, BLACK)


def elbow90():
    px = Canvas(W, H, BG)
    px.fill(0, 3, 18, 7, PIPE)
    px.fill(14, 3, 18, 17, PIPE)
    px.fill(0, 3, 18, 3, BLACK)
    px.fill(18, 3, 18, 17, BLACK)
    px.fill(0, 7, 14, 7, BLACK)
    px.fill(14, 7, 14, 17, BLACK)
    return px


def elbow45():
    px = Canvas(W, H, BG)
    pipe_h(px, 0, 10, 6)
    for i in range(0, 12):
        px.fill(10 + i, 4 + i, 10 + i, 8 + i, PIPE)
        px.dot(10 + i, 4 + i, BLACK)
        px.dot(10 + i, 8 + i, BLACK)
    return px


def tee():
    px = Canvas(W, H, BG)
    pipe_h(px, 0, 23, 6)
    pipe_v(px, 12, 9, 17)
    px.fill(10, 8, 14, 8, PIPE)
    return px


def reducer():
    px = Canvas(W, H, BG)
    pipe_h(px, 0, 8, 9, half=5)
    for i in range(0, 7):
        half = 5 - i * 3 // 6
        px.fill(9 + i, 9 - half, 9 + i, 9 + half, PIPE)
        px.dot(9 + i, 9 - half, BLACK)
        px.dot(9 + i, 9 + half, BLACK)
    pipe_h(px, 16, 23, 9, half=2)
    return px


def swing_check():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    # The hinged disc, hanging from the top of the seat.
    px.line(12, 6, 16, 14, RED)
    px.line(13, 6, 17, 14, RED)
    # Flow one way only.
    px.fill(5, 2, 16, 2, BLACK)
    px.line(16, 2, 14, 0, BLACK)
    px.line(16, 2, 14, 4, BLACK)
    return px


def lift_check():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    px.disc(12, 8, 2, RED)
    px.fill(5, 2, 16, 2, BLACK)
    px.line(16, 2, 14, 0, BLACK)
    px.line(16, 2, 14, 4, BLACK)
    return px


def gate():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    stem(px)
    return px


def ball():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    px.disc(12, 11, 3, BLACK)
    px.disc(12, 11, 2, RED)
    px.fill(11, 11, 13, 11, BODY)
    stem(px, bottom=7)
    return px


def globe():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    px.disc(12, 11, 2, BLACK)
    stem(px, bottom=8)
    return px


def butterfly():
    px = Canvas(W, H, BG)
    valve_with_pipes(px)
    px.fill(12, 5, 12, 17, BLACK)
    px.fill(11, 9, 13, 13, RED)
    stem(px, bottom=4)
    return px


def angle():
    px = Canvas(W, H, BG)
    pipe_h(px, 0, 4, 7)
    pipe_v(px, 12, 14, 17)
    # One triangle from the inlet, one from the outlet below, tips meeting in the body.
    for dx in range(0, 8):
        h = 5 * dx // 7
        px.fill(12 - dx, 7 - h, 12 - dx, 7 + h, BODY)
    for dy in range(0, 8):
        w = 5 * dy // 7
        px.fill(12 - w, 7 + dy, 12 + w, 7 + dy, BODY)
    px.line(5, 2, 12, 7, BLACK)
    px.line(5, 12, 12, 7, BLACK)
    px.fill(5, 2, 5, 12, BLACK)
    px.line(7, 14, 12, 7, BLACK)
    px.line(17, 14, 12, 7, BLACK)
    px.fill(7, 14, 17, 14, BLACK)
    px.fill(12, 1, 12, 6, BLACK)
    px.fill(9, 0, 15, 0, BLACK)
    return px


def strainer():
    px = Canvas(W, H, BG)
    pipe_h(px, 0, 23, 5)
    # The screen leg of a Y strainer, its mesh dotted.
    for i in range(0, 10):
        px.fill(8 + i, 8 + i, 12 + i, 8 + i, PIPE)
        px.dot(8 + i, 8 + i, BLACK)
        px.dot(12 + i, 8 + i, BLACK)
    for i in range(0, 10, 2):
        px.dot(10 + i, 8 + i, BODY)
    px.fill(15, 17, 21, 17, BLACK)
    return px


PICTURES = [elbow90, elbow45, tee, reducer, swing_check, lift_check, gate, ball, globe, butterfly, angle, strainer]

for number, draw in enumerate(PICTURES, start=1):
    draw().save("valve_picture_%02d.bmp" % number)
