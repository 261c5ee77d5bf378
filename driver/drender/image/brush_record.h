// The realised brush: the record DrvRealizeBrush (draw/pen_brush.h) hangs on a GDI brush, read by
// the pens and brushes and by the pattern brushes (pattern_brush.h).
#pragma once

#include "winplat/windows.h"

constexpr SHORT kBrushSolid = 1, kBrushHatch = 21, kBrushPattern = 22;

// The record DrvRealizeBrush allocates through BRUSHOBJ_pvAllocRbrush (GDI owns and frees it),
// followed by the pattern bits and the palette.
struct REALBRUSH {
    ULONG valid;  // 1
    SHORT patternId;
    SHORT kind;       // kBrushSolid, kBrushHatch or kBrushPattern
    SHORT hatchCode;  // 1..6 for hatches (HS_HORIZONTAL + 1 ...), else 0
    SHORT reserved;
    ULONG color1;  // solid: the colour; hatch: the line colour; pattern: translated index 0
    ULONG color2;  // hatch: the background colour; pattern: translated index 1
    ULONG paletteCount;
    ULONG paletteOffset;
    LONG size[2];
    ULONG format;
    ULONG flags;
};
static_assert(sizeof(REALBRUSH) == 44);
