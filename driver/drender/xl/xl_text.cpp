// Writers of fonts, character attributes and text.
#include <cstring>

#include "drender/out/prn_out.h"
#include "drender/xl/xl_cache.h"
#include "drender/xl/xl_emit.h"
#include "drender/xl/xl_encoder.h"

namespace {

float RealOf(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A pair of reals, cached: written unless both equal the cached ones (a NaN never matches).
BOOL RealPair(PDEV* pdev, LONG x, LONG y, float* cachedX, float* cachedY, XlAttr id, XlOp op)
{
    const DWORD bx = MicroToReal32Bits(x);
    const DWORD by = MicroToReal32Bits(y);
    if (RealOf(bx) == *cachedX && RealOf(by) == *cachedY) {
        return TRUE;
    }
    *cachedX = RealOf(bx);
    *cachedY = RealOf(by);
    return XlWriteOperator(pdev, op, [&](XLBUF* b) { XlReal32XY(b, bx, by, id); });
}

bool AnyNonZero(const SHORT* v, WORD count)
{
    for (WORD i = 0; v && i < count; ++i) {
        if (v[i] != 0) {
            return true;
        }
    }
    return false;
}

// Whether the characters leave a visible mark: anything but line ends and blanks.
bool TextHasInk(const void* text, WORD count, DWORD flags)
{
    if (flags & kXlTextWide) {
        const auto* w = static_cast<const WCHAR*>(text);
        for (WORD i = 0; i < count; ++i) {
            const WCHAR c = w[i];
            const bool blank = c == 13 || c == 32 || ((flags & kXlTextDoubleByte) && (c == 0x8140 || c == 0x0D0A));
            if (!blank) {
                return true;
            }
        }
        return false;
    }
    const auto* s = static_cast<const BYTE*>(text);
    for (WORD i = 0; i < count; ++i) {
        if (!((s[i] >= 9 && s[i] <= 13) || s[i] == 32)) {
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL XL_RemoveFont(PDEV* pdev, const BYTE* name, WORD length)
{
    if (!name && length) {
        return FALSE;
    }
    return XlWriteOperator(pdev, kOpRemoveFont, [&](XLBUF* b) { XlUByteArray(b, name, length, kAttrFontName); });
}

BOOL XL_ReadFontHeader(PDEV* pdev, const BYTE* header, WORD length)
{
    if (!header && length) {
        return FALSE;
    }
    return XlWriteOperator(
        pdev, kOpReadFontHeader, [&](XLBUF* b) { XlUInt16(b, length, kAttrFontHeaderLength); },
        [&](XLBUF* b) {
            XlDataLength(b, length, false);
            XlData(b, header, length);
        });
}

BOOL XL_SetCharScale(PDEV* pdev, LONG scaleX, LONG scaleY)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    const float oldX = xl.rCharScaleX;
    const float oldY = xl.rCharScaleY;
    const BOOL ok = RealPair(pdev, scaleX, scaleY, &xl.rCharScaleX, &xl.rCharScaleY, kAttrCharScale, kOpSetCharScale);
    if (!(oldX == xl.rCharScaleX && oldY == xl.rCharScaleY)) {
        // After a new scale the next angle is sent again, whatever the cache holds.
        xl.nCharAngle = kXlCharAngleUnknown;
    }
    return ok;
}

BOOL XL_SetCharShear(PDEV* pdev, LONG shearX, LONG shearY)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    XLSTATE& xl = pdev->xl;
    return RealPair(pdev, shearX, shearY, &xl.rCharShearX, &xl.rCharShearY, kAttrCharShear, kOpSetCharShear);
}

BOOL XL_SetCharBoldValue(PDEV* pdev, LONG bold)
{
    if (!IsValidPdev(pdev)) {
        return FALSE;
    }
    const DWORD bits = MicroToReal32Bits(bold);
    if (RealOf(bits) == pdev->xl.rCharBold) {
        return TRUE;
    }
    pdev->xl.rCharBold = RealOf(bits);
    return XlWriteOperator(pdev, kOpSetCharBoldValue, [&](XLBUF* b) { XlReal32(b, bits, kAttrCharBoldValue); });
}

BOOL XL_SetCharAngle(PDEV* pdev, SHORT angle)
{
    return XlWriteChangedOperator(pdev, &XLSTATE::nCharAngle, angle, kOpSetCharAngle,
                                  [&](XLBUF* b) { XlSInt16(b, angle, kAttrCharAngle); });
}

BOOL XL_SetFont(PDEV* pdev, const BYTE* name, WORD length, WORD charSize, WORD symbolSet)
{
    if (!name || length == 0) {
        return FALSE;
    }
    return XlWriteOperator(pdev, kOpSetFont, [&](XLBUF* b) {
        XlUByteArray(b, name, length, kAttrFontName);
        XlUInt16(b, charSize, kAttrCharSize);
        XlUInt16(b, symbolSet, kAttrSymbolSet);
    });
}

BOOL XL_Text(PDEV* pdev, const void* text, WORD count, const SHORT* dx, const SHORT* dy, DWORD flags)
{
    if (!IsValidPdev(pdev) || !text || count == 0) {
        return FALSE;
    }
    if (XlMarksWanted(pdev) && !pdev->xl.byBrushWhite && !(pdev->dwObjectMask & kXlMarkText) &&
        ((flags & kXlTextForceMark) || TextHasInk(text, count, flags))) {
        pdev->dwObjectMask |= kXlMarkText;
    }
    XLBUF b;
    XlBegin(&b, pdev);
    if (flags & kXlTextWide) {
        XlUInt16Array(&b, static_cast<const WORD*>(text), count, kAttrTextData);
    } else {
        XlUByteArray(&b, static_cast<const BYTE*>(text), count, kAttrTextData);
    }
    if (count > 1 && dx && ((flags & kXlTextKeepSpacing) || AnyNonZero(dx, count))) {
        XlSInt16Array(&b, dx, count, kAttrXSpacingData);
    }
    if (count > 1 && AnyNonZero(dy, count)) {
        XlSInt16Array(&b, dy, count, kAttrYSpacingData);
    }
    XlOperator(&b, kOpText);
    return XlEnd(&b);
}
