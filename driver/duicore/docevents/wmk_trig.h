// The watermark's integer trigonometry: cosine and sine tables of whole degrees and the rotation of
// points about a centre, in whole device pixels.
#pragma once

#include <cstdint>

#include "winplat/windows.h"

// An angle of any value (settings files and DEVMODEs may hold any SHORT) brought into 0..359.
int WmkNormalAngle(int degrees);

// The tables: entry i holds cos ((i - 180) degrees) and sin ((i - 180) degrees) in millionths,
// rounded; an index outside 0..359 is normalised like an angle first.
LONG WmkCosTable(int index);
LONG WmkSinTable(int index);

// cos and sin of an angle in ten-thousandths (the table entries divided by 100, truncated).
struct WmkTurn {
    int64_t c;
    int64_t s;
};
WmkTurn WmkTurnOf(int degrees);

// A coordinate computed from far-off settings, kept inside GDI's 28-bit range.
LONG WmkClampCoordinate(int64_t v);

// (dx, dy) relative to `centre`, turned counterclockwise on the page (y grows downwards):
// (X + (c dx + s dy) / 10000, Y + (c dy - s dx) / 10000), each quotient truncated toward zero. Results
// are kept inside GDI's coordinate range.
POINT WmkRotateOffset(const WmkTurn& t, int64_t dx, int64_t dy, POINT centre);
// `p` turned about `centre`.
POINT WmkRotateAbout(const WmkTurn& t, POINT p, POINT centre);
