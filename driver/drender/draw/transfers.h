// The DDI entries that transfer bitmaps (bit-block, copy, stretch) and render gradients. Each hands
// its source, after any mirroring, masking or gradient rendering GDI does for it, to the image
// transfers (drender/draw/stretch_blt.h). An invalid PDEV hands the call to the engine's own
// function.
#pragma once

#include "winplat/winddi.h"

BOOL DrvBitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcTrg, POINTL* ptSrc,
               POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4);
BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcDst, POINTL* ptSrc);
BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                   POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode);
BOOL DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                      POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode, BRUSHOBJ* pbo, DWORD rop4);
BOOL DrvGradientFill(SURFOBJ* dst, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* vertex, ULONG nVertex, PVOID mesh,
                     ULONG nMesh, RECTL* extents, POINTL* ditherOrg, ULONG mode);
