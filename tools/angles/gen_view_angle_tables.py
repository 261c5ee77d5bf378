#!/usr/bin/env python3
"""Writes driver/common/draw/tenth_degree_tables.inc, the sine and cosine tables of the previews
(the paper view's watermark marks and the watermark picture).

Run it from anywhere, with Python 3 and nothing but its standard library:

    python3 tools/angles/gen_view_angle_tables.py           # writes driver/common/draw/tenth_degree_tables.inc
    python3 tools/angles/gen_view_angle_tables.py OUTPUT    # writes OUTPUT instead

The output is committed; the build does not run this script.

Entry i (0..3600) of each table is 1000 times the sine or cosine of (i + 5) / 10 degrees, the angle
turned into radians with pi taken as 3.141592, computed in double precision and truncated toward
zero. The tables thus hold the values half a degree on (sin[0] is 8, sin[900] is 999, and no entry
reaches 1000 or -1000), as the previews of printers of this family always drew them. These are
not the renderer's tables (gen_angle_tables.py), which round differently for the printed page.

The file defines, for inclusion inside an unnamed namespace:
  kViewSinTenthDeg[3601], kViewCosTenthDeg[3601]   int16_t
"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_angle_tables import render  # noqa: E402

PI = 3.141592


def table(fn):
    return [int(math.trunc(1000.0 * fn((i + 5) / 10.0 * PI / 180.0))) for i in range(3601)]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "driver", "common", "draw",
                                                                "tenth_degree_tables.inc")
    text = ["// Written by tools/angles/gen_view_angle_tables.py; do not edit.",
            render("kViewSinTenthDeg", table(math.sin)),
            render("kViewCosTenthDeg", table(math.cos)), ""]
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
