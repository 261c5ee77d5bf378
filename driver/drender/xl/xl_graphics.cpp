// Writers of the graphics state: clipping, raster operation, pen, fill, dashes, colour space and
// sources. The cached ones write nothing when the device already has the value.
#include <cstring>

#include "common/system/byte_order.h"
#include "drender/xl/xl_cache.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || (a && b && std::memcmp(a, b, n) == 0); }

// Preset dash arrays by style.
const WORD kDash1[] = {60, 30};
const WORD kDash2[] = {15, 30};
const WORD kDash3[] = {15, 30, 60, 30};
const WORD kDash4[] = {60, 30, 15, 30, 15, 30};
struct DashPreset {
    int style;
    const WORD* dashes;
    WORD count;
};
const DashPreset kDashPresets[] = {{1, kDash1, 2}, {2, kDash2, 2}, {3, kDash3, 4}, {4, kDash4, 6}};

}  // namespace

BOOL XL_SetClipMode(PDEV* pdev, BYTE mode)
{
    return XlWriteChangedOperator(pdev, &XLSTATE::byClipMode, mode, kOpSetClipMode,
                                  [&](XLBUF* b) { XlUByte(b, mode, kAttrClipMode); });
}

BOOL XL_SetClipRectangleS16(PDEV* pdev, SHORT left, SHORT top, SHORT right, SHORT bottom, BYTE region)
{
    return XlWriteOperator(pdev, kOpSetClipRectangle, [&](XLBUF* b) {
        XlSInt16Box(b, left, top, right, bottom, kAttrBoundingBox);
        XlUByte(b, region, kAttrClipRegion);
    });
}

BOOL XL_SetClipRectangleU16(PDEV* pdev, WORD left, WORD top, WORD right, WORD bottom, BYTE region)
{
    return XlWriteOperator(pdev, kOpSetClipRectangle, [&](XLBUF* b) {
        XlUInt16Box(b, left, top, right, bottom, kAttrBoundingBox);
        XlUByte(b, region, kAttrClipRegion);
    });
}

BOOL XL_SetROP(PDEV* pdev, BYTE rop3)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    XLBUF b;
    XlBegin(&b, pdev);
    if (xl.byPaintTxPending == kXlTxModePending) {
        XlUByte(&b, kXlTxOpaque, kAttrTxMode);
        XlOperator(&b, kOpSetPaintTxMode);
        xl.byPaintTxPending = 0;
    }
    if (xl.bySourceTxPending == kXlTxModePending) {
        XlUByte(&b, kXlTxOpaque, kAttrTxMode);
        XlOperator(&b, kOpSetSourceTxMode);
        xl.bySourceTxPending = 0;
    }
    if (xl.dwRop3 != rop3) {
        XlUByte(&b, rop3, kAttrROP3);
        XlOperator(&b, kOpSetROP);
        xl.dwRop3 = rop3;
    }
    return XlEnd(&b);
}

BOOL XL_SetPenWidth(PDEV* pdev, WORD width)
{
    return XlWriteChangedOperator(pdev, &XLSTATE::nPenWidth, width, kOpSetPenWidth,
                                  [&](XLBUF* b) { XlUInt16(b, width, kAttrPenWidth); });
}

BOOL XL_SetFillMode(PDEV* pdev, BYTE mode)
{
    return XlWriteChangedOperator(pdev, &XLSTATE::byFillMode, mode, kOpSetFillMode,
                                  [&](XLBUF* b) { XlUByte(b, mode, kAttrFillMode); });
}

BOOL XL_SetLineDash(PDEV* pdev, const WORD* dashes, WORD count)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const XLSTATE& xl = pdev->xl;
    const bool solid = !dashes || count == 0;
    if (solid ? xl.byDashKind == kXlDashSolid
              : xl.byDashKind == kXlDashArray && xl.wDashLen == count &&
                    SameBytes(xl.pDashData, dashes, count * sizeof(WORD))) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (solid) {
        XlUByte(&b, 0, kAttrSolidLine);
    } else {
        XlUInt16Array(&b, dashes, count, kAttrLineDashStyle);
        XlUInt16(&b, 0, kAttrDashOffset);
    }
    XlOperator(&b, kOpSetLineDash);
    XL_CacheLineDash(pdev, solid ? kXlDashSolid : kXlDashArray, solid ? nullptr : dashes, solid ? 0 : count);
    return XlEnd(&b);
}

BOOL XL_SetLineDashPreset(PDEV* pdev, int style, const WORD* dashes, WORD count)
{
    if (dashes && count > 0) {
        return XL_SetLineDash(pdev, dashes, count);
    }
    for (const auto& preset : kDashPresets) {
        if (preset.style == style) {
            return XL_SetLineDash(pdev, preset.dashes, preset.count);
        }
    }
    return XL_SetLineDash(pdev, nullptr, 0);
}

BOOL XL_SetColorSpace(PDEV* pdev, BYTE colorSpace, const BYTE* palette, WORD paletteLength)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const XLSTATE& xl = pdev->xl;
    const bool withPalette = palette && paletteLength > 0;
    if (withPalette ? xl.byColorSpaceKind == kXlColorSpacePalette && xl.byColorSpace == colorSpace &&
                          xl.wPaletteLen == paletteLength && SameBytes(xl.pPaletteData, palette, paletteLength)
                    : xl.byColorSpaceKind == kXlColorSpacePlain && xl.byColorSpace == colorSpace) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, colorSpace, kAttrColorSpace);
    if (withPalette) {
        XlUByte(&b, kXlPaletteDepth8, kAttrPaletteDepth);
        XlUByteArray(&b, palette, paletteLength, kAttrPaletteData);
    }
    XlOperator(&b, kOpSetColorSpace);
    XL_CacheColorSpace(pdev, withPalette ? kXlColorSpacePalette : kXlColorSpacePlain, colorSpace,
                       withPalette ? palette : nullptr, withPalette ? paletteLength : 0);
    return XlEnd(&b);
}

BOOL XL_SetPenSource(PDEV* pdev, BOOL nullPen, BYTE gray, BYTE red, BYTE green, BYTE blue)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const BYTE rgb[3] = {red, green, blue};
    BYTE kind;
    const BYTE* value;
    DWORD length;
    if (nullPen) {
        kind = kXlPenNull, value = nullptr, length = 0;
    } else if (PdevSettings(pdev).nColorMode == 1) {
        kind = kXlPenGray, value = &gray, length = 1;
    } else {
        kind = kXlPenRgb, value = rgb, length = 3;
    }
    const XLSTATE& xl = pdev->xl;
    if (xl.byPenKind == kind && xl.wPenLen == length && SameBytes(xl.pPenData, value, length)) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (kind == kXlPenNull) {
        XlUByte(&b, 0, kAttrNullPen);
    } else if (kind == kXlPenGray) {
        XlUByte(&b, gray, kAttrGrayLevel);
    } else {
        XlUByteArray(&b, rgb, 3, kAttrRGBColor);
    }
    XlOperator(&b, kOpSetPenSource);
    XlCachePenSource(pdev, kind, value, length);
    return XlEnd(&b);
}

BOOL XL_SetBrushPattern(PDEV* pdev, SHORT patternId)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    BYTE id[2];
    StoreLe16(id, static_cast<WORD>(patternId));
    const XLSTATE& xl = pdev->xl;
    if (xl.byBrushKind == kXlBrushPattern && xl.wBrushLen == 2 && SameBytes(xl.pBrushData, id, 2)) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlSInt16(&b, patternId, kAttrPatternSelectID);
    XlOperator(&b, kOpSetBrushSource);
    XL_CacheBrushSource(pdev, kXlBrushPattern, id, 2);
    return XlEnd(&b);
}
