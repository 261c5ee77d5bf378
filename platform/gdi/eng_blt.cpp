// Bit-block transfers with ternary raster operations, stretching, and gradient fills.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "gdi/engine.h"

namespace zplat::gdi {
namespace {

// Turns source raw values into destination raw values.
// A surface whose raw values are 0xRRGGBB: 24 bits without masks (stored blue, green, red) and 32
// bits with the masks of whole bytes.
bool RgbBytes(const Surface& s)
{
    // The masks must match exactly. A 32-bit surface with red and blue exchanged is refused here
    // and is converted through ToColor and FromColor.
    return !s.mono && ((s.bpp == 24 && !s.HasMasks()) ||
                       (s.bpp == 32 && s.masks[0] == 0xFF0000 && s.masks[1] == 0xFF00 && s.masks[2] == 0xFF));
}

// Picks the cheapest way to convert pixels once, in the constructor: unchanged, masked to three
// bytes, or through a table. What is left is computed for each pixel, with a cache for
// destinations of 8 bits or less. It keeps references to both surfaces, so it must not outlive
// them.
class Translator {
public:
    Translator(const Surface& src, const Surface& dst, const Translate& x) : src_(src), dst_(dst), x_(x)
    {
        identity_ = (src.mono && dst.mono) ||
                    (src.bpp == 1 && dst.bpp == 1 && src.mono == dst.mono && src.colors == dst.colors) ||
                    (!src.mono && !dst.mono && src.SameFormat(dst));
        // Red, green and blue bytes at the same places (24 bits stored blue, green, red and 32 bits
        // with the masks of whole bytes): the raw value is the colour's.
        rgbBytes_ = !identity_ && RgbBytes(src) && RgbBytes(dst);
        // At 8 bits or less there are at most 256 source values, so they are all converted in
        // advance. This also takes in monochrome sources, whose two values depend on the DC's
        // colours.
        if (!identity_ && src.bpp <= 8) {
            table_.resize(size_t(1) << src.bpp);
            for (uint32_t i = 0; i < table_.size(); ++i) {
                table_[i] = Slow(i);
            }
        }
    }
    uint32_t operator()(uint32_t s)
    {
        if (identity_) {
            return s;
        }
        if (rgbBytes_) {
            // Clears the fourth byte, which a 32-bit source may have filled with something that is
            // not colour.
            return s & 0x00FFFFFF;
        }
        if (!table_.empty()) {
            return s < table_.size() ? table_[s] : 0;
        }
        if (dst_.bpp > 8) {
            return dst_.FromColor(src_.ToColor(s));
        }
        auto it = cache_.find(s);
        if (it != cache_.end()) {
            return it->second;
        }
        uint32_t v = Slow(s);
        // Bounds the memory used: after 65536 different values, new ones are converted each time
        // they occur.
        if (cache_.size() < 65536) {
            cache_.emplace(s, v);
        }
        return v;
    }
    // Whether raw values pass unchanged but for the fourth byte (RgbBytes of both surfaces).
    bool BytesPass() const { return rgbBytes_; }
    // A monochrome source has no colours of its own: a 1 bit takes the destination's background
    // colour and a 0 bit its text colour.
    COLORREF Color(uint32_t s) const
    {
        if (src_.mono) {
            return s ? x_.dstBk : x_.dstText;
        }
        return src_.ToColor(s);
    }

private:
    uint32_t Slow(uint32_t s) const
    {
        if (dst_.mono) {
            if (src_.mono) {
                return s & 1;
            }
            // Going from colour to monochrome, pixels equal to the source's background colour
            // become 1 and all others 0. High bytes are left out of the comparison.
            return (src_.ToColor(s) & 0xFFFFFF) == (x_.srcBk & 0xFFFFFF) ? 1 : 0;
        }
        return dst_.FromColor(Color(s));
    }

    const Surface& src_;
    const Surface& dst_;
    Translate x_;
    bool identity_ = false;
    bool rgbBytes_ = false;
    std::vector<uint32_t> table_;
    std::unordered_map<uint32_t, uint32_t> cache_;
};

// The source range [first, last] that destination column or row i of dstLen takes from a source
// run of srcLen starting at srcStart: one pixel (the centre) when not shrinking.
__extension__ typedef __int128 Wide;

// When shrinking, neighbouring ranges meet without gap or overlap: 5 source pixels onto 2 give [0,
// 1] and [2, 4]. When enlarging, 2 onto 4 give 0, 0, 1, 1. The products are formed in 128 bits,
// where they cannot overflow.
void MapAxis(int64_t i, int64_t dstLen, int64_t srcStart, int64_t srcLen, bool mirror, int64_t& first, int64_t& last)
{
    // Mirroring counts the destination from its far end; the source range itself stays in
    // ascending order.
    const Wide k = mirror ? dstLen - 1 - i : i;
    const int64_t centre = static_cast<int64_t>((k * 2 + 1) * srcLen / (Wide(dstLen) * 2));
    if (srcLen <= dstLen) {
        first = last = srcStart + centre;
        return;
    }
    int64_t lo = static_cast<int64_t>(k * srcLen / dstLen), hi = static_cast<int64_t>((k + 1) * srcLen / dstLen) - 1;
    if (hi < lo) {
        lo = hi = centre;
    }
    first = srcStart + lo;
    last = srcStart + hi;
}

// SRCCOPY, SRCAND, SRCINVERT or SRCPAINT of n source raw values onto row y of dst from column x
// (`old` room for n values); what Rop3 gives for these operations.
void SimpleRop(uint8_t rop3, Translator& tr, Surface& dst, int x, int y, int n, uint32_t* line, uint32_t* old,
               uint32_t mask)
{
    // A copy has no use for the old destination pixels, so it skips reading them.
    if (rop3 == 0xCC) {
        for (int i = 0; i < n; ++i) {
            line[i] = tr(line[i]) & mask;
        }
    } else {
        dst.GetRow(x, y, n, old);
        for (int i = 0; i < n; ++i) {
            const uint32_t v = tr(line[i]), d = old[i];
            // Any code other than 0x88 and 0x66 ends up as OR, so callers must pass no operation
            // beyond the four named above. `line` is overwritten with the result.
            line[i] = (rop3 == 0x88 ? (v & d) : rop3 == 0x66 ? (v ^ d) : (v | d)) & mask;
        }
    }
    dst.PutRow(x, y, n, line);
}

COLORREF Grad(const GradVertex& a, const GradVertex& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // Channels have 16 bits and the result 8: halfway from 0 to 0xFF00 is 32640, and divided by
    // 256 it is cut to 127.
    auto ch = [t](COLOR16 u, COLOR16 v) { return static_cast<int>((u + (double(v) - u) * t) / 256.0); };
    return static_cast<COLORREF>(ch(a.r, b.r) | (ch(a.g, b.g) << 8) | (ch(a.b, b.b) << 16));
}

// Calls f for each pixel of the area that lies on the surface. A band's xs holds pairs of edges,
// the right one excluded: 2, 5 covers columns 2, 3 and 4.
template <typename F>
void ForEachPixel(const Region& area, const Surface& s, F&& f)
{
    for (const Band& b : area.Bands()) {
        int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, s.height);
        for (int y = y0; y < y1; ++y) {
            // Written as i + 1 < size because size - 1 would wrap round for a band without edges.
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], s.width);
                for (int x = x0; x < x1; ++x) {
                    f(x, y);
                }
            }
        }
    }
}

}  // namespace

// Gives the destination pixels whose mask bit is set, as a region that can serve as a clip. Each
// pixel is mapped by its centre, with the formula MapAxis uses, and maskOrg is added after the
// scaling. Pixels that fall outside the mask are left out.
Region MaskArea(const Surface& mask, POINT maskOrg, const RECT& dstRect, int64_t srcW, int64_t srcH)
{
    Region out;
    const int64_t dw = int64_t(dstRect.right) - dstRect.left, dh = int64_t(dstRect.bottom) - dstRect.top;
    if (dw <= 0 || dh <= 0 || srcW <= 0 || srcH <= 0) {
        return out;
    }
    const auto centre = [](int64_t i, int64_t dstLen, int64_t srcLen) {
        return static_cast<int64_t>((Wide(i) * 2 + 1) * srcLen / (Wide(dstLen) * 2));
    };
    std::vector<int32_t> xs;
    for (int64_t y = 0; y < dh; ++y) {
        xs.clear();
        const int64_t my = maskOrg.y + centre(y, dh, srcH);
        if (my >= 0 && my < mask.height) {
            for (int64_t x = 0; x < dw; ++x) {
                const int64_t mx = maskOrg.x + centre(x, dw, srcW);
                if (mx < 0 || mx >= mask.width || !mask.Get(static_cast<int>(mx), static_cast<int>(my))) {
                    continue;
                }
                const auto at = static_cast<int32_t>(dstRect.left + x);
                // A pixel that touches the last run extends it: after 5, 6 the pixel at 6 makes it
                // 5, 7.
                if (!xs.empty() && xs.back() == at) {
                    xs.back() = at + 1;
                } else {
                    xs.push_back(at);
                    xs.push_back(at + 1);
                }
            }
        }
        // Rows without a set pixel are appended too, with an empty list of edges.
        out.AppendRow(static_cast<int32_t>(dstRect.top + y), xs);
    }
    return out;
}

// Clips the destination first and then takes the first route that fits: no source, same format and
// size, same size, or stretched. Each of the first three returns when it is done. Destination
// pixels for which the source has nothing are left as they are.
void StretchBlt(const BltArgs& a)
{
    Surface& dst = *a.dst;
    Region area(a.dstRect);
    area = area.Intersect(a.clip ? *a.clip : Region(dst.Bounds()));
    // The caller's clip may reach beyond the surface, and the row copies below write straight into
    // its memory.
    area = area.Intersect(Region(dst.Bounds()));
    if (area.Empty()) {
        return;
    }
    const uint32_t mask = dst.RawMask();
    const bool usesPat = RopUsesPattern(a.rop3);
    // An operation that wants a source but was given none takes the route below, where the source
    // counts as 0.
    const bool usesSrc = RopUsesSource(a.rop3) && a.src;
    // Fetches the brush's value for a pixel. False means that the pixel must not be touched, as
    // with a null brush; an operation without a pattern gets true and leaves p alone.
    auto pattern = [&](int x, int y, uint32_t& p) {
        if (!usesPat) {
            return true;
        }
        if (!a.brush || a.brush->null) {
            p = 0;
            return false;
        }
        return a.brush->At(x, y, p);
    };
    if (!usesSrc) {
        ForEachPixel(area, dst, [&](int x, int y) {
            uint32_t p = 0;
            if (!pattern(x, y, p)) {
                return;
            }
            dst.Put(x, y, Rop3(a.rop3, p, 0, dst.Get(x, y)) & mask);
        });
        return;
    }
    const Surface& src = *a.src;
    // Taken in 64 bits, because the difference of two extreme 32-bit coordinates does not fit in
    // 32.
    const int64_t dw = int64_t(a.dstRect.right) - a.dstRect.left, dh = int64_t(a.dstRect.bottom) - a.dstRect.top;
    const int64_t sw = int64_t(a.srcRect.right) - a.srcRect.left, sh = int64_t(a.srcRect.bottom) - a.srcRect.top;
    // Sides must run forwards; a flip is asked for with mirrorX and mirrorY, not with a reversed
    // rectangle.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    // Unstretched copies between surfaces of one format: whole rows at a time.
    const bool sameFormat = (src.mono && dst.mono) || (!src.mono && !dst.mono && src.SameFormat(dst));
    // Below 8 bits several pixels share a byte, so they cannot be moved as whole bytes.
    if (a.rop3 == 0xCC && sameFormat && dw == sw && dh == sh && !a.mirrorX && !a.mirrorY && src.bpp >= 8) {
        const int bytes = src.bpp / 8;
        for (const Band& b : area.Bands()) {
            for (int y = std::max(b.top, 0); y < std::min(b.bottom, dst.height); ++y) {
                int64_t sy = a.srcRect.top + (int64_t(y) - a.dstRect.top);
                if (sy < 0 || sy >= src.height) {
                    continue;
                }
                for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                    int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], dst.width);
                    int64_t sx0 = a.srcRect.left + (int64_t(x0) - a.dstRect.left);
                    // Columns outside the source stay as they are.
                    int64_t skip = std::max<int64_t>(0, -sx0);
                    // With a source starting at -3 and a destination at 10, three columns are
                    // skipped: x0 becomes 13 and sx0 becomes 0.
                    x0 = static_cast<int>(std::min<int64_t>(x0 + skip, x1));
                    sx0 += skip;
                    // To the right of the source the remaining width turns negative, which leaves
                    // x1 below x0 and the copy is skipped.
                    x1 = static_cast<int>(std::min<int64_t>(x1, x0 + (src.width - sx0)));
                    if (x1 > x0) {
                        // memmove, because source and destination may be the same row of one
                        // surface and overlap.
                        std::memmove(dst.Row(y) + static_cast<ptrdiff_t>(x0) * bytes,
                                     src.Row(static_cast<int>(sy)) + static_cast<ptrdiff_t>(sx0) * bytes,
                                     static_cast<size_t>(x1 - x0) * static_cast<size_t>(bytes));
                    }
                }
            }
        }
        if (dst.bpp == 32) {
            // The fourth byte of 32-bit pixels is not part of the colour.
            for (const Band& b : area.Bands()) {
                for (int y = std::max(b.top, 0); y < std::min(b.bottom, dst.height); ++y) {
                    uint8_t* row = dst.Row(y);
                    for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                        const int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], dst.width);
                        for (int x = x0; x < x1; ++x) {
                            row[4 * x + 3] = 0;
                        }
                    }
                }
            }
        }
        return;
    }
    Translator tr(src, dst, a.xlate);
    // SRCCOPY, SRCAND, SRCINVERT and SRCPAINT without a pattern go a row at a time.
    const bool simpleRop = !usesPat && (a.rop3 == 0xCC || a.rop3 == 0x88 || a.rop3 == 0x66 || a.rop3 == 0xEE);
    // No run is wider than the destination, so one buffer of that width serves every row.
    std::vector<uint32_t> line(static_cast<size_t>(dst.width)), old(simpleRop ? static_cast<size_t>(dst.width) : 0);
    if (dw == sw && dh == sh && !a.mirrorX && !a.mirrorY) {
        // An unstretched transfer: each pixel from the one at the same offset in the source (what
        // the mapping below gives at the same size, in any stretch mode), pixels outside it
        // untouched; a copy of blue, green, red bytes into 32 bits a row at a time.
        const int64_t offX = int64_t(a.srcRect.left) - a.dstRect.left, offY = int64_t(a.srcRect.top) - a.dstRect.top;
        const bool bgrTo32 = a.rop3 == 0xCC && tr.BytesPass() && src.bpp == 24 && dst.bpp == 32;
        for (const Band& b : area.Bands()) {
            for (int y = std::max(b.top, 0); y < std::min(b.bottom, dst.height); ++y) {
                const int64_t sy = y + offY;
                if (sy < 0 || sy >= src.height) {
                    continue;
                }
                for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                    // Keeps x + offX within the source. With offX at -10 and a source 20 wide, x
                    // runs from 10 up to but not including 30.
                    const int64_t x0 = std::max<int64_t>(std::max(b.xs[i], 0), -offX);
                    const int64_t x1 = std::min<int64_t>(std::min(b.xs[i + 1], dst.width), src.width - offX);
                    if (bgrTo32) {
                        const uint8_t* from = src.Row(static_cast<int>(sy)) + 3 * (x0 + offX);
                        uint8_t* to = dst.Row(y) + 4 * x0;
                        for (int64_t x = x0; x < x1; ++x, from += 3, to += 4) {
                            to[0] = from[0];
                            to[1] = from[1];
                            to[2] = from[2];
                            to[3] = 0;
                        }
                        continue;
                    }
                    // The limits above can leave a run empty or reversed, and then n would not be
                    // a valid count.
                    if (simpleRop && x1 > x0) {
                        // No pattern: a row at a time, the operation written out.
                        const int n = static_cast<int>(x1 - x0), px = static_cast<int>(x0);
                        src.GetRow(static_cast<int>(x0 + offX), static_cast<int>(sy), n, line.data());
                        SimpleRop(a.rop3, tr, dst, px, y, n, line.data(), old.data(), mask);
                        continue;
                    }
                    // What remains are operations with a pattern or ones beyond the four simple
                    // codes, worked out pixel by pixel.
                    for (int64_t x = x0; x < x1; ++x) {
                        const uint32_t v = tr(src.Get(static_cast<int>(x + offX), static_cast<int>(sy)));
                        uint32_t p = 0;
                        if (!pattern(static_cast<int>(x), y, p)) {
                            continue;
                        }
                        dst.Put(static_cast<int>(x), y, Rop3(a.rop3, p, v, dst.Get(static_cast<int>(x), y)) & mask);
                    }
                }
            }
        }
        return;
    }
    // Averaging needs a destination of at least 16 bits; below that HALFTONE takes one sample,
    // like COLORONCOLOR.
    const bool halftone = a.stretchMode == HALFTONE && dst.bpp >= 16;
    // The source pixels of each destination column and row, found once for the transfer rather
    // than once per pixel: [first, last] within the source, or first > last where the column or
    // row takes nothing from it.
    struct Span {
        int first = 1, last = 0;
    };
    const RECT box = area.Bounds();
    auto spans = [](int from, int to, int64_t dstStart, int64_t dstLen, int64_t srcStart, int64_t srcLen, bool mirror,
                    int srcSize) {
        std::vector<Span> out(static_cast<size_t>(to - from));
        for (int i = from; i < to; ++i) {
            int64_t f, l;
            MapAxis(int64_t(i) - dstStart, dstLen, srcStart, srcLen, mirror, f, l);
            // A range that lies partly outside is cut to the source, so [-2, 1] becomes [0, 1].
            // One wholly outside keeps the Span's default, which reads as empty.
            const int s0 = static_cast<int>(std::max<int64_t>(f, 0)),
                      s1 = static_cast<int>(std::min<int64_t>(l, srcSize - 1));
            if (!(f > l || s0 > s1 || l < 0)) {
                out[static_cast<size_t>(i - from)] = Span{s0, s1};
            }
        }
        return out;
    };
    // Entry 0 stands for box.left, not for column 0, so lookups subtract it; rows are offset by
    // box.top in the same way.
    const std::vector<Span> cols =
        spans(box.left, box.right, a.dstRect.left, dw, a.srcRect.left, sw, a.mirrorX, src.width);
    const std::vector<Span> rows =
        spans(box.top, box.bottom, a.dstRect.top, dh, a.srcRect.top, sh, a.mirrorY, src.height);
    // One source pixel per destination pixel, every column within the source, no pattern: the
    // source row's pixels read once per destination row and each row written whole.
    const bool oneSample = a.stretchMode == COLORONCOLOR || (a.stretchMode == HALFTONE && !halftone);
    int colMin = INT_MAX, colMax = -1;
    bool rowsAtOnce = simpleRop && oneSample;
    for (const Span& c : cols) {
        // A single column without a source pixel rules this route out, because it looks up every
        // column without checking.
        rowsAtOnce = rowsAtOnce && c.first <= c.last;
        colMin = std::min(colMin, (c.first + c.last) / 2);
        colMax = std::max(colMax, (c.first + c.last) / 2);
    }
    std::vector<uint32_t> from(rowsAtOnce ? static_cast<size_t>(colMax - colMin + 1) : 0);
    // The source row now held in `from`, -1 for none. When enlarging, several destination rows
    // share one source row, which is then read once.
    int fromRow = -1;
    for (const Band& b : area.Bands()) {
        const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, dst.height);
        for (int y = y0; y < y1; ++y) {
            const Span& row = rows[static_cast<size_t>(y - box.top)];
            if (row.first > row.last) {
                continue;  // outside the source bitmap
            }
            const int sy0 = row.first, sy1 = row.last;
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2) {
                const int x0 = std::max(b.xs[i], 0), x1 = std::min(b.xs[i + 1], dst.width);
                if (rowsAtOnce && x1 > x0) {
                    if (fromRow != (sy0 + sy1) / 2) {
                        fromRow = (sy0 + sy1) / 2;
                        src.GetRow(colMin, fromRow, colMax - colMin + 1, from.data());
                    }
                    for (int x = x0; x < x1; ++x) {
                        const Span& col = cols[static_cast<size_t>(x - box.left)];
                        line[static_cast<size_t>(x - x0)] =
                            from[static_cast<size_t>((col.first + col.last) / 2 - colMin)];
                    }
                    // SimpleRop overwrites `line`, so the pixels are gathered there and `from`
                    // stays intact for the next run or row.
                    SimpleRop(a.rop3, tr, dst, x0, y, x1 - x0, line.data(), old.data(), mask);
                    continue;
                }
                for (int x = x0; x < x1; ++x) {
                    const Span& col = cols[static_cast<size_t>(x - box.left)];
                    if (col.first > col.last) {
                        continue;
                    }
                    const int sx0 = col.first, sx1 = col.last;
                    uint32_t s;
                    // With a single source pixel there is nothing to combine, so the stretch modes
                    // all give the same result.
                    if (sx0 == sx1 && sy0 == sy1) {
                        s = tr(src.Get(sx0, sy0));
                    } else if (halftone) {
                        // Averages colours rather than raw values, whose channels may be packed or
                        // may be palette indices. Empty spans were skipped above, so n is at least
                        // 1.
                        long r = 0, g = 0, bl = 0, n = 0;
                        for (int yy = sy0; yy <= sy1; ++yy) {
                            for (int xx = sx0; xx <= sx1; ++xx) {
                                COLORREF c = tr.Color(src.Get(xx, yy));
                                r += c & 0xFF;
                                g += (c >> 8) & 0xFF;
                                bl += (c >> 16) & 0xFF;
                                ++n;
                            }
                        }
                        s = dst.FromColor(static_cast<COLORREF>((r / n) | ((g / n) << 8) | ((bl / n) << 16)));
                    } else if (oneSample) {
                        s = tr(src.Get((sx0 + sx1) / 2, (sy0 + sy1) / 2));
                    } else {
                        const bool andScans = a.stretchMode != WHITEONBLACK;
                        // Starts from the value that changes nothing: all ones for AND, zero for
                        // OR. With monochrome bits 1 and 0, AND keeps the 0 and WHITEONBLACK's OR
                        // keeps the 1.
                        s = andScans ? mask : 0;
                        for (int yy = sy0; yy <= sy1; ++yy) {
                            for (int xx = sx0; xx <= sx1; ++xx) {
                                uint32_t v = tr(src.Get(xx, yy));
                                s = andScans ? (s & v) : (s | v);
                            }
                        }
                    }
                    uint32_t p = 0;
                    if (!pattern(x, y, p)) {
                        continue;
                    }
                    dst.Put(x, y, Rop3(a.rop3, p, s, dst.Get(x, y)) & mask);
                }
            }
        }
    }
}

// The corners may come in any order. The rectangle is sorted, and the colour then runs from the
// vertex with the smaller coordinate along the chosen axis to the other one.
void GradientRect(Surface& dst, const GradVertex& ul, const GradVertex& lr, bool vertical, const Region& clip)
{
    // Clamped first, because a double beyond the range of LONG could not be converted.
    auto px = [](double v) { return static_cast<LONG>(std::lround(std::clamp(v, -2147483648.0, 2147483647.0))); };
    RECT r{px(std::min(ul.x, lr.x)), px(std::min(ul.y, lr.y)), px(std::max(ul.x, lr.x)), px(std::max(ul.y, lr.y))};
    Region area = clip.Intersect(Region(r));
    const GradVertex& first = vertical ? (ul.y <= lr.y ? ul : lr) : (ul.x <= lr.x ? ul : lr);
    // Compares addresses, not values, so the other vertex is found even when both are equal.
    const GradVertex& second = &first == &ul ? lr : ul;
    const double len = vertical ? double(r.bottom) - r.top : double(r.right) - r.left;
    ForEachPixel(area, dst, [&](int x, int y) {
        double pos = vertical ? double(y) - r.top : double(x) - r.left;
        // The second colour itself is not reached: across 4 pixels t is 0, 0.25, 0.5 and 0.75.
        dst.Put(x, y, dst.FromColor(Grad(first, second, len > 0 ? pos / len : 0)));
    });
}

// Rasterises the triangle into a region and gives each pixel a mix of the three vertex colours,
// weighted by its position.
void GradientTriangle(Surface& dst, const GradVertex& a, const GradVertex& b, const GradVertex& c, const Region& clip)
{
    Contour tri;
    tri.closed = true;
    for (const GradVertex* v : {&a, &b, &c}) {
        tri.pts.push_back(FixPt{ToFix(v->x), ToFix(v->y)});
    }
    Region area = Rasterize({tri}, ALTERNATE, clip.Bounds()).Intersect(clip);
    // Twice the signed area of the triangle. Near zero the corners lie on one line and the weights
    // below would divide by it.
    const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(det) < 1e-12) {
        return;
    }
    ForEachPixel(area, dst, [&](int x, int y) {
        // Each weight is 1 at its own vertex and 0 along the opposite side, and the three add up
        // to 1.
        double wa = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
        double wb = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
        double wc = 1 - wa - wb;
        auto ch = [&](COLOR16 u, COLOR16 v, COLOR16 w) {
            // Pixels on the edge can lie slightly outside the exact triangle, where a weight turns
            // negative and a channel could leave 0 to 255.
            return std::clamp(static_cast<int>((wa * u + wb * v + wc * w) / 256.0), 0, 255);
        };
        COLORREF col = static_cast<COLORREF>(ch(a.r, b.r, c.r) | (ch(a.g, b.g, c.g) << 8) | (ch(a.b, b.b, c.b) << 16));
        dst.Put(x, y, dst.FromColor(col));
    });
}

}  // namespace zplat::gdi
