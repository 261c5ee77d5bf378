// Pens and brushes: the PCL XL pen (colour, width, round caps and joins, dashes) and brush (null,
// solid grey or RGB, the six hatches as 8 x 8 raster patterns) of every drawing call, and the
// brush record DrvRealizeBrush hangs on a GDI brush.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/image/brush_record.h"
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

// What DrvRealizeBrush knows of a brush before its record is filled.
struct BRUSHDESC {
    SHORT kind;    // kBrushSolid, kBrushHatch or kBrushPattern
    ULONG hatch;   // hatches: HS_* (0..5)
    ULONG color1;  // as the REALBRUSH fields
    ULONG color2;
    SHORT patternId;
};

// Fills the record's head for the kind (the rest zero). For hatches and patterns whose id or
// colours differ from the last brush realised, the pattern is to be defined again under its id.
void FillRealizedBrush(PDEV* pdev, const BRUSHDESC& desc, REALBRUSH* rb);

// The pen of a LINEATTRS (kind, width in device units, dashes).
int GetPenDesc(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo, PENDESC* desc);
// Without LINEATTRS the null pen (result 0); otherwise the colour space, the pen colour from the
// brush, width, round cap and join, and the dashes (result 1). Cached settings are not written again.
int XL_SetupPen(PDEV* pdev, const LINEATTRS* line, BRUSHOBJ* pbo, XFORMOBJ* pxo);
// Without BRUSHOBJ the null brush (result 0); otherwise the solid, hatch or pattern brush (result 1;
// 0 when a pattern could not be written). While a background watermark is drawn, solid colours are
// the watermark's screen (watermark_brush.h).
int XL_SetupBrush(PDEV* pdev, BRUSHOBJ* pbo, void* unused);
// SetBrushSource of a grey level or RGB colour, or the null brush. Cached.
BOOL XL_SetSolidBrush(PDEV* pdev, ULONG color);
// The common writer of SetBrushSource. nullBrush: the null brush. Otherwise a pattern when length is
// above 0 or there are no bytes: while the pattern id is pending, `data` (height rows of
// length / height bytes, one bit per pixel, `width` pixels) is defined as raster pattern `id` and
// selected, else pattern `id` is only selected. Otherwise `data` is the grey level (grayscale
// settings) or the R, G, B bytes. Cached: a brush the device already has is not written again.
void XL_SetBrushSource(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, SHORT id, BOOL nullBrush);
// XL_SetBrushSource with the current pattern id.
void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, BOOL nullBrush);
BOOL IsDrawingBrush(PDEV* pdev, BRUSHOBJ* pbo);
// Realises the brush when GDI has not yet (iSolidColor 0xFFFFFFFF without a record).
void RealizeIfNeeded(BRUSHOBJ* pbo);
// TRUE for a brush that cannot be written: one GDI could not realise, or a pattern record the device
// cannot be given. The drawing entries fail with ERROR_NOT_SUPPORTED rather than drop the area.
BOOL IsUnwritableBrush(BRUSHOBJ* pbo);

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG hatch);
