/*
 * Turns settings and the model's paper tables into sheet geometry, finds the paper a job is
 * printed on, and cuts the printable page into bands. The document sheet and the output sheet go
 * through the same ComputeGeometry; they differ in where size, margins and paper rows come from,
 * which for the output sheet is decided by GetOutPaperExtent and FindPaperForSettings.
 * ComputeBandLayout works on the PDEV and reads its pageGeom, bandLayout[4] and dwRasterBits, so
 * these must be set before it runs.
 */
#include "drender/job/page_geom.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "common/paper/paper_geometry.h"
#include "drender/ddi/render_model.h"

namespace {

// Band-direction flags (PDEV bandLayout[4]).
constexpr DWORD kBandPortrait = 0x11;
// Bit 0 is what ComputeBandLayout tests: set, the bands are stacked down the page; clear, they
// stand side by side.
constexpr DWORD kBandLandscape270 = 0x12;
// The PDEV's bandTable needs one row more than this, because the whole-page band is stored after
// the last ordinary one.
constexpr int kMaxBands = 128;
// Flag word of a band-table entry.
constexpr LONG kBandLast = 1;
// Can be combined with kBandLast, when a single band is also the whole page.
constexpr LONG kBandWholePage = 2;

// GetPaperExtent in page_fit.cpp makes the same test on its own, so a new range of custom codes
// has to be added in both places.
bool IsUserOrCustom(LONG code) { return code == 256 || (code >= 512 && code <= 522) || (code & 0x1000) != 0; }

void CopyMargins(LONG dst[4], const OEMRECT16& r)
{
    dst[0] = r.left;
    dst[1] = r.top;
    dst[2] = r.right;
    dst[3] = r.bottom;
}

}  // namespace

LONG MM10ToDots(LONG mm10, LONG resolution)
{
    // Goes through thousandths of an inch, rounded to nearest, and then truncates to dots: 42 at
    // 600 dpi gives 165 thousandths, and 600 * 165 / 1000 = 99 dots.
    const long long thousandths = (static_cast<long long>(mm10) * 1000 + 127) / 254;
    return static_cast<LONG>(resolution * thousandths / 1000);
}

void GetResolutionMargins(LONG margins[4], LONG resolution)
{
    // Without a model, or when its table has no row for the resolution, the margins stay 0.
    std::memset(margins, 0, 4 * sizeof(LONG));
    const MODELINFO* mi = GetRenderModel();
    if (!mi) {
        return;
    }
    // The record is packed: its table is copied out before it is read.
    PAPERRESMARGIN table[6];
    // The size of the local array sets the length of the copy, so its six rows must not exceed the
    // model's aCustomResMargin.
    std::memcpy(table, reinterpret_cast<const BYTE*>(mi) + offsetof(MODELINFO, aCustomResMargin), sizeof table);
    for (const PAPERRESMARGIN& m : table) {
        // A row with resolution 0 is never a match, even for a resolution of 0.
        if (m.nResolution == resolution && resolution != 0) {
            margins[0] = m.nLeft;
            margins[1] = m.nTop;
            margins[2] = m.nRight;
            margins[3] = m.nBottom;
            return;
        }
    }
}

namespace {

// The geometry of a sheet of `size` (0.1 mm, portrait) with `margin` (0.1 mm, left, top, right,
// bottom), the per-resolution margins of `marginRow` and the pixel table of `pixelRow`.
void ComputeGeometry(PAGEGEOM* out, const OEMDEV* s, int orientation, const LONG size[2], const LONG marginMM[4],
                     const PAPERSIZEROW* marginRow, const PAPERSIZEROW* pixelRow)
{
    std::memset(out, 0, sizeof *out);
    // Any orientation other than 1 is laid out as landscape.
    const bool portrait = orientation == 1;
    const LONG paperW = portrait ? size[0] : size[1];
    const LONG paperH = portrait ? size[1] : size[0];
    out->nPaperWidth = paperW;
    out->nPaperHeight = paperH;
    if (portrait) {
        out->nPrintableWidthMM10 = paperW - marginMM[0] - marginMM[2];
        out->nPrintableHeightMM10 = paperH - marginMM[1] - marginMM[3];
    } else {
        // In landscape the width runs along the paper's length, so the top and bottom margins come
        // off the width and the left and right ones off the height.
        out->nPrintableWidthMM10 = paperW - marginMM[1] - marginMM[3];
        out->nPrintableHeightMM10 = paperH - marginMM[0] - marginMM[2];
    }
    // The resolutions turn with the sheet: in landscape nResoV applies across the page.
    const LONG resoX = portrait ? s->nResoH : s->nResoV;
    const LONG resoY = portrait ? s->nResoV : s->nResoH;

    LONG margin[4];  // left, top, right, bottom in dots
    // Starting values, kept when there is no paper row or the row brings no margins of its own.
    GetResolutionMargins(margin, s->nResoH);
    const PAPERSIZEROW* row = marginRow;
    // Margins per resolution take precedence over those in 0.1 mm. When the row has them but none
    // for this resolution, the model's defaults stay and aMargin is not tried.
    if (row && row->bResMargins) {
        for (const PAPERRESMARGIN& m : row->aResMargin) {
            if (m.nResolution == s->nResoH && m.nResolution != 0) {
                margin[0] = m.nLeft;
                margin[1] = m.nTop;
                margin[2] = m.nRight;
                margin[3] = m.nBottom;
                break;
            }
        }
    } else if (row && row->bMargins) {
        for (int i = 0; i < 4; ++i) {
            margin[i] = MM10ToDots(row->aMargin[i], s->nResoH);
        }
    }

    // -1 means not found yet; each direction is looked up separately because the two resolutions
    // may differ.
    LONG physW = -1;
    LONG physH = -1;
    // Pixel sizes from the table replace the computed ones, and the first row for a resolution
    // wins. The table is in portrait, so landscape takes the length as its width.
    if (pixelRow && pixelRow->bPixelSize) {
        for (const PAPERPIXELS& p : pixelRow->aPixels) {
            if (p.nResolution == 0) {
                continue;
            }
            if (physW < 0 && p.nResolution == resoX) {
                physW = portrait ? p.nWidth : p.nLength;
            }
            if (physH < 0 && p.nResolution == resoY) {
                physH = portrait ? p.nLength : p.nWidth;
            }
        }
    }
    // Unsigned, truncated; a negative size in the settings counts as none.
    if (physW < 0) {
        // A width of 2100 at 600 dpi gives 1260000 / 254 = 4960 dots.
        physW = static_cast<LONG>(static_cast<unsigned long long>(resoX > 0 ? resoX : 0) *
                                  static_cast<unsigned long long>(paperW > 0 ? paperW : 0) / 254);
    }
    if (physH < 0) {
        physH = static_cast<LONG>(static_cast<unsigned long long>(resoY > 0 ? resoY : 0) *
                                  static_cast<unsigned long long>(paperH > 0 ? paperH : 0) / 254);
    }
    out->nPhysWidth = physW;
    out->nPhysHeight = physH;
    if (portrait) {
        out->nOffsetX = margin[0];
        out->nOffsetY = margin[1];
        // Margins larger than the sheet make this negative; the fit functions and
        // ComputeBandLayout check for that themselves.
        out->nPrintableWidth = physW - (margin[0] + margin[2]);
        out->nPrintableHeight = physH - (margin[1] + margin[3]);
    } else {
        out->nPrintableWidth = physW - (margin[1] + margin[3]);
        out->nPrintableHeight = physH - (margin[0] + margin[2]);
        // The direction of the turn decides which paper edge lies at the left and top of the page:
        // top and right with bLandscape270, otherwise bottom and left.
        if (s->bLandscape270 == 1) {
            out->nOffsetX = margin[1];
            out->nOffsetY = margin[2];
        } else {
            out->nOffsetX = margin[3];
            out->nOffsetY = margin[0];
        }
    }
}

// True when nDuplex is 3 and the model's MF_BookletPrint feature is not set, or there is no model.
bool DeviceBooklet(const MODELINFO* mi, const OEMDEV* s)
{
    return s->nDuplex == 3 && !(mi && mi->aFeature[MF_BookletPrint]);
}

// While this is false, output codes 356 and 357 mean the document's own paper.
bool LaysOutOnAnotherPaper(const MODELINFO* mi, const OEMDEV* s)
{
    return DeviceBooklet(mi, s) || s->bLayout || s->bMusenToji;
}

}  // namespace

void ComputeSheetGeometry(PAGEGEOM* out, const OEMDEV* s, int orientation, PDEV* pdev)
{
    // The PDEV is optional and gives nothing to the result; only its reserved geometry bytes are
    // cleared.
    if (pdev) {
        std::memset(pdev->byGeomReserved, 0, sizeof pdev->byGeomReserved);
    }
    const LONG size[2] = {s->sizPaper.cx, s->sizPaper.cy};
    LONG margins[4];
    CopyMargins(margins, s->rcMargin);
    // One row serves for both margins and pixel sizes. The size itself comes from the settings, so
    // a paper without a row still gets a geometry.
    const PAPERSIZEROW* row = FindPaperRow(GetRenderModel(), s->nPaperSize);
    ComputeGeometry(out, s, orientation, size, margins, row, row);
}

void ComputeOutSheetGeometry(PAGEGEOM* out, const OEMDEV* s, int orientation)
{
    const MODELINFO* mi = GetRenderModel();
    LONG size[2];
    LONG margins[4];
    // The results of this call and of FindPaperForSettings are not tested: the first fills both
    // arrays even when it returns false, and the second leaves the code at 0 on failure.
    GetOutPaperExtent(mi, s, size, margins);
    SHORT code = 0;
    FindPaperForSettings(mi, s, nullptr, &code, nullptr, nullptr);
    LONG pixelCode = GetOutPaperSizeOfOEMDev(mi, s);
    LONG mapped = 0;
    // A mapped paper takes precedence over the plain output code for the pixel sizes, while the
    // margins follow the paper that FindPaperForSettings found.
    if (GetMappedOutPaperInfo(mi, s, nullptr, &mapped, nullptr, nullptr)) {
        pixelCode = mapped;
    }
    ComputeGeometry(out, s, orientation, size, margins, FindPaperRow(mi, code), FindPaperRow(mi, pixelCode));
}

bool IsOutPaperAsOriginal(const MODELINFO* mi, const OEMDEV* s)
{
    // Code 358 is the document's paper in any case, and an output code other than these three
    // never is, even if it equals nPaperSize.
    if (s->nOutPaperSize != 356 && s->nOutPaperSize != 357) {
        return s->nOutPaperSize == 358;
    }
    if (!LaysOutOnAnotherPaper(mi, s)) {
        return true;
    }
    // User and custom papers are judged by the row for 256, other papers by the bMapped flag of
    // their own row.
    if (IsUserOrCustom(s->nPaperSize)) {
        return FindPaperRow(mi, 256) == nullptr;
    }
    const PAPERSIZEROW* row = FindPaperRow(mi, s->nPaperSize);
    return !(row && row->bMapped);
}

bool GetOutPaperExtent(const MODELINFO* model, const OEMDEV* s, LONG size[2], LONG margins[4])
{
    LONG sizeOut[2] = {0, 0};
    LONG marginsOut[4] = {0, 0, 0, 0};
    bool found = true;
    OUTPAPERLAYOUT layout{};
    const LONG code = s->nOutPaperSize;
    // The order of the tests matters: for 356 and 357 GetOutPaperLayoutInfo is called only when
    // the settings lay pages out on another paper, and its success also fills the layout used
    // further down.
    const bool asDocument =
        code == 358 || ((code == 356 || code == 357) &&
                        !(LaysOutOnAnotherPaper(model, s) &&
                          GetOutPaperLayoutInfo(model, s->nPaperSize, FALSE, s, nullptr, nullptr, &layout, nullptr)));
    if (asDocument) {
        sizeOut[0] = s->sizPaper.cx;
        sizeOut[1] = s->sizPaper.cy;
        CopyMargins(marginsOut, s->rcMargin);
    } else if (code == 356 || code == 357 || GetMappedOutPaperInfo(model, s, nullptr, nullptr, &layout, nullptr)) {
        // The layout was filled by GetOutPaperLayoutInfo for 356 and 357, and by
        // GetMappedOutPaperInfo in the condition above for other codes.
        sizeOut[0] = layout.nWidth;
        sizeOut[1] = layout.nLength;
        std::memcpy(marginsOut, layout.aMargin, sizeof marginsOut);
    } else if (!IsUserOrCustom(code)) {
        const PAPERSIZEROW* row = FindPaperRow(model, code);
        found = row != nullptr;
        if (row) {
            sizeOut[0] = row->nWidth;
            sizeOut[1] = row->nLength;
            std::memcpy(marginsOut, row->aMargin, sizeof marginsOut);
        }
    } else {
        sizeOut[0] = code == 256 ? s->sizOutUserDefPaperMM.cx : s->sizOutPaper.cx;
        sizeOut[1] = code == 256 ? s->sizOutUserDefPaperMM.cy : s->sizOutPaper.cy;
        const PAPERSIZEROW* user = FindPaperRow(model, 256);
        if (user) {
            // The row for 256 supplies only margins. Without it the size is still valid, so the
            // call fails only for a caller that asked for margins.
            std::memcpy(marginsOut, user->aMargin, sizeof marginsOut);
        } else if (margins) {
            found = false;
        }
    }
    if (size) {
        std::memcpy(size, sizeOut, sizeof sizeOut);
    }
    if (margins) {
        std::memcpy(margins, marginsOut, sizeof marginsOut);
    }
    return found;
}

bool FindPaperForSettings(const MODELINFO* model, const OEMDEV* s, LPSTR key, SHORT* code, PAPERINFO* info,
                          LPCSTR* deviceText)
{
    // The outputs are emptied first and filled only after the last check, so a failed search
    // leaves no partial result.
    if (key) {
        key[0] = 0;
    }
    if (code) {
        *code = 0;
    }
    if (info) {
        std::memset(info, 0, sizeof *info);
    }
    if (deviceText) {
        *deviceText = nullptr;
    }
    LONG a = s->nOutPaperSize;
    const bool spread = a == 358;
    // These three codes name no paper themselves, so the search continues with the document's
    // paper. Only 358 skips the mapping as well.
    if (a == 356 || a == 357 || a == 358) {
        a = s->nPaperSize;
    }
    CHAR mappedKey[32] = {};
    LONG mappedId = 0;
    OUTPAPERLAYOUT layout{};
    const PAPERSIZEROW* row = nullptr;
    if (!spread && GetMappedOutPaperInfo(model, s, mappedKey, &mappedId, &layout, nullptr)) {
        a = mappedId;
        row = FindPaperRow(model, mappedId);
    } else {
        // User and custom papers share the row for 256 but keep their own code: 515 is looked up
        // as 256 and returned as 515.
        row = FindPaperRow(model, IsUserOrCustom(a) ? 256 : a);
        if (!row) {
            return false;
        }
        std::memcpy(mappedKey, row->hd.szKey, sizeof mappedKey);
        mappedKey[sizeof mappedKey - 1] = 0;
        LONG size[2];
        // The extent is needed for `info` alone; without it the size stays unset and is not read
        // below.
        if (info && !GetOutPaperExtent(model, s, size, layout.aMargin)) {
            return false;
        }
        layout.nWidth = info ? size[0] : 0;
        layout.nLength = info ? size[1] : 0;
    }
    if (key) {
        // Copies 32 bytes whatever the length of the text, so the caller's buffer must have at
        // least that size.
        std::memcpy(key, mappedKey, sizeof mappedKey);
    }
    if (code) {
        *code = static_cast<SHORT>(a);
    }
    if (info) {
        info->nWidth = layout.nWidth;
        info->nLength = layout.nLength;
        std::memcpy(info->aMargin, layout.aMargin, sizeof info->aMargin);
        // A mapped paper can be missing from the list; the call still succeeds, with the fields
        // taken from the row left at zero and no device text.
        if (row) {
            std::memcpy(info->aResMargin, row->aResMargin, sizeof info->aResMargin);
            std::memcpy(info->aExtra, row->aExtra, sizeof info->aExtra);
            info->bMargins = row->bMargins;
            info->bResMargins = row->bResMargins;
            info->bExtra = row->bExtra;
        }
    }
    // The text is not copied: the pointer leads into the paper row and is valid only as long as
    // that row.
    if (deviceText && row) {
        *deviceText = row->szInfo;
    }
    return true;
}

bool FindPaperRowForPageAttr(const MODELINFO* model, const PDEV* pdev, const PAGEATTR* attr, LPSTR key, SHORT* code,
                             PAPERINFO* info, LPCSTR* deviceText)
{
    // OEMDEV is large: the copy lives on the heap.
    auto* copy = new (std::nothrow) OEMDEV(PdevSettings(pdev));
    if (!copy) {
        return false;
    }
    // The page's fields go over the copy, so the search sees the settings the page was printed
    // with and the PDEV's own stay unchanged.
    PageAttr_ToSettings(copy, attr);
    const bool found = FindPaperForSettings(model, copy, key, code, info, deviceText);
    delete copy;
    return found;
}

void ComputeBandLayout(PDEV* pdev, int bands, SIZEL* bandSize, LONG* rowBytes)
{
    // At least one dot each way, so that an empty page still gets one band.
    const LONG w = pdev->pageGeom.nPrintableWidth > 0 ? pdev->pageGeom.nPrintableWidth : 1;
    const LONG h = pdev->pageGeom.nPrintableHeight > 0 ? pdev->pageGeom.nPrintableHeight : 1;
    if (bands < 1) {
        bands = 1;
    }
    if (bands > kMaxBands) {
        bands = kMaxBands;
    }
    SIZEL band{};
    LONG row = 0;
    const DWORD direction = pdev->bandLayout[4];
    if (direction & 1) {
        band.cx = w;
        // Rounded up so that the bands cover the page: 7015 rows in 4 bands give 1754 each, with
        // 1753 left for the last.
        band.cy = (h + bands - 1) / bands;
        row = 3 * w;
    } else {
        // Rows of whole pixels whose bytes are a multiple of four.
        row = (3 * w + bands - 1) / bands;
        // For a width of 1000 in 4 bands, 750 bytes become 752 and the band is 250 pixels wide.
        // The row has at least 4 bytes, so the width is never 0.
        row = (row + 3) / 4 * 4;
        band.cx = row / 3;
        band.cy = h;
    }
    // Counted again because rounding changes the number: a height of 10 in 8 bands gives bands of
    // 2 and only 5 of them, while a width of 10 in 8 gives bands of 1 and 10 of them.
    const LONG count = (direction & 1) ? (h + band.cy - 1) / band.cy : (w + band.cx - 1) / band.cx;
    const LONG n = count < 1 ? 1 : (count > kMaxBands ? kMaxBands : count);
    std::memset(pdev->bandTable, 0, sizeof pdev->bandTable);
    const bool forward = direction == kBandPortrait || direction == kBandLandscape270;
    for (LONG i = 0; i < n; ++i) {
        // In the other directions the table is filled from the end, so the far edge of the page
        // comes first. kBandLast goes with the band at that edge, which is then entry 0.
        LONG* e = pdev->bandTable[forward ? i : n - 1 - i];
        if (direction & 1) {
            e[0] = 0;
            e[1] = i * band.cy;
            e[2] = band.cx;
            e[3] = (i + 1 == n) ? h - i * band.cy : band.cy;
        } else {
            e[0] = i * band.cx;
            e[1] = 0;
            e[2] = (i + 1 == n) ? w - i * band.cx : band.cx;
            e[3] = band.cy;
        }
        e[4] = row;
        e[5] = (i + 1 == n) ? kBandLast : 0;
    }
    // The raster pass gets a band of the whole page after the others (with one band, that band).
    if (pdev->dwRasterBits & 1) {
        if (n == 1) {
            pdev->bandTable[0][5] |= kBandWholePage;
        } else {
            LONG* e = pdev->bandTable[n];
            e[0] = 0;
            e[1] = 0;
            e[2] = w;
            e[3] = h;
            e[4] = row;
            e[5] = kBandWholePage;
        }
    }
    // The additional whole-page entry is not counted; it is found at index nBands.
    pdev->nBands = n;
    pdev->bandSize[0] = band.cx;
    pdev->bandSize[1] = band.cy;
    pdev->bandSize[2] = 0;  // erase rectangle: left, top, right, bottom
    pdev->bandSize[3] = 0;
    pdev->bandSize[4] = band.cx;
    pdev->bandSize[5] = band.cy;
    if (bandSize) {
        *bandSize = band;
    }
    if (rowBytes) {
        *rowBytes = row;
    }
}
