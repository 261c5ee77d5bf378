// Scan conversion of paths, raster operations, and painting regions and masks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/engine.h"

namespace zplat::gdi {
namespace {

// Integer division truncates toward zero, which is already the ceiling for a negative quotient, so
// 1 is added only for a positive remainder: 7 over 4 gives 2, and -7 over 4 gives -1. The divisor
// must be positive.
int64_t CeilDiv(int64_t a, int64_t b) { return a / b + ((a % b) > 0 ? 1 : 0); }

// A non-horizontal side stored top end first, so y0 < y1 holds whichever way the contour ran. dir
// keeps the original direction for the winding rule: 1 for increasing y, -1 for decreasing.
struct Edge {
    int32_t x0, y0, x1, y1;
    int dir;
};

// The division by kFix turns the fixed-point distance into pixels, the unit FlattenBezier chooses
// its step count in.
double Dist(FixPt a, FixPt b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)) / kFix; }

// Merges possibly overlapping spans (pairs) into a sorted disjoint list.
void Normalise(std::vector<std::pair<int32_t, int32_t>>& spans, std::vector<int32_t>& out)
{
    out.clear();
    // Sorting by left end means a span can only touch or overlap the last one written, so
    // comparing with out.back(), its right end, is enough.
    std::sort(spans.begin(), spans.end());
    for (const auto& s : spans) {
        if (s.second <= s.first) {
            continue;
        }
        // Spans that merely touch are joined too: (0,4), (4,6) and (9,9) come out as 0, 6, the
        // last one being empty and dropped above.
        if (!out.empty() && s.first <= out.back()) {
            out.back() = std::max(out.back(), s.second);
        } else {
            out.push_back(s.first);
            out.push_back(s.second);
        }
    }
}

}  // namespace

int32_t ToFix(double v)
{
    constexpr double kLimit = double(1 << 26);
    // The limit is applied before scaling and rounding, so a huge coordinate saturates instead of
    // growing without bound.
    v = std::clamp(v, -kLimit, kLimit);
    return static_cast<int32_t>(std::lround(v * kFix));
}

void Path::MoveTo(FixPt p)
{
    // pts and types run in parallel, one type for each point. Flatten indexes both with the same
    // counter, so they must grow together.
    pts.push_back(p);
    types.push_back(PT_MOVETO_);
}

void Path::LineTo(FixPt p)
{
    // With no current point there is nothing to draw from, so the first line only sets the
    // starting point.
    if (pts.empty()) {
        MoveTo(p);
        return;
    }
    pts.push_back(p);
    types.push_back(PT_LINETO_);
}

void Path::BezierTo(FixPt c1, FixPt c2, FixPt p)
{
    // On an empty path the curve starts at its own first control point, which is then stored a
    // second time as c1.
    if (pts.empty()) {
        MoveTo(c1);
    }
    for (FixPt q : {c1, c2, p}) {
        pts.push_back(q);
        types.push_back(PT_BEZIERTO_);
    }
}

void Path::Close()
{
    // Closing is a flag on the last point rather than an extra point. A figure holding only its
    // starting point, or an empty path, is left unmarked.
    if (!types.empty() && types.back() != PT_MOVETO_) {
        types.back() |= PT_CLOSEFIGURE_;
    }
}

void FlattenBezier(FixPt p0, FixPt p1, FixPt p2, FixPt p3, std::vector<FixPt>& out)
{
    double len = Dist(p0, p1) + Dist(p1, p2) + Dist(p2, p3);
    // The control polygon is at least as long as the curve, so this gives steps of about two
    // pixels or less until the cap of 512. A length of 9 pixels gives 4 + 1 = 5 segments.
    int n = std::clamp(static_cast<int>(len / 2.0) + 1, 1, 512);
    // The loop starts at 1 because the caller already has p0 in its list. At i = n, t is exactly
    // 1, so the last point is p3 itself and the next segment joins without a gap.
    for (int i = 1; i <= n; ++i) {
        double t = double(i) / n, u = 1 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(FixPt{static_cast<int32_t>(std::lround(a * p0.x + b * p1.x + c * p2.x + d * p3.x)),
                            static_cast<int32_t>(std::lround(a * p0.y + b * p1.y + c * p2.y + d * p3.y))});
    }
}

std::vector<Contour> Flatten(const Path& path)
{
    std::vector<Contour> out;
    for (size_t i = 0; i < path.pts.size(); ++i) {
        uint8_t t = path.types[i];
        // The close flag is masked off before types are compared. The very first point opens a
        // contour whatever its type, so out.back() is valid in the other branches.
        if ((t & ~PT_CLOSEFIGURE_) == PT_MOVETO_ || out.empty()) {
            out.push_back(Contour{{path.pts[i]}, false});
        } else if ((t & ~PT_CLOSEFIGURE_) == PT_BEZIERTO_ && i + 2 < path.pts.size()) {
            // The start point is passed by value, which matters because the callee appends to the
            // same vector and may reallocate it.
            FlattenBezier(out.back().pts.back(), path.pts[i], path.pts[i + 1], path.pts[i + 2], out.back().pts);
            i += 2;
            // The close flag of a curve sits on its end point, so the type is read again after
            // skipping the two control points.
            t = path.types[i];
        } else {
            out.back().pts.push_back(path.pts[i]);
        }
        if (t & PT_CLOSEFIGURE_) {
            out.back().closed = true;
        }
    }
    return out;
}

Region Rasterize(const std::vector<Contour>& polys, int fillMode, const RECT& limit)
{
    std::vector<Edge> edges;
    for (const Contour& poly : polys) {
        size_t n = poly.pts.size();
        for (size_t i = 0; i < n && n > 1; ++i) {
            // The modulo joins the last point to the first, so contours are filled as closed
            // whether or not their closed flag is set.
            FixPt a = poly.pts[i], b = poly.pts[(i + 1) % n];
            // A horizontal side has no single crossing with a scan line, and would give a zero
            // divisor later. The sides next to it carry the outline.
            if (a.y == b.y) {
                continue;
            }
            if (a.y < b.y) {
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            } else {
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    Region out;
    if (edges.empty() || limit.right <= limit.left || limit.bottom <= limit.top) {
        return out;
    }
    // With edges ordered by top, the row loop can admit them using one index that only moves
    // forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Row y is sampled at y * kFix, and an edge covers rows from the ceiling of its top up to, but
    // not including, the ceiling of its bottom. An edge from 1.5 to 4 pixels covers rows 2 and 3,
    // so shapes sharing a side don't both claim a row.
    int64_t ymin = CeilDiv(edges.front().y0, kFix);
    int64_t ymax = INT32_MIN;
    for (const Edge& e : edges) {
        ymax = std::max<int64_t>(ymax, CeilDiv(e.y1, kFix));
    }
    ymin = std::max<int64_t>(ymin, limit.top);
    ymax = std::min<int64_t>(ymax, limit.bottom);
    std::vector<const Edge*> active;
    size_t next = 0;
    std::vector<std::pair<int32_t, int>> cross;
    std::vector<std::pair<int32_t, int32_t>> spans;
    std::vector<int32_t> xs;
    for (int64_t y = ymin; y < ymax; ++y) {
        int64_t ys = y * kFix;
        // When the limit cuts off the top, the first pass admits all edges that began above it,
        // and the erase below drops those already finished.
        while (next < edges.size() && edges[next].y0 <= ys) {
            active.push_back(&edges[next++]);
        }
        active.erase(std::remove_if(active.begin(), active.end(), [ys](const Edge* e) { return e->y1 <= ys; }),
                     active.end());
        cross.clear();
        for (const Edge* e : active) {
            if (e->y0 > ys) {
                continue;
            }
            int64_t den = int64_t(e->y1) - e->y0;
            int64_t num = int64_t(e->x0) * den + (ys - e->y0) * (int64_t(e->x1) - e->x0);
            // The crossing is rounded up to the first pixel at or right of it. An edge from (0,0)
            // to (4,8) pixels meets row 3 at x = 1.5, giving pixel 2. Using one common denominator
            // keeps the value exact until this rounding.
            int64_t px = CeilDiv(num, den * kFix);
            // Crossings outside the limit are pulled to just beyond it, not discarded, because the
            // winding count and the pairing both need every one.
            px = std::clamp<int64_t>(px, int64_t(limit.left) - 1, int64_t(limit.right) + 1);
            cross.emplace_back(static_cast<int32_t>(px), e->dir);
        }
        // At equal x, direction -1 sorts before 1. One shape may therefore end and another begin
        // at the same pixel, giving touching spans that Normalise joins.
        std::sort(cross.begin(), cross.end());
        spans.clear();
        if (fillMode == WINDING) {
            int wind = 0;
            for (size_t i = 0; i < cross.size(); ++i) {
                int before = wind;
                wind += cross[i].second;
                if (before == 0 && wind != 0) {
                    // The span opens with zero width and gets its right end when the count returns
                    // to zero. Closed contours make the directions on a row sum to zero, so that
                    // happens by the last crossing.
                    spans.emplace_back(cross[i].first, cross[i].first);
                } else if (before != 0 && wind == 0) {
                    spans.back().second = cross[i].first;
                }
            }
        } else {
            // Here direction is ignored: the inside lies between crossings 0 and 1, 2 and 3, and
            // so on.
            for (size_t i = 0; i + 1 < cross.size(); i += 2) {
                spans.emplace_back(cross[i].first, cross[i + 1].first);
            }
        }
        for (auto& s : spans) {
            // A span wholly outside the limit becomes empty or reversed here, and Normalise drops
            // it.
            s.first = std::max<int32_t>(s.first, limit.left);
            s.second = std::min<int32_t>(s.second, limit.right);
        }
        Normalise(spans, xs);
        // Rows are added in increasing y, as AppendRow needs to merge equal neighbours into one
        // band.
        out.AppendRow(static_cast<int32_t>(y), xs);
    }
    return out;
}

uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    // The cases are shortcuts for common codes and give the same result as the general loop below.
    switch (rop) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFFFu;
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0xAA:
        return d;
    case 0x55:
        return ~d;
    case 0x88:
        return s & d;
    case 0x66:
        return s ^ d;
    case 0xEE:
        return s | d;
    case 0x5A:
        return p ^ d;
    default:
        break;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        // Bit i of the code is the result for one input combination: 4 stands for pattern, 2 for
        // source and 1 for destination. Each set bit adds its minterm across all 32 bits. Code
        // 0x88 has bits 3 and 7, where source and destination are both 1, hence s & d.
        if ((rop >> i) & 1) {
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return r;
}

uint8_t Rop2ToRop3(int rop2)
{
    // Less one, the code is a four-entry truth table indexed by pen * 2 + destination. Code 7
    // gives 6, true where the two differ, and spreading it over both source values yields 0x5A.
    int f = (std::clamp(rop2, 1, 16) - 1);
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if ((f >> (p * 2 + d)) & 1) {
            r = static_cast<uint8_t>(r | (1 << i));
        }
    }
    return r;
}

// Entries whose index differs only in the source bit are two apart. Shifting by 2 lines them up,
// and 0x33 keeps one comparison per pair; any difference means the source matters.
bool RopUsesSource(uint8_t rop3) { return (((rop3 >> 2) ^ rop3) & 0x33) != 0; }

// The same test for the pattern, whose index bit puts paired entries four apart: 0x5A depends on
// it, 0x55 does not.
bool RopUsesPattern(uint8_t rop3) { return (((rop3 >> 4) ^ rop3) & 0x0F) != 0; }

bool RealBrush::At(int x, int y, uint32_t& value) const
{
    if (null) {
        return false;
    }
    if (solid) {
        value = solidRaw;
        return true;
    }
    if (w <= 0 || h <= 0) {
        return false;
    }
    // The remainder of a negative number is negative, so w is added and the modulo taken again.
    // One pixel left of the origin of an 8-wide brush gives -1, then 7.
    int px = ((x - org.x) % w + w) % w;
    int py = ((y - org.y) % h + h) % h;
    size_t i = static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px);
    value = raw[i];
    // An empty present list means the tile has no holes. For a hole, value is still written, so
    // callers must go by the result.
    return present.empty() || present[i];
}

void FillRegion(Surface& dst, const Region& area, const RealBrush& brush, uint8_t rop3)
{
    // A null brush paints nothing only when the operation needs a pattern. One such as 0x55 still
    // inverts the destination.
    if (brush.null && RopUsesPattern(rop3)) {
        return;
    }
    const uint32_t mask = dst.RawMask();
    // Solid copies onto whole-byte pixels: straight stores.
    const bool fast = brush.solid && rop3 == 0xF0 && (dst.bpp == 8 || dst.bpp == 24 || dst.bpp == 32);
    for (const Band& b : area.Bands()) {
        int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, dst.height);
        for (int y = y0; y < y1; ++y) {
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                // Clipping to the surface may leave x1 below x0. The loops then do nothing, but
                // memset takes an unsigned size and so needs the max with 0.
                int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], dst.width);
                if (fast) {
                    uint8_t* row = dst.Row(y);
                    const uint32_t v = brush.solidRaw;
                    if (dst.bpp == 8) {
                        std::memset(row + x0, static_cast<int>(v & 0xFF), static_cast<size_t>(std::max(x1 - x0, 0)));
                    } else if (dst.bpp == 32) {
                        for (int x = x0; x < x1; ++x) {
                            std::memcpy(row + 4 * x, &v, 4);
                        }
                    } else {
                        for (int x = x0; x < x1; ++x) {
                            row[3 * x] = static_cast<uint8_t>(v);
                            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                            row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                        }
                    }
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    uint32_t p = 0;
                    // A hole in the brush leaves the pixel alone, unless the operation ignores the
                    // pattern, in which case p has no effect.
                    if (!brush.null && !brush.At(x, y, p) && RopUsesPattern(rop3)) {
                        continue;
                    }
                    // The source is passed as 0, as a fill has none. The mask removes high bits
                    // that inverting operations set beyond the pixel's depth.
                    dst.Put(x, y, Rop3(rop3, p, 0, dst.Get(x, y)) & mask);
                }
            }
        }
    }
}

void BlendMask(Surface& dst, const uint8_t* mask, int w, int h, int pitch, int x, int y, const Region& clip,
               COLORREF color, bool antialias)
{
    const RECT glyph{x, y, x + w, y + h};
    // A plain rectangle of clip (a control's or a window's) is cut here, without a region.
    Region area;
    const bool simple = clip.Kind() == SIMPLEREGION;
    if (!simple) {
        area = clip.Intersect(Region(glyph));
    }
    // Bounds describes the clip exactly only when it is a single rectangle, hence the test on
    // Kind.
    const RECT cut = simple ? clip.Bounds() : RECT{};
    const Band one{std::max(cut.top, glyph.top),
                   std::min(cut.bottom, glyph.bottom),
                   {std::max(cut.left, glyph.left), std::min(cut.right, glyph.right)}};
    // If the clip and glyph don't meet, the list stays empty and nothing is drawn.
    const std::vector<Band> just =
        simple && one.top < one.bottom && one.xs[0] < one.xs[1] ? std::vector<Band>{one} : std::vector<Band>{};
    // Without blending, coverage becomes a yes or no decision at 128.
    const bool blend = antialias && dst.bpp >= 16;
    const uint32_t solid = dst.FromColor(color);
    const int cr = color & 0xFF, cg = (color >> 8) & 0xFF, cb = (color >> 16) & 0xFF;
    // Blue, green and red bytes (24 bits, or 32 with the masks of whole bytes): each pixel's
    // bytes mixed in place, what the raw values' round trip through COLORREF gives.
    const int bytes =
        !dst.mono && ((dst.bpp == 24 && !dst.HasMasks()) ||
                      (dst.bpp == 32 && dst.masks[0] == 0xFF0000 && dst.masks[1] == 0xFF00 && dst.masks[2] == 0xFF))
            ? dst.bpp / 8
            : 0;
    for (const Band& b : simple ? just : area.Bands()) {
        int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, dst.height);
        for (int py = y0; py < y1; ++py) {
            // Bands were cut to the glyph rectangle, so py - y and px - x stay inside the mask
            // even when x or y is negative.
            const uint8_t* mrow = mask + static_cast<ptrdiff_t>(py - y) * pitch;
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], dst.width);
                if (bytes) {
                    uint8_t* p = dst.Row(py) + static_cast<ptrdiff_t>(x0) * bytes;
                    for (int px = x0; px < x1; ++px, p += bytes) {
                        const int c = mrow[px - x];
                        if (c == 0 || (!blend && c < 128)) {
                            continue;
                        }
                        if (!blend || c == 255) {
                            p[0] = static_cast<uint8_t>(cb);
                            p[1] = static_cast<uint8_t>(cg);
                            p[2] = static_cast<uint8_t>(cr);
                        } else {
                            // The difference is signed and the division truncates toward zero, so
                            // the result stays between old and new: 200 toward 100 at coverage 51
                            // gives 200 - 20 = 180.
                            p[0] = static_cast<uint8_t>(p[0] + (cb - p[0]) * c / 255);
                            p[1] = static_cast<uint8_t>(p[1] + (cg - p[1]) * c / 255);
                            p[2] = static_cast<uint8_t>(p[2] + (cr - p[2]) * c / 255);
                        }
                        if (bytes == 4) {
                            p[3] = 0;
                        }
                    }
                    continue;
                }
                for (int px = x0; px < x1; ++px) {
                    int c = mrow[px - x];
                    if (c == 0) {
                        continue;
                    }
                    // Full coverage skips the read and mix. Without blending, every nonzero value
                    // comes here and those below 128 are dropped.
                    if (!blend || c == 255) {
                        if (c >= 128) {
                            dst.Put(px, py, solid);
                        }
                        continue;
                    }
                    // Other layouts are mixed as COLORREF channels, since their raw bits can't be
                    // weighted byte by byte.
                    COLORREF d = dst.ToColor(dst.Get(px, py));
                    int dr = d & 0xFF, dg = (d >> 8) & 0xFF, db = (d >> 16) & 0xFF;
                    int r = dr + (cr - dr) * c / 255, g = dg + (cg - dg) * c / 255, bl = db + (cb - db) * c / 255;
                    dst.Put(px, py, dst.FromColor(static_cast<COLORREF>(r | (g << 8) | (bl << 16))));
                }
            }
        }
    }
}

}  // namespace zplat::gdi
