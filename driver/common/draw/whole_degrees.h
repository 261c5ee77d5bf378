// The sine and cosine of a whole angle in degrees, in millionths, for the watermark picture: it
// turns the text box, its frame and its tiles with them. Constant tables of 360 entries
// (tools/angles/gen_view_degree_tables.py), truncated toward zero; entry i holds the value of
// (i - 180) degrees.
#pragma once

#include "winplat/windows.h"

// The table entry of `degrees` taken into -180..179 (any whole angle, negative ones included).
LONG GetSinWholeDeg(int degrees);
LONG GetCosWholeDeg(int degrees);
