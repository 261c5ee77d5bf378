// The rendering core's font queries of the DDI table: device-font metrics, glyph sets and widths
// from the device-font table, and the glyph mode the engine hands text in.
#pragma once

#include "winplat/winddi.h"

// The metrics of device face `face` (1 .. the table's count), else null; *id = 0.
PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR* id);
// QFT_GLYPHSET: the glyph set of device face `face`; kerning pairs, ligatures and other modes: null.
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* id);
// Device fonts only: QFD_GLYPHANDBITMAP fills a GLYPHDATA's advance and ink extent (0),
// QFD_MAXEXTENTS an FD_DEVICEMETRICS (its size, 124); FD_ERROR otherwise.
LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG mode, HGLYPH hg, PVOID gd, PVOID pv, ULONG size);
// Releases what the font download keeps on a FONTOBJ.
void DrvDestroyFont(FONTOBJ* pfo);
// No outlines are provided: 0 for a valid PDEV.
LONG DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* pfo, HGLYPH hg, BOOL metricsOnly, PVOID gd, ULONG size,
                             PVOID polygons);
// FO_HGLYPHS, FO_GLYPHBITS or FO_PATHOBJ by the font's type, simulation, weight and size.
ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
