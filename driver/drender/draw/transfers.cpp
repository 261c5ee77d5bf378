#include "drender/draw/transfers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drender/draw/clip.h"
#include "drender/draw/path_out.h"
#include "drender/draw/stretch_blt.h"
#include "drender/image/temp_bitmap.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr ROP4 kSrcCopy4 = 0xCCCC;
constexpr DWORD kRop3PatCopy = 0xF0, kRop3NotPatCopy = 0x0F, kRop3Whiteness = 0xFF;
constexpr ULONG kWhite = 0x00FFFFFF;
constexpr ULONG kNoColor = 0xFFFFFFFF;

// The presentation application's executable, as the settings record the host program.
constexpr char16_t kPresentationHost[] = u"POWERPNT.EXE";
constexpr size_t kHostCompared = 15;

bool IsPresentationHost(const WCHAR* name)
{
    for (size_t i = 0; i < kHostCompared; ++i) {
        const char16_t a = static_cast<char16_t>(name[i]);
        const char16_t b = i < sizeof kPresentationHost / sizeof kPresentationHost[0] ? kPresentationHost[i] : 0;
        const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (fold(a) != fold(b)) {
            return false;
        }
        if (a == 0) {
            return true;
        }
    }
    return true;
}

// The white background the presentation application paints first on every page, which the
// settings may ask to drop.
bool IsDroppedBackground(PDEV* pdev, BRUSHOBJ* pbo, ROP4 rop4)
{
    const OEMDEV& s = PdevSettings(pdev);
    if (!s.bPPTRmvWhiteBkg || !IsPresentationHost(s.szHostExeName) || !pbo || pbo->iSolidColor == kNoColor) {
        return false;
    }
    // The brush's RGB colour; the device's palette is RGB, so its solid colour is the same value.
    ULONG color = BRUSHOBJ_ulGetBrushColor(pbo);
    if (color == kNoColor) {
        color = pbo->iSolidColor;
    }
    const DWORD rop3 = rop4 & 0xFF;
    return (rop3 == kRop3PatCopy && color == kWhite) || (rop3 == kRop3NotPatCopy && color == 0) ||
           rop3 == kRop3Whiteness;
}

void Normalise(RECTL* r, DWORD* flags)
{
    if (r->left > r->right) {
        std::swap(r->left, r->right);
        *flags |= kMirrorReverse;
    }
    if (r->top > r->bottom) {
        std::swap(r->top, r->bottom);
        *flags |= kMirrorFlip;
    }
}

LONG Abs(LONG v) { return v < 0 ? -v : v; }

// One triangle or rectangle of a gradient call as a closed polygon, turning the way the rectangle
// (left, top), (right, top), (right, bottom) does on the page: under the non-zero winding rule the
// shapes of one call then add up to their union. No points for a shape without area or with a
// vertex index past the vertices.
struct GradientShape {
    POINTS points[4] = {};
    int count = 0;
};

GradientShape ShapeOf(const TRIVERTEX* vertex, ULONG nVertex, const ULONG* index, bool triangle)
{
    GradientShape s;
    for (ULONG k = 0; k < (triangle ? 3u : 2u); ++k) {
        if (index[k] >= nVertex) {
            return s;
        }
    }
    const auto at = [&](ULONG k) { return POINTS{XlClamp16(vertex[index[k]].x), XlClamp16(vertex[index[k]].y)}; };
    if (triangle) {
        POINTS a = at(0), b = at(1), c = at(2);
        const long long turn =
            static_cast<long long>(b.x - a.x) * (c.y - a.y) - static_cast<long long>(b.y - a.y) * (c.x - a.x);
        if (turn == 0) {
            return s;
        }
        if (turn < 0) {
            std::swap(b, c);
        }
        s.points[0] = a;
        s.points[1] = b;
        s.points[2] = c;
        s.count = 3;
        return s;
    }
    const POINTS p = at(0), q = at(1);
    const SHORT left = std::min(p.x, q.x), right = std::max(p.x, q.x);
    const SHORT top = std::min(p.y, q.y), bottom = std::max(p.y, q.y);
    if (left == right || top == bottom) {
        return s;
    }
    s.points[0] = POINTS{left, top};
    s.points[1] = POINTS{right, top};
    s.points[2] = POINTS{right, bottom};
    s.points[3] = POINTS{left, bottom};
    s.count = 4;
    return s;
}

// The source of a stretch whose destination was inverted: an engine bitmap (bottom-up) holding the
// source's bits mirrored and/or flipped, and the source rectangle's corner within it. The source
// itself when a step fails.
SURFOBJ* MirroredSource(SURFOBJ* src, const RECTL& rcSrc, DWORD flags, TempBitmap* mirrored, POINTL* origin)
{
    *origin = POINTL{rcSrc.left, rcSrc.top};
    if (!flags) {
        return src;
    }
    BYTE padding = 0;
    BYTE* bits = MirrorBitmapBits(src->pvBits, src->sizlBitmap.cx, src->sizlBitmap.cy, src->iBitmapFormat, src->lDelta,
                                  flags, &padding);
    SURFOBJ* source = src;
    if (bits && mirrored->Create(src->sizlBitmap.cx, src->sizlBitmap.cy, Abs(src->lDelta), src->iBitmapFormat,
                                 BMF_NOZEROINIT)) {
        SURFOBJ* m = mirrored->Surface();
        std::memcpy(m->pvBits, bits,
                    std::min<size_t>(m->cjBits,
                                     static_cast<size_t>(Abs(src->lDelta)) * static_cast<size_t>(src->sizlBitmap.cy)));
        source = m;
        // The mirrored rectangle.
        if (flags & kMirrorReverse) {
            origin->x = src->sizlBitmap.cx - rcSrc.right;
        }
        if (flags & kMirrorFlip) {
            origin->y = src->sizlBitmap.cy - rcSrc.bottom;
        }
    }
    if (bits) {
        GlobalFree(bits);
    }
    return source;
}

// A stretch with the destination normalised in place; an inverted side mirrors or flips the source.
BOOL StretchNormalised(PDEV* pdev, CLIPOBJ* pco, SURFOBJ* src, RECTL* rcDst, const RECTL* rcSrc, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* ptHT, ULONG mode, BRUSHOBJ* pbo, DWORD rop4)
{
    const SIZEL extent{rcSrc->right - rcSrc->left, rcSrc->bottom - rcSrc->top};
    DWORD flags = 0;
    Normalise(rcDst, &flags);
    TempBitmap mirrored;
    POINTL origin{};
    SURFOBJ* source = MirroredSource(src, *rcSrc, flags, &mirrored, &origin);
    return XL_StretchBltImage(pdev, pco, source, extent, &origin, rcDst, pxlo, pca, ptHT, mode, pbo, rop4, FALSE,
                              FALSE);
}

// A transfer with a mask: GDI renders the whole operation into a 24-bit bitmap of the target
// rectangle, which is then sent as it is; the printer clips it. The bitmap starts as white paper,
// so that where the mask leaves the page as it is the image shows paper rather than black (the
// page itself cannot be read back). false when the bitmap cannot be made (the caller goes on
// without the mask); otherwise *result is the engine's.
bool MaskedTransfer(PDEV* pdev, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                    POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, BRUSHOBJ* pbo, DWORD rop4, BOOL* result)
{
    RECTL target = *rcDst;
    DWORD ignored = 0;
    Normalise(&target, &ignored);
    const LONG w = target.right - target.left;
    const LONG h = target.bottom - target.top;
    TempBitmap canvas;
    if (!canvas.Create(w, h, ((24 * w + 7) / 8 + 3) & ~3, BMF_24BPP, BMF_TOPDOWN, reinterpret_cast<HDEV>(pdev->hdev))) {
        return false;
    }
    std::memset(canvas.Surface()->pvBits, 0xFF, canvas.Surface()->cjBits);
    const LONG x0 = target.left, y0 = target.top;
    RECTL shifted{rcDst->left - x0, rcDst->top - y0, rcDst->right - x0, rcDst->bottom - y0};
    POINTL ht{};
    POINTL* htOrigin = nullptr;
    if (ptHT) {
        ht = *ptHT;
        if (ht.x >= 0 && ht.y >= 0) {
            ht.x -= pdev->ptBandOrigin[0];
            ht.y -= pdev->ptBandOrigin[1];
        }
        htOrigin = &ht;
    }
    // The whole rectangle is rendered; the printer clips it.
    *result = EngStretchBltROP(canvas.Surface(), src, mask, nullptr, pxlo, pca, htOrigin, &shifted, rcSrc, ptMask,
                               HALFTONE, pbo, rop4);
    if (*result) {
        const POINTL zero{0, 0};
        XL_StretchBltImage(pdev, pco, canvas.Surface(), SIZEL{w, h}, &zero, &target, nullptr, nullptr, nullptr, 0,
                           nullptr, kSrcCopy4, FALSE, FALSE);
    }
    return true;
}

}  // namespace

BOOL DrvBitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcTrg, POINTL* ptSrc,
               POINTL* ptMask, BRUSHOBJ* pbo, POINTL* ptBrush, ROP4 rop4)
{
    PDEV* pdev = trg ? reinterpret_cast<PDEV*>(trg->dhpdev) : nullptr;
    if (!IsValidPdev(pdev)) {
        return EngBitBlt(trg, src, mask, pco, pxlo, rcTrg, ptSrc, ptMask, pbo, ptBrush, rop4);
    }
    if (!pdev->bPageHasDrawing) {
        pdev->bPageHasDrawing = 1;
        if (IsDroppedBackground(pdev, pbo, rop4)) {
            return TRUE;
        }
    }
    bool draw = false;
    DrawingEntry(trg, &draw);
    if (!draw) {
        return TRUE;
    }
    // A mask that chooses between two ROPs (MaskBlt) is rendered as a stretch with a mask is; the
    // image transfer itself does not read masks.
    if (mask && rcTrg && (rop4 & 0xFF) != ((rop4 >> 8) & 0xFF)) {
        const LONG w = Abs(rcTrg->right - rcTrg->left), h = Abs(rcTrg->bottom - rcTrg->top);
        const POINTL from = ptSrc ? *ptSrc : POINTL{0, 0};
        RECTL source{from.x, from.y, from.x + w, from.y + h};
        RECTL target = *rcTrg;
        BOOL result = FALSE;
        if (MaskedTransfer(pdev, src, mask, pco, pxlo, nullptr, nullptr, &target, src ? &source : nullptr, ptMask, pbo,
                           rop4, &result)) {
            return result;
        }
    }
    return XL_BitBltImage(pdev, trg, src, mask, pco, pxlo, rcTrg, ptSrc, ptMask, pbo, ptBrush, rop4);
}

BOOL DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rcDst, POINTL* ptSrc)
{
    if (src && src->iType != STYPE_BITMAP) {
        // From the device surface into a bitmap: the page is not read back; the bitmap gets white.
        const ULONG white = pxlo ? XLATEOBJ_iXlate(pxlo, kWhite) : kWhite;
        return EngEraseSurface(dst, rcDst, white);
    }
    if (!dst || dst->iType != STYPE_DEVICE) {
        return FALSE;
    }
    bool draw = false;
    PDEV* pdev = DrawingEntry(dst, &draw);
    if (!pdev) {
        return EngCopyBits(dst, src, pco, pxlo, rcDst, ptSrc);
    }
    if (!draw || !rcDst || !ptSrc || !src) {
        return TRUE;
    }
    const long long w = static_cast<long long>(rcDst->right) - rcDst->left;
    const long long h = static_cast<long long>(rcDst->bottom) - rcDst->top;
    const bool whole = w * h == static_cast<long long>(src->sizlBitmap.cx) * src->sizlBitmap.cy;
    const SIZEL extent = whole ? src->sizlBitmap : SIZEL{static_cast<LONG>(w), static_cast<LONG>(h)};
    RECTL dest = *rcDst;
    return XL_StretchBltImage(pdev, pco, src, extent, ptSrc, &dest, pxlo, nullptr, nullptr, 0, nullptr, kSrcCopy4,
                              FALSE, FALSE);
}

BOOL DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                   POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode)
{
    bool draw = false;
    PDEV* pdev = DrawingEntry(dst, &draw);
    if (!pdev) {
        return EngStretchBlt(dst, src, mask, pco, pxlo, pca, ptHT, rcDst, rcSrc, ptMask, mode);
    }
    if (!draw || !src || !rcDst || !rcSrc) {
        return TRUE;
    }
    return StretchNormalised(pdev, pco, src, rcDst, rcSrc, pxlo, pca, ptHT, mode, nullptr, kSrcCopy4);
}

BOOL DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                      POINTL* ptHT, RECTL* rcDst, RECTL* rcSrc, POINTL* ptMask, ULONG mode, BRUSHOBJ* pbo, DWORD rop4)
{
    bool draw = false;
    PDEV* pdev = DrawingEntry(dst, &draw);
    if (!pdev) {
        return EngStretchBltROP(dst, src, mask, pco, pxlo, pca, ptHT, rcDst, rcSrc, ptMask, mode, pbo, rop4);
    }
    if (!draw || !rcDst) {
        return TRUE;
    }
    if (mask) {
        BOOL result = FALSE;
        if (MaskedTransfer(pdev, src, mask, pco, pxlo, pca, ptHT, rcDst, rcSrc, ptMask, pbo, rop4, &result)) {
            return result;
        }
    }
    if (!src || !rcSrc) {
        return TRUE;
    }
    return StretchNormalised(pdev, pco, src, rcDst, rcSrc, pxlo, pca, ptHT, mode, pbo, rop4);
}

BOOL DrvGradientFill(SURFOBJ* dst, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* vertex, ULONG nVertex, PVOID mesh,
                     ULONG nMesh, RECTL* extents, POINTL* ditherOrg, ULONG mode)
{
    PDEV* pdev = dst ? reinterpret_cast<PDEV*>(dst->dhpdev) : nullptr;
    if (!IsValidPdev(pdev) || !ditherOrg) {
        return EngGradientFill(dst, pco, pxlo, vertex, nVertex, mesh, nMesh, extents, ditherOrg, mode);
    }
    bool draw = false;
    DrawingEntry(dst, &draw);
    if (!draw || !extents) {
        return TRUE;
    }
    const LONG x0 = extents->left, y0 = extents->top;
    const LONG w = extents->right - x0, h = extents->bottom - y0;
    TempBitmap canvas;
    if (w <= 0 || h <= 0 || !canvas.Create(w, h, 4 * w, BMF_32BPP, BMF_TOPDOWN, reinterpret_cast<HDEV>(pdev->hdev))) {
        return FALSE;
    }
    // GDI renders the whole gradient into the bitmap, with the extents and vertices moved to its
    // corner; the clip is the printer's (the engine clips with the call's own region, which is in
    // page coordinates).
    const auto shift = [&](LONG dx, LONG dy) {
        extents->left += dx;
        extents->top += dy;
        extents->right += dx;
        extents->bottom += dy;
        for (ULONG i = 0; vertex && i < nVertex; ++i) {
            vertex[i].x += dx;
            vertex[i].y += dy;
        }
    };
    POINTL dither = *ditherOrg;
    if (dither.x >= 0 && dither.y >= 0) {
        dither.x -= pdev->ptBandOrigin[0];
        dither.y -= pdev->ptBandOrigin[1];
    }
    shift(-x0, -y0);
    const BOOL rendered =
        EngGradientFill(canvas.Surface(), nullptr, pxlo, vertex, nVertex, mesh, nMesh, extents, &dither, mode);
    shift(x0, y0);
    if (!rendered) {
        return rendered;
    }
    RECTL target = *extents;
    const POINTL origin{0, 0};
    const SIZEL size = canvas.Surface()->sizlBitmap;
    const SIZEL extent =
        static_cast<long long>(w) * h == static_cast<long long>(size.cx) * size.cy ? size : SIZEL{w, h};
    if (!vertex || nVertex == 0) {
        XL_StretchBltImage(pdev, pco, canvas.Surface(), extent, &origin, &target, pxlo, nullptr, nullptr, 0, nullptr,
                           kSrcCopy4, FALSE, TRUE);
        return rendered;
    }
    // The bitmap holds the gradient only inside the call's shapes: the image is clipped to the
    // call's clip intersected with the union of every triangle or rectangle of the mesh.
    const bool triangles = mode == GRADIENT_FILL_TRIANGLE;
    const ULONG perShape = triangles ? 3 : 2;
    const auto* index = static_cast<const ULONG*>(mesh);
    const auto shapeAt = [&](ULONG m) {
        return index ? ShapeOf(vertex, nVertex, index + static_cast<size_t>(m) * perShape, triangles) : GradientShape{};
    };
    bool any = false;
    for (ULONG m = 0; m < nMesh && !any; ++m) {
        any = shapeAt(m).count != 0;
    }
    if (!any) {
        return rendered;  // nothing of the gradient shows
    }
    XL_SetupClip(pdev, pco, nullptr);
    XL_NewPath(pdev);
    for (ULONG m = 0; m < nMesh; ++m) {
        const GradientShape shape = shapeAt(m);
        if (shape.count != 0) {
            XL_SetCursor(pdev, shape.points[0].x, shape.points[0].y);
            XL_Polyline(pdev, static_cast<WORD>(shape.count - 1), shape.points + 1);
            XL_CloseSubPath(pdev);
        }
    }
    XL_ClipIntersectWithPath(pdev, 0);
    XL_StretchBltImage(pdev, nullptr, canvas.Surface(), extent, &origin, &target, pxlo, nullptr, nullptr, 0, nullptr,
                       kSrcCopy4, TRUE, TRUE);
    return rendered;
}
