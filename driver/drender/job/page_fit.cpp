#include "drender/job/page_fit.h"

#include "drender/ddi/render_model.h"
#include "drender/job/page_geom.h"

namespace {

constexpr LONG kMinZoom = 25, kMaxZoom = 400, kNoZoom = 100;

// Percent of `to` in `from` to the nearest whole percent; 0 when `from` is not a length.
LONG RatioPercent(LONG to, LONG from) { return from > 0 ? static_cast<LONG>((to * 1000LL / from + 5) / 10) : 0; }

}  // namespace

LONG CalcFitZoomPercent(PDEV* pdev)
{
    const MODELINFO* model = GetRenderModel();
    const OEMDEV& s = PdevSettings(pdev);
    if (!IsNupOrBooklet(pdev) || IsOutPaperAsOriginal(model, &s)) {
        return kNoZoom;
    }
    PAPERINFO in{};
    LONG outSize[2];
    LONG outMargins[4];
    if (!FindPaperForSettings(model, &s, nullptr, nullptr, &in, nullptr) ||
        !GetOutPaperExtent(model, &s, outSize, outMargins)) {
        return kNoZoom;
    }
    const LONG zx = RatioPercent(outSize[0] - outMargins[2] - outMargins[0], in.nWidth - in.aMargin[2] - in.aMargin[0]);
    const LONG zy =
        RatioPercent(outSize[1] - outMargins[1] - outMargins[3], in.nLength - in.aMargin[1] - in.aMargin[3]);
    const LONG z = zx < zy ? zx : zy;
    return z >= kMinZoom && z <= kMaxZoom ? z : kNoZoom;
}

void CalcFitPageExtent(PDEV* pdev, LONG* width, LONG* height)
{
    const OEMDEV& s = PdevSettings(pdev);
    const LONG pw = pdev->devGeom.nPrintableWidth, ph = pdev->devGeom.nPrintableHeight;
    *width = pw;
    *height = ph;
    if (s.bScaleAuto || pw <= 0 || ph <= 0 || s.nScale <= 0) {
        return;
    }
    PAGEGEOM out{};
    ComputeOutSheetGeometry(&out, &s, s.nOrientation);
    // The fit in millionths.
    const long long fx = out.nPrintableWidth * 10000LL / pw * 100, fy = out.nPrintableHeight * 10000LL / ph * 100;
    const long long fit = fx < fy ? fx : fy;
    if (fit >= s.nScale * 10000LL) {
        return;
    }
    const long long k = s.nScale * 100LL;
    *width = static_cast<LONG>(pw * (fit / 100) / 10000 * 10000 / k);
    *height = static_cast<LONG>(ph * (fit / 100) / 10000 * 10000 / k);
}
