#!/usr/bin/env python3
"""Draws the toolbar pictures and the program's icon as PNG files (standard library only)."""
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

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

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

    def glyph(self, x0, y0, rows, c, scale=1):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.rect(x0 + dx * scale, y0 + dy * scale,
                              x0 + dx * scale + scale - 1, y0 + dy * scale + scale - 1, c)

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
DARK = (64, 64, 64, 255)
GRAY = (160, 160, 160, 255)
LIGHT = (224, 224, 224, 255)
WHITE = (255, 255, 255, 255)
YELLOW = (250, 210, 60, 255)
ORANGE = (220, 150, 30, 255)
BLUE = (40, 90, 200, 255)
GREEN = (30, 150, 60, 255)
RED = (210, 40, 40, 255)


def icon(name, draw):
    c = Canvas(16)
    draw(c)
    c.save(name + ".png")


def open_(c):
    c.rect(1, 4, 6, 5, YELLOW, ORANGE)
    c.rect(1, 5, 14, 13, YELLOW, ORANGE)


def reload(c):
    c.arc(8, 8, 5.5, 40, 330, GREEN)
    c.arc(8, 8, 4.5, 40, 330, GREEN)
    c.line(11, 1, 13, 4, GREEN)
    c.line(13, 4, 9, 5, GREEN)


def saveas(c):
    c.rect(1, 1, 13, 14, BLUE, DARK)
    c.rect(4, 2, 10, 6, WHITE, GRAY)
    c.rect(4, 10, 10, 14, LIGHT, DARK)
    c.line(9, 14, 15, 8, RED)


def print_(c):
    c.rect(4, 1, 11, 6, WHITE, DARK)
    c.rect(1, 6, 14, 11, GRAY, DARK)
    c.rect(4, 10, 11, 14, WHITE, DARK)
    c.dot(12, 8, GREEN)


def copy(c):
    c.rect(1, 1, 9, 11, WHITE, DARK)
    c.rect(6, 4, 14, 14, WHITE, BLUE)
    for y in (7, 9, 11):
        c.line(8, y, 12, y, GRAY)


def font(c):
    c.glyph(2, 1, ["..##..", ".#..#.", "#....#", "######", "#....#", "#....#", "#....#"],
            BLACK, 2)


def backcolor(c):
    c.rect(1, 1, 7, 7, RED, DARK)
    c.rect(8, 1, 14, 7, GREEN, DARK)
    c.rect(1, 8, 7, 14, BLUE, DARK)
    c.rect(8, 8, 14, 14, (180, 180, 180, 255), DARK)


def settings(c):
    for a in range(0, 360, 45):
        r = math.radians(a)
        x, y = 8 + 5.5 * math.cos(r), 8 + 5.5 * math.sin(r)
        c.rect(int(x) - 1, int(y) - 1, int(x), int(y), GRAY)
    c.disc(8, 8, 5, GRAY, DARK)
    c.disc(8, 8, 2, WHITE)


def autoresize(c):
    c.rect(4, 4, 11, 11, LIGHT, DARK)
    for (x0, y0, dx, dy) in ((0, 0, 1, 1), (15, 0, -1, 1), (0, 15, 1, -1), (15, 15, -1, -1)):
        c.line(x0, y0, x0 + 3 * dx, y0 + 3 * dy, BLUE)
        c.line(x0, y0, x0 + 2 * dx, y0, BLUE)
        c.line(x0, y0, x0, y0 + 2 * dy, BLUE)


def about(c):
    c.disc(8, 8, 7.5, BLUE, DARK)
    c.rect(7, 3, 8, 4, WHITE)
    c.rect(7, 6, 8, 12, WHITE)


def help_(c):
    c.disc(8, 8, 7.5, YELLOW, ORANGE)
    c.glyph(5, 3, [".##.", "#..#", "...#", "..#.", ".#..", "....", ".#.."], BLACK)


def smiley(size):
    c = Canvas(size)
    s = size / 16
    c.disc(size / 2, size / 2, size / 2 - 0.5, YELLOW, ORANGE)
    c.rect(int(5 * s), int(5 * s), int(6 * s), int(7 * s), BLACK)
    c.rect(int(10 * s), int(5 * s), int(11 * s), int(7 * s), BLACK)
    for w in range(max(1, size // 16)):
        c.arc(size / 2, size / 2 - s, 5 * s - w, 200, 340, BLACK)
    return c


for name, draw in [("open", open_), ("reload", reload), ("saveas", saveas), ("print", print_),
                   ("copy", copy), ("font", font), ("backcolor", backcolor),
                   ("settings", settings), ("autoresize", autoresize), ("about", about),
                   ("help", help_)]:
    icon(name, draw)
smiley(16).save("grinmark.png")
smiley(32).save("grinmark-32.png")
smiley(48).save("grinmark-48.png")
