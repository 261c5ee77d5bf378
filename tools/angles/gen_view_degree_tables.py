#!/usr/bin/env python3
"""Writes driver/common/draw/whole_degree_tables.inc, the whole-degree sine and cosine tables of the
watermark picture (it turns the text box, its frame and the tiles with them).

Run it from anywhere, with Python 3 and nothing but its standard library:

    python3 tools/angles/gen_view_degree_tables.py           # writes driver/common/draw/whole_degree_tables.inc
    python3 tools/angles/gen_view_degree_tables.py OUTPUT    # writes OUTPUT instead

The output is committed; the build does not run this script.

Entry i (0..359) of each table is 1,000,000 times the sine or cosine of (i - 180) degrees, computed
in double precision with math.pi and truncated toward zero: entry 0 is the angle -180 degrees
(cos[0] is -1000000), entry 180 the angle 0.

The file defines, for inclusion inside an unnamed namespace:
  kViewSinDeg[360], kViewCosDeg[360]   int32_t
"""

import math
import os
import sys


def table(fn):
    return [int(math.trunc(1000000.0 * fn((i - 180) * math.pi / 180.0))) for i in range(360)]


def render(name, values):
    lines = [f"const int32_t {name}[360] = {{"]
    for at in range(0, len(values), 10):
        lines.append("    " + ", ".join(str(v) for v in values[at:at + 10]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "driver", "common", "draw",
                                                                "whole_degree_tables.inc")
    text = ["// Written by tools/angles/gen_view_degree_tables.py; do not edit.",
            render("kViewSinDeg", table(math.sin)),
            render("kViewCosDeg", table(math.cos)), ""]
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
