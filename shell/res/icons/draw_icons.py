#!/usr/bin/env python3
"""Draws the program's icon as PNG files (standard library only); render_icons.sh makes the
toolbar pictures."""
import math
import struct
import zlib


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, edge=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                if on_edge and edge:
                    self.dot(x, y, edge)
                elif fill:
                    self.dot(x, y, fill)

    def disc(self, cx, cy, r, fill, edge=None):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    self.dot(x, y, edge if edge and d > r - 1 else fill)

    def arc(self, cx, cy, r, a0, a1, c):
        for i in range(200):
            a = math.radians(a0 + (a1 - a0) * i / 199)
            self.dot(int(cx + r * math.cos(a)), int(cy - r * math.sin(a)), c)

    def save(self, path):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


BLACK = (0, 0, 0, 255)
YELLOW = (250, 210, 60, 255)
ORANGE = (220, 150, 30, 255)


def smiley(size):
    c = Canvas(size)
    s = size / 16
    c.disc(size / 2, size / 2, size / 2 - 0.5, YELLOW, ORANGE)
    c.rect(int(5 * s), int(5 * s), int(6 * s), int(7 * s), BLACK)
    c.rect(int(10 * s), int(5 * s), int(11 * s), int(7 * s), BLACK)
    for w in range(max(1, size // 16)):
        c.arc(size / 2, size / 2 - s, 5 * s - w, 200, 340, BLACK)
    return c


smiley(16).save("grinmark.png")
smiley(32).save("grinmark-32.png")
smiley(48).save("grinmark-48.png")
