#include "drender/draw/stretch_blt.h"

#include <cstring>
#include <vector>

#include "drender/draw/clip.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/image/gray.h"
#include "drender/image/image_writer.h"
#include "drender/image/temp_bitmap.h"
#include "drender/xl/xl_encoder.h"

namespace {

// Clip, brush, ROP3 and the non-zero fill mode of every transfer.
bool CommonStart(PDEV* pdev, CLIPOBJ* pco, BRUSHOBJ* pbo, BYTE rop3, bool clip)
{
    if (clip && !XL_SetupClip(pdev, pco, nullptr)) {
        return false;
    }
    RealizeIfNeeded(pbo);
    XL_SetupBrush(pdev, pbo, nullptr);
    XL_SetROP(pdev, rop3);
    return true;
}

void NonZeroFill(PDEV* pdev) { XL_SetFillMode(pdev, 0); }

// The rectangle of `source` at `origin` with `extent`, cut to the bitmap, is empty.
bool EmptyCut(const SURFOBJ* source, SIZEL extent, POINTL origin)
{
    const long long x = origin.x < 0 ? 0 : origin.x;
    const long long y = origin.y < 0 ? 0 : origin.y;
    long long w = origin.x < 0 ? static_cast<long long>(extent.cx) + origin.x : extent.cx;
    long long h = origin.y < 0 ? static_cast<long long>(extent.cy) + origin.y : extent.cy;
    w = w < source->sizlBitmap.cx - x ? w : source->sizlBitmap.cx - x;
    h = h < source->sizlBitmap.cy - y ? h : source->sizlBitmap.cy - y;
    return w <= 0 || h <= 0;
}

// The image in grayscale mode: the rectangle converted into an 8-bit gray bitmap of the source's
// size and written from there. Indexed sources without a translation table get one built from the
// source's colours, so no image is dropped.
int WriteGrayImage(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* source, SIZEL extent, POINTL origin, const RECTL* dest,
                   XLATEOBJ* pxlo, BOOL bitBlt)
{
    if (EmptyCut(source, extent, origin)) {
        return 1;
    }
    TempBitmap gray;
    const LONG w = source->sizlBitmap.cx;
    const LONG h = source->sizlBitmap.cy;
    if (!gray.Create(w, h, PaddedRowBytes(w, 8), BMF_8BPP, BMF_TOPDOWN)) {
        return 0;
    }
    ULONG colors[256];
    XLATEOBJ table{0, XO_TABLE, 0, 0, 256, colors};
    XLATEOBJ* xlate = pxlo;
    const int bits = FormatBits(source->iBitmapFormat);
    if (bits > 0 && bits <= 8 && !(pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate)) {
        IndexedSourceColors(pxlo, 1u << bits, colors);
        xlate = &table;
    }
    if (!ConvertToGray8(pdev, source, extent, origin, xlate, gray.Surface())) {
        return 0;
    }
    const int written =
        XL_WriteImage(pdev, pco, gray.Surface(), extent.cx, extent.cy, origin, dest, nullptr, bitBlt, FALSE);
    return gray.Release() ? written : 0;
}

// The source index (from the run's start) that each of `dstLen` destination pixels takes when a run
// of `srcLen` source pixels is stretched onto them with COLORONCOLOR, as the engine maps an axis:
// the middle pixel of the source pixels a destination pixel covers when reducing, the pixel under
// its centre otherwise. Computed once per axis, so the pixels themselves need no division.
std::vector<LONG> AxisSteps(LONG srcLen, LONG dstLen)
{
    std::vector<LONG> steps(static_cast<size_t>(dstLen));
    const auto s = static_cast<unsigned long long>(srcLen), d = static_cast<unsigned long long>(dstLen);
    for (unsigned long long k = 0; k < d; ++k) {
        const unsigned long long centre = (k * 2 + 1) * s / (d * 2);
        unsigned long long at = centre;
        if (s > d) {
            const unsigned long long lo = k * s / d, hi = (k + 1) * s / d;
            at = hi > lo ? (lo + hi - 1) / 2 : centre;
        }
        steps[k] = static_cast<LONG>(at);
    }
    return steps;
}

}  // namespace

bool ReduceOnHost24(const SURFOBJ* source, POINTL at, SIZEL part, SURFOBJ* reduced)
{
    if (!source || !reduced || source->iBitmapFormat != BMF_24BPP || reduced->iBitmapFormat != BMF_24BPP ||
        !source->pvScan0 || !reduced->pvScan0 || part.cx <= 0 || part.cy <= 0 || at.x < 0 || at.y < 0 ||
        static_cast<long long>(at.x) + part.cx > source->sizlBitmap.cx ||
        static_cast<long long>(at.y) + part.cy > source->sizlBitmap.cy) {
        return false;
    }
    const LONG w = reduced->sizlBitmap.cx, h = reduced->sizlBitmap.cy;
    if (w <= 0 || h <= 0) {
        return false;
    }
    std::vector<LONG> columns = AxisSteps(part.cx, w);
    for (LONG& x : columns) {
        x = (at.x + x) * 3;  // byte offsets in a source row
    }
    const std::vector<LONG> rows = AxisSteps(part.cy, h);
    const size_t used = static_cast<size_t>(w) * 3;
    const size_t stride =
        static_cast<size_t>(reduced->lDelta < 0 ? -static_cast<long long>(reduced->lDelta) : reduced->lDelta);
    for (LONG y = 0; y < h; ++y) {
        const BYTE* from =
            static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(source->lDelta) * (at.y + rows[y]);
        BYTE* to = static_cast<BYTE*>(reduced->pvScan0) + static_cast<ptrdiff_t>(reduced->lDelta) * y;
        BYTE* out = to;
        for (const LONG x : columns) {
            out[0] = from[x];
            out[1] = from[x + 1];
            out[2] = from[x + 2];
            out += 3;
        }
        // The row's padding, which nothing else writes (the bitmap is not zeroed when made).
        std::memset(to + used, 0, stride - used);
    }
    return true;
}

bool RopIgnoresSource(BYTE rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) == 0; }

BOOL XL_StretchBltImage(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* source, SIZEL srcExtent, const POINTL* srcOrigin,
                        RECTL* dest, XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* htOrigin, ULONG, BRUSHOBJ* pbo,
                        DWORD rop, BOOL skipClip, BOOL keep32)
{
    if (!IsValidPdev(pdev) || !source || !dest) {
        return FALSE;
    }
    if (!CommonStart(pdev, pco, pbo, static_cast<BYTE>(rop), !skipClip)) {
        return FALSE;
    }
    XL_SetupPen(pdev, nullptr, nullptr, nullptr);
    NonZeroFill(pdev);

    const long long destWidth = static_cast<long long>(dest->right) - dest->left;
    const long long destHeight = static_cast<long long>(dest->bottom) - dest->top;
    bool inverted = false;
    // The source as it is read: a flipped destination reads it upside down (a copy of the
    // SURFOBJ; the caller's stays as it is).
    SURFOBJ src = *source;
    if (dest->left > dest->right) {
        std::swap(dest->left, dest->right);
        inverted = true;
    }
    if (dest->top > dest->bottom) {
        std::swap(dest->top, dest->bottom);
        inverted = true;
        if (src.pvBits && src.pvScan0 && src.sizlBitmap.cy > 0) {
            if (src.lDelta < 0) {
                src.pvScan0 = src.pvBits;
            } else {
                src.pvScan0 =
                    static_cast<BYTE*>(src.pvBits) + static_cast<ptrdiff_t>(src.lDelta) * (src.sizlBitmap.cy - 1);
            }
            src.lDelta = -src.lDelta;
        }
    }
    const unsigned long long destArea = static_cast<unsigned long long>(destWidth < 0 ? -destWidth : destWidth) *
                                        static_cast<unsigned long long>(destHeight < 0 ? -destHeight : destHeight);
    const unsigned long long srcArea = static_cast<unsigned long long>(srcExtent.cx < 0 ? 0 : srcExtent.cx) *
                                       static_cast<unsigned long long>(srcExtent.cy < 0 ? 0 : srcExtent.cy);
    const POINTL origin = srcOrigin ? *srcOrigin : POINTL{0, 0};
    const bool gray = PdevSettings(pdev).nColorMode == 1;

    if (destArea >= srcArea || inverted) {
        const int written =
            gray ? WriteGrayImage(pdev, pco, &src, srcExtent, origin, dest, pxlo, FALSE)
                 : XL_WriteImage(pdev, pco, &src, srcExtent.cx, srcExtent.cy, origin, dest, pxlo, FALSE, keep32);
        return written ? TRUE : FALSE;
    }

    // Reduced on the host to the destination's size, in the source's format. The reduced bitmap is
    // bottom-up, as GDI keeps a DIB, so that a photo reduced under the JPEG setting still takes the
    // JPEG path (which reads bottom-up bitmaps only); its rows go out top row first either way.
    // Only what the bitmap holds is reduced, into its share of the destination.
    const int bits = FormatBits(source->iBitmapFormat);
    if (bits == 0) {
        return FALSE;
    }
    POINTL at = origin;
    SIZEL part = srcExtent;
    RECTL target = *dest;
    if (!CutToBitmap(source->sizlBitmap, &at, &part, &target)) {
        return TRUE;
    }
    const LONG w = target.right - target.left;
    const LONG h = target.bottom - target.top;
    // 24-bit pixels are reduced here, every byte of the bitmap written once (so it is not zeroed
    // when made); other formats through the engine. (Not inverted here: either reads the caller's
    // own SURFOBJ.)
    const bool own = source->iBitmapFormat == BMF_24BPP && source->pvScan0;
    TempBitmap reduced;
    if (!reduced.Create(w, h, PaddedRowBytes(w, bits), source->iBitmapFormat, own ? BMF_NOZEROINIT : 0)) {
        return FALSE;
    }
    RECTL to{0, 0, w, h};
    RECTL from{at.x, at.y, at.x + part.cx, at.y + part.cy};
    if (own ? !ReduceOnHost24(source, at, part, reduced.Surface())
            : !EngStretchBlt(reduced.Surface(), source, nullptr, nullptr, nullptr, pca, htOrigin, &to, &from, nullptr,
                             COLORONCOLOR)) {
        return FALSE;
    }
    const SIZEL extent{w, h};
    const int written =
        gray ? WriteGrayImage(pdev, pco, reduced.Surface(), extent, POINTL{0, 0}, &target, pxlo, FALSE)
             : XL_WriteImage(pdev, pco, reduced.Surface(), w, h, POINTL{0, 0}, &target, pxlo, FALSE, keep32);
    return reduced.Release() && written ? TRUE : FALSE;
}

BOOL XL_BitBltImage(PDEV* pdev, SURFOBJ*, SURFOBJ* source, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* dest,
                    POINTL* srcPoint, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const BYTE rop3 = static_cast<BYTE>(rop4);
    if (!CommonStart(pdev, pco, pbo, rop3, true)) {
        return FALSE;
    }
    NonZeroFill(pdev);
    if (RopIgnoresSource(rop3) || !source) {
        if (!dest) {
            return TRUE;
        }
        XL_SetupPen(pdev, nullptr, nullptr, nullptr);
        const SHORT box[4] = {XlClamp16(dest->left), XlClamp16(dest->top), XlClamp16(dest->right),
                              XlClamp16(dest->bottom)};
        XL_WriteRectangle(pdev, 2, box);
        return TRUE;
    }
    if (!dest) {
        return TRUE;
    }
    const SIZEL extent{dest->right - dest->left, dest->bottom - dest->top};
    const POINTL origin = srcPoint ? *srcPoint : POINTL{0, 0};
    const int written = PdevSettings(pdev).nColorMode == 1
                            ? WriteGrayImage(pdev, pco, source, extent, origin, dest, pxlo, TRUE)
                            : XL_WriteImage(pdev, pco, source, extent.cx, extent.cy, origin, dest, pxlo, TRUE, FALSE);
    return written ? TRUE : FALSE;
}

BYTE* MirrorBitmapBits(const void* bits, LONG width, LONG height, ULONG format, LONG lDelta, DWORD flags,
                       BYTE* paddingBits)
{
    const int bpp = FormatBits(format);
    if (bpp == 0 || !bits || width <= 0 || height == 0 || lDelta == 0 || !(flags & (kMirrorFlip | kMirrorReverse))) {
        return nullptr;
    }
    const size_t stride = static_cast<size_t>(lDelta < 0 ? -static_cast<long long>(lDelta) : lDelta);
    const size_t rows = static_cast<size_t>(height < 0 ? -static_cast<long long>(height) : height);
    if (static_cast<unsigned long long>(width) * bpp > stride * 8ull) {
        return nullptr;
    }
    auto* out = static_cast<BYTE*>(GlobalAlloc(GPTR, stride * rows));
    if (!out) {
        return nullptr;
    }
    const auto* in = static_cast<const BYTE*>(bits);
    const bool reverse = (flags & kMirrorReverse) != 0;
    if (reverse && paddingBits && stride * 8 != static_cast<size_t>(width) * bpp) {
        *paddingBits = static_cast<BYTE>(stride * 8 - static_cast<size_t>(width) * bpp);
    }
    for (size_t k = 0; k < rows; ++k) {
        // Output row k counted from the bottom: the source's row k from the bottom, or from the top
        // when flipped. Source rows from the top lie at (i x stride) for a top-down bitmap.
        const size_t fromTop = (flags & kMirrorFlip) ? k : rows - 1 - k;
        const size_t memoryRow = lDelta > 0 ? fromTop : rows - 1 - fromTop;
        const BYTE* s = in + memoryRow * stride;
        BYTE* o = out + k * stride;
        if (!reverse) {
            std::memcpy(o, s, stride);
            continue;
        }
        const size_t w = static_cast<size_t>(width);
        if (bpp >= 8) {
            const size_t step = static_cast<size_t>(bpp) / 8;
            for (size_t x = 0; x < w; ++x) {
                std::memcpy(o + x * step, s + (w - 1 - x) * step, step);
            }
        } else {
            for (size_t x = 0; x < w; ++x) {
                const size_t from = w - 1 - x;
                BYTE v;
                if (bpp == 1) {
                    v = static_cast<BYTE>((s[from / 8] >> (7 - from % 8)) & 1);
                    o[x / 8] = static_cast<BYTE>(o[x / 8] | (v << (7 - x % 8)));
                } else {
                    v = static_cast<BYTE>(from % 2 == 0 ? s[from / 2] >> 4 : s[from / 2] & 0x0F);
                    o[x / 2] = static_cast<BYTE>(o[x / 2] | (x % 2 == 0 ? v << 4 : v));
                }
            }
        }
    }
    return out;
}
