// Lines, curves and filled shapes.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"

namespace zplat::gdi {
namespace {

// Shapes are built in figure space: in GM_COMPATIBLE the device space, where the bounding box
// has already lost its right and bottom edge; in GM_ADVANCED the logical space, transformed
// point by point.
struct Figure {
    bool device = true;
    Xform xf;
    FixPt Map(double x, double y) const
    {
        if (device) {
            return FixPt{ToFix(x), ToFix(y)};
        }
        double ox, oy;
        xf.Apply(x, y, ox, oy);
        return FixPt{ToFix(ox), ToFix(oy)};
    }
};

// In device space r and b are the last pixels the shape covers, not one past them.
struct Box {
    double l, t, r, b;
};

// The figure space and the box of a shape given by a logical bounding rectangle. A pen with
// PS_INSIDEFRAME wider than one pixel draws inside the box.
Box ShapeBox(const DcObj& dc, int left, int top, int right, int bottom, Figure& fig)
{
    Box box;
    if (dc.s.graphicsMode == GM_ADVANCED) {
        fig.device = false;
        fig.xf = DcTransform(dc.s);
        box = Box{double(std::min(left, right)), double(std::min(top, bottom)), double(std::max(left, right)),
                  double(std::max(top, bottom))};
    } else {
        // The corners are sorted after the mapping, since a mapping mode can flip an axis. With a
        // one-to-one mapping, x from 10 to 20 gives l = 10 and r = 19.
        POINT a = LpToDp(dc, left, top), b = LpToDp(dc, right, bottom);
        box = Box{double(std::min(a.x, b.x)), double(std::min(a.y, b.y)), double(std::max(a.x, b.x)) - 1,
                  double(std::max(a.y, b.y)) - 1};
    }
    const PenObj* pen = dc.s.pen.get();
    if (pen && (pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME) {
        // The pen width has to be in the units of the box: scaled to pixels in device space, left
        // logical in GM_ADVANCED, where Map applies the transform later.
        double w = pen->width * (fig.device ? ScaleX(dc) : 1.0);
        if (w > 1) {
            // The stroke is centred on the outline, so half of what exceeds one pixel would stick
            // out. A pen 5 wide moves each edge in by 2.
            double inset = (w - 1) / 2;
            box.l += inset;
            box.t += inset;
            box.r -= inset;
            box.b -= inset;
            // A pen wider than the box would make the edges cross. They collapse onto the middle
            // instead: 0 to 4 with a pen 9 wide becomes 4 and 0, then 2 and 2.
            if (box.r < box.l) {
                box.l = box.r = (box.l + box.r) / 2;
            }
            if (box.b < box.t) {
                box.t = box.b = (box.t + box.b) / 2;
            }
        }
    }
    return box;
}

// Number of chords for a full ellipse: the approximate perimeter, pi * (rx + ry), cut into pieces
// about 1.5 units long, within 8 to 2048. Radii of 30 and 30 give 126.
int Segments(double rx, double ry)
{
    // Clamped before the conversion: a huge or undefined radius must not overflow the int.
    const double n = std::ceil((std::fabs(rx) + std::fabs(ry)) * M_PI / 1.5);
    // A NaN fails both comparisons and so ends up as 8.
    return n >= 2048 ? 2048 : n > 8 ? static_cast<int>(n) : 8;
}

// Points of the ellipse in the box from angle a0 through a1 (radians, counterclockwise on the
// page when a1 > a0).
void EllipsePoints(const Box& b, double a0, double a1, const Figure& fig, std::vector<FixPt>& out)
{
    double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2, rx = (b.r - b.l) / 2, ry = (b.b - b.t) / 2;
    // An arc gets its share of the full count, and at least two chords. A quarter of a 126-chord
    // circle gets 32, and the loop emits 33 points because both ends are included.
    int n = std::max(2, static_cast<int>(std::ceil(Segments(rx, ry) * std::fabs(a1 - a0) / (2 * M_PI))));
    for (int i = 0; i <= n; ++i) {
        double a = a0 + (a1 - a0) * i / n;
        // The sine is subtracted because y grows downwards in the box, so an angle of pi / 2 lands
        // on its top edge.
        out.push_back(fig.Map(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
}

// The closing edge comes from Close, so callers pass each corner once and don't repeat the first
// point at the end.
Path ClosedPath(const std::vector<FixPt>& pts)
{
    Path p;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) {
            p.MoveTo(pts[i]);
        } else {
            p.LineTo(pts[i]);
        }
    }
    p.Close();
    return p;
}

// Common end of the drawing calls. While a path is being collected the shape is only appended to
// it, and nothing is recorded or rendered. The count is used for the record alone.
BOOL Draw(DcObj& dc, const char* call, const Path& path, bool fill, bool stroke, int count, bool lineTo = false)
{
    if (AddToPath(dc, path)) {
        return TRUE;
    }
    // Recorded before rendering, so a call that the clip hides completely still shows up in the
    // record.
    Record(dc, call, BoundsOf(path.pts), static_cast<DWORD>(dc.s.rop2), count);
    return RenderPath(dc, path, fill, stroke, lineTo) ? TRUE : FALSE;
}

bool BadDc(std::shared_ptr<DcObj>& dc, HDC hdc)
{
    dc = LookupDc(hdc);
    return !dc;
}

// Arc angles in figure space from the radial points (logical).
void ArcAngles(const DcObj& dc, const Box& b, const Figure& fig, int xs, int ys, int xe, int ye, double& a0, double& a1)
{
    double cx = (b.l + b.r) / 2, cy = (b.t + b.b) / 2;
    // The floor keeps the divisions below defined when the box is flat.
    double rx = std::max((b.r - b.l) / 2, 1e-9), ry = std::max((b.b - b.t) / 2, 1e-9);
    auto angle = [&](int x, int y) {
        double px = x, py = y;
        // The radial points arrive in logical units and must be in the same space as the box
        // before they are compared with its centre.
        if (fig.device) {
            LpToDevice(dc, x, y, px, py);
        }
        // Dividing by the radii turns the ellipse into a unit circle, which gives the parameter
        // EllipsePoints expects rather than the plain angle on the page. With radii 20 and 10, the
        // offset (20, -10) yields 45 degrees.
        return std::atan2(-(py - cy) / ry, (px - cx) / rx);
    };
    a0 = angle(xs, ys);
    a1 = angle(xe, ye);
    // The end is moved by whole turns until it lies strictly beyond the start in the drawing
    // direction. From 90 to 0 degrees, counterclockwise becomes 90 to 360, while clockwise stays a
    // sweep of -90. Equal angles give a full ellipse.
    if (dc.s.arcDir == AD_COUNTERCLOCKWISE) {
        while (a1 <= a0) {
            a1 += 2 * M_PI;
        }
    } else {
        while (a1 >= a0) {
            a1 -= 2 * M_PI;
        }
    }
}

enum class ArcKind { Arc, ArcTo, Pie, Chord };

// Shared by Arc, ArcTo, Pie and Chord: the points on the curve are computed alike, and the kind
// decides how they are joined, whether the figure is closed and filled, and whether the current
// position moves.
BOOL ArcShape(HDC hdc, ArcKind kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    ZGDI_LOCK;
    std::shared_ptr<DcObj> dc;
    if (BadDc(dc, hdc)) {
        return FALSE;
    }
    Figure fig;
    Box box = ShapeBox(*dc, l, t, r, b, fig);
    double a0, a1;
    ArcAngles(*dc, box, fig, xs, ys, xe, ye, a0, a1);
    std::vector<FixPt> pts;
    EllipsePoints(box, a0, a1, fig, pts);
    Path path;
    const char* name = "Arc";
    switch (kind) {
    case ArcKind::Arc:
        // EllipsePoints emits at least three points, so pts[0] and pts.back() exist.
        path.MoveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) {
            path.LineTo(pts[i]);
        }
        break;
    case ArcKind::ArcTo: {
        name = "ArcTo";
        // Starting at the current position makes the first LineTo the straight connection to the
        // start of the arc.
        path.MoveTo(LpToFix(*dc, dc->s.cur.x, dc->s.cur.y));
        for (const FixPt& p : pts) {
            path.LineTo(p);
        }
        Xform inv;
        // The new current position is where the curve ends, not the radial point that was passed
        // in. The points are fixed-point device coordinates, so they are scaled back and sent
        // through the inverse transform. If there is no inverse, the position stays as it was.
        if (DcTransform(dc->s).Invert(inv)) {
            double x, y;
            inv.Apply(pts.back().x / double(kFix), pts.back().y / double(kFix), x, y);
            dc->s.cur = POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
        }
        break;
    }
    case ArcKind::Pie:
        name = "Pie";
        // With the centre as first point, the path runs out to the arc and Close leads back from
        // its end, which gives both straight sides.
        pts.insert(pts.begin(), fig.Map((box.l + box.r) / 2, (box.t + box.b) / 2));
        path = ClosedPath(pts);
        break;
    case ArcKind::Chord:
        name = "Chord";
        path = ClosedPath(pts);
        break;
    }
    bool closed = kind == ArcKind::Pie || kind == ArcKind::Chord;
    return Draw(*dc, name, path, closed, true, 4);
}

// Appends a line or curve run that starts at the current position.
void PathFromCurrent(DcObj& dc, Path& path) { path.MoveTo(LpToFix(dc, dc.s.cur.x, dc.s.cur.y)); }

}  // namespace

// Returns false when no path is being collected, which tells Draw to render the figure itself.
bool AddToPath(DcObj& dc, const Path& figure)
{
    if (dc.s.pathState != 1) {
        return false;
    }
    Path& p = dc.s.path;
    for (size_t i = 0; i < figure.pts.size(); ++i) {
        uint8_t t = figure.types[i];
        // A run that continues where the path stands needs no new figure.
        if (i == 0 && (t & ~PT_CLOSEFIGURE_) == PT_MOVETO_ && !p.Empty() && !(p.types.back() & PT_CLOSEFIGURE_) &&
            p.pts.back().x == figure.pts[0].x && p.pts.back().y == figure.pts[0].y && figure.pts.size() > 1 &&
            (figure.types[1] & PT_CLOSEFIGURE_) == 0 && !(figure.types.back() & PT_CLOSEFIGURE_)) {
            // Leaving out the repeated start joins successive calls into one run: two LineTo calls
            // in a row add three points, not four. Closed figures keep their own start, since
            // closing has to lead back to it.
            continue;
        }
        p.pts.push_back(figure.pts[i]);
        p.types.push_back(t);
    }
    return true;
}

// False comes only from a failing dc.device. An empty path, a missing surface or an empty clip
// means there is nothing to paint and counts as success.
bool RenderPath(DcObj& dc, const Path& path, bool fill, bool stroke, bool lineTo)
{
    // A device receives the path with its curves intact and does the rest; the clipping and
    // rasterizing below serve surfaces only.
    if (dc.device) {
        return path.Empty() || dc.device->Path(dc, path, fill, stroke, lineTo);
    }
    Surface* surf = dc.Surf();
    if (!surf || path.Empty()) {
        return true;
    }
    Region clip = EffectiveClip(dc);
    if (clip.Empty()) {
        return true;
    }
    // The bounds only limit the work of rasterizing. The exact clip shape is applied by the
    // Intersect calls.
    const RECT limit = clip.Bounds();
    std::vector<Contour> polys = Flatten(path);
    const uint8_t rop = Rop2ToRop3(dc.s.rop2);
    // The interior is painted first so that the outline lies on top of it.
    if (fill) {
        RealBrush brush = RealiseBrush(dc, dc.s.brush.get(), *surf);
        if (!brush.null) {
            // Filling needs closed contours, but closing is done on a copy: the stroke below uses
            // the originals and must not gain an edge that the path doesn't have.
            std::vector<Contour> closed = polys;
            for (Contour& p : closed) {
                p.closed = true;
            }
            Region area = Rasterize(closed, dc.s.fillMode, limit).Intersect(clip);
            FillRegion(*surf, area, brush, rop);
        }
    }
    if (stroke) {
        COLORREF color = 0;
        bool null = true;
        LineAttrs la = PenAttrs(dc, color, null);
        if (!null) {
            StrokeRegions sr = StrokePolygons(polys, la, limit, false);
            // A pen that carries a brush is painted with it, others with the plain pen colour.
            const BrushObj* penBrush = dc.s.pen ? dc.s.pen->brush.get() : nullptr;
            FillRegion(*surf, sr.pen.Intersect(clip),
                       penBrush ? RealiseBrush(dc, penBrush, *surf) : SolidBrush(*surf, color), rop);
            // The gaps of the line take the background colour only in OPAQUE mode; otherwise what
            // lies beneath stays visible.
            if (dc.s.bkMode == OPAQUE && !sr.gaps.Empty()) {
                FillRegion(*surf, sr.gaps.Intersect(clip), SolidBrush(*surf, ResolveColor(dc.s, dc.s.bk)), rop);
            }
        }
    }
    return true;
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (lppt) {
            *lppt = dc.s.cur;
        }
        dc.s.cur = POINT{x, y};
        // An open path also needs the new start. A LineTo that follows begins at this same point,
        // and AddToPath then drops the duplicate.
        if (dc.s.pathState == 1) {
            dc.s.path.MoveTo(LpToFix(dc, x, y));
        }
        return TRUE;
    });
}

WINBASEAPI BOOL LineTo(HDC hdc, int x, int y)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        Path path;
        PathFromCurrent(dc, path);
        path.LineTo(LpToFix(dc, x, y));
        // The path already holds the old position, so it can be replaced here. It moves even if
        // drawing then fails.
        dc.s.cur = POINT{x, y};
        return Draw(dc, "LineTo", path, false, true, 1, true);
    });
}

namespace {

BOOL PolyLines(HDC hdc, const POINT* apt, size_t n, bool fromCurrent, bool bezier, const char* name)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        size_t minimum = fromCurrent ? 1 : 2;
        // PolyBezier takes a start point plus three points per curve, so 4, 7 and 10 are accepted;
        // PolyBezierTo starts at the current position, so 3, 6 and 9 are.
        bool badCount = bezier ? (fromCurrent ? n % 3 != 0 : (n < 4 || (n - 1) % 3 != 0)) : n < minimum;
        if (!apt || badCount || n > 0x7FFFFFF) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Path path;
        size_t i = 0;
        if (fromCurrent) {
            PathFromCurrent(dc, path);
        } else {
            path.MoveTo(LpToFix(dc, apt[0].x, apt[0].y));
            i = 1;
        }
        if (bezier) {
            // Each step takes two control points and an end point, which is also the start of the
            // next curve. With n = 7 and i starting at 1, the curves begin at 1 and 4.
            for (; i + 2 < n; i += 3) {
                path.BezierTo(LpToFix(dc, apt[i].x, apt[i].y), LpToFix(dc, apt[i + 1].x, apt[i + 1].y),
                              LpToFix(dc, apt[i + 2].x, apt[i + 2].y));
            }
        } else {
            for (; i < n; ++i) {
                path.LineTo(LpToFix(dc, apt[i].x, apt[i].y));
            }
        }
        if (fromCurrent) {
            dc.s.cur = apt[n - 1];
        }
        return Draw(dc, name, path, false, true, static_cast<int>(n));
    });
}

}  // namespace

WINBASEAPI BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    // A negative count becomes 0, which PolyLines refuses as too few points.
    return PolyLines(hdc, apt, cpt < 0 ? 0 : static_cast<size_t>(cpt), false, false, "Polyline");
}

WINBASEAPI BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt)
{
    return PolyLines(hdc, apt, cpt, true, false, "PolylineTo");
}

WINBASEAPI BOOL PolyBezier(HDC hdc, const POINT* apt, DWORD cpt)
{
    return PolyLines(hdc, apt, cpt, false, true, "PolyBezier");
}

WINBASEAPI BOOL PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt)
{
    return PolyLines(hdc, apt, cpt, true, true, "PolyBezierTo");
}

WINBASEAPI BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        Figure fig;
        Box b = ShapeBox(dc, left, top, right, bottom, fig);
        // Each corner is mapped separately, so a rotating or shearing transform in GM_ADVANCED
        // yields a true parallelogram.
        return Draw(dc, "Rectangle",
                    ClosedPath({fig.Map(b.l, b.t), fig.Map(b.r, b.t), fig.Map(b.r, b.b), fig.Map(b.l, b.b)}), true,
                    true, 2);
    });
}

WINBASEAPI BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        Figure fig;
        Box b = ShapeBox(dc, left, top, right, bottom, fig);
        double sx = fig.device ? ScaleX(dc) : 1.0, sy = fig.device ? ScaleY(dc) : 1.0;
        // The width and height describe the whole corner ellipse, hence the halves. Capping at
        // half the box keeps opposite corners from overlapping; sizes larger than the box produce
        // an ellipse.
        double rx = std::min(std::fabs(width * sx) / 2, (b.r - b.l) / 2);
        double ry = std::min(std::fabs(height * sy) / 2, (b.b - b.t) / 2);
        std::vector<FixPt> pts;
        struct Corner {
            double cx, cy, a0;
        } corners[4] = {{b.r - rx, b.t + ry, 0},
                        {b.l + rx, b.t + ry, M_PI / 2},
                        {b.l + rx, b.b - ry, M_PI},
                        {b.r - rx, b.b - ry, 3 * M_PI / 2}};
        // The corners run counterclockwise from the top right, each a quarter turn, and the lines
        // between consecutive quarters become the straight sides. For a box from 0 to 99 and rx =
        // 10, the first quarter ends at x = 89 on the top edge and the second starts at x = 10.
        for (const Corner& c : corners) {
            Box cb{c.cx - rx, c.cy - ry, c.cx + rx, c.cy + ry};
            EllipsePoints(cb, c.a0, c.a0 + M_PI / 2, fig, pts);
        }
        return Draw(dc, "RoundRect", ClosedPath(pts), true, true, 3);
    });
}

WINBASEAPI BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        Figure fig;
        Box b = ShapeBox(dc, left, top, right, bottom, fig);
        std::vector<FixPt> pts;
        EllipsePoints(b, 0, 2 * M_PI, fig, pts);
        // A full turn ends on its starting point, which Close would otherwise join with an edge of
        // no length.
        pts.pop_back();
        return Draw(dc, "Ellipse", ClosedPath(pts), true, true, 2);
    });
}

WINBASEAPI BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ArcShape(hdc, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

WINBASEAPI BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2)
{
    return ArcShape(hdc, ArcKind::ArcTo, left, top, right, bottom, xr1, yr1, xr2, yr2);
}

WINBASEAPI BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2)
{
    return ArcShape(hdc, ArcKind::Pie, left, top, right, bottom, xr1, yr1, xr2, yr2);
}

WINBASEAPI BOOL Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ArcShape(hdc, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

WINBASEAPI BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!apt || cpt < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::vector<FixPt> pts;
        for (int i = 0; i < cpt; ++i) {
            pts.push_back(LpToFix(dc, apt[i].x, apt[i].y));
        }
        return Draw(dc, "Polygon", ClosedPath(pts), true, true, cpt);
    });
}

WINBASEAPI BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz)
{
    return WithDc(hdc, FALSE, [&](DcObj& dc) {
        if (!apt || !asz || csz <= 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        Path path;
        // Runs on across all polygons, because apt holds their points back to back. With sizes 3
        // and 4, the second polygon reads entries 3 to 6.
        size_t k = 0;
        int total = 0;
        for (int p = 0; p < csz; ++p) {
            // One bad size refuses the whole call. Nothing has been drawn by then, as Draw runs
            // only after the loop.
            if (asz[p] < 2) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return FALSE;
            }
            std::vector<FixPt> pts;
            for (int i = 0; i < asz[p]; ++i, ++k) {
                pts.push_back(LpToFix(dc, apt[k].x, apt[k].y));
            }
            Path one = ClosedPath(pts);
            // The figures share one path, so they are filled together and the fill mode decides
            // what happens where they overlap.
            path.pts.insert(path.pts.end(), one.pts.begin(), one.pts.end());
            path.types.insert(path.types.end(), one.types.begin(), one.types.end());
            total += asz[p];
        }
        return Draw(dc, "PolyPolygon", path, true, true, total);
    });
}

WINBASEAPI COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    return WithDc(hdc, CLR_INVALID, [&](DcObj& dc) -> COLORREF {
        POINT p = LpToDp(dc, x, y);
        Surface* s = dc.Surf();
        Record(dc, "SetPixel", RECT{p.x, p.y, p.x + 1, p.y + 1}, 0, 1);
        if (dc.device) {
            COLORREF c = ResolveColor(dc.s, color);
            Region area = Region(RECT{p.x, p.y, p.x + 1, p.y + 1}).Intersect(EffectiveClip(dc));
            // Here a pixel outside the clip still returns the resolved colour, whereas the surface
            // branch below returns CLR_INVALID for it.
            return area.Empty() || dc.device->Paint(dc, area, nullptr, c, 0xF0) ? c : CLR_INVALID;
        }
        if (!s || !EffectiveClip(dc).Contains(p.x, p.y)) {
            return CLR_INVALID;
        }
        uint32_t raw = s->FromColor(ResolveColor(dc.s, color));
        s->Put(p.x, p.y, raw);
        // Converted back from the stored value, so the caller sees the colour the surface could
        // hold, which may differ from the one requested.
        return s->ToColor(raw);
    });
}

WINBASEAPI BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

WINBASEAPI COLORREF GetPixel(HDC hdc, int x, int y)
{
    return WithDc(hdc, CLR_INVALID, [&](DcObj& dc) -> COLORREF {
        POINT p = LpToDp(dc, x, y);
        const Surface* s = dc.Surf();
        // The clip limits reading as well: a point outside it gives CLR_INVALID even if the
        // surface has a pixel there.
        if (!s || !EffectiveClip(dc).Contains(p.x, p.y)) {
            return CLR_INVALID;
        }
        return s->ToColor(s->Get(p.x, p.y));
    });
}
