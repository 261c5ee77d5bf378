// Pattern brushes from bitmaps as PCL XL raster patterns: the colour space and palette, the
// pattern's rows delta-row coded in ReadRastPattern blocks, then the pattern selected as the brush.
#pragma once

#include "drender/ddi/pdev.h"
#include "drender/image/brush_record.h"

// Bitmap formats of a pattern REALBRUSH.
constexpr ULONG kPatternFormat1 = 1, kPatternFormat4 = 2, kPatternFormat8 = 3, kPatternFormat24 = 5;
// REALBRUSH flags: the rows are stored top row first.
constexpr ULONG kPatternTopDown = 0x1;

// The padded row of a pattern of `width` pixels at `bits` per pixel (a multiple of 4 bytes).
DWORD PatternRowBytes(LONG width, int bits);

// TRUE when the record describes a pattern the device can be given: a known format, a size of 1
// to 65,535 pixels each way, rows whose coding fits a block.
bool IsWritablePattern(const REALBRUSH* rb);

// Defines the brush's pattern as raster pattern wCurPatternId (the brush's own id when it has one)
// and selects it; the definition is written on every call. Every buffer is allocated before the
// first byte is written. With blank-page suppression the id enters the list of patterns without ink
// when no pixel shows ink, and leaves it otherwise. 1 when written; 0 when a buffer cannot be
// allocated or the pattern cannot be described (nothing is written then).
int XL_DefinePatternBrush(PDEV* pdev, const REALBRUSH* rb);
