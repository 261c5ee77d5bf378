// Pens and brushes: the PCL XL pen (colour, width, round caps and joins, dashes) and brush (null,
// solid grey or RGB, the six hatches as 8 x 8 raster patterns) of every drawing call, and the
// brush record DrvRealizeBrush hangs on a GDI brush.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

constexpr SHORT kPenNone = -1, kPenSolid = 1, kPenDashed = 7;
constexpr int kPenMaxDashes = 20;

struct PENDESC {
    SHORT kind;  // kPenNone, kPenSolid or kPenDashed
    LONG width;  // device units
    LONG dashCount;
    LONG dashes[kPenMaxDashes];
    LONG dashesStored;
};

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

// Grey level of a COLORREF: (30 R + 59 G + 11 B) / 100.
BYTE GrayOfColor(ULONG color);

// The pen of a LINEATTRS (kind, width in device units, dashes).
int GetPenDesc(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo, PENDESC* desc);
// Without LINEATTRS the null pen (result 0); otherwise the colour space, the pen colour from the
// brush, width, round cap and join, and the dashes (result 1). Cached settings are not written again.
int XL_SetupPen(PDEV* pdev, const LINEATTRS* line, BRUSHOBJ* pbo, XFORMOBJ* pxo);
// Without BRUSHOBJ the null brush (result 0); otherwise the solid or hatch brush (result 1; 0 when
// a pattern could not be written). While a background watermark is drawn, solid colours are the
// watermark's screen (watermark_brush.h). Pattern brushes from bitmaps are not written yet: result 0.
int XL_SetupBrush(PDEV* pdev, BRUSHOBJ* pbo, void* unused);
// SetBrushSource of a grey level or RGB colour, or the null brush. Cached.
BOOL XL_SetSolidBrush(PDEV* pdev, ULONG color);
// The brush as the null brush (the other arguments unused): SetBrushSource NullBrush once.
void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, BOOL nullBrush);
BOOL IsDrawingBrush(PDEV* pdev, BRUSHOBJ* pbo);
// Realises the brush when GDI has not yet (iSolidColor 0xFFFFFFFF without a record).
void RealizeIfNeeded(BRUSHOBJ* pbo);
// TRUE for a brush that cannot be written: one GDI could not realise, or a pattern brush from a
// bitmap. The drawing entries fail with ERROR_NOT_SUPPORTED rather than drop the area.
BOOL IsUnwritableBrush(BRUSHOBJ* pbo);

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG hatch);
