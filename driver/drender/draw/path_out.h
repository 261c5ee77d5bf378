// Vector output: the drawing entry points GDI calls for paths, lines and areas, written as PCL XL
// paths and rectangles. Bit-block transfers, gradients and text are not written yet: those entry
// points fail with ERROR_NOT_SUPPORTED, so the application's call fails instead of a page silently
// missing its content.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// A box of four 16-bit values (x1, y1, x2, y2): nothing unless count is above 1; with pathOnly a
// RectanglePath, else a Rectangle painted with the current pen and brush. Records the page mark.
// Returns 1.
int XL_Rectangle(PDEV* pdev, int count, const SHORT box[4], BOOL pathOnly);
// The points as a LinePath; returns 1.
int XL_Polyline(PDEV* pdev, WORD count, const POINTS* points);
// The brush as the null brush (the other arguments unused): SetBrushSource NullBrush once.
void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, BOOL nullBrush);
// A solid brush or pen of a device colour (0x00BBGGRR); 0xFFFFFFFF leaves it null. Cached.
BOOL XL_SetSolidBrush(PDEV* pdev, ULONG color);
BOOL XL_SetSolidPen(PDEV* pdev, ULONG color);

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* brushOrg,
                   LINEATTRS* line, MIX mix);
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* brushOrg, MIX mix, FLONG options);
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke, LINEATTRS* line,
                          BRUSHOBJ* pboFill, POINTL* brushOrg, MIX mixFill, FLONG options);
BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* bounds, MIX mix);
BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* brushOrg, MIX mix);

// Not written yet: ERROR_NOT_SUPPORTED.
BOOL DrvBitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcTrg, POINTL* ptSrc,
               POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4);
BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcDst, POINTL* ptSrc);
BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                   POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                      POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode, BRUSHOBJ* pbo, DWORD rop4);
BOOL DrvGradientFill(SURFOBJ* dst, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* vertex, ULONG nVertex, PVOID mesh,
                     ULONG nMesh, RECTL* extents, POINTL* ditherOrg, ULONG mode);
BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
                BRUSHOBJ* opaqueBrush, POINTL* org, MIX mix);
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* pxlo, ULONG hatch);
ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
// No device fonts: the font queries give nothing.
PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG_PTR* id);
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* id);
LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG mode, HGLYPH hg, PVOID gd, PVOID pv, ULONG size);
void DrvDestroyFont(FONTOBJ* pfo);
LONG DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ* pfo, HGLYPH hg, BOOL metricsOnly, PVOID gd, ULONG size,
                             PVOID polygons);
