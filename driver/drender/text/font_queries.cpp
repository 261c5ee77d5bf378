/*
 * Answers the engine's font queries from the table of device faces on the PDEV, and picks the form
 * in which text glyphs are delivered. The metric and glyph set queries return pointers straight
 * from a table entry, while the data query scales that entry's font units through the FONTOBJ's
 * transform. Vectors pass through one FontMap per query, which remembers a failed transform, so
 * results are computed first and reach the caller's buffer only if every mapping worked. The glyph
 * mode choice is separate and rests on the font's type flags and metrics.
 */
#include "drender/text/font_queries.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "drender/ddi/pdev.h"
#include "drender/text/device_fonts.h"
#include "drender/text/font_download.h"

namespace {

constexpr BYTE kShiftJisCharset = 128;
constexpr LONG kDeviceMetricsSize = sizeof(FD_DEVICEMETRICS);

PDEV* CheckedPdev(DHPDEV dhpdev)
{
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (!IsValidPdev(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return pdev;
}

// Faces count from 1, so face 1 is entry 0 and nDevFonts itself is the last valid number. Face 0
// is refused before the subtraction, which would otherwise wrap.
const DEVFONTENTRY* Face(PDEV* pdev, ULONG face)
{
    if (!pdev->pDevFonts || face < 1 || face > pdev->nDevFonts) {
        return nullptr;
    }
    return &pdev->pDevFonts[face - 1];
}

// The family name of metrics, read inside its cjThis bytes.
std::u16string FamilyName(const IFIMETRICS* ifi)
{
    std::u16string name;
    const PTRDIFF at = ifi->dpwszFamilyName;
    if (at <= 0 || static_cast<ULONG>(at) >= ifi->cjThis) {
        return name;
    }
    const auto* base = reinterpret_cast<const BYTE*>(ifi);
    // The loop ends at the terminator or at the last whole character inside cjThis, so an
    // unterminated name is cut short instead of read past the metrics.
    for (ULONG i = static_cast<ULONG>(at); i + 2 <= ifi->cjThis; i += 2) {
        char16_t c;
        std::memcpy(&c, base + i, 2);
        if (c == 0) {
            break;
        }
        name.push_back(c);
    }
    return name;
}

// (x + 8) with the low four bits cleared: 28.4 rounded to whole pixels.
LONG Round(int64_t fx) { return static_cast<LONG>((fx + 8) & ~int64_t(15)); }

// A length has no sign, so callers that need one must put it back themselves.
LONG Length(POINTL v) { return IntHypot(v.x, v.y); }

// The mapping of a device font's vectors through the font's transform.
class FontMap {
public:
    explicit FontMap(XFORMOBJ* xo) : xo_(xo) {}
    POINTL Fix(LONG x, LONG y) { return Apply(XF_LTOFX, x, y); }    // to 28.4
    POINTL Pixels(LONG x, LONG y) { return Apply(XF_LTOL, x, y); }  // to whole device units
    bool Failed() const { return failed_; }

private:
    POINTL Apply(ULONG mode, LONG x, LONG y)
    {
        POINTL in{x, y}, out{};
        if (!XFORMOBJ_bApplyXform(xo_, mode, 1, &in, &out)) {
            // The flag is never cleared: one failed vector spoils the whole query, and callers
            // need to test Failed() only once, after their last mapping.
            failed_ = true;
        }
        return out;
    }
    XFORMOBJ* xo_;
    bool failed_ = false;
};

void GlyphAndBitmap(PDEV* pdev, ULONG face, const IFIMETRICS& ifi, FontMap& map, HGLYPH hg, GLYPHDATA* gd)
{
    const int64_t w = XLFont_GetDeviceCharWidth(pdev, face, hg);
    const LONG top = ifi.rclFontBox.top, bottom = ifi.rclFontBox.bottom;
    const LONG inkBottom = Length(map.Fix(0, bottom));
    const LONG inkTop = Length(map.Fix(0, top));
    // The sign lost in Length comes back from the font box: a bottom of -200 units gives a
    // negative ink bottom.
    gd->fxInkBottom = Round(bottom < 0 ? -int64_t(inkBottom) : inkBottom);
    gd->fxInkTop = Round(top < 0 ? -int64_t(inkTop) : inkTop);
    // Mapping 4096 units instead of 1 keeps 12 extra bits of precision, which the shifts by 12
    // below remove. If this vector maps to a length of 6554 and w is 500, the advance is 6554 *
    // 500 >> 12 = 800, or 50 pixels in 28.4.
    const POINTL u = map.Fix(4096, 0);
    gd->fxA = 0;
    gd->hg = hg;
    gd->fxD = gd->fxAB = Round((Length(u) * w) >> 12);
    gd->ptqD.x.u.HighPart = Round((u.x * w) >> 12);
    gd->ptqD.x.u.LowPart = 0;
    gd->ptqD.y.u.HighPart = Round((u.y * w) >> 12);
    gd->ptqD.y.u.LowPart = 0;
}

void MaxExtents(LONG reso, const IFIMETRICS& ifi, FontMap& map, FD_DEVICEMETRICS* m)
{
    const LONG upem = ifi.fwdUnitsPerEm;
    const LONG top = ifi.rclFontBox.top, bottom = ifi.rclFontBox.bottom;
    const BYTE pitchFamily = ifi.jWinPitchAndFamily;
    const bool fixed = (pitchFamily & FIXED_PITCH) != 0;
    const bool dbcsFixed = (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
    const bool japanese = ifi.jWinCharSet == kShiftJisCharset;

    m->flRealizedType = 0;
    const POINTL b = map.Fix(upem, 0);
    const POINTL s = map.Fix(0, -upem);
    const LONG bl = Length(b), sl = Length(s);
    // A transform that collapses the vector to zero length yields a zero direction instead of a
    // division by zero.
    m->pteBase = POINTE{bl ? FLOATL(b.x) / bl : 0.0f, bl ? FLOATL(b.y) / bl : 0.0f};
    m->pteSide = POINTE{sl ? FLOATL(s.x) / sl : 0.0f, sl ? FLOATL(s.y) / sl : 0.0f};

    const int64_t px = sl / 16;
    const int64_t pt = px * 72 / reso;
    int64_t k;
    if (pitchFamily & 0x10) {
        k = 2;
    } else if (pitchFamily & 0x20) {
        k = pt <= 12 ? 2 : pt == 13 ? 3 : 4;
    } else {
        k = pt * 196 / 1000;
    }
    // External leading is k points in whole pixels, less the part of the font box above 1000
    // units, all in 28.4. At 600 dpi with px 100, pt is 12; with k 2 and a box 1100 units high
    // this is 16 * 16 - 10 * 16 = 96, or 6 pixels.
    int64_t ext = (k * reso / 72) * 16 - ((int64_t(top - bottom - 1000) * px) / 1000) * 16;
    if (ext < 0 || top - bottom < 1000 || fixed || dbcsFixed) {
        ext = 0;
    }
    m->lNonLinearExtLeading = static_cast<LONG>(ext);
    if (fixed || (japanese && dbcsFixed)) {
        m->lNonLinearIntLeading = 0;
    }
    m->cxMax = static_cast<ULONG>(Length(map.Pixels(ifi.fwdMaxCharInc, 0)));
    if (japanese) {
        m->lD = (ifi.flInfo & FM_INFO_CONSTANT_WIDTH) ? static_cast<LONG>(m->cxMax) : 0;
    } else {
        m->lD = fixed ? static_cast<LONG>(m->cxMax) : 0;
    }
    m->fxMaxAscender = Round(Length(map.Fix(0, top)));
    LONG d = bottom < 0 ? -bottom : bottom;
    if (fixed && (!japanese || !dbcsFixed)) {
        // For these fixed-pitch fonts the descender is trimmed so that it and the ascender span
        // 1000 units: top 900 and bottom -200 give 200 + 1000 - 200 - 900 = 100. A top above 1000
        // gives 0 when bottom is negative.
        d = std::max<LONG>(0, d + 1000 + bottom - top);
    }
    m->fxMaxDescender = Round(Length(map.Fix(0, d)));
    m->ptlUnderline1 = map.Pixels(0, -ifi.fwdUnderscorePosition);
    m->ptlStrikeOut = map.Pixels(0, -ifi.fwdStrikeoutPosition);
    m->ptlULThickness = m->ptlSOThickness = map.Pixels(0, ifi.fwdUnderscoreSize);
}

}  // namespace

PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG face, ULONG_PTR* id)
{
    if (id) {
        *id = 0;
    }
    PDEV* pdev = CheckedPdev(dhpdev);
    if (!pdev) {
        return nullptr;
    }
    const DEVFONTENTRY* e = Face(pdev, face);
    return e ? e->pIfi : nullptr;
}

PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG face, ULONG mode, ULONG_PTR* id)
{
    if (id) {
        *id = 0;
    }
    PDEV* pdev = CheckedPdev(dhpdev);
    if (!pdev || mode != QFT_GLYPHSET) {
        return nullptr;
    }
    const DEVFONTENTRY* e = Face(pdev, face);
    return e ? e->pGlyphSet : nullptr;
}

LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG mode, HGLYPH hg, PVOID gd, PVOID pv, ULONG)
{
    constexpr LONG kError = static_cast<LONG>(FD_ERROR);
    PDEV* pdev = CheckedPdev(dhpdev);
    if (!pdev || !pfo) {
        return kError;
    }
    const DEVFONTENTRY* e = Face(pdev, pfo->iFace);
    XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
    // The FONTOBJ's own metrics serve only for the family name check; the measurements come from
    // the table entry.
    const IFIMETRICS* fontIfi = FONTOBJ_pifi(pfo);
    if (!e || !e->pIfi || !xo || !fontIfi) {
        return kError;
    }
    // The font must be one of the device's faces by its family name.
    const std::u16string family = FamilyName(fontIfi);
    bool known = false;
    for (DWORD i = 0; i < pdev->nDevFonts && !known; ++i) {
        known = pdev->pDevFonts[i].pIfi && FamilyName(pdev->pDevFonts[i].pIfi) == family;
    }
    // MaxExtents divides by this resolution, so zero or less is refused here.
    const LONG reso = PdevSettings(pdev).nResoV;
    if (!known || reso <= 0) {
        return kError;
    }
    FontMap map(xo);
    LONG result = kError;
    if (mode == QFD_GLYPHANDBITMAP) {
        GLYPHDATA out{};
        if (gd) {
            GlyphAndBitmap(pdev, pfo->iFace, *e->pIfi, map, hg, &out);
        }
        result = 0;
        if (gd && !map.Failed()) {
            auto* g = static_cast<GLYPHDATA*>(gd);
            // Fields are copied one by one so that the rest of the caller's GLYPHDATA stays as it
            // was.
            g->fxInkBottom = out.fxInkBottom;
            g->fxInkTop = out.fxInkTop;
            g->fxA = out.fxA;
            g->hg = out.hg;
            g->fxD = out.fxD;
            g->fxAB = out.fxAB;
            g->ptqD = out.ptqD;
        }
    } else if (mode == QFD_MAXEXTENTS) {
        result = kDeviceMetricsSize;
        if (pv) {
            auto* m = static_cast<FD_DEVICEMETRICS*>(pv);
            // Starting from the caller's contents preserves what MaxExtents leaves unset, such as
            // lNonLinearIntLeading for a proportional font.
            FD_DEVICEMETRICS out = *m;
            MaxExtents(reso, *e->pIfi, map, &out);
            if (!map.Failed()) {
                *m = out;
            }
        }
    }
    return map.Failed() ? kError : result;
}

void DrvDestroyFont(FONTOBJ* pfo)
{
    // The TrueType download's record on the FONTOBJ, with its cmap copy.
    XL_FreeTrueTypeInfo(pfo);
}

LONG DrvQueryTrueTypeOutline(DHPDEV dhpdev, FONTOBJ*, HGLYPH, BOOL, PVOID, ULONG, PVOID)
{
    return CheckedPdev(dhpdev) ? 0 : static_cast<LONG>(FD_ERROR);
}

ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo)
{
    if (!pfo) {
        return FO_HGLYPHS;
    }
    const FLONG fl = pfo->flFontType;
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    const BYTE charset = ifi ? ifi->jWinCharSet : 0;
    const BYTE weight = ifi ? ifi->panose.bWeight : 0;
    const bool simBold = (fl & FO_SIM_BOLD) != 0;
    // Weights 0 and 1 do not count as light here, so a font without metrics, whose weight reads as
    // 0, never takes this path.
    const bool lightSimBold = simBold && weight >= 2 && weight <= 4;
    const bool type1 = (fl & FO_POSTSCRIPT) || (ifi && (ifi->flInfo & FM_INFO_TECH_TYPE1));
    // Double-byte fonts are settled first: any charset but Shift-JIS gets glyph bits whatever its
    // type, and Shift-JIS fonts that are not light simulated bold go on to the tests below.
    if (fl & FO_DBCS_FONT) {
        if (charset != kShiftJisCharset) {
            return FO_GLYPHBITS;
        }
        if (lightSimBold) {
            return FO_PATHOBJ;
        }
    }
    if (fl & FO_TYPE_RASTER) {
        return FO_PATHOBJ;
    }
    if (fl & (FO_TYPE_DEVICE | FO_TYPE_TRUETYPE)) {
        return lightSimBold ? FO_PATHOBJ : FO_HGLYPHS;
    }
    if (!type1) {
        if (fl & FO_TYPE_OPENTYPE) {
            return FO_HGLYPHS;
        }
        return pfo->iTTUniq == 0 ? FO_PATHOBJ : FO_HGLYPHS;
    }
    // Only Type 1 fonts that no earlier test settled get here. Size 99 can still go as glyph
    // handles, 100 goes as paths.
    if (XLFont_GetFontPointSize(reinterpret_cast<PDEV*>(dhpdev), pfo) > 99) {
        return FO_PATHOBJ;
    }
    // Unlike lightSimBold, this test includes weights 0 and 1: simulated bold at weight 4 or below
    // gives paths, at 5 glyph handles.
    return simBold && weight < 5 ? FO_PATHOBJ : FO_HGLYPHS;
}
