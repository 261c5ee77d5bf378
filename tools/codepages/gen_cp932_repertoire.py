#!/usr/bin/env python3
"""Writes driver/drender/text/cp932_repertoire.inc, the characters the printer's resident Japanese
fonts can print.

Run it from anywhere, with Python 3 and nothing but its standard library:

    python3 tools/codepages/gen_cp932_repertoire.py          # writes driver/drender/text/cp932_repertoire.inc
    python3 tools/codepages/gen_cp932_repertoire.py OUTPUT   # writes OUTPUT instead

The output is committed; the build does not run this script (a test runs it and compares).

Source of the mapping: Python's built-in 'cp932' codec (the published Microsoft mapping of code
page 932). The set is every UTF-16 code unit that the codec decodes from a one-byte code or from a
lead byte (0x81..0x9F, 0xE0..0xFC) with a trail byte (0x40..0xFC), less:
  - the control characters U+0000..U+001F and U+007F;
  - the user-defined characters U+E000..U+E757 (codes 0xF040..0xF9FC);
  - U+0080 and U+F8F0..U+F8F3 (the one-byte codes 0x80, 0xA0, 0xFD, 0xFE, 0xFF where Windows maps
    them).
That is 7,484 code units in 4,247 runs of consecutive values; the script stops with an error when
the codec gives anything else.

The file defines, for inclusion inside an unnamed namespace:
  kCp932RepertoireRuns[4247][2]   uint16_t {first, last} of each run, in ascending order
"""

import os
import sys

sys.dont_write_bytecode = True  # leaves no cache folder in the source tree
from gen_cp932 import decode  # noqa: E402 (the code page's own table script, beside this one)

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = range(0x40, 0xFD)
EXPECTED_CHARS = 7484
EXPECTED_RUNS = 4247


def repertoire():
    chars = set()
    codes = [bytes([b]) for b in range(256)] + [bytes([lead, trail]) for lead in LEADS for trail in TRAILS]
    for code in codes:
        c = decode(code)
        if c is not None:
            chars.add(c)
    excluded = set(range(0x00, 0x20)) | {0x7F, 0x80} | set(range(0xE000, 0xE758)) | set(range(0xF8F0, 0xF8F4))
    return sorted(chars - excluded)


def runs_of(values):
    runs = []
    for v in values:
        if runs and runs[-1][1] + 1 == v:
            runs[-1][1] = v
        else:
            runs.append([v, v])
    return runs


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "driver", "drender", "text",
                                                                "cp932_repertoire.inc")
    chars = repertoire()
    runs = runs_of(chars)
    if len(chars) != EXPECTED_CHARS or len(runs) != EXPECTED_RUNS:
        sys.exit(f"cp932 codec gives {len(chars)} characters in {len(runs)} runs, "
                 f"expected {EXPECTED_CHARS} in {EXPECTED_RUNS}")
    lines = ["// Written by tools/codepages/gen_cp932_repertoire.py; do not edit.",
             f"const uint16_t kCp932RepertoireRuns[{len(runs)}][2] = {{"]
    for at in range(0, len(runs), 6):
        lines.append("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in runs[at:at + 6]))
    lines.append("};")
    lines.append("")
    with open(target, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
