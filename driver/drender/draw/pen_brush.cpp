/*
 * Turns GDI brushes and pens into PCL XL brush sources, raster patterns and pen settings. A brush
 * that is not a plain colour is first realised into a REALBRUSH record, which for a pattern also
 * carries its rows and palette. The setup functions later read that record, choose grey or RGB by
 * the colour mode and write the operators. State in the PDEV links the two phases: realising a
 * brush can mark its pattern as pending, and using it then either defines the pattern or only
 * selects it by id.
 */
#include "drender/draw/pen_brush.h"

#include <cstring>

#include "common/system/byte_order.h"
#include "drender/draw/watermark_brush.h"
#include "drender/image/gray.h"
#include "drender/image/pattern_brush.h"
#include "drender/image/temp_bitmap.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

// iSolidColor holds this value when the brush has no single colour and needs a realised record.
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

// Colours are 0x00BBGGRR: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
BYTE Red(ULONG c) { return static_cast<BYTE>(c); }
BYTE Green(ULONG c) { return static_cast<BYTE>(c >> 8); }
BYTE Blue(ULONG c) { return static_cast<BYTE>(c >> 16); }

// Limits widths and dashes to 16 unsigned bits: -5 becomes 0 and 70000 becomes 65535, where a
// plain cast would wrap to 4464.
WORD ClampU16(LONG v) { return static_cast<WORD>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }

// Gives the realised record, or null for a brush that is only a solid colour or could not be
// realised. Asking for a missing record makes GDI call DrvRealizeBrush, which can change the
// current pattern id and the pending flag before the caller goes on.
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

// Stores value + 1, so a field of 0 means the setting is unknown: round cap 1 is kept as 2, and a
// zeroed field makes the next call write the operator.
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
    // Entry 0 colours the clear bits of the cell (the lines) and entry 1 the set bits (the
    // background).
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
    // Id 0 leaves the current id in place. The hatch code has to be compared here because
    // FillRealizedBrush looks only at the id and the colours. The flag may already be set when
    // everything matches, so the flag, not this comparison, decides below.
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
    // When the definition fails, the flag stays set and the remembered hatch stays as it was, so a
    // later call tries again.
    if (!XL_DefineRastPattern(pdev, id, 8, 8, kHatchCells[rb.hatchCode - 1], 1)) {
        return 0;
    }
    XlWriteOperator(pdev, kOpSetBrushSource, [&](XLBUF* b) { XlSInt16(b, id, kAttrPatternSelectID); });
    // The cache keeps the id low byte first: -2 is held as 0xFE, 0xFF.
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

// Lets drawing calls realise a brush before they write output, so that a brush IsUnwritableBrush
// rejects can still be refused with nothing written.
void RealizeIfNeeded(BRUSHOBJ* pbo)
{
    if (pbo && !pbo->pvRbrush && pbo->iSolidColor == kNoColor) {
        BRUSHOBJ_pvGetRbrush(pbo);
    }
}

// A null brush, a solid colour and a hatch record all pass. Only a brush without a record, or a
// pattern that IsWritablePattern turns down, is reported.
BOOL IsUnwritableBrush(BRUSHOBJ* pbo)
{
    if (!pbo || pbo->iSolidColor != kNoColor) {
        return FALSE;
    }
    const REALBRUSH* rb = RealBrushOf(pbo);
    return !rb || (rb->kind == kBrushPattern && !IsWritablePattern(rb));
}

// The line must not be null, as it is read without a check; XL_SetupPen deals with a null line
// before it calls this.
int GetPenDesc(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo, PENDESC* desc)
{
    *desc = PENDESC{};
    desc->kind = kPenSolid;
    const bool geometric = (line->fl & LA_GEOMETRIC) != 0;
    if (line->pstyle && line->cstyle != 0) {
        const ULONG n = line->cstyle < static_cast<ULONG>(kPenMaxDashes) ? line->cstyle : kPenMaxDashes;
        bool any = false;
        for (ULONG i = 0; i < n; ++i) {
            // Geometric entries are floats cut to whole units (2.9 becomes 2); cosmetic entries
            // count steps, so 3 becomes 36.
            const LONG v = geometric ? static_cast<LONG>(line->pstyle[i].e) : line->pstyle[i].l * kCosmeticDashStep;
            desc->dashes[i] = v;
            any = any || v != 0;
        }
        // A style whose entries are all zero stays solid, since none of its dashes or gaps would
        // have a length.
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
            // Working in 1/256 units keeps the fraction until the shift: width 3 with eM11 1.5
            // goes from 768 to 1152 and ends as 4. Only the horizontal factor of a GX_SCALE
            // transform is applied, and the dash entries are not scaled.
            width = static_cast<LONG>(static_cast<float>(width * 256) * xf.eM11) >> 8;
        }
    } else {
        width = line->elWidth.l;
    }
    // A negative width, which a mirroring eM11 also produces, is replaced by a default that
    // depends on the page units.
    if (width < 0) {
        width = pdev->xl.wUnitsX == 300 ? 4 : 8;
    }
    desc->width = width;
    return 1;
}

// Returns 1 after setting a pen, and 0 for an invalid PDEV or for a null line, which selects the
// null pen. Caps and joins are round whatever the LINEATTRS ask for.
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
    // The colour space goes first because the pen colour that follows is read in the space then in
    // force.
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
        // A solid pen resets the dash pattern, or the dashes of an earlier pen would stay in
        // force.
        XL_SetLineDash(pdev, nullptr, 0);
    }
    return 1;
}

// A value above 0x00FFFFFF selects the null brush, so kNoColor paints nothing. Callers whose
// colour may carry bits in the top byte must mask them first.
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
    // Kind, length and bytes must all match, so a one-byte grey level is not mistaken for a
    // three-byte RGB colour.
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

// The arguments carry three cases: nullBrush overrides the rest, a length above 0 or null data
// means a pattern, and data with length 0 is a colour of one byte in grey mode or three bytes
// otherwise.
void XL_SetBrushSource(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, SHORT id, BOOL nullBrush)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    XLSTATE& xl = pdev->xl;
    if (nullBrush) {
        if (xl.byBrushKind == kXlBrushNull) {
            return;
        }
        XLBUF b;
        XlBegin(&b, pdev);
        XlUByte(&b, 0, kAttrNullBrush);
        XlOperator(&b, kOpSetBrushSource);
        XL_CacheBrushSource(pdev, kXlBrushNull, nullptr, 0);
        XlEnd(&b);
        return;
    }
    if (length > 0 || !data) {
        // A pattern that is not pending is selected by id alone and its data is ignored, so the
        // flag must be set whenever the content under an id changes.
        if (!xl.bPatternPending) {
            XL_SetBrushPattern(pdev, id);
            xl.byBrushWhite = 0;
            return;
        }
        // The length must split evenly into rows: 32 bytes over 16 rows give 2 bytes each. If a
        // check or the definition fails, the flag stays set and the brush is not changed.
        if (!data || height == 0 || length % height != 0 || length / height > 0xFFFF ||
            !XL_DefineRastPattern(pdev, id, width, height, data, static_cast<WORD>(length / height))) {
            return;
        }
        XlWriteOperator(pdev, kOpSetBrushSource, [&](XLBUF* b) { XlSInt16(b, id, kAttrPatternSelectID); });
        const BYTE idBytes[2] = {static_cast<BYTE>(id), static_cast<BYTE>(static_cast<WORD>(id) >> 8)};
        XL_CacheBrushSource(pdev, kXlBrushDefining, idBytes, 2);
        xl.bPatternPending = 0;
        xl.byBrushWhite = xl.byColorSpaceKind == kXlColorSpacePalette && !xl.byPaletteInk ? 1 : 0;
        return;
    }
    // A grey level is copied into all three channels to pass through the shared colour path: 0x80
    // becomes 0x00808080.
    const ULONG color = GrayMode(pdev) ? (data[0] | (data[0] << 8) | (static_cast<ULONG>(data[0]) << 16))
                                       : (data[0] | (data[1] << 8) | (static_cast<ULONG>(data[2]) << 16));
    XL_SetSolidBrush(pdev, color);
}

void XL_SetBrushSourceCurPattern(PDEV* pdev, const BYTE* data, WORD width, WORD height, DWORD length, BOOL nullBrush)
{
    if (!IsValidPdev(pdev)) {
        return;
    }
    XL_SetBrushSource(pdev, data, width, height, length, pdev->xl.nPatternId, nullBrush);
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
    // While the watermark screen is drawn, its brush replaces plain colours; hatches and patterns
    // go on as usual. This test must precede the next one, which would return with the plain
    // colour.
    if ((!rb || rb->kind == kBrushSolid) && IsWatermarkScreenDrawing(pdev)) {
        return XL_SetWatermarkScreenBrush(pdev);
    }
    if (!rb) {
        XL_SetSolidBrush(pdev, pbo->iSolidColor);
        return 1;
    }
    switch (rb->kind) {
    case kBrushSolid:
        // Without the mask, a colour with bits in its top byte would select the null brush in
        // XL_SetSolidBrush.
        XL_SetSolidBrush(pdev, rb->color1 & 0x00FFFFFF);
        return 1;
    case kBrushHatch:
        return SetupHatch(pdev, *rb);
    case kBrushPattern:
        return XL_DefinePatternBrush(pdev, rb);
    default:
        return 1;
    }
}

// A non-null brush without a record counts as drawing, which covers plain solid colours. A record
// must be marked valid and be one of the three known kinds.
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

// Clears the whole record before filling it, so callers must set the size, format and palette
// fields after this call, not before.
void FillRealizedBrush(PDEV* pdev, const BRUSHDESC& desc, REALBRUSH* rb)
{
    *rb = REALBRUSH{};
    rb->valid = 1;
    rb->kind = desc.kind;
    rb->patternId = desc.kind == kBrushSolid ? 0 : desc.patternId;
    rb->color1 = desc.color1;
    rb->color2 = desc.color2;
    if (desc.kind == kBrushHatch) {
        // The stored code is hatch + 1: hatch 2 becomes 3, which SetupHatch turns back into
        // kHatchCells[2]. A value out of range becomes 1, the horizontal hatch.
        rb->hatchCode = desc.hatch < static_cast<ULONG>(HS_DDI_MAX) ? static_cast<SHORT>(desc.hatch + 1) : 1;
    }
    // A solid brush uses no pattern, so it must not disturb the current id or the pending flag.
    if (desc.kind == kBrushSolid || !IsValidPdev(pdev)) {
        return;
    }
    // A brush with another id or other colours than the last one realised needs its pattern
    // defined again. (The pattern is never taken as defined here: that is decided where it is used,
    // which also knows whether the page has been reset since.)
    XLSTATE& xl = pdev->xl;
    DRAWSTATE& ds = pdev->draw;
    if (rb->patternId != xl.nPatternId || rb->color1 != ds.lastPatternColor[0] ||
        rb->color2 != ds.lastPatternColor[1]) {
        xl.bPatternPending = 1;
        if (rb->patternId != 0) {
            xl.nPatternId = rb->patternId;
        }
    }
}

namespace {

// Keeps the low 16 bits of iUniq: 0x00012345 gives 0x2345. A missing surface, or low bits that are
// all zero, gives -2, because FillRealizedBrush takes 0 as no id and would leave the current one
// in place.
SHORT PatternIdOf(const SURFOBJ* pattern)
{
    const WORD uniq = pattern ? static_cast<WORD>(pattern->iUniq) : 0;
    return uniq == 0 ? -2 : static_cast<SHORT>(uniq);
}

// Bits per pixel of a pattern brush's rows: direct colours are stored as R, G, B.
int PatternBits(ULONG format)
{
    // Depths of 16, 24 and 32 all become 24. A depth of 0 passes through and makes RealizePattern
    // refuse the surface.
    const int bits = FormatBits(format);
    return bits >= 16 ? 24 : bits;
}

// The pattern brush record: the pattern's rows (top row first for direct colours, which are
// translated to R, G, B) and, in colour mode, the translation table as its palette.
BOOL RealizePattern(PDEV* pdev, BRUSHOBJ* pbo, SURFOBJ* pattern, XLATEOBJ* pxlo)
{
    const bool gray = GrayMode(pdev);
    // Taken before the grey conversion swaps the surface, so the id follows GDI's pattern and not
    // the temporary bitmap.
    const SHORT patternId = PatternIdOf(pattern);
    TempBitmap grayBitmap;
    XLATEOBJ* xlate = pxlo;
    if (gray) {
        const LONG w = pattern->sizlBitmap.cx;
        const LONG h = pattern->sizlBitmap.cy;
        if (!grayBitmap.Create(w, h, PaddedRowBytes(w, 8), BMF_8BPP, BMF_TOPDOWN)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        if (!ConvertToGray8(pdev, pattern, SIZEL{w, h}, POINTL{0, 0}, pxlo, grayBitmap.Surface())) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // The grey pixels are already translated, so the table is dropped: no palette is stored
        // and both colours become 0. grayBitmap must stay in scope until its rows have been
        // copied.
        pattern = grayBitmap.Surface();
        xlate = nullptr;
    }
    const int bits = PatternBits(pattern->iBitmapFormat);
    const LONG width = pattern->sizlBitmap.cx;
    const LONG height = pattern->sizlBitmap.cy;
    if (bits == 0 || width <= 0 || height <= 0 || !pattern->pvScan0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool table = xlate && (xlate->flXlate & XO_TABLE) && xlate->pulXlate;
    const ULONG count = table && !gray ? xlate->cEntries : 0;
    const DWORD rowBytes = PatternRowBytes(width, bits);
    const unsigned long long bitsSize = static_cast<unsigned long long>(rowBytes) * static_cast<ULONG>(height);
    // One block holds the record, the rows and then four bytes per palette entry. The sum is made
    // in 64 bits so that a huge pattern fails the limit below instead of wrapping to a small
    // allocation.
    const unsigned long long total = sizeof(REALBRUSH) + bitsSize + count * 4ull;
    auto* rb =
        total <= 0x7FFFFFFF ? static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, static_cast<ULONG>(total))) : nullptr;
    if (!rb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const auto entry = [&](ULONG i) -> ULONG { return table && i < xlate->cEntries ? xlate->pulXlate[i] : 0; };
    FillRealizedBrush(pdev, BRUSHDESC{kBrushPattern, 0, entry(0), entry(1), patternId}, rb);
    rb->size[0] = width;
    rb->size[1] = height;
    rb->paletteCount = count;
    rb->paletteOffset = static_cast<ULONG>(sizeof(REALBRUSH) + bitsSize);
    BYTE* out = reinterpret_cast<BYTE*>(rb + 1);
    const auto* scan0 = static_cast<const BYTE*>(pattern->pvScan0);
    if (bits == 24) {
        // Direct colours: every pixel through the translation, stored R, G, B, top row first.
        rb->format = kPatternFormat24;
        rb->flags = kPatternTopDown;
        const int inBits = pattern->iBitmapFormat == BMF_16BPP ? 16 : (pattern->iBitmapFormat == BMF_24BPP ? 24 : 32);
        for (LONG y = 0; y < height; ++y) {
            // pvScan0 is the top row, and lDelta is negative for a bottom-up bitmap, so this walks
            // from top to bottom in both cases.
            const BYTE* in = scan0 + static_cast<ptrdiff_t>(y) * pattern->lDelta;
            BYTE* o = out + static_cast<size_t>(y) * rowBytes;
            for (LONG x = 0; x < width; ++x) {
                ULONG pixel;
                if (inBits == 16) {
                    pixel = LoadLe16(in + 2 * x);
                } else if (inBits == 24) {
                    pixel = in[3 * x] | (in[3 * x + 1] << 8) | (static_cast<ULONG>(in[3 * x + 2]) << 16);
                } else {
                    pixel = LoadLe32(in + 4 * x);
                }
                const ULONG c = xlate ? XLATEOBJ_iXlate(xlate, pixel) : pixel;
                o[3 * x] = Red(c);
                o[3 * x + 1] = Green(c);
                o[3 * x + 2] = Blue(c);
            }
        }
    } else {
        // Indexed rows as they lie in memory, top row first.
        rb->format = bits == 1 ? kPatternFormat1 : (bits == 4 ? kPatternFormat4 : kPatternFormat8);
        rb->flags = kPatternTopDown;
        // The source stride may differ from the stored row length; copying the smaller of the two
        // stays within both rows.
        const DWORD copy = static_cast<DWORD>(pattern->lDelta < 0 ? -pattern->lDelta : pattern->lDelta);
        for (LONG y = 0; y < height; ++y) {
            std::memcpy(out + static_cast<size_t>(y) * rowBytes, scan0 + static_cast<ptrdiff_t>(y) * pattern->lDelta,
                        copy < rowBytes ? copy : rowBytes);
        }
    }
    auto* palette = reinterpret_cast<ULONG*>(reinterpret_cast<BYTE*>(rb) + rb->paletteOffset);
    for (ULONG i = 0; i < count; ++i) {
        palette[i] = xlate->pulXlate[i];
    }
    // From here on RealBrushOf finds the record without asking GDI again.
    pbo->pvRbrush = rb;
    return TRUE;
}

}  // namespace

// The arguments decide the kind: a hatch below HS_DDI_MAX is a hatch even if a pattern surface is
// given, otherwise a surface makes a pattern, and without one the brush is solid.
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
        return RealizePattern(pdev, pbo, pattern, pxlo);
    }
    const ULONG count = hatch < static_cast<ULONG>(HS_DDI_MAX) && table ? pxlo->cEntries : 0;
    auto* rb = static_cast<REALBRUSH*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(REALBRUSH) + count * sizeof(ULONG)));
    if (!rb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (hatch < static_cast<ULONG>(HS_DDI_MAX)) {
        // Entry 1 is the line colour and entry 0 the background; SetupHatch relies on this order
        // when it builds its palette.
        FillRealizedBrush(pdev, BRUSHDESC{kBrushHatch, hatch, entry(1), entry(0), PatternIdOf(pattern)}, rb);
        rb->paletteCount = count;
        rb->paletteOffset = sizeof(REALBRUSH);
        for (ULONG i = 0; i < count; ++i) {
            reinterpret_cast<ULONG*>(rb + 1)[i] = pxlo->pulXlate[i];
        }
    } else {
        // The solid colour is the first table entry, or 0 (black) when there is no table.
        FillRealizedBrush(pdev, BRUSHDESC{kBrushSolid, 0, entry(0), 0, 0}, rb);
    }
    pbo->pvRbrush = rb;
    return TRUE;
}
