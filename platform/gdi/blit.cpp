// Bit-block transfers, DIB transfers, gradients and the rectangle helpers.
#include <algorithm>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {
namespace {

uint8_t RopOf(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// Device rectangle of a logical rectangle given by origin and size, with whether it is mirrored
// along each axis (a negative size or a flipping transform).
RECT DeviceRect(const DcObj& dc, int x, int y, int w, int h, bool& flipX, bool& flipY)
{
    // The far corner is summed as double because x + w could overflow an int. Under an identity
    // mapping, x = 10 and w = -4 give corners 10 and 6, so flipX is set and the rectangle runs
    // from 6 to 10.
    POINT a = LpToDp(dc, x, y), b = LpToDp(dc, static_cast<double>(x) + w, static_cast<double>(y) + h);
    flipX = b.x < a.x;
    flipY = b.y < a.y;
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The common part of every transfer onto a DC.
// With a mask (MaskBlt), rop's bits 16-23 apply where the mask's bits are 1 and bits 24-31
// where they are 0.
BOOL Transfer(DcObj& dc, const char* name, const RECT& dstRect, const Surface* src, const RECT& srcRect, bool mirrorX,
              bool mirrorY, DWORD rop, const Translate* xlate, HGDIOBJ sourceHandle, const Surface* mask = nullptr,
              POINT maskOrg = {})
{
    Record(dc, name, dstRect, rop, 0, nullptr, 0, sourceHandle);
    const uint8_t rop3 = RopOf(rop);
    const uint8_t back = mask ? static_cast<uint8_t>(rop >> 24) : rop3;
    Region clip = EffectiveClip(dc);
    BltArgs a;
    a.dstRect = dstRect;
    a.src = RopUsesSource(rop3) || RopUsesSource(back) ? src : nullptr;
    a.srcRect = srcRect;
    a.mirrorX = mirrorX;
    a.mirrorY = mirrorY;
    a.clip = &clip;
    a.rop3 = rop3;
    a.stretchMode = dc.s.stretchMode;
    // StretchDIBits and SetDIBitsToDevice have no source DC and pass no Translate, so only the
    // destination's colours are filled in.
    if (xlate) {
        a.xlate = *xlate;
    } else {
        a.xlate.dstText = ResolveColor(dc.s, dc.s.text);
        a.xlate.dstBk = ResolveColor(dc.s, dc.s.bk);
    }
    a.mask = mask;
    a.maskOrg = maskOrg;
    a.backRop3 = back;
    const bool pattern = RopUsesPattern(rop3) || RopUsesPattern(back);
    // A device target receives the mask, both operations and the unrealised brush in one call and
    // is left to combine them; the two passes below are for surfaces only.
    if (dc.device) {
        return dc.device->Blt(dc, a, pattern ? dc.s.brush : nullptr) ? TRUE : FALSE;
    }
    Surface* surf = dc.Surf();
    if (!surf) {
        return FALSE;
    }
    RealBrush brush;
    if (pattern) {
        brush = RealiseBrush(dc, dc.s.brush.get(), *surf);
    }
    std::shared_ptr<Surface> copy;
    // Equal scan0 pointers mean shared pixels, as in a blit within one bitmap. Writing could
    // change source pixels not yet read, so a clone is read instead, and `copy` keeps it alive
    // until the blits are done.
    if (a.src && a.src->scan0 == surf->scan0) {
        copy = a.src->Clone();  // source and destination overlap
        a.src = copy.get();
    }
    a.dst = surf;
    a.brush = &brush;
    if (!mask) {
        StretchBlt(a);
        return TRUE;
    }
    // The foreground ROP where the mask is set, the background ROP elsewhere.
    const Region set =
        MaskArea(*mask, maskOrg, dstRect, int64_t(srcRect.right) - srcRect.left, int64_t(srcRect.bottom) - srcRect.top);
    // The two areas do not overlap, so the second pass neither rewrites nor reads destination
    // pixels that the first one changed.
    const Region fore = clip.Intersect(set), rest = Region::Combine(clip, set, RGN_DIFF);
    const Surface* source = a.src;
    // Each pass is an unmasked blit with its own clip. With rop 0xAACC0020, 0xCC copies the source
    // where the mask is 1 and 0xAA leaves the destination alone elsewhere.
    for (const auto& [area, r3] : {std::pair<const Region*, uint8_t>{&fore, rop3}, {&rest, back}}) {
        a.clip = area;
        a.rop3 = r3;
        a.src = RopUsesSource(r3) ? source : nullptr;
        a.mask = nullptr;
        StretchBlt(a);
    }
    return TRUE;
}

BOOL DoStretch(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
               int hSrc, DWORD rop, const char* name)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdcDest);
    if (!dc) {
        return FALSE;
    }
    bool fx, fy;
    RECT dst = DeviceRect(*dc, xDest, yDest, wDest, hDest, fx, fy);
    // The source DC is not looked up for these operations, which is why PatBlt can pass null for
    // it.
    if (!RopUsesSource(RopOf(rop))) {
        return Transfer(*dc, name, dst, nullptr, RECT{}, false, false, rop, nullptr, nullptr);
    }
    auto src = LookupDc(hdcSrc);
    if (!src) {
        return FALSE;
    }
    if (!src->Surf()) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a device DC's pixels cannot be read back
        return FALSE;
    }
    bool sx, sy;
    RECT srcRect = DeviceRect(*src, xSrc, ySrc, wSrc, hSrc, sx, sy);
    // In GDI a monochrome source takes the destination's text and background colours, while a
    // monochrome destination compares pixels with the source's background colour, so both DCs
    // contribute.
    Translate x;
    x.dstText = ResolveColor(dc->s, dc->s.text);
    x.dstBk = ResolveColor(dc->s, dc->s.bk);
    x.srcBk = ResolveColor(src->s, src->s.bk);
    // Flips on both sides cancel out: the image is mirrored only if exactly one of the two
    // rectangles runs backwards on that axis. BitBlt passes the same cx twice, so under equal
    // mappings a negative width does not mirror it.
    return Transfer(*dc, name, dst, src->Surf(), srcRect, fx != sx, fy != sy, rop, &x, src->s.hBitmap);
}

// A null hbr is accepted, for operations that use no pattern. Callers that need a brush must
// reject null themselves, as FillRect and FrameRect do.
BOOL FillDeviceRect(HDC hDC, const RECT* lprc, HBRUSH hbr, DWORD rop, const char* name, bool frame)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hDC);
    if (!dc) {
        return FALSE;
    }
    std::shared_ptr<BrushObj> brush;
    if (hbr) {
        brush = Lookup<BrushObj>(hbr, OBJ_BRUSH);
        if (!brush) {
            return FALSE;
        }
    }
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = LogicalRectToDevice(*dc, *lprc);
    Record(*dc, name, r, rop);
    Surface* surf = dc->Surf();
    if (!surf && !dc->device) {
        return FALSE;
    }
    // Empty or reversed rectangles count as success, but only after the target has been checked,
    // so a DC with neither surface nor device still fails.
    if (lprc->right <= lprc->left || lprc->bottom <= lprc->top) {
        return TRUE;  // nothing to paint
    }
    Region area(r);
    // The frame is one logical unit thick but at least one device pixel. At a scale of 3, a left
    // edge at 30 and the next unit at 33 give fw = 3; at a scale of one half, fw is still 1.
    if (frame) {
        POINT one = LpToDp(*dc, double(lprc->left) + 1, double(lprc->top) + 1);
        int64_t fw = std::max<int64_t>(1, int64_t(one.x) - r.left), fh = std::max<int64_t>(1, int64_t(one.y) - r.top);
        auto c32 = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        RECT inner{c32(r.left + fw), c32(r.top + fh), c32(r.right - fw), c32(r.bottom - fh)};
        area = Region::Combine(area, Region(inner), RGN_DIFF);
    }
    area = area.Intersect(EffectiveClip(*dc));
    // The shape travels in the clip: `area` already combines the frame's hole with the DC's
    // clipping, while dstRect stays the full rectangle.
    if (dc->device) {
        BltArgs a;
        a.dstRect = r;
        a.clip = &area;
        a.rop3 = RopOf(rop);
        a.stretchMode = dc->s.stretchMode;
        return dc->device->Blt(*dc, a, brush) ? TRUE : FALSE;
    }
    // InvertRect comes here without a brush; a default RealBrush will do because DSTINVERT uses no
    // pattern.
    RealBrush b = brush ? RealiseBrush(*dc, brush.get(), *surf) : RealBrush();
    FillRegion(*surf, area, b, RopOf(rop));
    return TRUE;
}

}  // namespace
}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return FALSE;
    }
    // PatBlt has no source, so operations needing one are refused: SRCCOPY (0xCC) fails and
    // PATCOPY (0xF0) passes.
    if (RopUsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return DoStretch(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, "PatBlt");
}

WINBASEAPI BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    return DoStretch(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, "BitBlt");
}

// Works on device contexts, unlike the StretchBlt(BltArgs) in zplat::gdi that Transfer calls,
// which works on surfaces.
WINBASEAPI BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                           int wSrc, int hSrc, DWORD rop)
{
    return DoStretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, "StretchBlt");
}

WINBASEAPI BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                        HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    // With no mask this acts as a BitBlt, and the background operation in bits 24-31 has no
    // effect.
    if (!hbmMask) {
        return DoStretch(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, width, height, rop, "MaskBlt");
    }
    ZGDI_LOCK;
    auto dc = LookupDc(hdcDest);
    if (!dc) {
        return FALSE;
    }
    auto mask = Lookup<BitmapObj>(hbmMask, OBJ_BITMAP);
    if (!mask || !mask->surf) {
        return FALSE;
    }
    // Unlike in BitBlt, negative sizes are refused here, though a DC's transform can still flip
    // the image.
    if (mask->surf->bpp != 1 || width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const uint8_t fore = RopOf(rop), back = static_cast<uint8_t>(rop >> 24);
    bool fx, fy;
    const RECT dst = DeviceRect(*dc, xDest, yDest, width, height, fx, fy);
    std::shared_ptr<DcObj> src;
    // This size stands when neither operation needs a source, so that the mask can still be
    // measured below.
    RECT srcRect{0, 0, width, height};
    bool sx = false, sy = false;
    Translate x;
    x.dstText = ResolveColor(dc->s, dc->s.text);
    x.dstBk = ResolveColor(dc->s, dc->s.bk);
    if (RopUsesSource(fore) || RopUsesSource(back)) {
        src = LookupDc(hdcSrc);
        if (!src) {
            return FALSE;
        }
        if (!src->Surf()) {
            SetLastError(ERROR_INVALID_PARAMETER);  // a device DC's pixels cannot be read back
            return FALSE;
        }
        srcRect = DeviceRect(*src, xSrc, ySrc, width, height, sx, sy);
        x.srcBk = ResolveColor(src->s, src->s.bk);
    }
    // The mask covers the source rectangle, in the source's pixels.
    const LONG sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    // The mask must cover the source rectangle in full. With xMask 8 and a source 16 pixels wide
    // it has to be at least 24 wide. The sum is done in 64 bits because xMask may be near the int
    // limit.
    if (xMask < 0 || yMask < 0 || int64_t(xMask) + sw > mask->surf->width || int64_t(yMask) + sh > mask->surf->height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Transfer(*dc, "MaskBlt", dst, src ? src->Surf() : nullptr, srcRect, fx != sx, fy != sy, rop, &x,
                    src ? src->s.hBitmap : nullptr, mask->surf.get(), POINT{xMask, yMask});
}

WINBASEAPI int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                             int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                             DWORD rop)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return 0;
    }
    DibInfo info;
    if (!lpbmi || !lpBits || !ParseDibHeader(lpbmi, SIZE_MAX, iUsage, dc->s.palette.get(), info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto src = DibSurface(info, lpBits);
    bool fx, fy;
    RECT dst = DeviceRect(*dc, xDest, yDest, DestWidth, DestHeight, fx, fy);
    // Source rows of a bottom-up DIB count from its bottom.
    auto c32 = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // A negative SrcWidth or SrcHeight extends backwards from the starting point, so min and max
    // put the edges in order; 64 bits keep the sums from overflowing.
    const int64_t sx0 = std::min<int64_t>(xSrc, int64_t(xSrc) + SrcWidth),
                  sx1 = std::max<int64_t>(xSrc, int64_t(xSrc) + SrcWidth);
    const int64_t sy0 = std::min<int64_t>(ySrc, int64_t(ySrc) + SrcHeight),
                  sy1 = std::max<int64_t>(ySrc, int64_t(ySrc) + SrcHeight);
    // Surface rows count from the top, so bottom-up coordinates are turned over: with height 100,
    // ySrc 10 and SrcHeight 20 the rectangle runs from 70 to 90.
    RECT srcRect = info.topDown ? RECT{c32(sx0), c32(sy0), c32(sx1), c32(sy1)}
                                : RECT{c32(sx0), c32(info.height - sy1), c32(sx1), c32(info.height - sy0)};
    bool mx = fx != (SrcWidth < 0), my = fy != (SrcHeight < 0);
    if (!Transfer(*dc, "StretchDIBits", dst, src.get(), srcRect, mx, my, rop, nullptr, nullptr)) {
        return 0;
    }
    // The result is the height asked for, not the rows drawn. The magnitude of INT32_MIN does not
    // fit in an int, hence the separate case.
    return SrcHeight == INT32_MIN ? INT32_MAX : std::abs(SrcHeight);
}

WINBASEAPI int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                                 UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return 0;
    }
    DibInfo info;
    // w and h are unsigned, so a negative value from a caller arrives as a huge one and is caught
    // by the limit.
    if (!lpbmi || !lpvBits || w > 0x7FFFFFF || h > 0x7FFFFFF ||
        !ParseDibHeader(lpbmi, SIZE_MAX, ColorUse, dc->s.palette.get(), info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (StartScan >= static_cast<UINT>(info.height)) {
        return 0;
    }
    UINT lines = std::min<UINT>(cLines, static_cast<UINT>(info.height) - StartScan);
    DibInfo part = info;
    part.height = static_cast<int>(lines);
    auto src = DibSurface(part, lpvBits);
    const int64_t start = StartScan;
    // The scans asked for, [ySrc, ySrc + h), are cut down to the scans supplied, [start, start +
    // lines), so an image can be sent in bands over several calls.
    const int64_t s0 = std::max<int64_t>(ySrc, start), s1 = std::min<int64_t>(int64_t(ySrc) + h, start + lines);
    // Only the origin goes through the transform; w and h are used as device pixels, so the image
    // is not scaled.
    POINT org = LpToDp(*dc, xDest, yDest);
    if (s1 > s0) {
        RECT srcRect, dst;
        if (info.topDown) {
            srcRect = RECT{xSrc, static_cast<LONG>(s0 - start), static_cast<LONG>(xSrc + int64_t(w)),
                           static_cast<LONG>(s1 - start)};
            dst.top = static_cast<LONG>(org.y + (s0 - ySrc));
        } else {
            // With h = 100, ySrc = 0, StartScan = 20 and 10 lines, s0 is 20 and s1 is 30: the
            // source runs from row 0 to 10 and dst.top is org.y + 70, since scan 0 belongs at the
            // bottom of the target.
            srcRect = RECT{xSrc, static_cast<LONG>(start + lines - s1), static_cast<LONG>(xSrc + int64_t(w)),
                           static_cast<LONG>(start + lines - s0)};
            dst.top = static_cast<LONG>(org.y + int64_t(h) - (s1 - ySrc));
        }
        dst.left = org.x;
        dst.right = static_cast<LONG>(org.x + int64_t(w));
        dst.bottom = dst.top + static_cast<LONG>(s1 - s0);
        Transfer(*dc, "SetDIBitsToDevice", dst, src.get(), srcRect, false, false, SRCCOPY, nullptr, nullptr);
    }
    // Counts the scans supplied, even when none fell in the requested range.
    return static_cast<int>(lines);
}

WINBASEAPI BOOL GradientFill(HDC hdc, PTRIVERTEX pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (!pVertex || !pMesh || nVertex == 0 || nMesh == 0 || ulMode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<GradVertex> v(nVertex);
    std::vector<FixPt> pts;
    for (ULONG i = 0; i < nVertex; ++i) {
        LpToDevice(*dc, pVertex[i].x, pVertex[i].y, v[i].x, v[i].y);
        v[i].r = pVertex[i].Red;
        v[i].g = pVertex[i].Green;
        v[i].b = pVertex[i].Blue;
        pts.push_back(FixPt{ToFix(v[i].x), ToFix(v[i].y)});
    }
    // GRADIENT_TRIANGLE is three ULONG indices and GRADIENT_RECT two, so either mesh can be read
    // as one flat array; triangle 2, counting from 0, starts at index 6.
    const ULONG per = ulMode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const ULONG* idx = static_cast<const ULONG*>(pMesh);
    for (ULONG i = 0; i < nMesh * per; ++i) {
        if (idx[i] >= nVertex) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    Record(*dc, "GradientFill", BoundsOf(pts), ulMode, static_cast<int>(nVertex));
    if (dc->device) {
        return dc->device->Gradient(*dc, v, idx, nMesh, ulMode) ? TRUE : FALSE;
    }
    Surface* surf = dc->Surf();
    if (!surf) {
        return FALSE;
    }
    Region clip = EffectiveClip(*dc);
    for (ULONG m = 0; m < nMesh; ++m) {
        const ULONG* e = idx + m * per;
        if (per == 3) {
            GradientTriangle(*surf, v[e[0]], v[e[1]], v[e[2]], clip);
        } else {
            GradientRect(*surf, v[e[0]], v[e[1]], ulMode == GRADIENT_FILL_RECT_V, clip);
        }
    }
    return TRUE;
}

// A null brush has to be stopped here, since FillDeviceRect takes it to mean that no brush is
// needed.
WINBASEAPI int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!hbr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return FillDeviceRect(hDC, lprc, hbr, PATCOPY, "FillRect", false);
}

WINBASEAPI int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!hbr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return FillDeviceRect(hDC, lprc, hbr, PATCOPY, "FrameRect", true);
}

// Inverting is its own inverse, so a second call with the same rectangle and clipping restores the
// pixels.
WINBASEAPI BOOL InvertRect(HDC hDC, const RECT* lprc)
{
    return FillDeviceRect(hDC, lprc, nullptr, DSTINVERT, "InvertRect", false);
}

WINBASEAPI BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hDC);
    if (!dc) {
        return FALSE;
    }
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = LogicalRectToDevice(*dc, *lprc);
    Record(*dc, "DrawFocusRect", r, 0x5A);
    Surface* surf = dc->Surf();
    // An empty device rectangle is not an error as long as there is a target to draw on.
    if ((!surf && !dc->device) || r.right <= r.left || r.bottom <= r.top) {
        return surf != nullptr || dc->device != nullptr;
    }
    // A dotted frame drawn by inverting every other pixel, so drawing it twice removes it.
    Region frame = Region::Combine(Region(r), Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}), RGN_DIFF);
    frame = frame.Intersect(EffectiveClip(*dc));
    if (dc->device) {
        return dc->device->Paint(*dc, frame, nullptr, 0, 0x55) ? TRUE : FALSE;  // the frame inverted
    }
    // A 2x2 checkerboard: two diagonal cells hold all the pixel bits and the other two hold 0.
    // Operation 0x5A is destination XOR pattern, so full cells invert the pixel and zero cells
    // leave it unchanged.
    RealBrush dots;
    dots.null = false;
    dots.w = dots.h = 2;
    dots.raw = {surf->RawMask(), 0, 0, surf->RawMask()};
    dots.present = {1, 0, 0, 1};
    FillRegion(*surf, frame, dots, 0x5A);
    return TRUE;
}
