// The DDI table: 32 rows of DDI index and entry point, in the order GDI is handed them.
#include <cstring>

#include "drender/ddi/ddi_entry.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/draw/transfers.h"
#include "drender/text/font_queries.h"
#include "drender/text/text_out.h"

namespace {

// Each entry point has its own signature, while a table row holds one generic PFN; the type is
// deduced and cast away here, so a caller must cast back to the real signature.
template <typename F>
PFN Entry(F f)
{
    return reinterpret_cast<PFN>(f);
}

// An extra row fails to compile, but a missing one would leave a zeroed row at the end that is
// still copied and counted; change kDdiTableRows together with the rows.
const DRVFN kTable[kDdiTableRows] = {
    {INDEX_DrvDisableDriver, Entry(DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Entry(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Entry(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Entry(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Entry(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Entry(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Entry(DrvDisableSurface)},
    {INDEX_DrvBitBlt, Entry(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Entry(DrvStretchBlt)},
    {INDEX_DrvCopyBits, Entry(DrvCopyBits)},
    {INDEX_DrvGradientFill, Entry(DrvGradientFill)},
    {INDEX_DrvStretchBltROP, Entry(DrvStretchBltROP)},
    {INDEX_DrvTextOut, Entry(DrvTextOut)},
    {INDEX_DrvGetGlyphMode, Entry(DrvGetGlyphMode)},
    {INDEX_DrvRealizeBrush, Entry(DrvRealizeBrush)},
    {INDEX_DrvPaint, Entry(DrvPaint)},
    {INDEX_DrvFillPath, Entry(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Entry(DrvLineTo)},
    {INDEX_DrvStrokePath, Entry(DrvStrokePath)},
    {INDEX_DrvStartDoc, Entry(DrvStartDoc)},
    {INDEX_DrvStartPage, Entry(DrvStartPage)},
    {INDEX_DrvSendPage, Entry(DrvSendPage)},
    {INDEX_DrvEndDoc, Entry(DrvEndDoc)},
    {INDEX_DrvStartBanding, Entry(DrvStartBanding)},
    {INDEX_DrvNextBand, Entry(DrvNextBand)},
    {INDEX_DrvQueryFont, Entry(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Entry(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Entry(DrvQueryFontData)},
    {INDEX_DrvDestroyFont, Entry(DrvDestroyFont)},
    {INDEX_DrvQueryTrueTypeOutline, Entry(DrvQueryTrueTypeOutline)},
    {INDEX_DrvEscape, Entry(DrvEscape)},
};

}  // namespace

// Works in two calls: a null table yields the size, then a buffer of that many rows is filled. The
// count is in rows, not bytes.
ULONG QueryDdiTable(DRVFN* table, ULONG count)
{
    // Tested before the count, so a size query succeeds even with a count of 0.
    if (!table) {
        return kDdiTableRows;
    }
    // A count of 31 fails with nothing written; a count of 40 gets 32 rows and the last 8 stay
    // untouched.
    if (count < kDdiTableRows) {
        SetLastError(ERROR_BAD_DRIVER_LEVEL);
        return 0;
    }
    std::memcpy(table, kTable, sizeof kTable);
    return kDdiTableRows;
}
