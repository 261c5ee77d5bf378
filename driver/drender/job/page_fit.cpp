/*
 * Works out how a page lands on an output paper of another size. The zoom for N-up and booklet
 * pages compares paper extents in 0.1 mm, while the scale, extent and offset compare the reported
 * page in the PDEV's devGeom with the output sheet's geometry in dots, so devGeom has to be filled
 * before those are called. Ratios are kept as integers: percent, ten-thousandths or millionths,
 * with the smaller of the two directions deciding.
 */
#include "drender/job/page_fit.h"

#include <algorithm>
#include <cstring>

#include "common/paper/paper_geometry.h"
#include "drender/ddi/render_model.h"
#include "drender/job/page_geom.h"

namespace {

constexpr LONG kMinZoom = 25, kMaxZoom = 400, kNoZoom = 100;
constexpr LONG kUnitScale = 1000000;

// Percent of `to` in `from` to the nearest whole percent; 0 when `from` is not a length.
LONG RatioPercent(LONG to, LONG from) { return from > 0 ? static_cast<LONG>((to * 1000LL / from + 5) / 10) : 0; }

}  // namespace

BOOL GetPaperExtent(PDEV* pdev, LONG code, BOOL output, LONG size[2], LONG margins[4])
{
    const OEMDEV& s = PdevSettings(pdev);
    size[0] = size[1] = 0;
    std::memset(margins, 0, 4 * sizeof(LONG));
    const bool user = code == 256;
    // The three kinds of code exclude each other: 256, custom (bit 0x1000 or 512 to 522), and
    // everything else, which must be in the paper list.
    const bool custom = (code & 0x1000) != 0 || (code >= 512 && code <= 522);
    if (!user && !custom) {
        if (const PAPERSIZEROW* row = FindPaperRow(GetRenderModel(), code)) {
            size[0] = row->nWidth;
            size[1] = row->nLength;
            std::memcpy(margins, row->aMargin, 4 * sizeof(LONG));
            return TRUE;
        }
    } else if (user) {
        size[0] = output ? s.sizOutUserDefPaperMM.cx : s.sizInUserDefPaperMM.cx;
        size[1] = output ? s.sizOutUserDefPaperMM.cy : s.sizInUserDefPaperMM.cy;
    } else {
        size[0] = output ? s.sizOutPaper.cx : s.sizServerPaper.cx;
        size[1] = output ? s.sizOutPaper.cy : s.sizServerPaper.cy;
    }
    // The resolution's default margins, from dots to 0.1 mm.
    LONG dots[4];
    // Reached by user and custom papers and by a code the list lacks; a listed paper has returned
    // with its own margins.
    GetResolutionMargins(dots, s.nResoH);
    for (int i = 0; i < 4; ++i) {
        // Rounded up, so a margin is not made too small: 100 dots at 600 dpi give 423 hundredths
        // of a millimetre, then (423 + 9) / 10 = 43.
        margins[i] = s.nResoH > 0 ? static_cast<LONG>((dots[i] * 2540LL / s.nResoH + 9) / 10) : 0;
    }
    return user || custom;
}

LONG CalcFitZoomPercent(PDEV* pdev)
{
    const MODELINFO* model = GetRenderModel();
    const OEMDEV& s = PdevSettings(pdev);
    if (!IsNupOrBooklet(pdev) || IsOutPaperAsOriginal(model, &s)) {
        return kNoZoom;
    }
    LONG inSize[2];
    LONG inMargins[4];
    LONG outSize[2];
    LONG outMargins[4];
    if (!GetPaperExtent(pdev, s.nPaperSize, FALSE, inSize, inMargins) ||
        !GetOutPaperExtent(model, &s, outSize, outMargins)) {
        return kNoZoom;
    }
    // Margins are in the order left, top, right, bottom. A printable width of 3000 going onto 2000
    // gives 666 thousandths, then (666 + 5) / 10 = 67 percent.
    const LONG zx = RatioPercent(outSize[0] - outMargins[2] - outMargins[0], inSize[0] - inMargins[2] - inMargins[0]);
    const LONG zy = RatioPercent(outSize[1] - outMargins[1] - outMargins[3], inSize[1] - inMargins[1] - inMargins[3]);
    const LONG z = std::min(zx, zy);
    // A ratio out of range is not clamped: a fit of 20 percent gives 100, not 25.
    return z >= kMinZoom && z <= kMaxZoom ? z : kNoZoom;
}

LONG CalcFitScale(PDEV* pdev, int orientation)
{
    const OEMDEV& s = PdevSettings(pdev);
    const LONG pw = pdev->devGeom.nPrintableWidth, ph = pdev->devGeom.nPrintableHeight;
    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, &s, orientation);
    if (pw <= 0 || ph <= 0 || out.nPrintableWidth <= 0 || out.nPrintableHeight <= 0) {
        return kUnitScale;
    }
    // Truncated to ten-thousandths before the step to millionths: 3307 dots over 4677 give 7070,
    // so 707000. The cap in the next line keeps the result within a LONG.
    const long long fx = out.nPrintableWidth * 10000LL / pw * 100, fy = out.nPrintableHeight * 10000LL / ph * 100;
    return static_cast<LONG>(std::min({fx, fy, 0x7FFFFFFFLL}));
}

void CalcFitPageExtent(PDEV* pdev, LONG* width, LONG* height)
{
    const OEMDEV& s = PdevSettings(pdev);
    const LONG pw = pdev->devGeom.nPrintableWidth, ph = pdev->devGeom.nPrintableHeight;
    *width = pw;
    *height = ph;
    // A scale of 0 or less must leave here, since the scale is the divisor below.
    if (s.bScaleAuto || pw <= 0 || ph <= 0 || s.nScale <= 0) {
        return;
    }
    const long long fit = CalcFitScale(pdev, s.nOrientation);
    if (fit >= s.nScale * 10000LL) {
        return;
    }
    // Example: 4000 dots wide, fit 500000, scale 80. The fitted width is 4000 * 5000 / 10000 =
    // 2000 dots, and 2000 * 10000 / 8000 = 2500 page dots fill it at 80 percent.
    const long long k = s.nScale * 100LL;
    *width = static_cast<LONG>(pw * (fit / 100) / 10000 * 10000 / k);
    *height = static_cast<LONG>(ph * (fit / 100) / 10000 * 10000 / k);
}

void CalcFitPageOffset(PDEV* pdev, LONG* x, LONG* y, LONG* width, LONG* height)
{
    const PAGEGEOM& dev = pdev->devGeom;
    if (IsNupOrBooklet(pdev)) {
        *x = dev.nOffsetX;
        *y = dev.nOffsetY;
        *width = dev.nPrintableWidth;
        *height = dev.nPrintableHeight;
        return;
    }
    const OEMDEV& s = PdevSettings(pdev);
    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, &s, s.nOrientation);
    // The fit in ten-thousandths; a page without an area is not scaled.
    long long e = 10000;
    if (dev.nPrintableWidth > 0 && dev.nPrintableHeight > 0) {
        // The ratio is not capped at 10000, so a page smaller than the sheet's printable area is
        // enlarged.
        e = std::min(out.nPrintableWidth * 10000LL / dev.nPrintableWidth,
                     out.nPrintableHeight * 10000LL / dev.nPrintableHeight);
    }
    const long long w = dev.nPrintableWidth * e / 10000, h = dev.nPrintableHeight * e / 10000;
    const long long right = out.nPhysWidth - out.nPrintableWidth - out.nOffsetX;
    const long long bottom = out.nPhysHeight - out.nPrintableHeight - out.nOffsetY;
    // The larger margin of each pair counts on both sides, which centres the page on the physical
    // sheet. With a sheet of 5000, printable 4800, offset 100 and a page of 9600, e is 5000, w
    // 4800, mx 50, and x is 50 + (5000 - 100 - 4800) / 2 = 100.
    const long long mx = e * std::max<long long>(right, out.nOffsetX) / 10000;
    const long long my = e * std::max<long long>(bottom, out.nOffsetY) / 10000;
    *x = static_cast<LONG>(mx + (out.nPhysWidth - 2 * mx - w) / 2);
    *y = static_cast<LONG>(my + (out.nPhysHeight - 2 * my - h) / 2);
    *width = static_cast<LONG>(w);
    *height = static_cast<LONG>(h);
}
