// Gray conversion: a rectangle of a bitmap as 8-bit gray levels (30 R + 59 G + 11 B) / 100, for
// pattern brushes and images in grayscale mode.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Converts the rectangle of size `size` at `origin` (cut to the source bitmap; a negative origin
// shortens it) into the same place of `dest`, an 8-bit surface. 1-, 4- and 8-bit sources take
// their colours from the translation table (entries past it black) and need an XLATEOBJ with
// XO_TABLE; 16-, 24- (B, G, R) and 32-bit pixels go through XLATEOBJ_iXlate. FALSE for an empty
// rectangle, another format, an indexed source without a table, or a destination too small.
BOOL ConvertToGray8(PDEV* pdev, SURFOBJ* source, SIZEL size, POINTL origin, XLATEOBJ* pxlo, SURFOBJ* dest);

// Grey level of a COLORREF: (30 R + 59 G + 11 B) / 100.
BYTE GrayOfColor(ULONG color);
