// PATHOBJ: a path of 28.4 device coordinates handed out record by record, as GDI splits it: a
// figure's first record starts with its first point (PD_BEGINSUBPATH) and carries the lines that
// follow it, every run of Bézier curves is a record of its own (PD_BEZIERS, three points a curve,
// starting from the last point before it), the lines after a run are one more record, and the
// figure's last record has PD_ENDSUBPATH (and PD_CLOSEFIGURE when the figure is closed).
#include <algorithm>

#include "ddi/ddi_internal.h"

namespace zplat::ddi {
namespace {

using gdi::PT_BEZIERTO_;
using gdi::PT_CLOSEFIGURE_;
using gdi::PT_MOVETO_;

gdi::Path FlatPath(const gdi::Path& path)
{
    gdi::Path out;
    for (const gdi::Contour& c : gdi::Flatten(path)) {
        for (size_t i = 0; i < c.pts.size(); ++i) {
            if (i == 0) {
                out.MoveTo(c.pts[i]);
            } else {
                out.LineTo(c.pts[i]);
            }
        }
        if (c.closed) {
            out.Close();
        }
    }
    return out;
}

}  // namespace

PathObj::PathObj(const gdi::Path& source, bool flattenBeziers) : path(flattenBeziers ? FlatPath(source) : source)
{
    const auto& pts = path.pts;
    const auto& types = path.types;
    bool beziers = false, integers = true;
    ULONG curves = 0;
    size_t s = 0;
    while (s < pts.size()) {
        size_t e = s + 1;
        while (e < pts.size() && (types[e] & ~PT_CLOSEFIGURE_) != PT_MOVETO_) {
            ++e;
        }
        if (e - s >= 2) {
            Record cur{PD_BEGINSUBPATH, points.size(), 0};
            bool curBezier = false;
            auto add = [&](size_t i) {
                points.push_back(POINTFIX{pts[i].x, pts[i].y});
                integers = integers && pts[i].x % gdi::kFix == 0 && pts[i].y % gdi::kFix == 0;
                ++cur.count;
            };
            auto finish = [&](FLONG flags, bool bezier) {
                records.push_back(cur);
                cur = Record{flags, points.size(), 0};
                curBezier = bezier;
            };
            add(s);
            for (size_t k = s + 1; k < e;) {
                const bool bezier = (types[k] & ~PT_CLOSEFIGURE_) == PT_BEZIERTO_ && k + 2 < e;
                if (bezier) {
                    if (!curBezier) {
                        finish(PD_BEZIERS, true);
                    }
                    add(k);
                    add(k + 1);
                    add(k + 2);
                    k += 3;
                    beziers = true;
                } else {
                    if (curBezier) {
                        finish(0, false);
                    }
                    add(k);
                    ++k;
                }
                ++curves;
            }
            cur.flags |= PD_ENDSUBPATH | ((types[e - 1] & PT_CLOSEFIGURE_) ? PD_CLOSEFIGURE : 0);
            records.push_back(cur);
        }
        s = e;
    }
    po.fl = (beziers ? PO_BEZIERS : 0) | (integers ? PO_ALL_INTEGERS : 0);
    po.cCurves = curves;
    RegisterObj(&po, kObjKind, this);
}

PathObj::~PathObj() { UnregisterObj(&po); }

}  // namespace zplat::ddi

using namespace zplat::ddi;
namespace gdi = zplat::gdi;

WINBASEAPI void PATHOBJ_vEnumStart(PATHOBJ* ppo)
{
    ZGDI_LOCK;
    if (PathObj* p = Find<PathObj>(ppo)) {
        p->next = 0;
    }
}

WINBASEAPI BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd)
{
    ZGDI_LOCK;
    PathObj* p = Find<PathObj>(ppo);
    if (!ppd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *ppd = PATHDATA{};
    if (!p) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (p->next >= p->records.size()) {
        return FALSE;
    }
    const PathObj::Record& r = p->records[p->next++];
    ppd->flags = r.flags;
    ppd->count = static_cast<ULONG>(r.count);
    ppd->pptfx = p->points.data() + r.start;
    return p->next < p->records.size();
}

WINBASEAPI void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx)
{
    ZGDI_LOCK;
    PathObj* p = Find<PathObj>(ppo);
    if (!prectfx) {
        return;
    }
    *prectfx = RECTFX{};
    if (!p || p->points.empty()) {
        return;
    }
    RECTFX r{p->points[0].x, p->points[0].y, p->points[0].x, p->points[0].y};
    for (const POINTFIX& q : p->points) {
        r.xLeft = std::min(r.xLeft, q.x);
        r.yTop = std::min(r.yTop, q.y);
        r.xRight = std::max(r.xRight, q.x);
        r.yBottom = std::max(r.yBottom, q.y);
    }
    *prectfx = r;
}

WINBASEAPI void EngDeletePath(PATHOBJ* ppo)
{
    ZGDI_LOCK;
    PathObj* p = Find<PathObj>(ppo);
    if (p && p->ownedByDriver) {
        delete p;
    }
}
