// Strokes: one-pixel (cosmetic) lines with their styles, and wide (geometric) lines made of
// polygons for segments, joins and caps.
#include <algorithm>
#include <array>
#include <cmath>

#include "gdi/engine.h"

namespace zplat::gdi {
namespace {

// Turns flattened figures into the pixels of a stroke, by one of two routes that StrokePolygons
// chooses. Thin or cosmetic lines are walked by Line, which collects on and off pixels as (y, x)
// pairs, so that plain sorting gives the row order FromPixels needs to build regions. Wide lines
// go through WidenPolygons, which cuts user-style dashes, then emits overlapping polygons and
// gives them one orientation for rasterizing with WINDING. The dash phase runs on through segments
// and figures, so their order matters.
struct Pixels {
    std::vector<std::pair<int32_t, int32_t>> on, off;  // (y, x)
};

// Sorts the list in place, as AppendRow needs increasing rows and sorted, disjoint intervals.
// Duplicates must go first, because a repeated x would open a second, overlapping interval. The
// exact clipping happens here; Line clips only roughly.
Region FromPixels(std::vector<std::pair<int32_t, int32_t>>& px, const RECT& limit)
{
    Region out;
    std::sort(px.begin(), px.end());
    px.erase(std::unique(px.begin(), px.end()), px.end());
    std::vector<int32_t> xs;
    size_t i = 0;
    while (i < px.size()) {
        int32_t y = px[i].first;
        xs.clear();
        for (; i < px.size() && px[i].first == y; ++i) {
            int32_t x = px[i].second;
            if (x < limit.left || x >= limit.right || y < limit.top || y >= limit.bottom) {
                continue;
            }
            // The last entry is the exclusive end of the open interval: x values 3, 4, 7 give 3,
            // 5, 7, 8.
            if (!xs.empty() && xs.back() == x) {
                xs.back() = x + 1;
            } else {
                xs.push_back(x);
                xs.push_back(x + 1);
            }
        }
        out.AppendRow(y, xs);
    }
    return out;
}

// Dash patterns of one-pixel lines, in pixels: on, off, on, off ... (PS_ALTERNATE every other pixel).
const std::vector<int>& DashPattern(int style)
{
    static const std::vector<int> alternate{1, 1};
    // Built once, on the first call: PS_DASH {6, 2} becomes {18, 6}. The solid entry stays empty.
    static const auto kPixels = [] {
        std::array<std::vector<int>, PS_DASHDOTDOT + 1> pixels;
        for (int s = PS_SOLID; s <= PS_DASHDOTDOT; ++s) {
            for (int step : DashSteps(s)) {
                pixels[static_cast<size_t>(s)].push_back(3 * step);
            }
        }
        return pixels;
    }();
    if (style == PS_ALTERNATE) {
        return alternate;
    }
    return kPixels[style >= PS_SOLID && style <= PS_DASHDOTDOT ? static_cast<size_t>(style) : PS_SOLID];
}

// The floor rounds the same way on both sides of zero: -25 gives -2, where integer division would
// truncate to -1.
int32_t Round(int32_t fix) { return static_cast<int32_t>(std::floor((fix + kFix / 2) / double(kFix))); }

// One-pixel line from a to b, the end pixel excluded: step i along the major axis puts the minor
// coordinate at the nearest pixel (halves rounded up). Only the steps that can reach the limit
// are walked; the style state still counts the others.
void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::vector<int>& dash, int& styleState, Pixels& out,
          const RECT& limit)
{
    int64_t dx = std::llabs(int64_t(x1) - x0), dy = std::llabs(int64_t(y1) - y0);
    int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int64_t dmaj = xMajor ? dx : dy, dmin = xMajor ? dy : dx;
    // Draws nothing and leaves the style state alone; also keeps the divisor dmaj below from being
    // zero.
    if (dmaj == 0) {
        return;
    }
    const int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const int sm = xMajor ? sx : sy, sn = xMajor ? sy : sx;
    const int64_t lo = (xMajor ? limit.left : limit.top) - 2, hi = (xMajor ? limit.right : limit.bottom) + 2;
    // Steps whose major coordinate lies within [lo, hi].
    int64_t a = sm > 0 ? lo - m0 : m0 - hi, b = sm > 0 ? hi - m0 : m0 - lo;
    int64_t first = std::max<int64_t>(0, a), last = std::min<int64_t>(dmaj - 1, b);
    if (dmin > 0) {
        const int64_t lo2 = (xMajor ? limit.top : limit.left) - 2, hi2 = (xMajor ? limit.bottom : limit.right) + 2;
        int64_t c = sn > 0 ? lo2 - n0 : n0 - hi2, d = sn > 0 ? hi2 - n0 : n0 - lo2;
        // The minor axis moves c pixels in about c * dmaj / dmin steps. The two spare steps at
        // either end cover the truncating division and the rounding of the minor coordinate.
        first = std::max<int64_t>(first, c * dmaj / dmin - 2);
        last = std::min<int64_t>(last, d * dmaj / dmin + 2);
    } else if ((xMajor ? y0 : x0) < (xMajor ? limit.top : limit.left) - 2 ||
               (xMajor ? y0 : x0) > (xMajor ? limit.bottom : limit.right) + 2) {
        last = -1;
    }
    int total = 0;
    for (int v : dash) {
        total += v;
    }
    const int startState = styleState;
    // Advances by the full length, not the walked part, so clipping never shifts the dashes: with
    // {18, 6} a 30-pixel line started at 0 leaves 6 for the next. A total of 0 draws solid.
    if (total > 0) {
        styleState = static_cast<int>((styleState + dmaj) % total);
    }
    for (int64_t i = std::max<int64_t>(first, 0); i <= last; ++i) {
        bool on = true;
        if (total > 0) {
            int pos = static_cast<int>((startState + i) % total), acc = 0;
            for (size_t k = 0; k < dash.size(); ++k) {
                acc += dash[k];
                if (pos < acc) {
                    on = (k % 2) == 0;
                    break;
                }
            }
        }
        int64_t major = m0 + sm * i;
        // Adding dmaj before dividing by 2 * dmaj rounds i * dmin / dmaj to the nearest integer:
        // for dmaj 4 and dmin 2 the offsets are 0, 1, 1, 2.
        int64_t minor = n0 + sn * ((2 * i * dmin + dmaj) / (2 * dmaj));
        int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        (on ? out.on : out.off).emplace_back(static_cast<int32_t>(y), static_cast<int32_t>(x));
    }
}

struct V {
    double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double s) { return {a.x * s, a.y * s}; }

Contour MakePoly(std::initializer_list<V> pts)
{
    Contour p;
    p.closed = true;
    for (V v : pts) {
        p.pts.push_back(FixPt{ToFix(v.x), ToFix(v.y)});
    }
    return p;
}

// Chords are about 1.5 pixels long, with 8 to 256 corners: a radius of 5 gives ceil(20.9) = 21.
Contour Circle(V c, double r)
{
    Contour p;
    p.closed = true;
    // Clamped before the conversion: a huge or undefined radius must not overflow the int.
    const double segments = std::ceil(2 * M_PI * r / 1.5);
    const int n = segments >= 256 ? 256 : segments > 8 ? static_cast<int>(segments) : 8;
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.pts.push_back(FixPt{ToFix(c.x + r * std::cos(a)), ToFix(c.y + r * std::sin(a))});
    }
    return p;
}

// The shoelace sum is twice the signed area, and a negative one means the points run the other
// way. Under WINDING, overlapping polygons of opposite direction would cancel to zero and leave
// holes.
void Orient(Contour& p)
{
    double area = 0;
    for (size_t i = 0; i < p.pts.size(); ++i) {
        const FixPt& a = p.pts[i];
        const FixPt& b = p.pts[(i + 1) % p.pts.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (area < 0) {
        std::reverse(p.pts.begin(), p.pts.end());
    }
}

// Needs at least one point, since an empty figure would wrap the segment count; WidenPolygons
// skips those.
void WidePolygon(const Contour& poly, const LineAttrs& la, std::vector<Contour>& out)
{
    std::vector<V> pts;
    for (FixPt f : poly.pts) {
        V v{f.x / double(kFix), f.y / double(kFix)};
        // Repeated points are dropped because normal() divides by the segment's length.
        if (pts.empty() || std::hypot(v.x - pts.back().x, v.y - pts.back().y) > 1e-9) {
            pts.push_back(v);
        }
    }
    bool closed = poly.closed;
    if (closed && pts.size() > 2 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) < 1e-9) {
        pts.pop_back();
    }
    const double h = la.width / 2;
    // A single point is drawn by its cap alone: a disc, an upright square, or nothing for flat
    // caps. Zero-length dashes end up here as dots.
    if (pts.size() == 1) {
        if (la.endCap == PS_ENDCAP_ROUND) {
            out.push_back(Circle(pts[0], h));
        } else if (la.endCap == PS_ENDCAP_SQUARE) {
            V c = pts[0];
            out.push_back(MakePoly({{c.x - h, c.y - h}, {c.x + h, c.y - h}, {c.x + h, c.y + h}, {c.x - h, c.y + h}}));
        }
        return;
    }
    size_t nseg = closed ? pts.size() : pts.size() - 1;
    auto normal = [&](size_t i) {
        V a = pts[i], b = pts[(i + 1) % pts.size()];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        return V{-(b.y - a.y) / len, (b.x - a.x) / len};
    };
    for (size_t i = 0; i < nseg; ++i) {
        V a = pts[i], b = pts[(i + 1) % pts.size()];
        V n = normal(i);
        if (!closed && la.endCap == PS_ENDCAP_SQUARE) {
            // The unit direction of the segment, got by turning its normal back; a square cap
            // moves the outer ends along it by half the width.
            V d{n.y, -n.x};
            if (i == 0) {
                a = a - d * h;
            }
            if (i + 1 == nseg) {
                b = b + d * h;
            }
        }
        out.push_back(MakePoly({a + n * h, b + n * h, b - n * h, a - n * h}));
    }
    // Joins at the inner vertices (every vertex of a closed figure).
    for (size_t k = closed ? 0 : 1; k < (closed ? pts.size() : pts.size() - 1); ++k) {
        V p = pts[k];
        if (la.join == PS_JOIN_ROUND) {
            out.push_back(Circle(p, h));
            continue;
        }
        size_t prev = (k + pts.size() - 1) % pts.size();
        V n1 = normal(prev), n2 = normal(k);
        // The wedge is filled on both sides of the vertex, so the direction of the turn need not
        // be known. A bevel join, or a miter past its limit, gets just this.
        out.push_back(MakePoly({p, p + n1 * h, p + n2 * h}));
        out.push_back(MakePoly({p, p - n1 * h, p - n2 * h}));
        if (la.join == PS_JOIN_MITER) {
            V bis = n1 + n2;
            double bl = std::hypot(bis.x, bis.y);
            if (bl > 1e-9) {
                // Two unit normals add up to twice the cosine of half the turn, and the tip lies h
                // / cosHalf from the vertex. Normals (0, 1) and (-1, 0) give miter 1.414 and m =
                // (-h, h).
                double cosHalf = bl / 2;
                double miter = 1 / cosHalf;
                if (miter <= la.miterLimit) {
                    V m = bis * (h * miter / bl);
                    out.push_back(MakePoly({p, p + n1 * h, p + m, p + n2 * h}));
                    out.push_back(MakePoly({p, p - n1 * h, p - m, p - n2 * h}));
                }
            }
        }
    }
    if (!closed && la.endCap == PS_ENDCAP_ROUND) {
        out.push_back(Circle(pts.front(), h));
        out.push_back(Circle(pts.back(), h));
    }
}

// The dashes of a figure: the parts of its line that the on-lengths of `lengths` (on, off, on,
// ... repeated along the whole path) cover, each an open figure.
void Dash(const std::vector<Contour>& polys, const std::vector<double>& lengths, std::vector<Contour>& out)
{
    double total = 0;
    for (double v : lengths) {
        total += v;
    }
    if (total <= 0) {
        out = polys;
        return;
    }
    // Set once, so the pattern does not restart at a new figure. With {4, 2} a segment of 10 gives
    // dashes 0 to 4 and 6 to 10.
    size_t k = 0;
    double left = lengths[0];
    for (const Contour& poly : polys) {
        const size_t n = poly.pts.size();
        const size_t segs = poly.closed ? n : (n > 0 ? n - 1 : 0);
        Contour cur;
        auto at = [](FixPt a, FixPt b, double t) {
            return FixPt{static_cast<int32_t>(std::lround(a.x + (b.x - a.x) * t)),
                         static_cast<int32_t>(std::lround(a.y + (b.y - a.y) * t))};
        };
        if (k % 2 == 0 && n > 0) {
            cur.pts.push_back(poly.pts[0]);
        }
        for (size_t i = 0; i < segs && n > 1; ++i) {
            const FixPt a = poly.pts[i], b = poly.pts[(i + 1) % n];
            const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y) / kFix;
            double done = 0;
            // Being strict, this leaves a dash that ends exactly on a vertex open; the next
            // segment or the end of the figure finishes it. A leading on-length of 0 emits the
            // same point twice, which WidePolygon draws as a dot.
            while (len - done > left) {
                done += left;
                const FixPt p = at(a, b, len > 0 ? done / len : 0);
                if (k % 2 == 0) {
                    cur.pts.push_back(p);
                    out.push_back(cur);
                    cur = Contour();
                } else {
                    cur.pts = {p};
                }
                k = (k + 1) % lengths.size();
                left = lengths[k];
            }
            left -= len - done;
            if (k % 2 == 0) {
                cur.pts.push_back(b);
            }
        }
        // A dash still open at the end of a closed figure stops there and is not joined to the one
        // at its start. A lone point is dropped.
        if (k % 2 == 0 && cur.pts.size() > 1) {
            out.push_back(cur);
        }
    }
}

}  // namespace

std::vector<Contour> WidenPolygons(const std::vector<Contour>& polys, const LineAttrs& la)
{
    std::vector<Contour> dashed;
    // Only user styles are cut into dashes here; wide lines of other styles are widened unbroken.
    if (la.style == PS_USERSTYLE && !la.userStyle.empty()) {
        Dash(polys, la.userStyle, dashed);
    }
    std::vector<Contour> parts;
    for (const Contour& poly : la.style == PS_USERSTYLE && !la.userStyle.empty() ? dashed : polys) {
        if (!poly.pts.empty()) {
            WidePolygon(poly, la, parts);
        }
    }
    for (Contour& p : parts) {
        Orient(p);
    }
    return parts;
}

StrokeRegions StrokePolygons(const std::vector<Contour>& polys, const LineAttrs& la, const RECT& limit, bool lastPixel)
{
    StrokeRegions out;
    if (la.cosmetic || la.width <= 1.0) {
        Pixels px;
        std::vector<int> user;
        for (double v : la.userStyle) {
            // Lengths become whole pixels and negative ones 0; if all end up 0, Line draws solid.
            user.push_back(std::max(0, static_cast<int>(std::lround(v))));
        }
        const std::vector<int>& dash = la.style == PS_USERSTYLE ? user : DashPattern(la.style);
        int styleState = 0;
        for (const Contour& poly : polys) {
            size_t n = poly.pts.size();
            size_t segs = poly.closed ? n : (n > 0 ? n - 1 : 0);
            for (size_t i = 0; i < segs && n > 1; ++i) {
                FixPt a = poly.pts[i], b = poly.pts[(i + 1) % n];
                Line(Round(a.x), Round(a.y), Round(b.x), Round(b.y), dash, styleState, px, limit);
            }
            // Line omits the end pixel of a segment because the next one starts on it. The last
            // end of an open figure has no successor, and is added as on whatever the dash phase.
            if (lastPixel && !poly.closed && n > 0) {
                px.on.emplace_back(Round(poly.pts.back().y), Round(poly.pts.back().x));
            }
        }
        out.pen = FromPixels(px.on, limit);
        // Where one segment's gap crosses another's dash the pixel belongs to the pen, so the two
        // regions never overlap.
        out.gaps = Region::Combine(FromPixels(px.off, limit), out.pen, RGN_DIFF);
        return out;
    }
    out.pen = Rasterize(WidenPolygons(polys, la), WINDING, limit);
    return out;
}

// The style value is the row index, so the rows must keep the order of the PS_ constants. Values
// outside the range get the empty solid row.
const std::vector<int>& DashSteps(int style)
{
    // clang-format off
    static const std::vector<int> kSteps[] = {
        {},                    // PS_SOLID
        {6, 2},                // PS_DASH
        {1, 1},                // PS_DOT
        {3, 2, 1, 2},          // PS_DASHDOT
        {3, 1, 1, 1, 1, 1},    // PS_DASHDOTDOT
    };
    // clang-format on
    return kSteps[style >= PS_SOLID && style <= PS_DASHDOTDOT ? static_cast<size_t>(style) : PS_SOLID];
}

}  // namespace zplat::gdi
