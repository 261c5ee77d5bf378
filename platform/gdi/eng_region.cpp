// Regions as y-x bands and the boolean operations on them.
#include <algorithm>
#include <climits>

#include "gdi/engine.h"

namespace zplat::gdi {
namespace {

// Boolean combination of two sorted interval lists.
std::vector<int32_t> CombineSpans(const std::vector<int32_t>& a, const std::vector<int32_t>& b, int mode)
{
    // The lists hold alternating left and right ends, so passing a coordinate flips inside and
    // outside. The sweep visits the coordinates of both in order and writes one only where the
    // combined state changes: {0,10} and {5,15} give {0,15} for RGN_OR and {0,5,10,15} for
    // RGN_XOR.
    std::vector<int32_t> out;
    size_t i = 0, j = 0;
    bool inA = false, inB = false, inOut = false;
    while (i < a.size() || j < b.size()) {
        int32_t x = INT32_MAX;
        if (i < a.size()) {
            x = std::min(x, a[i]);
        }
        if (j < b.size()) {
            x = std::min(x, b[j]);
        }
        // All ends equal to x are consumed from both lists before the state is judged. Otherwise
        // {0,5} and {5,9} under RGN_OR would be split at 5.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool in = false;
        switch (mode) {
        case RGN_AND:
            in = inA && inB;
            break;
        case RGN_OR:
            in = inA || inB;
            break;
        case RGN_XOR:
            in = inA != inB;
            break;
        // Any mode not named above acts as a minus b.
        default:
            in = inA && !inB;
            break;
        }
        if (in != inOut) {
            out.push_back(x);
            inOut = in;
        }
    }
    return out;
}

void AppendBand(std::vector<Band>& bands, int32_t top, int32_t bottom, std::vector<int32_t>&& xs)
{
    // Bands without spans or height are never stored, so Bounds may take the first and last x of
    // each band.
    if (xs.empty() || bottom <= top) {
        return;
    }
    // Only the last band is compared, so callers must append from top to bottom. Merging keeps a
    // rectangle built row by row as one band, which Kind depends on.
    if (!bands.empty() && bands.back().bottom == top && bands.back().xs == xs) {
        bands.back().bottom = bottom;
        return;
    }
    bands.push_back(Band{top, bottom, std::move(xs)});
}

}  // namespace

Region::Region(const RECT& r)
{
    // An empty or inverted rectangle yields the null region.
    if (r.right > r.left && r.bottom > r.top) {
        bands_.push_back(Band{r.top, r.bottom, {r.left, r.right}});
    }
}

RECT Region::Bounds() const
{
    if (bands_.empty()) {
        return RECT{0, 0, 0, 0};
    }
    // Bands are sorted by y, so the first and last give the vertical extent, but the widest spans
    // may be in any band and need the scan.
    RECT r{INT32_MAX, bands_.front().top, INT32_MIN, bands_.back().bottom};
    for (const Band& b : bands_) {
        r.left = std::min(r.left, b.xs.front());
        r.right = std::max(r.right, b.xs.back());
    }
    return r;
}

int Region::Kind() const
{
    if (bands_.empty()) {
        return NULLREGION;
    }
    return bands_.size() == 1 && bands_[0].xs.size() == 2 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const
{
    for (const Band& b : bands_) {
        // Later bands lie lower still, so a point above this one is in a gap.
        if (y < b.top) {
            return false;
        }
        if (y < b.bottom) {
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                if (x >= b.xs[i] && x < b.xs[i + 1]) {
                    return true;
                }
            }
            // Bands don't overlap in y, so once the right one is searched no other can hold the
            // point. Right and bottom edges are outside.
            return false;
        }
    }
    return false;
}

bool Region::Intersects(const RECT& r) const { return !Combine(*this, Region(r), RGN_AND).Empty(); }

void Region::Offset(int dx, int dy)
{
    // Coordinates saturate at the ends of their range.
    auto add = [](int32_t v, int d) {
        // The sum is formed in 64 bits so that it can't wrap before it is clamped.
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) + d, INT32_MIN, INT32_MAX));
    };
    for (Band& b : bands_) {
        b.top = add(b.top, dy);
        b.bottom = add(b.bottom, dy);
        for (int32_t& x : b.xs) {
            x = add(x, dx);
        }
    }
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> out;
    for (const Band& b : bands_) {
        for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
            out.push_back(RECT{b.xs[i], b.top, b.xs[i + 1], b.bottom});
        }
    }
    return out;
}

bool Region::operator==(const Region& o) const
{
    if (bands_.size() != o.bands_.size()) {
        return false;
    }
    // This compares stored bands, not areas. It relies on equal neighbours having been merged, so
    // that one shape has one form.
    for (size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].top != o.bands_[i].top || bands_[i].bottom != o.bands_[i].bottom ||
            bands_[i].xs != o.bands_[i].xs) {
            return false;
        }
    }
    return true;
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    Region out;
    if (mode == RGN_AND && (a.Empty() || b.Empty())) {
        return out;
    }
    // Two rectangles meet in a rectangle (the common case of a clip and a call's bounds).
    if (mode == RGN_AND && a.bands_.size() == 1 && b.bands_.size() == 1 && a.bands_[0].xs.size() == 2 &&
        b.bands_[0].xs.size() == 2) {
        const Band &p = a.bands_[0], &q = b.bands_[0];
        // Rectangles that don't meet give an inverted result here, which the constructor turns
        // into the null region.
        return Region(RECT{std::max(p.xs[0], q.xs[0]), std::max(p.top, q.top), std::min(p.xs[1], q.xs[1]),
                           std::min(p.bottom, q.bottom)});
    }
    std::vector<int32_t> ys;
    ys.reserve((a.bands_.size() + b.bands_.size()) * 2);
    for (const Band& band : a.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.bands_) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    // Between two neighbouring values left in ys no band of either region starts or ends, so each
    // strip needs just one CombineSpans call.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const std::vector<int32_t> none;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int32_t y0 = ys[k], y1 = ys[k + 1];
        // Strips are visited downward, so finished bands are passed for good and each index only
        // moves forward.
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y0) {
            ++ia;
        }
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y0) {
            ++ib;
        }
        // A band starting at or above y0 that has not ended covers the whole strip. In a gap the
        // shared empty list stands in, letting the reference bind without a copy.
        const std::vector<int32_t>& sa = (ia < a.bands_.size() && a.bands_[ia].top <= y0) ? a.bands_[ia].xs : none;
        const std::vector<int32_t>& sb = (ib < b.bands_.size() && b.bands_[ib].top <= y0) ? b.bands_[ib].xs : none;
        // Strips cut at the other region's edges are rejoined by AppendBand: equal spans over 0 to
        // 10 and 5 to 15 under RGN_OR make three strips, then one band from 0 to 15.
        AppendBand(out.bands_, y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

void Region::AppendRow(int32_t y, const std::vector<int32_t>& xs)
{
    // AppendBand takes over its list, while Rasterize reuses xs for the next row, so a copy is
    // handed on.
    std::vector<int32_t> copy = xs;
    AppendBand(bands_, y, y + 1, std::move(copy));
}

}  // namespace zplat::gdi
