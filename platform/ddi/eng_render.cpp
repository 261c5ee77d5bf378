// The engine's own rendering (Eng*): what a driver punts back to GDI, and what the engine draws
// for the calls a driver did not hook. Drawing goes into a surface's bits with the raster engine;
// a surface the driver manages is read into a bitmap and written back with its DrvCopyBits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {

// Only the low byte, the foreground mix, counts here; the background mix in the high byte is
// dropped.
uint8_t MixToRop3(MIX mix) { return gdi::Rop2ToRop3(static_cast<int>(mix & 0xFF)); }

const std::vector<LONG>& CosmeticStyleSteps(int penStyle) { return gdi::DashSteps(penStyle); }

// The reverse of MixToRop3, found by trying the sixteen ROP2 codes in turn. The code goes into
// both bytes, so R2_COPYPEN (13) becomes 0x0D0D. A rop3 without a ROP2 counterpart, such as one
// that needs a source, falls back to that same value.
MIX Rop3ToMix(uint8_t rop3)
{
    for (int r2 = R2_BLACK; r2 <= R2_WHITE; ++r2) {
        if (gdi::Rop2ToRop3(r2) == rop3) {
            return static_cast<MIX>(r2 | (r2 << 8));
        }
    }
    return R2_COPYPEN | (R2_COPYPEN << 8);
}

namespace {

// Set while the engine itself runs a driver's DrvCopyBits: a driver that punts that call back
// to the engine gets a failure instead of an endless loop.
thread_local int g_engineInDriver = 0;

// Scope guard for the engine's calls into a driver. It counts instead of setting a flag, so nested
// guards unwind correctly, and the destructor covers the early returns.
struct EngineCallsDriver {
    EngineCallsDriver() { ++g_engineInDriver; }
    ~EngineCallsDriver() { --g_engineInDriver; }
};

// The pixels a call draws on, and the offset from surface coordinates to them.
struct Canvas {
    Surface* px = nullptr;
    // Added to surface coordinates to get canvas coordinates. They are zero when drawing straight
    // into the surface's bits; for a temporary that holds the area starting at (100, 50) they are
    // -100 and -50, so surface pixel (110, 60) is canvas pixel (10, 10).
    int dx = 0, dy = 0;
    Region Shift(Region r) const
    {
        r.Offset(dx, dy);
        return r;
    }
    RECT Shift(RECT r) const { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
};

RECT SurfaceRect(const SURFOBJ& so) { return RECT{0, 0, so.sizlBitmap.cx, so.sizlBitmap.cy}; }

// Rectangles that do not meet give an inverted result: 0..10 with 20..30 gives left 20 and right
// 10. Test with IsEmpty before using the size.
RECT Intersect(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Null when the device is not found or the surface does not hook DrvCopyBits; the callers turn
// that into ERROR_NOT_SUPPORTED.
PFN_DrvCopyBits DeviceCopyBits(const EngSurf& s)
{
    auto dev = LookupEng<EngDevice>(s.so.hdev);
    return dev && (s.hooks & HOOK_COPYBITS) ? dev->Fn<PFN_DrvCopyBits>(INDEX_DrvCopyBits) : nullptr;
}

// Runs `draw` on the pixels of a surface covering `area` (surface coordinates).
template <typename F>
bool OnBits(SURFOBJ* pso, RECT area, F&& draw)
{
    EngSurf* s = FindArg<EngSurf>(pso);
    if (!s) {
        return FALSE;
    }
    area = Intersect(area, SurfaceRect(s->so));
    // Nothing to draw counts as success, and the driver is not called.
    if (IsEmpty(area)) {
        return TRUE;
    }
    // The bits are at hand, so `draw` works in place. Touched() must come after the drawing and
    // belongs to this path only; on the other path the change reaches the surface through the
    // driver's copy.
    if (s->px) {
        Canvas c{s->px.get(), 0, 0};
        draw(c);
        s->Touched();
        return TRUE;
    }
    PFN_DrvCopyBits copy = DeviceCopyBits(*s);
    if (!copy || g_engineInDriver) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const int w = area.right - area.left, h = area.bottom - area.top;
    TempSurface tmp(MakeBitmap(w, h, s->so.iBitmapFormat, s->pal));
    if (!tmp) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    tmp->so.hdev = s->so.hdev;
    tmp->so.dhpdev = s->so.dhpdev;
    // The guard lives until the return, so it covers both copies and the drawing between them.
    // `draw` must therefore not call SourcePixels for a surface the driver manages, since that
    // would be refused; Blt fetches its source beforehand.
    EngineCallsDriver guard;
    RECTL whole{0, 0, w, h};
    POINTL from{area.left, area.top};
    // The current pixels have to be read first. The drawing may combine with them, and the whole
    // rectangle is written back below without a clip, so pixels outside the caller's clip must
    // still hold their old values.
    if (!copy(tmp.so(), pso, nullptr, nullptr, &whole, &from)) {
        return FALSE;
    }
    Canvas c{tmp->px.get(), -area.left, -area.top};
    draw(c);
    RECTL back{area.left, area.top, area.right, area.bottom};
    POINTL zero{0, 0};
    // The drawing reaches the surface only through this copy, so its result decides the call.
    return copy(pso, tmp.so(), nullptr, nullptr, &back, &zero);
}

// The pixels of `srcRect` (clipped to the source) of a source surface in the destination's format,
// translated with the XLATEOBJ (none: the values as they are). `origin` receives the clipped
// rectangle's top-left corner in source coordinates.
std::shared_ptr<Surface> SourcePixels(SURFOBJ* psoSrc, RECT srcRect, XLATEOBJ* pxlo, const Surface& dstFormat,
                                      POINT& origin)
{
    EngSurf* s = FindArg<EngSurf>(psoSrc);
    if (!s) {
        return nullptr;
    }
    srcRect = Intersect(srcRect, SurfaceRect(s->so));
    if (IsEmpty(srcRect)) {
        // An empty surface instead of null, because null means failure. Blt recognises the zero
        // width and succeeds without drawing; `origin` is left untouched.
        return std::make_shared<Surface>();
    }
    std::shared_ptr<Surface> px = s->px;
    TempSurface readBack;
    POINT base{0, 0};
    if (!px) {
        // A surface the driver manages: read through its DrvCopyBits.
        PFN_DrvCopyBits copy = DeviceCopyBits(*s);
        if (!copy || g_engineInDriver) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return nullptr;
        }
        const int w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
        auto tmp = MakeBitmap(w, h, s->so.iBitmapFormat, s->pal);
        if (!tmp) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        TempSurface hold(tmp);
        EngineCallsDriver guard;
        RECTL whole{0, 0, w, h};
        POINTL from{srcRect.left, srcRect.top};
        if (!copy(hold.so(), psoSrc, nullptr, nullptr, &whole, &from)) {
            return nullptr;
        }
        // The shared pointer keeps the pixels alive after `hold` is destroyed at the end of this
        // block. `base` records which source pixel the read-back's (0, 0) stands for.
        px = tmp->px;
        base = POINT{srcRect.left, srcRect.top};
    }
    const int w = srcRect.right - srcRect.left, h = srcRect.bottom - srcRect.top;
    // A fresh copy is made even when the formats already match. A blit within one surface may thus
    // overlap itself, as the source is complete before the target is written.
    auto out = std::make_shared<Surface>();
    if (!out->Allocate(w, h, dstFormat.bpp, 4)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    out->colors = dstFormat.colors;
    std::memcpy(out->masks, dstFormat.masks, sizeof out->masks);
    out->mono = dstFormat.mono;
    const uint32_t mask = out->RawMask();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With the surface's own bits `base` is (0, 0) and reading starts at the corner of
            // srcRect; with a read-back the two cancel out and it starts at (0, 0).
            out->Put(x, y, Xlate(pxlo, px->Get(srcRect.left - base.x + x, srcRect.top - base.y + y)) & mask);
        }
    }
    origin = POINT{srcRect.left, srcRect.top};
    return out;
}

// Puts the edges in ascending order and reports what was swapped: {30, 0, 10, 20} becomes {10, 0,
// 30, 20} with flipX set and flipY clear.
RECT Normalised(const RECTL& r, bool& flipX, bool& flipY)
{
    flipX = r.left > r.right;
    flipY = r.top > r.bottom;
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The region of set bits of a monochrome mask of the source's size, its point `at` under the
// corner of the target's `dst` and stretched with the source (srcW x srcH pixels) over it.
Region MaskRegion(SURFOBJ* psoMask, const POINTL* at, const RECT& dst, int64_t srcW, int64_t srcH)
{
    EngSurf* m = SurfOf(psoMask);
    // Without a usable 1 bpp mask the whole target counts as set, so Blt applies the foreground
    // rop throughout and the background rop nowhere.
    if (!m || !m->px || m->px->bpp != 1) {
        return Region(dst);
    }
    const POINTL o = at ? *at : POINTL{0, 0};
    return gdi::MaskArea(*m->px, POINT{o.x, o.y}, dst, srcW, srcH);
}

// Common body of the bit and stretch blits. The source is fetched and converted first, the clip
// and mask regions are worked out in surface coordinates, and only then does OnBits open the
// target. That order keeps SourcePixels outside the guard that OnBits holds.
BOOL Blt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, const RECTL* prclTrg,
         const RECTL* prclSrc, const POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4, int stretchMode)
{
    EngSurf* t = SurfOf(psoTrg);
    if (!t || !prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The low byte applies where the mask is set, the next byte where it is clear. 0xAACC copies
    // the source inside the mask and leaves the target alone outside; 0xCCCC has equal bytes, so
    // the mask makes no difference and is skipped.
    const uint8_t fore = static_cast<uint8_t>(rop4 & 0xFF), back = static_cast<uint8_t>((rop4 >> 8) & 0xFF);
    const bool masked = psoMask && fore != back;
    bool fx = false, fy = false, sx = false, sy = false;
    RECT dst = Normalised(*prclTrg, fx, fy);
    const Surface fmt = t->Format();
    std::shared_ptr<Surface> src;
    RECT srcRect{};
    if ((gdi::RopUsesSource(fore) || (masked && gdi::RopUsesSource(back))) && prclSrc) {
        RECT want = Normalised(*prclSrc, sx, sy);
        POINT origin{};
        src = SourcePixels(psoSrc, want, pxlo, fmt, origin);
        if (!src) {
            return FALSE;
        }
        // Rebased onto the fetched pixels but not shrunk to them. For columns 90..110 of a source
        // 100 wide, the origin is 90 and this gives 0..20, although `src` holds only 10 columns.
        // Keeping the full size preserves the scale towards the target.
        srcRect = RECT{want.left - origin.x, want.top - origin.y, want.right - origin.x, want.bottom - origin.y};
        if (src->width == 0) {
            return TRUE;  // nothing of the source lies within it
        }
    } else if (gdi::RopUsesSource(fore)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Confining the clip to the target rectangle matters for the background pass, which paints the
    // clip minus the mask and would otherwise spill over the rest of the surface.
    const Region clip = ClipRegionOf(pco, SurfaceRect(t->so)).Intersect(Region(dst));
    // The mask covers the source: a stretch stretches it too.
    RECT maskSource = dst;
    // When 10 source pixels are stretched over 20, the mask is also read 10 wide and doubled.
    // Without a source rectangle the mask matches the target one to one.
    if (prclSrc) {
        bool mx = false, my = false;
        maskSource = Normalised(*prclSrc, mx, my);
    }
    const Region maskArea = masked ? MaskRegion(psoMask, pptlMask, dst, int64_t(maskSource.right) - maskSource.left,
                                                int64_t(maskSource.bottom) - maskSource.top)
                                   : Region();
    return OnBits(psoTrg, clip.Bounds(), [&](Canvas& c) {
        gdi::RealBrush brush = EngineBrush(pbo, *c.px, pptlBrush);
        // The brush origin moves with the canvas, so a pattern keeps its alignment to the surface
        // even when it is drawn in a temporary.
        brush.org = POINT{brush.org.x + c.dx, brush.org.y + c.dy};
        auto run = [&](const Region& area, uint8_t rop3) {
            Region shifted = c.Shift(area);
            gdi::BltArgs a;
            a.dst = c.px;
            a.dstRect = c.Shift(dst);
            a.src = gdi::RopUsesSource(rop3) ? src.get() : nullptr;
            a.srcRect = srcRect;
            // Only a difference between the two flips mirrors the picture; if target and source
            // are both reversed, they cancel out.
            a.mirrorX = fx != sx;
            a.mirrorY = fy != sy;
            a.clip = &shifted;
            a.brush = &brush;
            a.rop3 = rop3;
            // Modes outside BLACKONWHITE..HALFTONE, including large values that turned negative in
            // the cast from ULONG, fall back to COLORONCOLOR.
            a.stretchMode = stretchMode >= BLACKONWHITE && stretchMode <= HALFTONE ? stretchMode : COLORONCOLOR;
            gdi::StretchBlt(a);
        };
        // The two areas do not overlap, so neither pass sees target pixels that the other has
        // changed.
        if (masked) {
            run(clip.Intersect(maskArea), fore);
            run(Region::Combine(clip, maskArea, RGN_DIFF), back);
        } else {
            run(clip, fore);
        }
    });
}

// Flattens the path and moves it onto the canvas. Filling passes closeAll to treat open figures as
// closed; stroking does not, so open lines keep their ends.
std::vector<gdi::Contour> Contours(const gdi::Path& path, const Canvas& c, bool closeAll)
{
    std::vector<gdi::Contour> polys = gdi::Flatten(path);
    for (gdi::Contour& p : polys) {
        for (gdi::FixPt& q : p.pts) {
            // The offset is in whole pixels and the points are fixed-point, hence the factor kFix.
            q.x += c.dx * gdi::kFix;
            q.y += c.dy * gdi::kFix;
        }
        p.closed = p.closed || closeAll;
    }
    return polys;
}

// Bounds of the points widened by `grow`, rounded up, plus two pixels: a grow of 2.5 adds 5 on
// each side. The cap at 1e6 keeps the conversion to LONG in range for extreme pen widths.
RECT PathBounds(const PathObj& p, double grow)
{
    RECT b = gdi::BoundsOf(p.path.pts);
    const LONG g = static_cast<LONG>(std::ceil(std::min(grow, 1e6))) + 2;
    return RECT{b.left - g, b.top - g, b.right + g, b.bottom + g};
}

gdi::LineAttrs EngineLine(const LINEATTRS* pla, XFORMOBJ* pxo)
{
    gdi::LineAttrs la;
    if (!pla) {
        return la;
    }
    if (pla->fl & LA_GEOMETRIC) {
        double scale = 1.0;
        // The square root of the determinant gives one average scale for the pen. Factors of 2
        // across and 8 down give 4, so a width of 3 becomes 12. Without a known transform the
        // scale stays 1.
        if (XformRec* x = Find<XformRec>(pxo)) {
            scale = std::sqrt(std::fabs(x->m.m11 * x->m.m22 - x->m.m12 * x->m.m21));
        }
        la.width = std::fabs(double(pla->elWidth.e)) * scale;
        la.cosmetic = la.width <= 1.0;
        static const DWORD caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
        static const DWORD joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
        // The tables are indexed by the driver interface's cap and join codes, so their order must
        // not change; codes beyond them are drawn round.
        la.endCap = pla->iEndCap < 3 ? caps[pla->iEndCap] : PS_ENDCAP_ROUND;
        la.join = pla->iJoin < 3 ? joins[pla->iJoin] : PS_JOIN_ROUND;
        if (pla->eMiterLimit > 0) {
            la.miterLimit = pla->eMiterLimit;
        }
        // A style array in world units: dashes of the widened line.
        if ((pla->fl & LA_STYLED) && pla->pstyle && pla->cstyle && pla->cstyle <= 64) {
            // An array of odd length is stored twice, so that dashes and gaps swap roles on the
            // second round: 3, 1, 2 becomes 3, 1, 2, 3, 1, 2. Lengths are scaled like the width.
            for (int t = 0; t < (pla->cstyle % 2 ? 2 : 1); ++t) {
                for (ULONG i = 0; i < pla->cstyle; ++i) {
                    la.userStyle.push_back(std::clamp(double(pla->pstyle[i].e), 0.0, 1e6) * scale);
                }
            }
            la.style = PS_USERSTYLE;
        }
        return la;
    }
    // Cosmetic lines from here on: the width stays at its default and the transform is not used.
    // LA_ALTERNATE wins over a style array.
    if (pla->fl & LA_ALTERNATE) {
        la.style = PS_ALTERNATE;
    } else if ((pla->fl & LA_STYLED) && pla->pstyle && pla->cstyle && pla->cstyle <= 64) {
        la.style = PS_USERSTYLE;
        for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
            const std::vector<LONG>& steps = CosmeticStyleSteps(style);
            // An array equal to one of the stock dash patterns is mapped back to that pen style.
            // The size is compared first, so std::equal does not run past the end of pstyle.
            // Cosmetic steps are read as integers (`l`), geometric ones as floats (`e`).
            if (steps.size() == pla->cstyle && std::equal(steps.begin(), steps.end(), pla->pstyle,
                                                          [](LONG a, const FLOAT_LONG& b) { return a == b.l; })) {
                la.style = style;
            }
        }
        // Any other array: style steps of one pixel.
        for (int t = 0; la.style == PS_USERSTYLE && t < (pla->cstyle % 2 ? 2 : 1); ++t) {
            for (ULONG i = 0; i < pla->cstyle; ++i) {
                la.userStyle.push_back(std::clamp(double(pla->pstyle[i].l), 0.0, 1e6));
            }
        }
    }
    return la;
}

BOOL FillPathOn(SURFOBJ* pso, PathObj& p, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix, FLONG fl)
{
    EngSurf* s = FindArg<EngSurf>(pso);
    if (!s) {
        return FALSE;
    }
    const Region clip = ClipRegionOf(pco, SurfaceRect(s->so));
    // Only the overlap of clip and path is handed on, which limits how much has to be copied for a
    // surface the driver manages. A path wholly outside the clip succeeds without drawing.
    return OnBits(pso, Intersect(clip.Bounds(), PathBounds(p, 0)), [&](Canvas& c) {
        gdi::RealBrush brush = EngineBrush(pbo, *c.px, org);
        brush.org = POINT{brush.org.x + c.dx, brush.org.y + c.dy};
        Region shifted = c.Shift(clip);
        // The bounds merely limit the scan conversion; the intersection afterwards applies the
        // exact shape of the clip.
        Region area =
            gdi::Rasterize(Contours(p.path, c, true), (fl & FP_WINDINGMODE) ? WINDING : ALTERNATE, shifted.Bounds())
                .Intersect(shifted);
        gdi::FillRegion(*c.px, area, brush, MixToRop3(mix));
    });
}

BOOL StrokePathOn(SURFOBJ* pso, PathObj& p, CLIPOBJ* pco, const gdi::LineAttrs& la, BRUSHOBJ* pbo, POINTL* org, MIX mix)
{
    EngSurf* s = FindArg<EngSurf>(pso);
    if (!s) {
        return FALSE;
    }
    const Region clip = ClipRegionOf(pco, SurfaceRect(s->so));
    // The bounds grow by the width times the miter limit, so that long pointed joins are not cut
    // off at the edge of the temporary.
    return OnBits(pso, Intersect(clip.Bounds(), PathBounds(p, la.width * la.miterLimit)), [&](Canvas& c) {
        gdi::RealBrush brush = EngineBrush(pbo, *c.px, org);
        brush.org = POINT{brush.org.x + c.dx, brush.org.y + c.dy};
        Region shifted = c.Shift(clip);
        // The stroke is first turned into a region and then filled like any other area, which is
        // how patterned brushes and mixes apply to lines too.
        gdi::StrokeRegions sr = gdi::StrokePolygons(Contours(p.path, c, false), la, shifted.Bounds(), false);
        gdi::FillRegion(*c.px, sr.pen.Intersect(shifted), brush, MixToRop3(mix));
    });
}

PathObj* PathOf(PATHOBJ* ppo)
{
    PathObj* p = FindArg<PathObj>(ppo);
    if (!p) {}
    return p;
}

}  // namespace
}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                          ROP4 rop4)
{
    ZGDI_LOCK;
    if (!prclTrg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECTL src{};
    if (pptlSrc) {
        // The source takes its size from the target, with edges in ascending order. A target from
        // x 30 to 10 with source x 5 reads columns 5..25, and Blt sees the reversed target as a
        // mirror.
        const LONG w = std::abs(prclTrg->right - prclTrg->left), h = std::abs(prclTrg->bottom - prclTrg->top);
        src = RECTL{pptlSrc->x, pptlSrc->y, pptlSrc->x + w, pptlSrc->y + h};
    }
    return Blt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc ? &src : nullptr, pptlMask, pbo, pptlBrush, rop4,
               COLORONCOLOR);
}

WINBASEAPI BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                            POINTL* pptlSrc)
{
    ZGDI_LOCK;
    EngSurf* d = SurfOf(psoDest);
    EngSurf* s = SurfOf(psoSrc);
    if (!d || !s || !prclDest || !pptlSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Between a bitmap and a surface the driver manages, the driver copies.
    EngSurf* managed = !d->px ? d : (!s->px ? s : nullptr);
    // The target is considered first, so when both surfaces are managed its driver does the copy.
    // The arguments go through unchanged, clip and translation included. If the engine is already
    // inside a driver's copy on this thread, the call fails instead of recursing.
    if (managed) {
        PFN_DrvCopyBits copy = DeviceCopyBits(*managed);
        if (!copy || g_engineInDriver) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        EngineCallsDriver guard;
        return copy(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
    }
    // Both surfaces have bits here. 0xCCCC is a plain source copy in both rop bytes. EngBitBlt
    // takes ZGDI_LOCK again, so the lock has to be re-entrant.
    return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, 0xCCCC);
}

WINBASEAPI BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                                 ULONG iMode, BRUSHOBJ* pbo, DWORD rop4)
{
    ZGDI_LOCK;
    // The colour adjustment and halftone origin have no effect, and the brush gets no origin of
    // its own. Blt checks the surfaces, the target rectangle and the stretch mode.
    return Blt(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, pptlMask, pbo, nullptr, rop4,
               static_cast<int>(iMode));
}

WINBASEAPI BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                              POINTL* pptlMask, ULONG iMode)
{
    // No lock here, as EngStretchBltROP takes it. With 0xCCCC the brush is not needed and the mask
    // is not consulted.
    return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                            nullptr, 0xCCCC);
}

WINBASEAPI BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix)
{
    ZGDI_LOCK;
    EngSurf* s = FindArg<EngSurf>(pso);
    if (!s) {
        return FALSE;
    }
    const Region area = ClipRegionOf(pco, SurfaceRect(s->so));
    // OnBits gets only the bounding box; the exact clip region is what FillRegion paints, so holes
    // in a complex clip stay untouched.
    return OnBits(pso, area.Bounds(), [&](Canvas& c) {
        gdi::RealBrush brush = EngineBrush(pbo, *c.px, pptlBrushOrg);
        brush.org = POINT{brush.org.x + c.dx, brush.org.y + c.dy};
        gdi::FillRegion(*c.px, c.Shift(area), brush, MixToRop3(mix));
    });
}

WINBASEAPI BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                            FLONG flOptions)
{
    ZGDI_LOCK;
    PathObj* p = PathOf(ppo);
    return p ? FillPathOn(pso, *p, pco, pbo, pptlBrushOrg, mix, flOptions) : FALSE;
}

WINBASEAPI BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                              POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix)
{
    ZGDI_LOCK;
    PathObj* p = PathOf(ppo);
    return p ? StrokePathOn(pso, *p, pco, EngineLine(plineattrs, pxo), pbo, pptlBrushOrg, mix) : FALSE;
}

WINBASEAPI BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                     LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                     FLONG flOptions)
{
    ZGDI_LOCK;
    PathObj* p = PathOf(ppo);
    if (!p) {
        return FALSE;
    }
    // The fill goes first so that the outline ends up on top of it. A failed fill skips the
    // stroke, while a failed stroke leaves the fill in place.
    return FillPathOn(pso, *p, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
           StrokePathOn(pso, *p, pco, EngineLine(plineattrs, pxo), pboStroke, pptlBrushOrg, mixFill);
}

WINBASEAPI BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*,
                          MIX mix)
{
    ZGDI_LOCK;
    gdi::Path path;
    auto fix = [](LONG v) {
        // The product is formed in 64 bits and clamped to plus or minus 2^30, so extreme
        // coordinates cannot overflow the 32-bit fixed-point value.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) * gdi::kFix, -(1 << 30), 1 << 30));
    };
    path.MoveTo({fix(x1), fix(y1)});
    path.LineTo({fix(x2), fix(y2)});
    PathObj p(path, false);
    // Default attributes are used for the line, and StrokePathOn does the clipping and drawing as
    // for any other path.
    return StrokePathOn(pso, p, pco, gdi::LineAttrs(), pbo, nullptr, mix);
}

WINBASEAPI BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                           BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix)
{
    ZGDI_LOCK;
    EngSurf* s = SurfOf(pso);
    FontRec* font = Find<FontRec>(pfo);
    if (!s || !pstro || !font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Region clip = ClipRegionOf(pco, SurfaceRect(s->so));
    // The glyphs and where they go.
    std::vector<GLYPHPOS> pos;
    // The glyph positions are gathered before any drawing starts. Strings that carry them in pgp
    // are copied in one go, the others are enumerated in batches.
    if (pstro->pgp) {
        pos.assign(pstro->pgp, pstro->pgp + pstro->cGlyphs);
    } else {
        STROBJ_vEnumStart(pstro);
        ULONG c = 0;
        GLYPHPOS* gp = nullptr;
        bool more = true;
        while (more) {
            // The last batch arrives together with a false result, so the glyphs are appended
            // before `more` is tested again.
            more = STROBJ_bEnum(pstro, &c, &gp);
            if (gp) {
                pos.insert(pos.end(), gp, gp + c);
            }
        }
    }
    return OnBits(pso, clip.Bounds(), [&](Canvas& c) {
        const Region shifted = c.Shift(clip);
        // The opaque rectangle is painted before the glyphs, which would otherwise be covered. It
        // uses the background mix from the high byte, unlike the extra rectangles below.
        if (prclOpaque && pboOpaque) {
            const RECTL& o = *prclOpaque;
            gdi::RealBrush bk = EngineBrush(pboOpaque, *c.px, pptlOrg);
            gdi::FillRegion(*c.px, c.Shift(Region(RECT{o.left, o.top, o.right, o.bottom})).Intersect(shifted), bk,
                            gdi::Rop2ToRop3(static_cast<int>((mix >> 8) & 0xFF)));
        }
        gdi::RealBrush fg = EngineBrush(pboFore, *c.px, pptlOrg);
        const COLORREF color = fg.solid ? c.px->ToColor(fg.solidRaw) : 0;
        for (const GLYPHPOS& gp : pos) {
            const FontRec::Glyph* g = font->GlyphOf(gp.hg, true);
            const GLYPHBITS* gb = g->gd.gdf.pgb;
            if (!gb || gb->sizlBitmap.cx <= 0 || gb->sizlBitmap.cy <= 0) {
                continue;
            }
            // Glyph rows are padded to whole bytes, leftmost pixel in the highest bit. A glyph 10
            // wide has 2 bytes per row, and pixel 9 is bit 0x40 of the second byte. Each bit
            // becomes 255 or 0, as BlendMask is given one byte per pixel.
            const int w = gb->sizlBitmap.cx, h = gb->sizlBitmap.cy, row = (w + 7) / 8;
            std::vector<uint8_t> mask(size_t(w) * size_t(h));
            const BYTE* bits = gb->aj;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    mask[size_t(y) * size_t(w) + size_t(x)] = (bits[y * row + x / 8] & (0x80 >> (x & 7))) ? 255 : 0;
                }
            }
            // The glyph's place is its position in the string plus the bitmap's own origin,
            // shifted onto the canvas.
            gdi::BlendMask(*c.px, mask.data(), w, h, w, gp.ptl.x + gb->ptlOrigin.x + c.dx,
                           gp.ptl.y + gb->ptlOrigin.y + c.dy, shifted, color, false);
        }
        // The array has no count: a rectangle of four zeros ends it, and a null pointer means
        // there are none.
        for (const RECTL* e = prclExtra; e && (e->left || e->top || e->right || e->bottom); ++e) {
            gdi::FillRegion(*c.px, c.Shift(Region(RECT{e->left, e->top, e->right, e->bottom})).Intersect(shifted), fg,
                            MixToRop3(mix));
        }
    });
}

WINBASEAPI BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex,
                                PVOID pMesh, ULONG nMesh, RECTL* prclExtents, POINTL*, ULONG ulMode)
{
    ZGDI_LOCK;
    EngSurf* s = SurfOf(psoDest);
    if (!s || !pVertex || !pMesh || nVertex == 0 || ulMode > GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The mesh is read as a flat array of vertex indices, two per rectangle or three per triangle,
    // so triangle 1 uses entries 3 to 5.
    const ULONG per = ulMode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    const auto* idx = static_cast<const ULONG*>(pMesh);
    for (ULONG i = 0; i < nMesh * per; ++i) {
        if (idx[i] >= nVertex) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    Region clip = ClipRegionOf(pco, SurfaceRect(s->so));
    // The extents can only narrow the clip; without them the clip alone limits the fill.
    if (prclExtents) {
        const RECTL& e = *prclExtents;
        clip = clip.Intersect(Region(RECT{e.left, e.top, e.right, e.bottom}));
    }
    XlateRec* x = Find<XlateRec>(pxlo);
    return OnBits(psoDest, clip.Bounds(), [&](Canvas& c) {
        // The colours go to the translation's destination format when one is given.
        Surface view = *c.px;
        // The translation's colour layout is taken over only when its depth equals that of the
        // canvas, since the pixels themselves keep the surface's depth.
        if (x && x->dst.bpp == view.bpp) {
            view.colors = x->dst.colors;
            std::memcpy(view.masks, x->dst.masks, sizeof view.masks);
        }
        const Region shifted = c.Shift(clip);
        auto vertex = [&](ULONG i) {
            const TRIVERTEX& t = pVertex[i];
            // Positions are shifted onto the canvas, while the colour channels are passed on as
            // the driver gave them.
            return gdi::GradVertex{double(t.x) + c.dx, double(t.y) + c.dy, t.Red, t.Green, t.Blue};
        };
        for (ULONG m = 0; m < nMesh; ++m) {
            const ULONG* e = idx + m * per;
            if (per == 3) {
                gdi::GradientTriangle(view, vertex(e[0]), vertex(e[1]), vertex(e[2]), shifted);
            } else {
                // The flag picks the direction: GRADIENT_FILL_RECT_V blends from top to bottom,
                // the remaining mode from left to right.
                gdi::GradientRect(view, vertex(e[0]), vertex(e[1]), ulMode == GRADIENT_FILL_RECT_V, shifted);
            }
        }
    });
}
