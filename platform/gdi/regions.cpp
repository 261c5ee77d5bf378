// Region objects and the clip region of a DC.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {
namespace {

// Regions made from shapes are limited to this many pixels from the origin.
constexpr RECT kRegionLimit{-65536, -65536, 65536, 65536};

// Gives the region a handle of its own; whoever receives it must delete it, as FrameRgn does with
// its temporary one.
HRGN NewRegion(Region r)
{
    auto o = std::make_shared<RegionObj>();
    o->rgn = std::move(r);
    return static_cast<HRGN>(InsertObject(o));
}

// Puts the edges in order, so corners may be given either way round: (10, 20, 4, 8) becomes {4, 8,
// 10, 20}.
RECT Normalised(int l, int t, int r, int b)
{
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Builds one closed contour from four quarter arcs. Joining the end of one arc to the start of the
// next draws the straight sides; when cw and ch equal the size of r, those sides vanish and an
// ellipse is left.
std::vector<Contour> EllipsePolygon(const RECT& r, double cw, double ch)
{
    // The ellipse (or rounded rectangle, with corner ellipse cw x ch) inside r, right and bottom
    // edges excluded.
    Contour p;
    p.closed = true;
    double l = r.left, t = r.top, rr = r.right, b = r.bottom;
    // A corner ellipse larger than r is cut to its size: in a box 100 wide, cw 20 gives a radius
    // of 10, and cw 300 gives 50.
    double rx = std::min(cw, rr - l) / 2, ry = std::min(ch, b - t) / 2;
    // Segments per quarter arc, about one for each pixel of its length: radii of 50 and 50 give
    // 78.5, so 79. The clamp keeps tiny shapes at 4 and huge ones at 512.
    int n = std::clamp(static_cast<int>(std::ceil((rx + ry) * M_PI / 4)), 4, 512);
    struct Corner {
        double cx, cy, a0;
    } corners[4] = {
        {rr - rx, t + ry, 0}, {l + rx, t + ry, M_PI / 2}, {l + rx, b - ry, M_PI}, {rr - rx, b - ry, 1.5 * M_PI}};
    for (const Corner& c : corners) {
        // Both ends of the arc are included, so that it meets the straight sides exactly.
        for (int i = 0; i <= n; ++i) {
            double a = c.a0 + M_PI / 2 * i / n;
            // The sine is subtracted because y grows downwards; the corners thus run top right,
            // top left, bottom left, bottom right.
            p.pts.push_back(FixPt{ToFix(c.cx + rx * std::cos(a)), ToFix(c.cy - ry * std::sin(a))});
        }
    }
    return {p};
}

// Shared by the calls that set or combine the clip; `rgn` is in device coordinates. The result is
// the kind of the effective clip, which can differ from that of the region just stored.
int SetClip(DcObj& dc, const Region* rgn, int mode)
{
    DcState& s = dc.s;
    if (mode == RGN_COPY) {
        // Copying a null region removes the clip; hasClip tells "no clip" from an empty clip,
        // which hides everything.
        s.hasClip = rgn != nullptr;
        s.clip = rgn ? *rgn : Region();
    } else {
        if (!rgn) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        // With no clip set, the whole DC area stands in for it, so that RGN_DIFF has something to
        // cut from.
        Region base = s.hasClip ? s.clip : Region(DcArea(dc));
        s.clip = Region::Combine(base, *rgn, mode);
        s.hasClip = true;
    }
    return EffectiveClip(dc).Kind();
}

}  // namespace
}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return NewRegion(Region(Normalised(x1, y1, x2, y2))); }

WINBASEAPI HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

WINBASEAPI HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h)
{
    RECT r = Normalised(x1, y1, x2, y2);
    // Only the size of w and h matters, not their sign.
    return NewRegion(Rasterize(EllipsePolygon(r, std::fabs(double(w)), std::fabs(double(h))), ALTERNATE, kRegionLimit));
}

WINBASEAPI HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    RECT r = Normalised(x1, y1, x2, y2);
    // The corner ellipse is as large as the box, so the four arcs form the full ellipse.
    return NewRegion(Rasterize(EllipsePolygon(r, r.right - r.left, r.bottom - r.top), ALTERNATE, kRegionLimit));
}

WINBASEAPI HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Contour p;
    p.closed = true;
    for (int i = 0; i < cPoint; ++i) {
        p.pts.push_back(FixPt{ToFix(pptl[i].x), ToFix(pptl[i].y)});
    }
    return NewRegion(Rasterize({p}, iMode, kRegionLimit));
}

WINBASEAPI int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    ZGDI_LOCK;
    // The destination must already be a region; its old content is replaced, while its handle
    // stays the same.
    auto dst = Lookup<RegionObj>(hrgnDst, OBJ_REGION);
    auto a = Lookup<RegionObj>(hrgnSrc1, OBJ_REGION);
    if (!dst || !a) {
        return ERROR;
    }
    // Handled before the second source is looked up, so hrgnSrc2 may be null for a copy.
    if (iMode == RGN_COPY) {
        dst->rgn = a->rgn;
        return dst->rgn.Kind();
    }
    auto b = Lookup<RegionObj>(hrgnSrc2, OBJ_REGION);
    if (!b) {
        return ERROR;
    }
    if (iMode < RGN_AND || iMode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The result is assigned after both sources have been read, so hrgnDst may also be one of
    // them.
    dst->rgn = Region::Combine(a->rgn, b->rgn, iMode);
    return dst->rgn.Kind();
}

WINBASEAPI BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    if (!r) {
        return FALSE;
    }
    r->rgn = Region(Normalised(left, top, right, bottom));
    return TRUE;
}

WINBASEAPI int OffsetRgn(HRGN hrgn, int x, int y)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    if (!r) {
        return ERROR;
    }
    r->rgn.Offset(x, y);
    return r->rgn.Kind();
}

WINBASEAPI int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    if (!r || !lprc) {
        // The error is set only for a missing rectangle; after a failed lookup the last error is
        // left alone.
        if (r) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return ERROR;
    }
    *lprc = r->rgn.Bounds();
    return r->rgn.Kind();
}

WINBASEAPI BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    return r && r->rgn.Contains(x, y);
}

WINBASEAPI BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    // The rectangle's edges are put in order first, so a flipped one tests the same area.
    return r && lprect && r->rgn.Intersects(Normalised(lprect->left, lprect->top, lprect->right, lprect->bottom));
}

WINBASEAPI BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    ZGDI_LOCK;
    auto a = Lookup<RegionObj>(hrgn1, OBJ_REGION);
    auto b = Lookup<RegionObj>(hrgn2, OBJ_REGION);
    return a && b && a->rgn == b->rgn;
}

namespace {

// Paints a region given in logical coordinates (offset by the DC's transform, as GDI does).
BOOL PaintRegion(HDC hdc, HRGN hrgn, HBRUSH hbr, bool useDcBrush, DWORD rop3, const char* name)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    auto r = dc ? Lookup<RegionObj>(hrgn, OBJ_REGION) : nullptr;
    // Also covers a bad DC, since the region is then not looked up at all.
    if (!r) {
        return FALSE;
    }
    std::shared_ptr<BrushObj> brush = dc->s.brush;
    // A null hbr falls back to the DC's brush; a handle that isn't a brush fails the call.
    if (!useDcBrush && hbr) {
        brush = Lookup<BrushObj>(hbr, OBJ_BRUSH);
        if (!brush) {
            return FALSE;
        }
    }
    Surface* s = dc->Surf();
    // A copy, because the offset and the clipping below must not change the caller's region.
    Region area = r->rgn;
    // Only the place where the logical origin lands is used, so the region is moved but not
    // scaled: with the origin at (10, 5), a region from (0, 0) to (20, 20) paints from (10, 5) to
    // (30, 25).
    POINT o = LpToDp(*dc, 0, 0);
    area.Offset(o.x, o.y);
    // Recorded before clipping, so the bounds are those of the whole region, and a region that is
    // clipped away entirely is recorded too.
    Record(*dc, name, area.Bounds(), rop3, 0);
    // A DC with a device hands the clipped area to it and needs no surface.
    if (dc->device) {
        area = area.Intersect(EffectiveClip(*dc));
        return dc->device->Paint(*dc, area, brush, 0, static_cast<uint8_t>(rop3)) ? TRUE : FALSE;
    }
    if (!s) {
        return FALSE;
    }
    area = area.Intersect(EffectiveClip(*dc));
    FillRegion(*s, area, RealiseBrush(*dc, brush.get(), *s), static_cast<uint8_t>(rop3));
    return TRUE;
}

}  // namespace

// 0xF0 is the raster operation of PATCOPY: the brush replaces the destination, whatever the DC's
// rop2.
WINBASEAPI BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) { return PaintRegion(hdc, hrgn, hbr, false, 0xF0, "FillRgn"); }

WINBASEAPI BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    // PaintRegion takes the lock again while it is held here, so ZGDI_LOCK must be re-entrant.
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return FALSE;
    }
    return PaintRegion(hdc, hrgn, nullptr, true, Rop2ToRop3(dc->s.rop2), "PaintRgn");
}

// 0x55 is the raster operation of DSTINVERT, whose result doesn't depend on the brush.
WINBASEAPI BOOL InvertRgn(HDC hdc, HRGN hrgn) { return PaintRegion(hdc, hrgn, nullptr, true, 0x55, "InvertRgn"); }

WINBASEAPI BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h)
{
    ZGDI_LOCK;
    auto r = Lookup<RegionObj>(hrgn, OBJ_REGION);
    if (!r || w < 0 || h < 0) {
        if (r) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    // The frame: the region less the region shrunk by w and h on every side.
    Region inner = r->rgn;
    // Tries the shifts -w, 0 and w; the step of at least 1 lets the loop run once and end when w
    // is 0. For a square from 0 to 10 with w and h of 2, the intersection runs from 2 to 8,
    // leaving a frame 2 wide.
    for (int dx = -w; dx <= w; dx += std::max(w, 1)) {
        for (int dy = -h; dy <= h; dy += std::max(h, 1)) {
            Region moved = r->rgn;
            moved.Offset(dx, dy);
            inner = inner.Intersect(moved);
        }
    }
    // FillRgn takes a handle, so the frame becomes a temporary region object, deleted whether or
    // not the fill succeeds.
    HRGN frame = NewRegion(Region::Combine(r->rgn, inner, RGN_DIFF));
    BOOL ok = FillRgn(hdc, frame, hbr);
    DeleteObject(frame);
    return ok;
}

// ---------------------------------------------------------------- clipping

WINBASEAPI int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

WINBASEAPI int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    if (!dc) {
        return ERROR;
    }
    if (mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    std::shared_ptr<RegionObj> r;
    // A null handle is passed on as a null region, which SetClip accepts only with RGN_COPY; a bad
    // handle fails here and leaves the clip unchanged.
    if (hrgn) {
        r = Lookup<RegionObj>(hrgn, OBJ_REGION);
        if (!r) {
            return ERROR;
        }
    }
    return SetClip(*dc, r ? &r->rgn : nullptr, mode);
}

WINBASEAPI int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    return WithDc(hdc, ERROR, [&](DcObj& dc) {
        // The rectangle is logical and the clip is kept in device coordinates, so it is converted
        // first.
        Region r(LogicalRectToDevice(dc, RECT{left, top, right, bottom}));
        return SetClip(dc, &r, RGN_AND);
    });
}

WINBASEAPI int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    return WithDc(hdc, ERROR, [&](DcObj& dc) {
        Region r(LogicalRectToDevice(dc, RECT{left, top, right, bottom}));
        return SetClip(dc, &r, RGN_DIFF);
    });
}

WINBASEAPI int OffsetClipRgn(HDC hdc, int x, int y)
{
    return WithDc(hdc, ERROR, [&](DcObj& dc) {
        if (dc.s.hasClip) {
            // Subtracting the mapped origin leaves the scaling but drops the translation. If x
            // maps to 2x + 100, a shift of 5 maps to 110, less 100, so the clip moves by 10.
            POINT a = LpToDp(dc, 0, 0), b = LpToDp(dc, x, y);
            dc.s.clip.Offset(b.x - a.x, b.y - a.y);
        }
        return EffectiveClip(dc).Kind();
    });
}

WINBASEAPI int GetClipBox(HDC hdc, LPRECT lprect)
{
    return WithDc(hdc, ERROR, [&](DcObj& dc) {
        if (!lprect) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        Region clip = EffectiveClip(dc);
        RECT b = clip.Bounds();
        // Two opposite corners are mapped back to logical units; the minimum and maximum below put
        // them in order again if the transform flips an axis.
        POINT pts[2] = {{b.left, b.top}, {b.right, b.bottom}};
        Xform inv;
        // An empty clip, or a transform without an inverse, leaves the box in device coordinates.
        if (!clip.Empty() && DcTransform(dc.s).Invert(inv)) {
            for (POINT& p : pts) {
                double x, y;
                inv.Apply(p.x, p.y, x, y);
                p = POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
            }
        }
        *lprect = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                       std::max(pts[0].y, pts[1].y)};
        return clip.Kind();
    });
}

WINBASEAPI int GetClipRgn(HDC hdc, HRGN hrgn)
{
    ZGDI_LOCK;
    auto dc = LookupDc(hdc);
    auto r = dc ? Lookup<RegionObj>(hrgn, OBJ_REGION) : nullptr;
    if (!r) {
        // Three results: -1 for a bad DC or region, 0 for no clip, with hrgn untouched, and 1 when
        // the clip was copied.
        return -1;
    }
    if (!dc->s.hasClip) {
        return 0;
    }
    // This is the clip as set, in device coordinates, not the effective clip that GetClipBox
    // measures.
    r->rgn = dc->s.clip;
    return 1;
}

WINBASEAPI BOOL PtVisible(HDC hdc, int x, int y)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        // The point is logical and the effective clip is in device coordinates.
        POINT p = LpToDp(dc, x, y);
        return EffectiveClip(dc).Contains(p.x, p.y) ? TRUE : FALSE;
    });
}

WINBASEAPI BOOL RectVisible(HDC hdc, const RECT* lprect)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!lprect) {
            return FALSE;
        }
        return EffectiveClip(dc).Intersects(LogicalRectToDevice(dc, *lprect)) ? TRUE : FALSE;
    });
}
