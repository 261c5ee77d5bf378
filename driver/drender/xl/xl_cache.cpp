// The writer's state cache: reset by phase and by page, the cache-only operations and the
// blank-page object marks.
#include <cstring>
#include <iterator>

#include "common/system/heap_block.h"
#include "drender/draw/clip.h"

#include "drender/text/font_cache.h"
#include "drender/xl/xl_cache.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"

namespace {

// A zero-filled copy from the global heap, the caller's to free; nullptr for no data or a failed
// allocation.
template <typename T>
T* CopyOf(const T* data, DWORD count)
{
    if (!data || count == 0) {
        return nullptr;
    }
    auto* copy = static_cast<T*>(GlobalAlloc(GPTR, count * sizeof(T)));
    if (copy) {
        std::memcpy(copy, data, count * sizeof(T));
    }
    return copy;
}

// Keeps a copy of `count` elements in a cache slot (its data and length); false, with the slot
// left as it was, when the data is missing or the copy cannot be made.
template <typename T>
bool KeepCopy(const T* data, DWORD count, T*& slot, WORD& slotLength)
{
    T* copy = CopyOf(data, count);
    if (count > 0 && !copy) {
        return false;
    }
    slot = copy;
    slotLength = static_cast<WORD>(count);
    return true;
}

// Replaces a cached source: `forget` empties its slots, then the slot (data and length) keeps a copy
// of `count` elements. False for an invalid PDEV, more elements than a slot counts (65,535) or a
// copy that cannot be made.
template <typename T>
bool Recache(PDEV* pdev, void (*forget)(PDEV*), const T* data, DWORD count, T* XLSTATE::*slot,
             WORD XLSTATE::*slotLength)
{
    if (!IsValidPdev(pdev)) {
        return false;
    }
    forget(pdev);
    return count <= 0xFFFF && KeepCopy(data, count, pdev->xl.*slot, pdev->xl.*slotLength);
}

// Frees a cache slot's data and empties it.
template <typename T>
void EmptySlot(T*& slot, WORD& slotLength)
{
    FreeGlobalBlock(slot);
    slot = nullptr;
    slotLength = 0;
}

bool IsWhiteColor(BYTE kind, const BYTE* data, DWORD length)
{
    return (kind == kXlBrushGray && length == 1 && data[0] == 0xFF) ||
           (kind == kXlBrushRgb && length == 3 && data[0] == 0xFF && data[1] == 0xFF && data[2] == 0xFF);
}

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

void FreePathBuffers(XLSTATE& xl)
{
    if (xl.pPathBufTable) {
        for (DWORD i = 0; i < xl.nPathBufCount; ++i) {
            FreeGlobalBlock(xl.pPathBufTable[i]);
        }
        FreeGlobalBlock(xl.pPathBufTable);
    }
    FreeGlobalBlock(xl.pPathBufCompanion);
    xl.pPathBufTable = nullptr;
    xl.pPathBufCompanion = nullptr;
    xl.nPathBufCount = 0;
}

// Frees every buffer the cache owns for the brush, pen, colour space, dash and pattern list.
void ForgetOwned(PDEV* pdev)
{
    XL_ForgetBrushSource(pdev);
    XL_ForgetPenSource(pdev);
    XL_ForgetColorSpace(pdev);
    XL_ForgetLineDash(pdev);
    XL_ForgetPatternIds(pdev);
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
    ForgetOwned(pdev);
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

bool XlBrushInvisible(const PDEV* pdev) { return pdev->xl.byBrushKind == kXlBrushNull || pdev->xl.byBrushWhite; }
bool XlPenInvisible(const PDEV* pdev) { return pdev->xl.byPenKind == kXlPenNull || pdev->xl.byPenWhite; }

bool XlMarksWanted(const PDEV* pdev) { return PdevSettings(pdev).bStopBlankPaper && !pdev->bWmarkDraw; }

void XL_RecordPathMark(PDEV* pdev, DWORD mark)
{
    if (!IsValidPdev(pdev) || !XlMarksWanted(pdev)) {
        return;
    }
    const XLSTATE& xl = pdev->xl;
    const bool noBrush = xl.byBrushKind == kXlKindNone;
    const bool noPen = xl.byPenKind == kXlKindNone;
    const bool brushInvisible = XlBrushInvisible(pdev);
    const bool penInvisible = XlPenInvisible(pdev);
    if ((noBrush && noPen) || (noBrush && penInvisible) || (noPen && brushInvisible) ||
        (brushInvisible && penInvisible)) {
        return;
    }
    if ((xl.byBrushKind == kXlBrushPattern || xl.byBrushKind == kXlBrushDefining) && penInvisible) {
        for (WORD i = 0; i < xl.wWhitePatternCount; ++i) {
            if (xl.pWhitePatternIds[i] == xl.nPatternId) {
                return;
            }
        }
    }
    pdev->dwObjectMask |= mark;
}

BOOL XL_CacheBrushSource(PDEV* pdev, BYTE kind, const BYTE* data, DWORD length)
{
    if (!Recache(pdev, XL_ForgetBrushSource, data, length, &XLSTATE::pBrushData, &XLSTATE::wBrushLen)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    xl.byBrushKind = kind;
    xl.byBrushWhite = IsWhiteColor(kind, xl.pBrushData, length) ? 1 : 0;
    return TRUE;
}

BOOL XL_CacheColorSpace(PDEV* pdev, BYTE kind, BYTE colorSpace, const BYTE* palette, DWORD length)
{
    if (!Recache(pdev, XL_ForgetColorSpace, palette, length, &XLSTATE::pPaletteData, &XLSTATE::wPaletteLen)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    xl.byColorSpaceKind = kind;
    xl.byColorSpace = colorSpace;
    xl.byPaletteInk = XL_PaletteHasInk(colorSpace, xl.pPaletteData, length) ? 1 : 0;
    return TRUE;
}

BOOL XL_CacheLineDash(PDEV* pdev, BYTE kind, const WORD* dashes, DWORD count)
{
    if (!Recache(pdev, XL_ForgetLineDash, dashes, count, &XLSTATE::pDashData, &XLSTATE::wDashLen)) {
        return FALSE;
    }
    pdev->xl.byDashKind = kind;
    return TRUE;
}

BOOL XlCachePenSource(PDEV* pdev, BYTE kind, const BYTE* data, DWORD length)
{
    XL_ForgetPenSource(pdev);
    XLSTATE& xl = pdev->xl;
    if (!KeepCopy(data, length, xl.pPenData, xl.wPenLen)) {
        return FALSE;
    }
    xl.byPenKind = kind;
    xl.byPenWhite = IsWhiteColor(kind, xl.pPenData, length) ? 1 : 0;
    return TRUE;
}

void XL_ForgetBrushSource(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    EmptySlot(xl.pBrushData, xl.wBrushLen);
    xl.byBrushKind = kXlKindNone;
    xl.byBrushWhite = 0;
}

void XL_ForgetPenSource(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    EmptySlot(xl.pPenData, xl.wPenLen);
    xl.byPenKind = kXlKindNone;
    xl.byPenWhite = 0;
}

void XL_ForgetColorSpace(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    EmptySlot(xl.pPaletteData, xl.wPaletteLen);
    xl.byColorSpaceKind = kXlKindNone;
    xl.byColorSpace = 0xFF;
    xl.byPaletteInk = 0;
}

void XL_ForgetLineDash(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    EmptySlot(xl.pDashData, xl.wDashLen);
    xl.byDashKind = kXlKindNone;
}

void XL_ForgetPatternIds(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    EmptySlot(xl.pWhitePatternIds, xl.wWhitePatternCount);
}

BOOL XL_TrackPatternId(PDEV* pdev, SHORT id, BOOL add)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    if (id == 0) {
        return TRUE;
    }
    XLSTATE& xl = pdev->xl;
    bool present = false;
    for (WORD i = 0; i < xl.wWhitePatternCount; ++i) {
        present = present || xl.pWhitePatternIds[i] == id;
    }
    if (present == static_cast<bool>(add) || (add && xl.wWhitePatternCount == 0xFFFF)) {
        return TRUE;
    }
    const DWORD count = add ? xl.wWhitePatternCount + 1u : xl.wWhitePatternCount - 1u;
    SHORT* list = nullptr;
    if (count > 0) {
        list = static_cast<SHORT*>(GlobalAlloc(GPTR, count * sizeof(SHORT)));  // becomes the state's list
        if (!list) {
            return FALSE;
        }
        DWORD n = 0;
        for (WORD i = 0; i < xl.wWhitePatternCount; ++i) {
            if (xl.pWhitePatternIds[i] != id) {
                list[n++] = xl.pWhitePatternIds[i];
            }
        }
        if (add) {
            list[n] = id;
        }
    }
    FreeGlobalBlock(xl.pWhitePatternIds);
    xl.pWhitePatternIds = list;
    xl.wWhitePatternCount = static_cast<WORD>(count);
    return TRUE;
}

BOOL XL_PaletteHasInk(BYTE colorSpace, const BYTE* palette, DWORD length)
{
    if (!palette || length == 0) {
        return FALSE;
    }
    const DWORD entry = colorSpace == kXlColorRgb ? 3 : 1;
    for (DWORD i = 0; i + entry <= length; i += entry) {
        for (DWORD k = 0; k < entry; ++k) {
            if (palette[i + k] != 0xFF) {
                return TRUE;
            }
        }
    }
    return FALSE;
}

int XL_ResetWriterState(PDEV* pdev, const OEMDEV* settings, int phase)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    const OEMDEV& s = settings ? *settings : PdevSettings(pdev);
    XLSTATE& xl = pdev->xl;
    switch (phase) {
    case kXlPhaseEnablePdev:
        ResetAllFields(pdev, s);
        FreePathBuffers(xl);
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
        FreePathBuffers(xl);
        FreeClipPathCache(pdev);
        ForgetOwned(pdev);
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
    // The font is part of a page's graphics state too: the next page's text sets it again.
    pdev->text.dwFontId = 0;
    std::memset(pdev->text.szFontName, 0, sizeof pdev->text.szFontName);
    ForgetOwned(pdev);
    ResetPageDrawState(pdev);
}

void ResetPageDrawState(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    pdev->bPageHasDrawing = 0;
    std::memset(pdev->xl.textState, 0, sizeof pdev->xl.textState);
}
