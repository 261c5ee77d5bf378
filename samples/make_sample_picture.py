#!/usr/bin/env python3
"""Draws the sample picture, a landscape of sky, sun, hills, a lake, trees and a house, as a binary
PPM on standard output; samples/sample.jpg is this picture compressed with libjpeg-turbo's cjpeg:

    python3 samples/make_sample_picture.py | cjpeg -quality 88 -optimize > samples/sample.jpg
"""
import math
import random
import sys

WIDTH, HEIGHT = 1200, 800
HORIZON = 430


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ridge(x, seed, base, amplitude):
    """Height of a hill line at column x: a few sines of fixed phases."""
    return base - amplitude * (
        0.5 * math.sin(x / 173.0 + seed) + 0.3 * math.sin(x / 67.0 + seed * 2.1) + 0.2 * math.sin(x / 29.0 + seed * 3.7)
    )


def main():
    rng = random.Random(33)
    far = [ridge(x, 1.3, 380, 45) for x in range(WIDTH)]
    near = [ridge(x, 4.1, 440, 35) for x in range(WIDTH)]
    sun = (880, 190, 60)
    trees = [(rng.randint(40, 1160), rng.randint(470, 560)) for _ in range(14)]
    trees.sort(key=lambda t: t[1])
    house = (260, 520, 150, 90)  # left, bottom, width, wall height
    lake_top = 560

    out = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            # Sky: deep blue at the top to a pale haze at the hills, lit around the sun.
            c = mix((40, 90, 170), (225, 215, 200), y / HORIZON)
            d = math.hypot(x - sun[0], y - sun[1])
            if d < sun[2]:
                c = (255, 245, 200)
            else:
                c = mix(c, (255, 225, 160), 0.6 * math.exp(-(d - sun[2]) / 90.0))
            if y > far[x]:
                c = mix((120, 140, 170), (90, 120, 110), (y - far[x]) / 80.0)
            if y > near[x]:
                c = mix((70, 130, 60), (40, 100, 35), (y - near[x]) / 200.0)
                # Grass texture.
                c = tuple(v * (0.9 + 0.2 * rng.random()) for v in c)
            if y >= lake_top and ((x - 820) / 330.0) ** 2 + ((y - 650) / 80.0) ** 2 < 1.0:
                # The lake mirrors the sky above the horizon, darker, with ripples.
                mirror = max(0, 2 * lake_top - y - 140)
                c = mix((40, 90, 170), (225, 215, 200), mirror / HORIZON)
                c = mix(c, (20, 50, 90), 0.35 + 0.1 * math.sin(y * 1.3 + x / 40.0))
            left, bottom, width, wall = house
            if left <= x < left + width and bottom - wall <= y < bottom:
                c = (200, 70, 50) if (y // 12) % 2 else (185, 62, 45)
                if (left + 20 <= x < left + 50 or left + 100 <= x < left + 130) and bottom - 65 <= y < bottom - 35:
                    c = (240, 230, 150)
                if left + 60 <= x < left + 90 and y >= bottom - 50:
                    c = (90, 50, 30)
            roof_top = bottom - wall - 60
            if roof_top <= y < bottom - wall and abs(x - (left + width / 2)) < (y - roof_top) * (width / 2 + 15) / 60.0:
                c = (80, 60, 70)
            for tx, ty in trees:
                if ty - 120 <= y < ty and abs(x - tx) < (y - (ty - 120)) * 0.28:
                    c = mix((20, 80, 30), (10, 50, 20), (x - tx + 30) / 60.0)
                elif ty <= y < ty + 18 and abs(x - tx) < 5:
                    c = (80, 55, 35)
            out += bytes(max(0, min(255, int(v + 0.5))) for v in c)
    sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + bytes(out))


if __name__ == "__main__":
    main()
