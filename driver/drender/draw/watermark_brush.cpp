#include "drender/draw/watermark_brush.h"

#include "drender/draw/pen_brush.h"
#include "drender/image/gray.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr WORD kScreenSize = 16;
constexpr BYTE kTxTransparent = 1;

// The screen's 16 rows in delta-row coding: each group is one row (F0 F0 or 0F 0F, 2 bytes
// replaced at offset 0) and three empty rows that repeat it, so the cells are 4 x 4 pixels.
const BYTE kScreenRows[44] = {
    0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 0-3
    0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 4-7
    0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 8-11
    0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // rows 12-15
};

}  // namespace

BOOL IsWatermarkScreenDrawing(const PDEV* pdev)
{
    return pdev->bWmarkDraw && PdevSettings(pdev).WmkInfo.bBkGrnd ? TRUE : FALSE;
}

int XL_SetWatermarkScreenBrush(PDEV* pdev)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    // Palette: 0 bits in the watermark colour, 1 bits white.
    const COLORREF c = PdevSettings(pdev).WmkInfo.crColor;
    if (PdevSettings(pdev).nColorMode == 1) {
        const BYTE palette[2] = {GrayOfColor(c), 0xFF};
        XL_SetColorSpace(pdev, kXlColorGray, palette, sizeof palette);
    } else {
        const BYTE palette[6] = {GetRValue(c), GetGValue(c), GetBValue(c), 0xFF, 0xFF, 0xFF};
        XL_SetColorSpace(pdev, kXlColorRgb, palette, sizeof palette);
    }
    XLSTATE& xl = pdev->xl;
    XL_BeginRastPattern(pdev, 1, 1, kScreenSize, kScreenSize, kScreenSize, kScreenSize, xl.nPatternId);
    XL_ReadRastPattern(pdev, 0, kScreenSize, kScreenRows, sizeof kScreenRows);
    XL_EndRastPatternSelect(pdev);
    // The id now names the screen: a hatch or pattern brush that last defined it must define its
    // pattern again before selecting it.
    xl.bPatternPending = 1;
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, kTxTransparent, kAttrTxMode);
    XlOperator(&b, kOpSetPaintTxMode);
    XlUByte(&b, kTxTransparent, kAttrTxMode);
    XlOperator(&b, kOpSetSourceTxMode);
    XlEnd(&b);
    return 1;
}
