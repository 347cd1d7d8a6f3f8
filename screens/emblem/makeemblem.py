#!/usr/bin/env python3
"""Writes emblem.bmp: the start screen's 69 x 37 emblem, 8 bits a pixel with a 256-entry
palette, uncompressed. Run it again after changing the drawing and commit the result."""
import struct
import sys

WIDTH, HEIGHT = 69, 37

# Palette entries used by the drawing; the other entries are black.
WHITE, NAVY, RED, AMBER, SKY = range(5)
COLOURS = [(255, 255, 255), (0, 0, 192), (255, 0, 0), (255, 192, 0), (160, 200, 255)]


def draw():
    pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]
    # Navy frame, two pixels wide.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x < 2 or y < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
                pixels[y][x] = NAVY
    # A fuel drop on the left: a circle with a point on top.
    cx, cy, r = 17, 22, 9
    for y in range(HEIGHT):
        for x in range(WIDTH):
            in_circle = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
            in_point = 5 <= y < cy and abs(x - cx) <= (y - 5) * r / (cy - 5)
            if in_circle or in_point:
                pixels[y][x] = SKY
            if (x - cx) ** 2 + (y - cy) ** 2 <= 9:
                pixels[y][x] = NAVY
    # Three bars on the right, like the rows of a pump label.
    for top, colour in ((8, RED), (16, AMBER), (24, NAVY)):
        for y in range(top, top + 5):
            for x in range(33, 63):
                pixels[y][x] = colour
    return pixels


def bmp(pixels):
    row_size = (WIDTH + 3) // 4 * 4
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in COLOURS)
    palette += bytes(4 * (256 - len(COLOURS)))
    data = b"".join(bytes(row) + bytes(row_size - WIDTH) for row in reversed(pixels))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    return header + info + palette + data


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "emblem.bmp", "wb") as out:
        out.write(bmp(draw()))
