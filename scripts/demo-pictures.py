#!/usr/bin/python3
"""Draws a picture for every demo menu item or banner that names one and lacks it.

Reads file names (one per line) on standard input and writes each missing
one into FOLDER: a 160x120 plate on a coloured background, the colours
taken from the name, so every item looks different. The files are PNG
under the ".jpg" names the console gives its uploads; browsers and the
console read them by their content.

    psql -XtAc "SELECT image_file FROM menus WHERE image_file <> ''" |
        scripts/demo-pictures.py data/files/root/RavuROV
"""
import hashlib
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 160, 120


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(name):
    digest = hashlib.sha256(name.encode()).digest()
    back = digest[0:3]
    food = digest[3:6]
    rows = []
    cx, cy = WIDTH / 2, HEIGHT / 2
    for y in range(HEIGHT):
        row = bytearray()
        for x in range(WIDTH):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            if d < 30:
                colour = food
            elif d < 48:
                colour = (245, 245, 240)  # the plate
            else:
                shade = 0.6 + 0.4 * y / HEIGHT
                colour = tuple(int(c * shade) for c in back)
            row += bytes(colour)
        rows.append(row)
    return png(rows)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for line in sys.stdin:
        name = line.strip()
        # Only plain file names: nothing read here may leave the folder.
        if not name or "/" in name or name.startswith("."):
            continue
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as out:
                out.write(picture(name))


if __name__ == "__main__":
    main()
