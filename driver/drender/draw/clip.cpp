/*
 * Turns the clip objects and paths of GDI into XL clip operators and leaves out those that would
 * repeat the clip in force. The state lives in pdev->draw: the last clip object, copies of the
 * last clip path's points, and whether the page's own clip has been replaced. Code that writes
 * another clip has to update these, or a later call would wrongly take its clip as already set. A
 * new region goes out after the page clip and is then cut to the N-up cell or fitted page, because
 * replacing the clip also drops that limit.
 */
#include "drender/draw/clip.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/settings/value_facts.h"
#include "drender/ddi/render_model.h"
#include "drender/draw/path_out.h"
#include "drender/job/page_fit.h"
#include "drender/job/page_geom.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr BYTE kRegionInterior = 0;

// Limits a value to the unsigned 16-bit range of the operators: -5 becomes 0 and 70000 becomes
// 65535.
WORD ClampU16(LONG v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }

// N-up is on and the layout has placed the page in a cell.
bool InCells(PDEV* pdev) { return GetNupPagesOp(&PdevSettings(pdev)) != 0 && pdev->bNupCellsLaidOut; }

void ClearClipObjCache(PDEV* pdev) { pdev->draw.clipObj = CLIPOBJCACHE{}; }

bool SameRect(const RECTL& a, const RECTL& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes the cache hold `count` empty records. FALSE when the arrays could not be allocated (the
// cache is then empty).
bool ResizePathCache(PDEV* pdev, ULONG count)
{
    // Frees the old copies and zeroes the record count, which stays 0 if an allocation below
    // fails.
    FreeClipPathCache(pdev);
    CLIPPATHCACHE& c = pdev->draw.clipPath;
    if (count == 0) {
        return true;
    }
    // The parentheses zero the arrays. A null entry marks a record with no copy yet, which
    // XL_WriteClipPath treats as changed.
    c.ppCopies = new (std::nothrow) BYTE*[count]();
    c.pSizes = new (std::nothrow) ULONG[count]();
    if (!c.ppCopies || !c.pSizes) {
        // One of the two may have been allocated; deleting the null one does nothing.
        delete[] c.ppCopies;
        delete[] c.pSizes;
        c.ppCopies = nullptr;
        c.pSizes = nullptr;
        return false;
    }
    c.nRecords = count;
    return true;
}

}  // namespace

void FreeClipPathCache(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    CLIPPATHCACHE& c = pdev->draw.clipPath;
    if (c.ppCopies) {
        for (ULONG i = 0; i < c.nRecords; ++i) {
            delete[] c.ppCopies[i];
        }
    }
    delete[] c.ppCopies;
    delete[] c.pSizes;
    c = CLIPPATHCACHE{};
}

void ForgetClipState(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    ClearClipObjCache(pdev);
    FreeClipPathCache(pdev);
    // In this state XL_EnsurePageClip writes nothing until some other clip has set
    // kPageClipChanged.
    pdev->draw.iPageClipState = kPageClipAfterReset;
}

void GetCellExtent(PDEV* pdev, LONG* width, LONG* height)
{
    const PAGEGEOM& g = pdev->sheetGeom;
    // The wider of the two opposite margins is used on both sides, which keeps the cell centred.
    // With a physical width of 5000, an offset of 100 and a printable width of 4750, the far
    // margin is 150, so mx is 150 and the width 4700.
    const LONG mx = std::max(g.nOffsetX, g.nPhysWidth - g.nPrintableWidth - g.nOffsetX);
    const LONG my = std::max(g.nOffsetY, g.nPhysHeight - g.nPrintableHeight - g.nOffsetY);
    const OEMDEV& s = PdevSettings(pdev);
    const BYTE code = GetNupPagesOp(&s);
    // These layouts take the sheet's height as the cell's width and the reverse.
    if (code == 1 || code == 3 || IsBookletPrint(pdev)) {
        *width = g.nPhysHeight - 2 * my;
        *height = g.nPhysWidth - 2 * mx;
    } else {
        *width = g.nPhysWidth - 2 * mx;
        *height = g.nPhysHeight - 2 * my;
    }
    // A manual scale is measured against the zoom that would just fit. With nScale 100 and a fit
    // of 50, z is 200 and a width of 4700 becomes 2350; when both are equal, z is 100 and the cell
    // keeps its size.
    if (!s.bScaleAuto) {
        const LONG z = s.nScale * 100 / CalcFitZoomPercent(pdev);
        if (z > 0) {  // a zoom below 1 % leaves the cell as it is
            *width = *width * 100 / z;
            *height = *height * 100 / z;
        }
    }
}

bool IsFittedPage(PDEV* pdev)
{
    const MODELINFO* model = GetRenderModel();
    const OEMDEV& s = PdevSettings(pdev);
    if (IsOutPaperAsOriginal(model, &s)) {
        return false;
    }
    LONG size[2];
    if (!GetOutPaperExtent(model, &s, size, nullptr)) {
        return false;
    }
    // The same paper either way round is no other paper.
    const LONG w = pdev->pageGeom.nPaperWidth, h = pdev->pageGeom.nPaperHeight;
    return !((size[0] == w && size[1] == h) || (size[0] == h && size[1] == w));
}

void XL_EnsurePageClip(PDEV* pdev)
{
    // Only a clip that has been replaced needs the page clip again; in any other state the call
    // costs no output.
    if (!IsValidPdev(pdev) || pdev->draw.iPageClipState != kPageClipChanged) {
        return;
    }
    const OEMDEV& s = PdevSettings(pdev);
    LONG w = 0, h = 0;
    // Cells are tested first, so a page in a cell is limited to the cell even when its output
    // paper differs too.
    if (InCells(pdev)) {
        GetCellExtent(pdev, &w, &h);
    } else if (IsFittedPage(pdev) || PrintsPoster(s)) {
        CalcFitPageExtent(pdev, &w, &h);
    } else {
        XL_SetClipToPage(pdev);
        pdev->draw.iPageClipState = kPageClipWritten;
        return;
    }
    XL_SetClipRectangleU16(pdev, 0, 0, ClampU16(w), ClampU16(h), kRegionInterior);
    pdev->draw.iPageClipState = kPageClipChanged;
    XL_ClipToCell(pdev, kRegionInterior);
    // Set last, after both the rectangle and the cell limit have been sent.
    pdev->draw.iPageClipState = kPageClipWritten;
}

void XL_ClipToCell(PDEV* pdev, BYTE region)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    LONG w = 0, h = 0;
    if (InCells(pdev)) {
        GetCellExtent(pdev, &w, &h);
    } else if (IsFittedPage(pdev)) {
        CalcFitPageExtent(pdev, &w, &h);
    } else {
        // A plain page has no inner limit. A poster that is not also fitted ends here as well, and
        // keeps just the rectangle it was given.
        return;
    }
    // The rectangle is a path of its own: the path in force (a clip path just made the clip, or
    // the last path drawn) would otherwise be intersected with it.
    XL_NewPath(pdev);
    XlWriteOperator(pdev, kOpRectanglePath,
                    [&](XLBUF* b) { XlUInt16Box(b, 0, 0, ClampU16(w), ClampU16(h), kAttrBoundingBox); });
    XlWriteOperator(pdev, kOpSetClipIntersect, [&](XLBUF* b) { XlUByte(b, region, kAttrClipRegion); });
}

BOOL XL_ClipReplaceWithPath(PDEV* pdev, BYTE region)
{
    const BOOL ok = XlWriteOperator(pdev, kOpSetClipReplace, [&](XLBUF* b) { XlUByte(b, region, kAttrClipRegion); });
    if (IsValidPdev(pdev)) {
        // The replace operator has discarded the page clip, so it must be written again before the
        // next region. The cell limit is put back at once below.
        pdev->draw.iPageClipState = kPageClipChanged;
    }
    XL_ClipToCell(pdev, region);
    return ok;
}

void XL_ClipIntersectWithPath(PDEV* pdev, BYTE region)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    XL_SetClipMode(pdev, 0);
    XlWriteOperator(pdev, kOpSetClipIntersect, [&](XLBUF* b) { XlUByte(b, region, kAttrClipRegion); });
    // The clip is now an intersection that neither cache describes. Left filled, they would let
    // the next identical rectangle or path be skipped while this narrower clip stays in force.
    ClearClipObjCache(pdev);
    FreeClipPathCache(pdev);
    pdev->draw.iPageClipState = kPageClipChanged;
}

int XL_SetupClip(PDEV* pdev, CLIPOBJ* pco, void*)
{
    if (!IsValidPdev(pdev) || pdev->bTabDraw) {
        return 1;
    }
    CLIPOBJCACHE& cache = pdev->draw.clipObj;
    if (!pco) {
        ClearClipObjCache(pdev);
        XL_EnsurePageClip(pdev);
        XL_SetClipMode(pdev, 0);
        FreeClipPathCache(pdev);
        return 1;
    }
    // Only rectangles are compared here, and both the id and the bounds must match. Recording a
    // complex clip changes the cached complexity, so a rectangle following it is written again.
    if (pco->iUniq == cache.iUniq && cache.iDComplexity == DC_RECT && pco->iDComplexity == DC_RECT &&
        SameRect(pco->rclBounds, cache.rclBounds)) {
        return 1;
    }
    if (pco->iUniq != 0) {
        cache.iUniq = pco->iUniq;
        cache.iDComplexity = pco->iDComplexity;
        cache.iFComplexity = pco->iFComplexity;
        cache.iMode = pco->iMode;
        cache.fjOptions = pco->fjOptions;
        if (pco->iDComplexity == DC_RECT) {
            cache.rclBounds = pco->rclBounds;
        }
    }
    switch (pco->iDComplexity) {
    case DC_RECT: {
        XL_EnsurePageClip(pdev);
        XL_SetClipMode(pdev, 1);
        const RECTL& r = pco->rclBounds;
        // The operator takes signed 16-bit coordinates, so bounds outside that range are clamped
        // rather than wrapped.
        XL_SetClipRectangleS16(pdev, XlClamp16(r.left), XlClamp16(r.top), XlClamp16(r.right), XlClamp16(r.bottom),
                               kRegionInterior);
        pdev->draw.iPageClipState = kPageClipChanged;
        XL_ClipToCell(pdev, kRegionInterior);
        // A path cached earlier is no longer the clip in force; dropping it makes the same path go
        // out again when it returns.
        FreeClipPathCache(pdev);
        return 1;
    }
    case DC_COMPLEX: {
        PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
        if (!path) {
            return 1;
        }
        XL_WritePathObj(pdev, path, 1);
        // CLIPOBJ_ppoGetPath hands over a path that the driver has to delete.
        EngDeletePath(path);
        return 1;
    }
    // No region limits the drawing, so the page clip alone applies, as with a null clip object.
    default:
        XL_EnsurePageClip(pdev);
        XL_SetClipMode(pdev, 0);
        FreeClipPathCache(pdev);
        return 1;
    }
}

int XL_WriteClipPath(PDEV* pdev, const PathSource& path)
{
    ULONG count = 0;
    path.start();
    for (bool more = true; more;) {
        PATHDATA pd{};
        // The enumeration returns FALSE together with its last record, so the record is counted
        // before the loop ends: TRUE, TRUE, FALSE means three.
        more = path.next(&pd) != FALSE;
        ++count;
    }
    CLIPPATHCACHE& c = pdev->draw.clipPath;
    bool changed = false;
    if (count != c.nRecords || !c.ppCopies) {
        changed = true;
        if (!ResizePathCache(pdev, count)) {
            count = 0;
        }
    }
    path.start();
    ULONG i = 0;
    for (bool more = true; more; ++i) {
        PATHDATA pd{};
        more = path.next(&pd) != FALSE;
        // Reached for every record when the cache could not be allocated. The path then counts as
        // changed and is still written, just not remembered.
        if (i >= c.nRecords) {
            changed = true;
            continue;
        }
        // The size is in bytes: four points of 8 bytes give 32. A record without points gets no
        // copy and so counts as changed.
        const ULONG size = pd.pptfx ? pd.count * static_cast<ULONG>(sizeof(POINTFIX)) : 0;
        BYTE* copy = size ? new (std::nothrow) BYTE[size] : nullptr;
        if (copy) {
            std::memcpy(copy, pd.pptfx, size);
        }
        // A copy that could not be made also counts as changed, so lack of memory costs extra
        // output, not a missing clip.
        if (!copy || !c.ppCopies[i] || c.pSizes[i] != size || std::memcmp(c.ppCopies[i], copy, size) != 0) {
            changed = true;
        }
        delete[] c.ppCopies[i];
        // The cache owns the new copy from here on, even when it equals the one just deleted.
        c.ppCopies[i] = copy;
        c.pSizes[i] = copy ? size : 0;
    }
    // Every record matched, so this path is already the clip and nothing is sent.
    if (!changed) {
        return 1;
    }
    XL_EnsurePageClip(pdev);
    XL_SetClipMode(pdev, 1);
    // Starts an empty path, so that earlier segments do not become part of the clip. The records
    // must follow before the replace operator, which takes the current path as the new clip.
    XL_NewPath(pdev);
    XL_WritePathRecords(pdev, path, 0);
    XL_ClipReplaceWithPath(pdev, kRegionInterior);
    return 1;
}
