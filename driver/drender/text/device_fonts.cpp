/*
 * Builds and serves the table of device fonts: for each face a private copy of its metrics, a
 * glyph set, character widths and a name, taken mainly from resources of the font module.
 * XLFont_ResetDeviceFonts drives it: phase 1 replaces the table and phase 2 frees it. Faces and
 * their metrics resources are numbered from 1, table entries from 0. The width lookup needs the
 * table and returns 0 without it, while the point size comes from the font object alone.
 */
#include "drender/text/device_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/system/byte_order.h"

namespace {

// Type-259 resource header: offsets of the IFIMETRICS, the descriptor and the width table.
constexpr ULONG kIfiOffsetAt = 8;
constexpr ULONG kDescriptorOffsetAt = 12;
constexpr ULONG kWidthsOffsetAt = 20;
constexpr ULONG kHeaderSize = 24;
// Descriptor: the 16 name bytes from byte 6, the bold marker at 23 and the italic marker at 24.
constexpr ULONG kDescNameAt = 6;
constexpr ULONG kDescNameSize = 16;
constexpr ULONG kDescBoldAt = 23;
constexpr ULONG kDescItalicAt = 24;

constexpr BYTE kSymbolCharset = 2;
constexpr BYTE kShiftJisCharset = 128;

// PCL symbol sets by entry index; every other entry uses 629 (19U).
struct SymbolSetRange {
    DWORD first, last;
    WORD symbolSet;
};
// A symbol set's number is 32 times its figure plus the letter's place in the alphabet: 19U is 19
// * 32 + 21 = 629. Both ends of a range belong to it, and the ranges do not overlap, so the order
// of the rows is free.
constexpr SymbolSetRange kSymbolSets[] = {
    {76, 83, 621},      // 19M: the two Symbol families
    {100, 103, 18540},  // 579L: Wingdings
    {108, 111, 460},    // 14L: ITC Zapf Dingbats
    {112, 127, 619},    // 19K: the Japanese families
};
constexpr WORD kDefaultSymbolSet = 629;  // 19U

WORD SymbolSetOf(DWORD index)
{
    for (const SymbolSetRange& r : kSymbolSets) {
        if (index >= r.first && index <= r.last) {
            return r.symbolSet;
        }
    }
    return kDefaultSymbolSet;
}

void ClearDeviceFontState(PDEV* pdev)
{
    pdev->wDevFontState = 0;
    std::memset(pdev->devFontBook, 0, sizeof pdev->devFontBook);
}

bool IsFixedPitch(const IFIMETRICS& ifi) { return (ifi.jWinPitchAndFamily & 0x0F) == FIXED_PITCH; }

// Masks each character of a name inside the metrics (`size` bytes) to the 0x0FFF range.
void MaskName(IFIMETRICS* ifi, ULONG size, PTRDIFF offset)
{
    // The offset counts from the start of the metrics. One that is zero, negative or past the end
    // is skipped, so the loop starts inside the copy.
    if (offset <= 0 || static_cast<ULONG>(offset) >= size) {
        return;
    }
    BYTE* base = reinterpret_cast<BYTE*>(ifi);
    for (ULONG at = static_cast<ULONG>(offset); at + 2 <= size; at += 2) {
        const WORD c = LoadLe16(base + at);
        if (c == 0) {
            break;
        }
        // For example, 0xF041 becomes 0x0041.
        StoreLe16(base + at, static_cast<WORD>(c & 0x0FFF));
    }
}

// The fix-ups of a face's metrics copy: what the engine must see of a device font.
void FixUpMetrics(IFIMETRICS* ifi, ULONG size)
{
    ifi->cjThis = size;
    ifi->flInfo = 0x82038;
    if (IsFixedPitch(*ifi)) {
        ifi->flInfo = ifi->jWinCharSet == kShiftJisCharset ? 0x10482038 : 0x483038;
    }
    if (ifi->fsSelection == 0) {
        ifi->fsSelection = FM_SEL_REGULAR;
    }
    ifi->fsType = 2;
    ifi->ulPanoseCulture = 0;
    if (ifi->jWinCharSet == kSymbolCharset) {
        ifi->lCharBias = 0;
        for (PTRDIFF name : {ifi->dpwszFamilyName, ifi->dpwszStyleName, ifi->dpwszFaceName, ifi->dpwszUniqueName}) {
            MaskName(ifi, size, name);
        }
    }
    PANOSE& p = ifi->panose;
    std::memset(&p, 0, sizeof p);
    p.bSerifStyle = (ifi->jWinPitchAndFamily & 0xF0) == FF_SWISS ? 11 : 0;
    // Weight 400 gives 5 and 700 gives 8.
    p.bWeight = static_cast<BYTE>(ifi->usWinWeight / 100 + 1);
    p.bProportion = (ifi->jWinPitchAndFamily & 1) ? 9 : 0;
}

ULONG HeaderField(const BYTE* res, ULONG at) { return LoadLe32(res + at); }

// Fills one entry from its type-259 resource; returns false (entry left as it is) when the
// resource is missing or its metrics do not fit in it.
bool BuildEntry(PDEV* pdev, DWORD index, DEVFONTENTRY& e)
{
    ULONG size = 0;
    const BYTE* res = XLFont_FindResource(pdev, static_cast<int>(index + 1), kXlFontMetricsType, &size);
    if (!res || size < kHeaderSize) {
        return false;
    }
    const ULONG ifiAt = HeaderField(res, kIfiOffsetAt);
    if (ifiAt > size || size - ifiAt < sizeof(IFIMETRICS)) {
        return false;
    }
    // The metrics state their own size, which must cover the structure and fit in the rest of the
    // resource. Comparing with size - ifiAt, which cannot wrap after the check above, avoids a sum
    // that could.
    const ULONG cjThis = LoadLe32(res + ifiAt);
    if (cjThis < sizeof(IFIMETRICS) || cjThis > size - ifiAt) {
        return false;
    }
    e.pIfi = static_cast<IFIMETRICS*>(GlobalAlloc(GPTR, cjThis));
    if (!e.pIfi) {
        return false;
    }
    std::memcpy(e.pIfi, res + ifiAt, cjThis);
    FixUpMetrics(e.pIfi, cjThis);
    const IFIMETRICS& ifi = *e.pIfi;

    if (ifi.jWinCharSet == 0 || ifi.jWinCharSet == kSymbolCharset) {
        // This set comes from the engine, so bOwnGlyphSet stays 0 and FreeEntry returns it with
        // EngFreeMem.
        e.pGlyphSet = EngComputeGlyphSet(0, 0, 256);
    } else if (ifi.jWinCharSet == kShiftJisCharset) {
        ULONG setSize = 0;
        // The id is 1 whatever the index: the Shift-JIS faces share one resource, but each makes
        // its own copy of it.
        const BYTE* set = XLFont_FindResource(pdev, 1, kXlFontGlyphSetType, &setSize);
        if (set) {
            e.pGlyphSet = CopyGlyphSetResource(set, setSize);
            e.bOwnGlyphSet = e.pGlyphSet ? 1 : 0;
        }
    }

    if (!IsFixedPitch(ifi) && ifi.chLastChar >= ifi.chFirstChar) {
        // One word for each character and one more: 32 to 255 gives 225 words, or 450 bytes. The
        // block starts zeroed, so words that the resource does not supply stay 0.
        const WORD cb = static_cast<WORD>((ifi.chLastChar - ifi.chFirstChar + 2) * 2);
        e.pWidths = static_cast<WORD*>(GlobalAlloc(GPTR, cb));
        if (e.pWidths) {
            e.cbWidths = cb;
            const ULONG widthsAt = HeaderField(res, kWidthsOffsetAt);
            if (widthsAt != 0 && widthsAt < size) {
                const ULONG n = std::min<ULONG>(cb, size - widthsAt) / 2;
                for (ULONG k = 0; k < n; ++k) {
                    e.pWidths[k] = LoadLe16(res + widthsAt + 2 * k);
                }
            }
        }
    }

    const ULONG descAt = HeaderField(res, kDescriptorOffsetAt);
    if (descAt != 0 && descAt < size && size - descAt >= kDescNameAt + kDescNameSize) {
        std::memcpy(e.szXLName, res + descAt + kDescNameAt, kDescNameSize);
        // Faces come in groups of four: remainder 1 is bold, 2 italic and 3 both. A style is
        // simulated only when the descriptor carries its mark as well.
        const DWORD style = index % 4;
        const bool boldMark = size - descAt > kDescBoldAt && res[descAt + kDescBoldAt] == 'B';
        const bool italicMark = size - descAt > kDescItalicAt && res[descAt + kDescItalicAt] == 'I';
        e.bSimBold = (style == 1 || style == 3) && boldMark ? 1 : 0;
        e.bSimItalic = (style == 2 || style == 3) && italicMark ? 1 : 0;
    }
    e.wSymbolSet = SymbolSetOf(index);
    return true;
}

// Copes with a half-built entry, and clears it so that a second call finds nothing to free.
void FreeEntry(DEVFONTENTRY& e)
{
    if (e.pWidths) {
        GlobalFree(e.pWidths);
    }
    if (e.pGlyphSet) {
        if (e.bOwnGlyphSet) {
            GlobalFree(e.pGlyphSet);
        } else {
            EngFreeMem(e.pGlyphSet);
        }
    }
    if (e.pIfi) {
        GlobalFree(e.pIfi);
    }
    e = DEVFONTENTRY{};
}

void FreeDeviceFontTable(PDEV* pdev)
{
    if (pdev->pDevFonts) {
        for (DWORD i = 0; i < pdev->nDevFonts; ++i) {
            FreeEntry(pdev->pDevFonts[i]);
        }
        GlobalFree(pdev->pDevFonts);
    }
    pdev->pDevFonts = nullptr;
    pdev->nDevFonts = 0;
}

}  // namespace

// Returns 1 in every case, even for an invalid PDEV or when memory runs out. Phase 1 frees the old
// table first, so it can be repeated; null settings mean those stored in the PDEV.
int XLFont_ResetDeviceFonts(PDEV* pdev, const SELFDMODE* settings, int phase)
{
    if (!IsValidPdev(pdev)) {
        return 1;
    }
    if (phase == 1) {
        ClearDeviceFontState(pdev);
        FreeDeviceFontTable(pdev);
        const BYTE count = (settings ? settings : &pdev->selfDMode)->docDMode.oemDev.byDevFontCount;
        if (count > 0) {
            pdev->pDevFonts = static_cast<DEVFONTENTRY*>(GlobalAlloc(GPTR, count * sizeof(DEVFONTENTRY)));
            pdev->nDevFonts = pdev->pDevFonts ? count : 0;
            for (DWORD i = 0; i < pdev->nDevFonts; ++i) {
                // A face that cannot be built keeps its place as an empty entry, since removing it
                // would renumber the faces behind it. The width lookup knows such an entry by its
                // null pIfi.
                if (!BuildEntry(pdev, i, pdev->pDevFonts[i])) {
                    FreeEntry(pdev->pDevFonts[i]);
                }
            }
        }
    } else if (phase == 2) {
        ClearDeviceFontState(pdev);
        FreeDeviceFontTable(pdev);
    }
    return 1;
}

void ClearPdevFontCount(PDEV*, DWORD* words, const SELFDMODE*)
{
    if (words) {
        words[0] = 0;
        words[1] = 0;
        words[2] = 0;
    }
}

const BYTE* XLFont_FindResource(PDEV* pdev, int id, int type, ULONG* size)
{
    if (size) {
        *size = 0;
    }
    if (!pdev || !pdev->hFontModule) {
        return nullptr;
    }
    ULONG got = 0;
    const auto* data = static_cast<const BYTE*>(EngFindResource(pdev->hFontModule, id, type, &got));
    if (data && size) {
        *size = got;
    }
    return data;
}

int XLFont_GetDeviceCharWidth(PDEV* pdev, ULONG face, ULONG code)
{
    if (!pdev || !pdev->pDevFonts || face < 1 || face > pdev->nDevFonts) {
        return 0;
    }
    const DEVFONTENTRY& e = pdev->pDevFonts[face - 1];
    if (!e.pIfi) {
        return 0;
    }
    const IFIMETRICS& ifi = *e.pIfi;
    if (code <= 0xFF && e.pWidths) {
        // A code outside the table takes the default character's width; a default character that
        // the table does not hold leaves the face's average width.
        const ULONG c = code >= ifi.chFirstChar && code <= ifi.chLastChar ? code : ifi.chDefaultChar;
        // The lower bound is tested before the subtraction, which would wrap for a default
        // character below chFirstChar.
        if (c >= ifi.chFirstChar && c - ifi.chFirstChar < e.cbWidths / 2u) {
            return e.pWidths[c - ifi.chFirstChar];
        }
    }
    // Fixed-pitch faces have no width table and end up here. The flag is part of the flInfo that
    // FixUpMetrics gives to fixed-pitch Shift-JIS faces, so those report their full-width advance.
    return (ifi.flInfo & FM_INFO_DBCS_FIXED_PITCH) ? ifi.fwdMaxCharInc : ifi.fwdAveCharWidth;
}

int XLFont_GetFontPointSize(PDEV* pdev, FONTOBJ* pfo)
{
    if (!IsValidPdev(pdev) || !pfo) {
        return 0;
    }
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
    const LONG reso = PdevSettings(pdev).nResoV;
    if (!ifi || !xo || reso <= 0) {
        return 0;
    }
    // One em along the vertical axis goes through the font's transform. Taking the length of the
    // result makes the size independent of rotation.
    POINTL em{0, -ifi->fwdUnitsPerEm};
    POINTL mapped{};
    if (!XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &em, &mapped)) {
        return 0;
    }
    // XF_LTOFX delivers 28.4 fixed point, so 16 units make one pixel.
    const int64_t px = IntHypot(mapped.x, mapped.y) / 16;
    // Computes tenths of a point, then rounds up to whole points. At 600 dpi, 100 pixels give 120
    // tenths and 12 points; 101 pixels give 121 tenths and 13 points.
    return static_cast<int>((px * 720 / reso + 9) / 10);
}

FD_GLYPHSET* CopyGlyphSetResource(const BYTE* data, ULONG size)
{
    constexpr ULONG kHead = offsetof(FD_GLYPHSET, awcrun);
    if (!data || size < kHead) {
        return nullptr;
    }
    const ULONG runs = LoadLe32(data + offsetof(FD_GLYPHSET, cRuns));
    // Dividing the space left, instead of multiplying the count, keeps a huge run count from
    // wrapping past the check.
    if (runs > (size - kHead) / sizeof(WCRUN)) {
        return nullptr;
    }
    uint64_t handles = 0;
    for (ULONG r = 0; r < runs; ++r) {
        handles += LoadLe16(data + kHead + r * sizeof(WCRUN) + offsetof(WCRUN, cGlyphs));
    }
    const uint64_t needed = kHead + uint64_t(runs) * sizeof(WCRUN) + handles * sizeof(HGLYPH);
    if (needed > size) {
        return nullptr;
    }
    auto* set = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, std::max<ULONG>(size, sizeof(FD_GLYPHSET))));
    if (!set) {
        return nullptr;
    }
    std::memcpy(set, data, size);
    set->flAccel = GS_UNICODE_HANDLES;
    auto* next = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + kHead + runs * sizeof(WCRUN));
    for (ULONG r = 0; r < runs; ++r) {
        // The stored pointer is replaced by an address inside this block, where the handles of all
        // runs lie one after another. With runs of 10 and 5 glyphs, the second starts 10 handles
        // after the first. One GlobalFree therefore releases everything.
        set->awcrun[r].phg = next;
        next += set->awcrun[r].cGlyphs;
    }
    return set;
}

// Length of the vector (a, b), rounded up and capped at 0x7FFFFFFF: 3 and 4 give 5, 1 and 1 give
// 2.
LONG IntHypot(LONG a, LONG b)
{
    // Widened before the sign change, because the lowest LONG has no positive counterpart in 32
    // bits.
    const int64_t x = a < 0 ? -int64_t(a) : a;
    const int64_t y = b < 0 ? -int64_t(b) : b;
    if (x == 0 || y == 0) {
        return static_cast<LONG>(std::min<int64_t>(x + y, 0x7FFFFFFF));
    }
    const int64_t big = std::max(x, y), small = std::min(x, y);
    const int64_t target = big * big + small * small;
    // The floating-point root is only a first guess. The loops below move n to the smallest whole
    // number whose square reaches the target.
    int64_t n = static_cast<int64_t>(std::sqrt(static_cast<double>(target)));
    while (n * n < target) {
        ++n;
    }
    while (n > big && (n - 1) * (n - 1) >= target) {
        --n;
    }
    return static_cast<LONG>(std::min<int64_t>(n, 0x7FFFFFFF));
}
