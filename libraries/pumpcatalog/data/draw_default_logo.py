#!/usr/bin/env python3
"""Draws the built-in report logo, default_logo.png: 600 x 300 pixels, 8-bit indexed colour with
a 256-entry palette running from white to the logo's blue. A pump casing with its impeller on the
left, the word VORTANO on the right; edges are smoothed by 4 x 4 supersampling."""
import math
import struct
import zlib

W, H, S = 600, 300, 4
BLUE = (18, 62, 128)

# A 5 x 7 block alphabet of the letters used.
GLYPHS = {
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
}


def inside(x, y):
    """Whether the point (in logo pixels) is ink."""
    cx, cy = 140.0, 160.0
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    # Casing ring, and the discharge nozzle rising from its top right.
    if 88 <= r <= 100:
        return True
    if (150 <= x <= 160 or 190 <= x <= 200) and 34 <= y <= 88 - (x - 150) * 0.3:
        return True
    if 140 <= x <= 210 and 26 <= y <= 36:
        return True
    # Hub and six curved vanes.
    if r <= 18:
        return True
    if 24 <= r <= 80:
        angle = math.atan2(dy, dx)
        for k in range(6):
            vane = 2 * math.pi * k / 6 + (r - 24) / 56 * 0.9
            diff = (angle - vane + math.pi) % (2 * math.pi) - math.pi
            if abs(diff) * r <= 5:
                return True
    # The word, 7 units of 7 pixels high, starting at x = 270.
    unit = 7
    left, top = 270, 136
    if top <= y < top + 7 * unit:
        for i, letter in enumerate("VORTANO"):
            gx = left + i * 6 * unit
            if gx <= x < gx + 5 * unit:
                col = int((x - gx) // unit)
                row = int((y - top) // unit)
                return GLYPHS[letter][row][col] == '1'
    # A rule under the word.
    return 270 <= x <= 557 and 196 <= y <= 200


def main():
    rows = []
    for y in range(H):
        row = bytearray([0])  # filter type: none
        for x in range(W):
            hits = 0
            for sy in range(S):
                for sx in range(S):
                    if inside(x + (sx + 0.5) / S, y + (sy + 0.5) / S):
                        hits += 1
            row.append(round(hits * 255 / (S * S)))
        rows.append(bytes(row))
    palette = bytearray()
    for i in range(256):
        t = i / 255
        palette += bytes(round(255 + (c - 255) * t) for c in BLUE)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", bytes(palette))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open("default_logo.png", "wb") as out:
        out.write(png)
    print(len(png), "bytes")


if __name__ == "__main__":
    main()
