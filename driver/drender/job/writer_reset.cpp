#include "drender/job/writer_reset.h"

#include <cstring>
#include <iterator>

#include "drender/draw/clip.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_cache.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"

namespace {

// Image compression choice by the settings' nCompressMode.
struct CompressRow {
    BYTE settings;
    LONG choice;
};
const CompressRow kCompressChoices[] = {{0, 0}, {2, 1}, {3, 3}, {4, 2}};
constexpr LONG kCompressJpeg = 2;

// JPEG sampling by the settings' nJpegSamplingRate.
const CompressRow kJpegSampling[] = {{0, 2}, {1, 1}};

LONG Lookup(const CompressRow* rows, size_t count, BYTE value, LONG otherwise)
{
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].settings == value) {
            return rows[i].choice;
        }
    }
    return otherwise;
}

// The character attributes that the next text must send: -1.0 and -1 with N-up on (each cell has
// its own transformation), else 0.0 and 0.
void ResetCharAttributes(PDEV* pdev)
{
    const OEMDEV& s = PdevSettings(pdev);
    const bool nup = s.bNup && s.nNup >= 1 && s.nNup <= 6;
    const float r = nup ? -1.0f : 0.0f;
    XLSTATE& xl = pdev->xl;
    xl.rCharScaleX = xl.rCharScaleY = xl.rCharShearX = xl.rCharShearY = xl.rCharBold = r;
    xl.nCharAngle = nup ? -1 : 0;
}

void ResetAllFields(PDEV* pdev, const OEMDEV& s)
{
    XL_ForgetOwnedSources(pdev);
    XLSTATE& xl = pdev->xl;
    xl.wUnitsX = static_cast<WORD>(s.nResoH);
    xl.wUnitsY = static_cast<WORD>(s.nResoV);
    xl.byPaintTxPending = kXlTxModePending;
    xl.bySourceTxPending = kXlTxModePending;
    xl.dwRop3 = kXlRopAfterEnable;
    xl.nPenWidth = kXlPenWidthUnknown;
    xl.byLineCap = xl.byLineJoin = 0;
    xl.byFillMode = 0;
    xl.byClipMode = 0;
    xl.nPatternId = 1;
    xl.bPatternPending = 1;
    xl.rCharScaleX = xl.rCharScaleY = xl.rCharShearX = xl.rCharShearY = xl.rCharBold = 0.0f;
    xl.nCharAngle = 0;
    ForgetClipState(pdev);
    pdev->dwObjectMask = 0;
    pdev->bWmarkDraw = 0;

    pdev->nImageCompression = Lookup(kCompressChoices, std::size(kCompressChoices), s.nCompressMode, -1);
    if (pdev->nImageCompression == kCompressJpeg) {
        pdev->nJpegSampling = Lookup(kJpegSampling, std::size(kJpegSampling), s.nJpegSamplingRate, 0);
        pdev->nJpegRatio = s.nJpegCompressRatio;
    } else {
        pdev->nJpegSampling = 0;
        pdev->nJpegRatio = 0;
    }
    pdev->pJpegLibSlot = nullptr;

    XL_CreateFontCache(pdev);  // the state's until reset
}

}  // namespace

int XL_ResetWriterState(PDEV* pdev, const OEMDEV* settings, int phase)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    const OEMDEV& s = settings ? *settings : PdevSettings(pdev);
    switch (phase) {
    case kXlPhaseEnablePdev:
        ResetAllFields(pdev, s);
        XL_FreePathBuffers(pdev);
        pdev->bNewSheet = 0;
        pdev->nTabNumber = 0;
        pdev->bCancel = 0;
        break;
    case kXlPhaseEnableSurface:
        ResetAllFields(pdev, s);
        break;
    case kXlPhaseDisablePdev:
    case kXlPhaseDisableSurface:
        XL_FreeFontCacheBlock(pdev);
        XL_FreePathBuffers(pdev);
        FreeClipPathCache(pdev);
        XL_ForgetOwnedSources(pdev);
        if (phase == kXlPhaseDisablePdev) {
            pdev->bCancel = 0;
        }
        break;
    case kXlPhaseStartPage:
        ForgetClipState(pdev);  // BeginPage puts the device's clip back to the page
        break;
    default:
        break;
    }
    return 1;
}

void XL_ResetPageCache(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    // Bitmap fonts live for one page: they leave the device first.
    if (PdevSettings(pdev).nFontDownLoad == kFontDownloadBitmap) {
        XL_RemoveDownloadedFonts(pdev);
    }
    XLSTATE& xl = pdev->xl;
    xl.byPaintTxPending = kXlTxModePending;
    xl.bySourceTxPending = kXlTxModePending;
    xl.dwRop3 = kXlRopUnknown;
    xl.nPenWidth = kXlPenWidthUnknown;
    xl.byLineCap = xl.byLineJoin = 0;
    xl.nPatternId = 1;
    xl.bPatternPending = 1;
    ForgetClipState(pdev);
    ResetCharAttributes(pdev);
    // The next page starts without a font on the device: its text sets its font again.
    pdev->text.dwFontId = 0;
    std::memset(pdev->text.szFontName, 0, sizeof pdev->text.szFontName);
    XL_ForgetOwnedSources(pdev);
    ResetPageDrawState(pdev);
}
