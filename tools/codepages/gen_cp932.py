#!/usr/bin/env python3
"""Writes platform/kernel/cp932_table.inc, the code page 932 tables of the platform's kernel.

Run it from anywhere, with Python 3 and nothing but its standard library:

    python3 tools/codepages/gen_cp932.py            # writes platform/kernel/cp932_table.inc
    python3 tools/codepages/gen_cp932.py OUTPUT     # writes OUTPUT instead

The output is committed; the build does not run this script. Rerun it only when the rules
below change, and commit the result.

Source of the mapping: Python's built-in 'cp932' codec, with the Windows behaviour laid over it
where the two differ:
  - single bytes: 0x80 -> U+0080, 0xA0 -> U+F8F0, 0xFD/0xFE/0xFF -> U+F8F1/U+F8F2/U+F8F3;
  - the user-defined area F040..F9FC -> U+E000..U+E757, added if the codec lacks it;
  - encoding: a character that exists both among the NEC-selected IBM extensions (lead bytes
    0xED/0xEE) and among the IBM extensions (0xFA..0xFC) is written in the IBM form, as Windows
    writes it; every other duplicate keeps the form the codec's encoder chooses (JIS X 0208
    before NEC row 13, NEC row 13 before the IBM extensions).

The file defines, for inclusion inside an unnamed namespace:
  kCp932Single[256]       byte -> UTF-16 unit; kCp932LeadMark for a lead byte
  kCp932Double[60][189]   lead byte row (0x81..0x9F, then 0xE0..0xFC) x trail byte 0x40..0xFC
                          -> UTF-16 unit; 0 where the pair is unmapped (trail 0x7F included)
  kCp932Secondary[]       sorted codes (single byte or lead << 8 | trail) that decode to a
                          character whose preferred encoding is another code; the encoder
                          never produces them
"""

import os
import sys

LEAD_MARK = 0xFFFF
LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = range(0x40, 0xFD)

SINGLE_OVERRIDES = {0x80: 0x0080, 0xA0: 0xF8F0, 0xFD: 0xF8F1, 0xFE: 0xF8F2, 0xFF: 0xF8F3}


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def trail_index(t):
    """Position of a trail byte among the 188 valid ones (0x40..0xFC without 0x7F)."""
    return t - 0x40 - (1 if t > 0x7F else 0)


def decode(code_bytes):
    try:
        text = code_bytes.decode("cp932")
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 else None


def build_single():
    single = []
    for b in range(256):
        if is_lead(b):
            single.append(LEAD_MARK)
            continue
        u = SINGLE_OVERRIDES.get(b, decode(bytes([b])))
        if u is None:
            raise SystemExit("single byte 0x%02X has no mapping" % b)
        single.append(u)
    return single


def build_double():
    rows = []
    for lead in LEADS:
        row = []
        for t in TRAILS:
            u = None if t == 0x7F else decode(bytes([lead, t]))
            if u is None and 0xF0 <= lead <= 0xF9 and t != 0x7F:
                u = 0xE000 + (lead - 0xF0) * 188 + trail_index(t)
            row.append(u or 0)
        rows.append(row)
    return rows


def preferred_codes(single, rows):
    """Maps each character to the one code the encoder writes for it."""
    forms = {}
    for b, u in enumerate(single):
        if u != LEAD_MARK:
            forms.setdefault(u, []).append(b)
    for lead, row in zip(LEADS, rows):
        for t, u in zip(TRAILS, row):
            if u:
                forms.setdefault(u, []).append(lead << 8 | t)

    preferred = {}
    for u, codes in forms.items():
        if len(codes) == 1:
            preferred[u] = codes[0]
            continue
        try:
            enc = chr(u).encode("cp932")
            choice = enc[0] if len(enc) == 1 else enc[0] << 8 | enc[1]
        except UnicodeEncodeError:
            choice = min(codes)
        if choice not in codes:
            choice = min(codes)
        if 0xED00 <= choice <= 0xEEFF:
            ibm = [c for c in codes if 0xFA00 <= c <= 0xFCFF]
            if ibm:
                choice = ibm[0]
        preferred[u] = choice
    return forms, preferred


def hex_rows(values, per_line, indent="    "):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ",".join("0x%04X" % v for v in values[i:i + per_line]) + ",")
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "platform", "kernel", "cp932_table.inc")
    out_path = sys.argv[1] if len(sys.argv) > 1 else default_out

    single = build_single()
    rows = build_double()
    forms, preferred = preferred_codes(single, rows)
    secondary = sorted(c for u, codes in forms.items() for c in codes if c != preferred[u])

    # Spot checks of values Windows is known to give.
    checks = {0x889F: 0x4E9C, 0x82A0: 0x3042, 0x815C: 0x2015, 0x8160: 0xFF5E, 0x8161: 0x2225,
              0x817C: 0xFF0D, 0x8191: 0xFFE0, 0x8192: 0xFFE1, 0x81CA: 0xFFE2, 0x8740: 0x2460,
              0x8782: 0x2116, 0xED40: 0x7E8A, 0xFA40: 0x2170, 0xF040: 0xE000, 0xF9FC: 0xE757}
    for code, u in checks.items():
        got = rows[LEADS.index(code >> 8)][(code & 0xFF) - 0x40]
        if got != u:
            raise SystemExit("0x%04X decodes to U+%04X, expected U+%04X" % (code, got, u))

    lines = [
        "// GENERATED by tools/codepages/gen_cp932.py from Python's cp932 codec with the Windows",
        "// differences laid over it. Do not edit: change the script and rerun it.",
        "//",
        "// kCp932Single: byte -> UTF-16 unit, kCp932LeadMark for a lead byte.",
        "// kCp932Double: [lead row][trail - 0x40] -> UTF-16 unit, 0 when unmapped; rows are the lead",
        "//   bytes 0x81..0x9F then 0xE0..0xFC.",
        "// kCp932Secondary: sorted codes (byte, or lead << 8 | trail) the encoder never writes",
        "//   because their character has a preferred code elsewhere.",
        "",
        "constexpr uint16_t kCp932LeadMark = 0x%04X;" % LEAD_MARK,
        "",
        "constexpr uint16_t kCp932Single[256] = {",
    ]
    lines += hex_rows(single, 16)
    lines += ["};", "", "constexpr uint16_t kCp932Double[%d][%d] = {" % (len(LEADS), len(TRAILS))]
    for lead, row in zip(LEADS, rows):
        lines.append("    {  // lead 0x%02X" % lead)
        lines += hex_rows(row, 16, "        ")
        lines.append("    },")
    lines += ["};", "", "constexpr uint16_t kCp932Secondary[%d] = {" % len(secondary)]
    lines += hex_rows(secondary, 16)
    lines += ["};", ""]

    with open(out_path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
