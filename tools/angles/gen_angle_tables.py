#!/usr/bin/env python3
"""Writes driver/drender/draw/angle_tables.inc, the sine and cosine tables of the renderer.

Run it from anywhere, with Python 3 and nothing but its standard library:

    python3 tools/angles/gen_angle_tables.py            # writes driver/drender/draw/angle_tables.inc
    python3 tools/angles/gen_angle_tables.py OUTPUT     # writes OUTPUT instead

The output is committed; the build does not run this script.

Entry i (0..3600) of each table is the sine or cosine of i/10 degrees times 1000, truncated
toward zero. Baseline: the exact value. Where the exact value times 1000 is a whole number
(sines of 0, 30, 90, 150, ... degrees; cosines of 60, 120, ...), that number is the entry, so
sin[300] is 500 and cos[1200] is -500 (computing in floating point would give 499 and -499 there).
The entries listed in PINNED hold the values printers of this family expect instead; they win.

The file defines, for inclusion inside an unnamed namespace:
  kSinTenthDeg[3601], kCosTenthDeg[3601]   int16_t
"""

import math
import os
import sys

PINNED_SIN = {900: 999, 1500: 500, 2100: -499, 2699: -1000, 2701: -1000, 3457: -247, 3538: -108}
PINNED_COS = {1799: -1000, 2638: -108, 3000: 499, 3600: 999}


def entry(value):
    scaled = value * 1000.0
    nearest = round(scaled)
    if abs(scaled - nearest) < 1e-7:
        return int(nearest)
    return int(math.trunc(scaled))


def table(fn, pinned):
    out = []
    for i in range(3601):
        out.append(pinned.get(i, entry(fn(math.radians(i / 10.0)))))
    return out


def render(name, values):
    lines = [f"const int16_t {name}[3601] = {{"]
    for at in range(0, len(values), 12):
        lines.append("    " + ", ".join(str(v) for v in values[at:at + 12]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "driver", "drender", "draw",
                                                                "angle_tables.inc")
    text = ["// Written by tools/angles/gen_angle_tables.py; do not edit.",
            render("kSinTenthDeg", table(math.sin, PINNED_SIN)),
            render("kCosTenthDeg", table(math.cos, PINNED_COS)), ""]
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
