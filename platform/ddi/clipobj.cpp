// CLIPOBJ: the clip region of a call, its complexity, its rectangles and its outline as a path.
#include <algorithm>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {
namespace {

// The rectangles of a region in the given enumeration order.
std::vector<RECTL> Ordered(const Region& r, ULONG dir)
{
    // The xs of a band are read as left and right edges in pairs: {0, 10, 20, 30} between top and
    // bottom gives two rectangles, 0 to 10 and 20 to 30.
    const std::vector<gdi::Band>& bands = r.Bands();
    const bool up = dir == CD_RIGHTUP || dir == CD_LEFTUP;
    const bool leftward = dir == CD_LEFTDOWN || dir == CD_LEFTUP;
    size_t count = 0;
    for (const gdi::Band& b : bands) {
        count += b.xs.size() / 2;
    }
    std::vector<RECTL> out;
    out.reserve(count);
    for (size_t k = 0; k < bands.size(); ++k) {
        // Vertical and horizontal order are independent: this reverses the bands, and the inner
        // loop reverses the spans within one band.
        const gdi::Band& b = bands[up ? bands.size() - 1 - k : k];
        const size_t spans = b.xs.size() / 2;
        for (size_t j = 0; j < spans; ++j) {
            // Index of the span's left edge. With three spans going leftward, j = 0 gives i = 4,
            // the last pair.
            const size_t i = 2 * (leftward ? spans - 1 - j : j);
            out.push_back(RECTL{b.xs[i], b.top, b.xs[i + 1], b.bottom});
        }
    }
    return out;
}

}  // namespace

ClipObj::ClipObj(const Region& clip, const RECT& opBounds, ULONG uniq) : full(clip)
{
    const bool opEmpty = opBounds.right <= opBounds.left || opBounds.bottom <= opBounds.top;
    co.iUniq = uniq;
    co.iMode = TC_RECTANGLES;
    if (!opEmpty && clip.Kind() == SIMPLEREGION) {
        // A rectangle clip (a page without a clip of its own): the two rectangles meet in one.
        const RECT c = clip.Bounds();
        const RECT v{std::max(c.left, opBounds.left), std::max(c.top, opBounds.top), std::min(c.right, opBounds.right),
                     std::min(c.bottom, opBounds.bottom)};
        visible = Region(v);
        // When the clip leaves the output's bounds whole, the driver is told DC_TRIVIAL and need
        // not clip. Otherwise one rectangle remains, or none, and rects then stays empty.
        const bool whole = v.left == opBounds.left && v.top == opBounds.top && v.right == opBounds.right &&
                           v.bottom == opBounds.bottom;
        co.iDComplexity = whole ? DC_TRIVIAL : DC_RECT;
        co.iFComplexity = FC_RECT;
        const RECT b = visible.Bounds();
        co.rclBounds = RECTL{b.left, b.top, b.right, b.bottom};
        if (!visible.Empty()) {
            rects.assign(1, co.rclBounds);
        }
        RegisterObj(&co, kObjKind, this);
        return;
    }
    Region op = opEmpty ? Region() : Region(opBounds);
    visible = clip.Intersect(op);
    // The test for emptiness comes first because an empty output would equal an empty intersection
    // and pass as trivial.
    if (!visible.Empty() && visible == op) {
        co.iDComplexity = DC_TRIVIAL;
        co.iFComplexity = FC_RECT;
    } else if (visible.Kind() != COMPLEXREGION) {
        co.iDComplexity = DC_RECT;
        co.iFComplexity = FC_RECT;
    } else {
        co.iDComplexity = DC_COMPLEX;
        // The count is of the visible part, so a complex page clip that leaves four rectangles
        // here is still FC_RECT4.
        co.iFComplexity = visible.Rects().size() <= 4 ? FC_RECT4 : FC_COMPLEX;
    }
    RECT b = visible.Bounds();
    co.rclBounds = RECTL{b.left, b.top, b.right, b.bottom};
    rects = Ordered(visible, CD_RIGHTDOWN);
    RegisterObj(&co, kObjKind, this);
}

ClipObj::~ClipObj() { UnregisterObj(&co); }

Region ClipRegionOf(CLIPOBJ* pco, const RECT& bounds)
{
    Region all(bounds);
    // No clip object and a trivial one mean the same: nothing is cut beyond the given bounds.
    if (!pco || pco->iDComplexity == DC_TRIVIAL) {
        return all;
    }
    const RECTL& b = pco->rclBounds;
    Region rect = b.right > b.left && b.bottom > b.top ? Region(RECT{b.left, b.top, b.right, b.bottom}) : Region();
    if (pco->iDComplexity == DC_COMPLEX) {
        // Only a registered object has a region behind it. A complex clip that is not the engine's
        // falls through to its bounding rectangle.
        if (ClipObj* c = Find<ClipObj>(pco)) {
            // The full region is cut down to rclBounds, which the constructor took from the
            // visible part, and then to the caller's bounds.
            return c->full.Intersect(rect).Intersect(all);
        }
    }
    return rect.Intersect(all);
}

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit)
{
    ZGDI_LOCK;
    ClipObj* c = Find<ClipObj>(pco);
    if (!c || iType != CT_RECTANGLES || iDirection > CD_ANY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ULONG dir = iDirection == CD_ANY ? CD_RIGHTDOWN : iDirection;
    // A trivial clip is listed as its one bounding rectangle unless bAll asks for the whole
    // region, which may reach beyond the output.
    if (c->co.iDComplexity == DC_TRIVIAL && !bAll) {
        c->rects = {c->co.rclBounds};
    } else {
        c->rects = Ordered(bAll ? c->full : c->visible, dir);
    }
    // Restarts the enumeration that CLIPOBJ_bEnum continues, since both share rects and next in
    // the record.
    c->next = 0;
    const ULONG n = static_cast<ULONG>(c->rects.size());
    // The limit bounds only the count reported, not the rectangles enumerated: 10 rectangles with
    // cLimit = 5 return 0xFFFFFFFF, and with cLimit = 0 return 10.
    return cLimit == 0 || n <= cLimit ? n : 0xFFFFFFFF;
}

WINBASEAPI BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pv)
{
    ZGDI_LOCK;
    ClipObj* c = Find<ClipObj>(pco);
    if (!c || !pv || cj < sizeof(ULONG)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* e = reinterpret_cast<ENUMRECTS*>(pv);
    // Whole rectangles that fit after the leading count: cj = 40 leaves 36 bytes, room for two of
    // 16 bytes each.
    const size_t room = (cj - sizeof(ULONG)) / sizeof(RECTL);
    const size_t n = std::min(room, c->rects.size() - c->next);
    RECTL* out = e->arcl;
    for (size_t i = 0; i < n; ++i) {
        out[i] = c->rects[c->next + i];
    }
    e->c = static_cast<ULONG>(n);
    c->next += n;
    // TRUE means rectangles are left for another call. The last batch is delivered together with
    // FALSE, so the caller must use e->c before it looks at the result.
    return c->next < c->rects.size();
}

WINBASEAPI PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco)
{
    ZGDI_LOCK;
    ClipObj* c = Find<ClipObj>(pco);
    if (!c || c->visible.Empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Every rectangle of the region as a closed figure: the rectangles never overlap, so the path
    // encloses the region under either fill mode.
    gdi::Path path;
    for (const RECTL& r : Ordered(c->visible, CD_RIGHTDOWN)) {
        const int32_t l = r.left * gdi::kFix, t = r.top * gdi::kFix, rr = r.right * gdi::kFix, b = r.bottom * gdi::kFix;
        path.MoveTo({l, t});
        path.LineTo({rr, t});
        path.LineTo({rr, b});
        path.LineTo({l, b});
        path.Close();
    }
    // The path outlives this call and belongs to the driver, which gives it back through
    // EngDeletePath. It has straight edges only, so no flattening is asked for.
    auto* p = new PathObj(path, false);
    p->ownedByDriver = true;
    return &p->po;
}
