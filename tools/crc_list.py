#!/usr/bin/env python3
"""Writes crc.tbl for a folder: each file with its CRC-32C, then the checksum of those lines."""
import os
import sys


def crc32c(data, crc=0xFFFFFFFF):
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0x82F63B78 if crc & 1 else crc >> 1
    return crc ^ 0xFFFFFFFF


def main(folder):
    lines = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.lower() == "crc.tbl" or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            lines.append("%s\t%u\r\n" % (name, crc32c(f.read())))
    body = "".join(lines)
    with open(os.path.join(folder, "crc.tbl"), "wb") as f:
        f.write((body + "%u" % crc32c(body.encode("latin-1"))).encode("latin-1"))


if __name__ == "__main__":
    main(sys.argv[1])
