#include "drender/draw/pen_brush.h"

#include <cstring>

#include "drender/draw/watermark_brush.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

constexpr ULONG kNoColor = 0xFFFFFFFF;
constexpr BYTE kRoundCap = 1;
constexpr BYTE kRoundJoin = 1;
// Dash entries of a cosmetic pen are style steps of this many device units.
constexpr LONG kCosmeticDashStep = 12;

// The six hatch cells, 8 x 8 one-bit, top row first, most significant bit leftmost; a 0 bit is the
// line colour, a 1 bit the background.
const BYTE kHatchCells[6][8] = {
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // HS_HORIZONTAL
    {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // HS_VERTICAL
    {0x7E, 0xFC, 0xF9, 0xF3, 0xE7, 0xCF, 0x9F, 0x3F},  // HS_BDIAGONAL
    {0x3F, 0x9F, 0xCF, 0xE7, 0xF3, 0xF9, 0xFC, 0x7E},  // HS_FDIAGONAL
    {0x00, 0x00, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F},  // HS_CROSS
    {0x7E, 0x3C, 0x99, 0xC3, 0xC3, 0x99, 0x3C, 0x7E},  // HS_DIAGCROSS
};

bool GrayMode(const PDEV* pdev) { return PdevSettings(pdev).nColorMode == 1; }

BYTE Red(ULONG c) { return static_cast<BYTE>(c); }
BYTE Green(ULONG c) { return static_cast<BYTE>(c >> 8); }
BYTE Blue(ULONG c) { return static_cast<BYTE>(c >> 16); }

WORD ClampU16(LONG v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }

const REALBRUSH* RealBrushOf(BRUSHOBJ* pbo)
{
    if (!pbo) {
        return nullptr;
    }
    if (!pbo->pvRbrush && pbo->iSolidColor == kNoColor) {
        return static_cast<const REALBRUSH*>(BRUSHOBJ_pvGetRbrush(pbo));
    }
    return static_cast<const REALBRUSH*>(pbo->pvRbrush);
}

BOOL WriteCached(PDEV* pdev, BYTE* field, BYTE value, XlOp op, XlAttr attr)
{
    if (*field == value + 1) {
        return TRUE;
    }
    *field = static_cast<BYTE>(value + 1);
    return XlWriteOperator(pdev, op, [&](XLBUF* b) { XlUByte(b, value, attr); });
}

// The hatch brush: its two colours as a palette, then its cell as raster pattern wCurPatternId,
// defined when this hatch is not the one last defined under that id on this page.
int SetupHatch(PDEV* pdev, const REALBRUSH& rb)
{
    const bool gray = GrayMode(pdev);
    BYTE palette[6];
    WORD length;
    if (gray) {
        palette[0] = GrayOfColor(rb.color1);
        palette[1] = GrayOfColor(rb.color2);
        length = 2;
    } else {
        const BYTE p[6] = {Red(rb.color1), Green(rb.color1), Blue(rb.color1),
                           Red(rb.color2), Green(rb.color2), Blue(rb.color2)};
        std::memcpy(palette, p, sizeof p);
        length = 6;
    }
    XL_SetColorSpace(pdev, gray ? kXlColorGray : kXlColorRgb, palette, length);
    if (rb.hatchCode < 1 || rb.hatchCode > 6) {
        return 1;
    }
    XLSTATE& xl = pdev->xl;
    DRAWSTATE& ds = pdev->draw;
    if ((rb.patternId != 0 && rb.patternId != xl.nPatternId) || ds.lastPatternColor[0] != rb.color1 ||
        ds.lastPatternColor[1] != rb.color2 || ds.nLastHatch != rb.hatchCode) {
        xl.bPatternPending = 1;
        if (rb.patternId != 0) {
            xl.nPatternId = rb.patternId;
        }
    }
    if (!xl.bPatternPending) {
        XL_SetBrushPattern(pdev, xl.nPatternId);
        xl.byBrushWhite = 0;
        return 1;
    }
    const SHORT id = xl.nPatternId;
    if (!XL_DefineRastPattern(pdev, id, 8, 8, kHatchCells[rb.hatchCode - 1], 1)) {
        return 0;
    }
    XlWriteOperator(pdev, kOpSetBrushSource, [&](XLBUF* b) { XlSInt16(b, id, kAttrPatternSelectID); });
    const BYTE idBytes[2] = {static_cast<BYTE>(id), static_cast<BYTE>(static_cast<WORD>(id) >> 8)};
    XL_CacheBrushSource(pdev, kXlBrushDefining, idBytes, 2);
    xl.byBrushWhite = XL_PaletteHasInk(gray ? kXlColorGray : kXlColorRgb, palette, length) ? 0 : 1;
    xl.bPatternPending = 0;
    ds.lastPatternColor[0] = rb.color1;
    ds.lastPatternColor[1] = rb.color2;
    ds.nLastHatch = rb.hatchCode;
    return 1;
}

}  // namespace

BYTE GrayOfColor(ULONG color)
{
    return static_cast<BYTE>((30 * Red(color) + 59 * Green(color) + 11 * Blue(color)) / 100);
}

void RealizeIfNeeded(BRUSHOBJ* pbo)
{
    if (pbo && !pbo->pvRbrush && pbo->iSolidColor == kNoColor) {
        BRUSHOBJ_pvGetRbrush(pbo);
    }
}

BOOL IsUnwritableBrush(BRUSHOBJ* pbo)
{
    if (!pbo || pbo->iSolidColor != kNoColor) {
        return FALSE;
    }
    const REALBRUSH* rb = RealBrushOf(pbo);
    return !rb || rb->kind == kBrushPattern;
}

int GetPenDesc(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo, PENDESC* desc)
{
    *desc = PENDESC{};
    desc->kind = kPenSolid;
    const bool geometric = (line->fl & LA_GEOMETRIC) != 0;
    if (line->pstyle && line->cstyle != 0) {
        const ULONG n = line->cstyle < static_cast<ULONG>(kPenMaxDashes) ? line->cstyle : kPenMaxDashes;
        bool any = false;
        for (ULONG i = 0; i < n; ++i) {
            const LONG v = geometric ? static_cast<LONG>(line->pstyle[i].e) : line->pstyle[i].l * kCosmeticDashStep;
            desc->dashes[i] = v;
            any = any || v != 0;
        }
        if (any) {
            desc->kind = kPenDashed;
            desc->dashCount = static_cast<LONG>(n);
            desc->dashesStored = static_cast<LONG>(n);
        }
    }
    LONG width;
    if (geometric) {
        width = static_cast<LONG>(line->elWidth.e);
        XFORML xf{};
        if (pxo && XFORMOBJ_iGetXform(pxo, &xf) == GX_SCALE) {
            width = static_cast<LONG>(static_cast<float>(width * 256) * xf.eM11) >> 8;
        }
    } else {
        width = line->elWidth.l;
    }
    if (width < 0) {
        width = pdev->xl.wUnitsX == 300 ? 4 : 8;
    }
    desc->width = width;
    return 1;
}

int XL_SetupPen(PDEV* pdev, const LINEATTRS* line, BRUSHOBJ* pbo, XFORMOBJ* pxo)
{
    if (!IsValidPdev(pdev)) {
        return 0;
    }
    if (!line) {
        XL_SetPenSource(pdev, TRUE, 0, 0, 0, 0);
        return 0;
    }
    const bool gray = GrayMode(pdev);
    XL_SetColorSpace(pdev, gray ? kXlColorGray : kXlColorRgb, nullptr, 0);
    PENDESC desc;
    GetPenDesc(pdev, line, pxo, &desc);
    // A pen whose brush gives no colour is drawn black rather than left out.
    ULONG color = 0;
    if (pbo && pbo->iSolidColor != kNoColor) {
        color = pbo->iSolidColor;
    } else if (const REALBRUSH* rb = RealBrushOf(pbo)) {
        color = rb->color1;
    }
    XL_SetPenSource(pdev, FALSE, GrayOfColor(color), Red(color), Green(color), Blue(color));
    XL_SetPenWidth(pdev, ClampU16(desc.width));
    WriteCached(pdev, &pdev->xl.byLineCap, kRoundCap, kOpSetLineCap, kAttrLineCapStyle);
    WriteCached(pdev, &pdev->xl.byLineJoin, kRoundJoin, kOpSetLineJoin, kAttrLineJoinStyle);
    if (desc.kind == kPenDashed) {
        WORD dashes[kPenMaxDashes];
        for (LONG i = 0; i < desc.dashesStored; ++i) {
            dashes[i] = ClampU16(desc.dashes[i]);
        }
        XL_SetLineDash(pdev, dashes, static_cast<WORD>(desc.dashesStored));
    } else {
        XL_SetLineDash(pdev, nullptr, 0);
    }
    return 1;
}

BOOL XL_SetSolidBrush(PDEV* pdev, ULONG color)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    if (color > 0x00FFFFFF) {
        XL_SetBrushSourceCurPattern(pdev, nullptr, 0, 0, 0, TRUE);
        return TRUE;
    }
    const bool gray = GrayMode(pdev);
    if (!XL_SetColorSpace(pdev, gray ? kXlColorGray : kXlColorRgb, nullptr, 0)) {
        return FALSE;
    }
    const BYTE rgb[3] = {Red(color), Green(color), Blue(color)};
    const BYTE level = GrayOfColor(color);
    const BYTE kind = gray ? kXlBrushGray : kXlBrushRgb;
    const BYTE* value = gray ? &level : rgb;
    const WORD length = gray ? 1 : 3;
    const XLSTATE& xl = pdev->xl;
    if (xl.byBrushKind == kind && xl.wBrushLen == length && xl.pBrushData &&
        std::memcmp(xl.pBrushData, value, length) == 0) {
        return TRUE;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (gray) {
        XlUByte(&b, level, kAttrGrayLevel);
    } else {
        XlUByteArray(&b, rgb, 3, kAttrRGBColor);
    }
    XlOperator(&b, kOpSetBrushSource);
    XL_CacheBrushSource(pdev, kind, value, length);
    return XlEnd(&b);
}

void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE*, WORD, WORD, DWORD, BOOL nullBrush)
{
    if (!IsValidPdev(pdev) || !nullBrush || pdev->xl.byBrushKind == kXlBrushNull) {
        return;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    XlUByte(&b, 0, kAttrNullBrush);
    XlOperator(&b, kOpSetBrushSource);
    XL_CacheBrushSource(pdev, kXlBrushNull, nullptr, 0);
    XlEnd(&b);
}

int XL_SetupBrush(PDEV* pdev, BRUSHOBJ* pbo, void*)
{
    if (!IsValidPdev(pdev)) {
        return 0;
    }
    if (!pbo) {
        XL_SetBrushSourceCurPattern(pdev, nullptr, 0, 0, 0, TRUE);
        return 0;
    }
    const REALBRUSH* rb = RealBrushOf(pbo);
    if ((!rb || rb->kind == kBrushSolid) && IsWatermarkScreenDrawing(pdev)) {
        return XL_SetWatermarkScreenBrush(pdev);
    }
    if (!rb) {
        XL_SetSolidBrush(pdev, pbo->iSolidColor);
        return 1;
    }
    switch (rb->kind) {
    case kBrushSolid:
        XL_SetSolidBrush(pdev, rb->color1 & 0x00FFFFFF);
        return 1;
    case kBrushHatch:
        return SetupHatch(pdev, *rb);
    case kBrushPattern:
        return 0;  // pattern brushes from bitmaps are not written yet
    default:
        return 1;
    }
}

BOOL IsDrawingBrush(PDEV*, BRUSHOBJ* pbo)
{
    if (!pbo) {
        return FALSE;
    }
    const REALBRUSH* rb = RealBrushOf(pbo);
    if (!rb) {
        return TRUE;
    }
    return rb->valid == 1 && (rb->kind == kBrushSolid || rb->kind == kBrushHatch || rb->kind == kBrushPattern);
}

BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* pxlo, ULONG hatch)
{
    PDEV* pdev = target ? reinterpret_cast<PDEV*>(target->dhpdev) : nullptr;
    if (!IsValidPdev(pdev) || !pbo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool table = pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate;
    const auto entry = [&](ULONG i) -> ULONG { return table && i < pxlo->cEntries ? pxlo->pulXlate[i] : 0; };
    if (hatch >= static_cast<ULONG>(HS_DDI_MAX) && pattern) {
        // Pattern brushes from bitmaps are not written yet.
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const ULONG count = hatch < static_cast<ULONG>(HS_DDI_MAX) && table ? pxlo->cEntries : 0;
    auto* rb = static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(REALBRUSH) + count * sizeof(ULONG)));
    if (!rb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *rb = REALBRUSH{};
    rb->valid = 1;
    if (hatch < static_cast<ULONG>(HS_DDI_MAX)) {
        rb->kind = kBrushHatch;
        rb->hatchCode = static_cast<SHORT>(hatch + 1);
        rb->color1 = entry(1);
        rb->color2 = entry(0);
        const WORD uniq = pattern ? static_cast<WORD>(pattern->iUniq) : 0;
        rb->patternId = uniq == 0 ? -2 : static_cast<SHORT>(uniq);
        rb->paletteCount = count;
        rb->paletteOffset = sizeof(REALBRUSH);
        for (ULONG i = 0; i < count; ++i) {
            reinterpret_cast<ULONG*>(rb + 1)[i] = pxlo->pulXlate[i];
        }
    } else {
        rb->kind = kBrushSolid;
        rb->color1 = entry(0);
    }
    pbo->pvRbrush = rb;
    return TRUE;
}
