#include "drender/job/page_geom.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "common/paper/paper_geometry.h"
#include "drender/ddi/render_model.h"

namespace {

// Band-direction flags (PDEV bandLayout[4]).
constexpr DWORD kBandPortrait = 0x11;
constexpr DWORD kBandLandscape270 = 0x12;
constexpr int kMaxBands = 128;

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
    const long long thousandths = (static_cast<long long>(mm10) * 1000 + 127) / 254;
    return static_cast<LONG>(resolution * thousandths / 1000);
}

void GetResolutionMargins(LONG margins[4], LONG resolution)
{
    std::memset(margins, 0, 4 * sizeof(LONG));
    const MODELINFO* mi = GetRenderModel();
    if (!mi) {
        return;
    }
    // The record is packed: its table is copied out before it is read.
    PAPERRESMARGIN table[6];
    std::memcpy(table, reinterpret_cast<const BYTE*>(mi) + offsetof(MODELINFO, aCustomResMargin), sizeof table);
    for (const PAPERRESMARGIN& m : table) {
        if (m.nResolution == resolution && resolution != 0) {
            margins[0] = m.nLeft;
            margins[1] = m.nTop;
            margins[2] = m.nRight;
            margins[3] = m.nBottom;
            return;
        }
    }
}

void ComputeSheetGeometry(PAGEGEOM* out, const OEMDEV* s, int orientation)
{
    std::memset(out, 0, sizeof *out);
    const bool portrait = orientation == 1;
    const LONG paperW = portrait ? s->sizPaper.cx : s->sizPaper.cy;
    const LONG paperH = portrait ? s->sizPaper.cy : s->sizPaper.cx;
    out->nPaperWidth = paperW;
    out->nPaperHeight = paperH;
    if (portrait) {
        out->nPrintableWidthMM10 = paperW - s->rcMargin.left - s->rcMargin.right;
        out->nPrintableHeightMM10 = paperH - s->rcMargin.top - s->rcMargin.bottom;
    } else {
        out->nPrintableWidthMM10 = paperW - s->rcMargin.top - s->rcMargin.bottom;
        out->nPrintableHeightMM10 = paperH - s->rcMargin.left - s->rcMargin.right;
    }
    const LONG resoX = portrait ? s->nResoH : s->nResoV;
    const LONG resoY = portrait ? s->nResoV : s->nResoH;

    LONG margin[4];  // left, top, right, bottom in dots
    GetResolutionMargins(margin, s->nResoH);
    const PAPERSIZEROW* row = FindPaperRow(GetRenderModel(), s->nPaperSize);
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

    LONG physW = -1;
    LONG physH = -1;
    if (row && row->bPixelSize) {
        for (const PAPERPIXELS& p : row->aPixels) {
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
        out->nPrintableWidth = physW - (margin[0] + margin[2]);
        out->nPrintableHeight = physH - (margin[1] + margin[3]);
    } else {
        out->nPrintableWidth = physW - (margin[1] + margin[3]);
        out->nPrintableHeight = physH - (margin[0] + margin[2]);
        if (s->bLandscape270 == 1) {
            out->nOffsetX = margin[1];
            out->nOffsetY = margin[2];
        } else {
            out->nOffsetX = margin[3];
            out->nOffsetY = margin[0];
        }
    }
}

bool GetOutPaperExtent(const MODELINFO* model, const OEMDEV* s, LONG size[2], LONG margins[4])
{
    if (size) {
        size[0] = size[1] = 0;
    }
    if (margins) {
        std::memset(margins, 0, 4 * sizeof(LONG));
    }
    const LONG code = s->nOutPaperSize;
    if (code == 356 || code == 357 || code == 358) {
        // Layouts that place pages on another sheet (device booklet, layout, spread) come with the
        // N-up and booklet code; today the document paper is the output paper.
        if (size) {
            size[0] = s->sizPaper.cx;
            size[1] = s->sizPaper.cy;
        }
        if (margins) {
            CopyMargins(margins, s->rcMargin);
        }
        return true;
    }
    if (!IsUserOrCustom(code)) {
        const PAPERSIZEROW* row = FindPaperRow(model, code);
        if (!row) {
            return false;
        }
        if (size) {
            size[0] = row->nWidth;
            size[1] = row->nLength;
        }
        if (margins) {
            std::memcpy(margins, row->aMargin, sizeof row->aMargin);
        }
        return true;
    }
    if (size) {
        size[0] = code == 256 ? s->sizOutUserDefPaperMM.cx : s->sizOutPaper.cx;
        size[1] = code == 256 ? s->sizOutUserDefPaperMM.cy : s->sizOutPaper.cy;
    }
    if (margins) {
        const PAPERSIZEROW* user = FindPaperRow(model, 256);
        if (!user) {
            return false;
        }
        std::memcpy(margins, user->aMargin, sizeof user->aMargin);
    }
    return true;
}

bool FindPaperForSettings(const MODELINFO* model, const OEMDEV* s, LPSTR key, SHORT* code, PAPERINFO* info,
                          LPCSTR* deviceText)
{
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
    if (a == 356 || a == 357 || a == 358) {
        a = s->nPaperSize;
    }
    const PAPERSIZEROW* row = FindPaperRow(model, IsUserOrCustom(a) ? 256 : a);
    if (!row) {
        return false;
    }
    if (key) {
        std::memcpy(key, row->hd.szKey, sizeof row->hd.szKey);
        key[sizeof row->hd.szKey - 1] = 0;
    }
    if (code) {
        *code = static_cast<SHORT>(a);
    }
    if (info) {
        LONG size[2];
        if (!GetOutPaperExtent(model, s, size, info->aMargin)) {
            return false;
        }
        info->nWidth = size[0];
        info->nLength = size[1];
        std::memcpy(info->aResMargin, row->aResMargin, sizeof info->aResMargin);
        std::memcpy(info->aExtra, row->aExtra, sizeof info->aExtra);
        info->bMargins = row->bMargins;
        info->bResMargins = row->bResMargins;
        info->bExtra = row->bExtra;
    }
    if (deviceText) {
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
    PageAttr_ToSettings(copy, attr);
    const bool found = FindPaperForSettings(model, copy, key, code, info, deviceText);
    delete copy;
    return found;
}

void ComputeBandLayout(PDEV* pdev, int bands, SIZEL* bandSize, LONG* rowBytes)
{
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
        band.cy = (h + bands - 1) / bands;
        row = 3 * w;
    } else {
        // Rows of whole pixels whose bytes are a multiple of four.
        row = (3 * w + bands - 1) / bands;
        row = (row + 3) / 4 * 4;
        band.cx = row / 3;
        band.cy = h;
    }
    const LONG count = (direction & 1) ? (h + band.cy - 1) / band.cy : (w + band.cx - 1) / band.cx;
    const LONG n = count < 1 ? 1 : (count > kMaxBands ? kMaxBands : count);
    std::memset(pdev->bandTable, 0, sizeof pdev->bandTable);
    const bool forward = direction == kBandPortrait || direction == kBandLandscape270;
    for (LONG i = 0; i < n; ++i) {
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
        e[5] = (i + 1 == n) ? 1 : 0;
    }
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
