// The writer's state cache: the cache-only operations, what it owns and frees, and the blank-page
// object marks.
#include <cstring>
#include <iterator>

#include "common/system/heap_block.h"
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
    // The old pointer is overwritten without being freed, so callers empty the slot first. A count
    // of 0 is a success that stores null and length 0.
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
    // The old source goes before the new one is tested, so a failure leaves the cache empty rather
    // than stale. `data` must not point into the slot being replaced, as that block is freed here.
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
    // The length is tested before any byte is read, so a null pointer with length 0 is never
    // followed.
    return (kind == kXlBrushGray && length == 1 && data[0] == 0xFF) ||
           (kind == kXlBrushRgb && length == 3 && data[0] == 0xFF && data[1] == 0xFF && data[2] == 0xFF);
}

}  // namespace

void XL_FreePathBuffers(PDEV* pdev)
{
    XLSTATE& xl = pdev->xl;
    if (xl.pPathBufTable) {
        // The blocks go before the table, since the table holds their addresses.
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

// Path buffers are not included; XL_FreePathBuffers frees those.
void XL_ForgetOwnedSources(PDEV* pdev)
{
    XL_ForgetBrushSource(pdev);
    XL_ForgetPenSource(pdev);
    XL_ForgetColorSpace(pdev);
    XL_ForgetLineDash(pdev);
    XL_ForgetPatternIds(pdev);
}

// A brush that has not been set at all is neither null nor white, so XL_RecordPathMark tests for
// that case separately.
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
    // Leaves without a mark unless the brush or the pen is both set and visible. A white brush
    // with a black pen still marks the page; a white brush with no pen set does not.
    if ((noBrush && noPen) || (noBrush && penInvisible) || (noPen && brushInvisible) ||
        (brushInvisible && penInvisible)) {
        return;
    }
    // A pattern carries no colour to test here, so its id is looked up in the list kept by
    // XL_TrackPatternId. This matters when the pen adds nothing visible of its own.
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
    // Judged from the cached copy: an RGB brush of FF FF FF sets the flag, as does a gray brush of
    // FF.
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

// The caller must pass a valid PDEV and a length that fits 16 bits, because neither is tested
// here. A failed copy leaves the pen with no cached source.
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
    // "None" means that no source is cached, which differs from the null brush, a source that was
    // chosen and paints nothing.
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
    // Id 0 is never listed; asking to add or remove it succeeds without effect.
    if (id == 0) {
        return TRUE;
    }
    XLSTATE& xl = pdev->xl;
    bool present = false;
    for (WORD i = 0; i < xl.wWhitePatternCount; ++i) {
        present = present || xl.pWhitePatternIds[i] == id;
    }
    // Adding a listed id or removing an unlisted one changes nothing. A list of 65,535 ids takes
    // no more, because the count is a WORD, and the call still succeeds.
    if (present == static_cast<bool>(add) || (add && xl.wWhitePatternCount == 0xFFFF)) {
        return TRUE;
    }
    // The list is rebuilt at its exact new size. Removing 3 from {3, 5} gives {5}; removing the
    // last id gives a null list with count 0.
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
    // The old list is freed after the new one is filled, so a failed allocation above leaves it
    // intact.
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
    // Whole entries are read, three bytes for RGB and one otherwise, and a partial entry at the
    // end is ignored: with 7 bytes of RGB the seventh is not looked at. One byte other than FF is
    // enough for ink.
    for (DWORD i = 0; i + entry <= length; i += entry) {
        for (DWORD k = 0; k < entry; ++k) {
            if (palette[i + k] != 0xFF) {
                return TRUE;
            }
        }
    }
    return FALSE;
}

void ResetPageDrawState(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    pdev->bPageHasDrawing = 0;
    std::memset(pdev->xl.textState, 0, sizeof pdev->xl.textState);
}
