// Stretching and bit-block transfers as PCL XL images: the graphics state (clip, brush, ROP3, no
// pen), what is sent (the source at its own size for the printer to scale, or reduced on the host
// when the destination is smaller), gray conversion in grayscale mode, and the mirrored copies of
// bitmaps that stretches with inverted destination sides need.
#pragma once

#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Stretch and copy transfers. srcOrigin: the source rectangle's top-left corner (null: (0, 0)).
// The source goes out at its own size when the destination is at least as large (or has an
// inverted side); a smaller destination gets the source reduced on the host (COLORONCOLOR). Either
// way only the part of the source rectangle that the bitmap holds is sent, into its share of the
// destination (CutToBitmap).
// skipClip: the caller has set the clip. keep32: 32-bit pixels are taken as they are. FALSE when
// the clip could not be set, a temporary bitmap or the host reduction failed, or the image could
// not be written.
BOOL XL_StretchBltImage(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* source, SIZEL srcExtent, const POINTL* srcOrigin,
                        RECTL* dest, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* htOrigin, ULONG mode, BRUSHOBJ* pbo,
                        DWORD rop, BOOL skipClip, BOOL keep32);

// Bit-block transfers: ROP3s that do not use the source paint the destination rectangle with the
// brush; the others send the source (always delta-row coded) at the destination's size.
BOOL XL_BitBltImage(PDEV* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                    RECTL* dest, POINTL* srcPoint, POINTL* maskPoint, BRUSHOBJ* pbo, POINTL* brushOrigin, ROP4 rop4);

// The host reduction of 24-bit pixels: the rectangle of `source` at `at` of `part` (inside the
// bitmap) stretched onto the whole of `reduced` (24-bit, of any size) as the engine's EngStretchBlt
// does with COLORONCOLOR, pixel for pixel, every byte of `reduced` written
// (row padding as zeros). false, with nothing written, for other formats, bitmaps without bits or a
// rectangle outside the bitmap.
bool ReduceOnHost24(const SURFOBJ* source, POINTL at, SIZEL part, SURFOBJ* reduced);

// TRUE for a ROP3 whose result does not depend on the source.
bool RopIgnoresSource(BYTE rop3);

// Mirror flags of MirrorBitmapBits.
constexpr DWORD kMirrorFlip = 0x1;     // rows upside down
constexpr DWORD kMirrorReverse = 0x2;  // each row right to left

// A new buffer (GlobalAlloc; the caller frees it with GlobalFree) of |lDelta| x |height| bytes
// holding the bitmap as a bottom-up bitmap of the same size and stride, flipped and/or mirrored
// by `flags`. Mirrored rows keep their pixels at the start of the row and any padding at its end;
// *paddingBits receives the padding bits of a row (|lDelta| x 8 - width x bits) when mirroring and
// there is padding. Null for another format, no flag or a failed allocation.
BYTE* MirrorBitmapBits(const void* bits, LONG width, LONG height, ULONG format, LONG lDelta, DWORD flags,
                       BYTE* paddingBits);
