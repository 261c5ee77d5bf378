// The sine and cosine of an angle in tenths of a degree, in thousandths, for the previews: the
// paper view's watermark marks and the watermark picture turn their text with them, so that both
// place it alike. Constant tables of 3,601 entries (tools/angles/gen_view_angle_tables.py); entry i
// holds the value for i + 5 tenths (half a degree on), so no entry reaches 1000 or -1000.
#pragma once

#include "winplat/windows.h"

// The table entry of `angle`, taken modulo 3600 when it is above 3600 (3600 itself is an entry).
SHORT GetSinTenthDeg(WORD angle);
SHORT GetCosTenthDeg(WORD angle);
