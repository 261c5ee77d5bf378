/*
 * Stamps the watermark on a finished page from the settings in the renderer's PDEV copy.
 * EndPageWatermark reads that copy, decides whether this page gets a stamp and which way the page
 * lies, and encloses the drawing in ESC_SETWMARKDRAW on and off. In between, DrawWatermark turns
 * the settings into a GDI font and a WmkStamp record and passes them to the single or tiled
 * drawing routine. The device context is borrowed, so its font, colour, background mode and
 * alignment are put back afterwards.
 */
#include "duicore/docevents/watermark.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/system/field_text.h"
#include "common/system/font_face.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/pdev_copy.h"
#include "duicore/docevents/watermark_draw.h"
#include "duicore/startup/uicore_startup.h"

// The memcpy of the OEMDEV in EndPageWatermark has no run-time bounds check; the build stops here
// if the record would reach past kPdevCopyBytes.
static_assert(kPdevOemDev + sizeof(OEMDEV) <= kPdevCopyBytes);

namespace {

bool SetWmarkDraw(HDC hdc, LONG on)
{
    // ExtEscape gives 0 for an escape the driver does not support and a negative value for an
    // error; both count as a refusal.
    return ExtEscape(hdc, static_cast<int>(ESC_SETWMARKDRAW), sizeof on, reinterpret_cast<LPCSTR>(&on), 0, nullptr) > 0;
}

// The font box of `lf` from its outline metrics; false when the font cannot be made or has none.
bool OutlineFontBox(HDC hdc, const LOGFONTW& lf, RECT* box)
{
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        return false;
    }
    HGDIOBJ old = SelectObject(hdc, font);
    OUTLINETEXTMETRICW otm{};
    otm.otmSize = sizeof otm;
    const bool ok = GetOutlineTextMetricsW(hdc, sizeof otm, &otm) != 0;
    // The font has to leave the DC before DeleteObject, as GDI does not delete a selected font.
    SelectObject(hdc, old);
    DeleteObject(font);
    if (ok) {
        *box = otm.otmrcFontBox;
    }
    return ok;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One line in the log for a watermark face the system lacks: once per device context and text
// (a job logs it at its first page, not at every page).
void LogMissingFace(HDC hdc, LPCWSTR face, LPCWSTR fallback, bool replaced)
{
    // Just the latest context and line are remembered, so a change of either logs again.
    static HDC lastDc = nullptr;
    static std::u16string last;
    std::u16string line = replaced ? u"ZUNTAR_C: the system has no watermark face \""
                                   : u"ZUNTAR_C: the system has neither the watermark face \"";
    line += face;
    line += replaced ? u"\": the watermark is printed in the model's default face \""
                     : u"\" nor the model's default face \"";
    line += fallback;
    line += replaced ? u"\"" : u"\": no watermark printed";
    if (hdc != lastDc || line != last) {
        lastDc = hdc;
        last = line;
        OutputDebugStringW(line.c_str());
    }
}

}  // namespace

// The early returns come before any colour, mode or alignment is changed; from there on a failure
// only clears `ok`, so that the restoring block at the end still runs.
bool DrawWatermark(HDC hdc, const OEMDEV& oem, LONG pageW, LONG pageH)
{
    const WMINFO& wm = oem.WmkInfo;
    WCHAR text[130];
    const size_t length = GetFieldTextW(wm.szWmkStr, sizeof wm.szWmkStr, text, 130);
    WCHAR face[LF_FACESIZE];
    GetFieldTextW(wm.szFontName, sizeof wm.szFontName, face, LF_FACESIZE);
    const SHORT style = wm.nStyle;
    // 2 is italic, 3 bold, 4 both; any other style is drawn upright and regular.
    const BYTE italic = style == 2 || style == 4;
    const bool bold = style == 3 || style == 4;

    LOGFONTW lf{};
    if (!FindFontByFace(hdc, 0, face, italic, &lf)) {
        // A face the system lacks (settings from another system): the model's default watermark
        // face, as the watermark store takes it for such a face.
        const LPCWSTR fallback = GetUiCoreWatermarkFace();
        const bool found = FindFontByFace(hdc, 0, fallback, italic, &lf);
        LogMissingFace(hdc, face, fallback, found);
        if (!found) {
            return false;
        }
    }
    const int angle = WmkNormalAngle(wm.nAngle);
    const SHORT resoV = oem.nResoV;
    // Points to pixels, negative so that GDI matches the character height and not the cell height:
    // 48 points at 600 dpi give -400.
    lf.lfHeight = -MulDiv(wm.wSize, resoV, 72);
    // GDI counts in tenths of a degree, so 45 becomes 450.
    lf.lfEscapement = angle * 10;
    lf.lfOrientation = angle * 10;

    WmkStamp s;
    if (bold) {
        // A face with a bold of its own has a wider font box at weight 700; one without it gets the
        // regular weight drawn around its position.
        RECT regular{}, heavy{};
        const bool haveRegular = OutlineFontBox(hdc, lf, &regular);
        LOGFONTW boldLf = lf;
        boldLf.lfWeight = FW_BOLD;
        const bool haveHeavy = OutlineFontBox(hdc, boldLf, &heavy);
        // If either box could not be measured, the comparison proves nothing and the stroked
        // regular weight is taken.
        if (haveRegular && haveHeavy && !SameRect(regular, heavy)) {
            lf.lfWeight = FW_BOLD;
        } else {
            lf.lfWeight = FW_NORMAL;
            s.boldStrokes = true;
        }
    }
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        return false;
    }
    HGDIOBJ oldFont = SelectObject(hdc, font);
    if (!oldFont) {
        DeleteObject(font);
        return false;
    }
    s.color = WmkTextColor(wm.crColor, oem.nColorMode);
    const COLORREF oldColor = SetTextColor(hdc, s.color);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const UINT oldAlign = GetTextAlign(hdc);
    // TA_CENTER (6) spans both horizontal bits, so clearing it means left-aligned; TA_BASELINE
    // (24) already contains the TA_BOTTOM bit (8).
    SetTextAlign(hdc, (oldAlign & ~static_cast<UINT>(TA_CENTER)) | TA_BASELINE);

    TEXTMETRICW tm{};
    SIZE extent{};
    // The extent ignores the font's escapement: width and height describe the unturned text, and
    // the stamp carries the angle separately.
    bool ok = GetTextMetricsW(hdc, &tm) && GetTextExtentPointW(hdc, text, static_cast<int>(length), &extent);
    if (ok) {
        s.text = text;
        s.length = static_cast<int>(length);
        s.angle = angle;
        s.turn = WmkTurnOf(angle);
        s.width = extent.cx;
        s.height = tm.tmHeight;
        s.descent = tm.tmDescent;
        s.frame = wm.wFrame;
        s.penWidth = wm.wSize;
        const POINT pos{wm.ptWmkPos.x, wm.ptWmkPos.y};
        ok = wm.bMultiStamp ? DrawWmkTiled(hdc, s, pos, pageW, pageH)
                            : DrawWmkSingle(hdc, s, WmkSingleCentre(pos, pageW, pageH));
    }

    SetTextAlign(hdc, oldAlign);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    return ok;
}

int EndPageWatermark(HDC hdc, const MODELINFO* model)
{
    std::vector<BYTE> copy;
    if (!ReadPdevCopy(hdc, copy)) {
        return -1;
    }
    OEMDEV oem;
    std::memcpy(&oem, copy.data() + kPdevOemDev, sizeof oem);
    if (!oem.bWmk) {
        return 0;
    }
    const bool driverBooklet = oem.nDuplex == kPrintBooklet && model && model->aFeature[MF_BookletPrint];
    // The two counters start differently: the page number is 1 on the first page, the count of
    // sides 0.
    const bool first = oem.bNup || driverBooklet ? PdevField<WORD>(copy, kPdevPageNumber) == 1
                                                 : PdevField<DWORD>(copy, kPdevSides) == 0;
    if (oem.WmkInfo.bFstPg && !first) {
        return 0;
    }
    if (!SetWmarkDraw(hdc, 1)) {
        return -1;
    }
    LONG pageW = PdevField<LONG>(copy, kPdevPrintableWidth);
    LONG pageH = PdevField<LONG>(copy, kPdevPrintableHeight);
    // 2-up, 6-up and the driver's booklets put the pages across the sheet.
    if ((oem.bNup && (oem.nNup == 1 || oem.nNup == 3)) || driverBooklet) {
        std::swap(pageW, pageH);
    }
    if (!DrawWatermark(hdc, oem, pageW, pageH)) {
        SetWmarkDraw(hdc, 0);
    }
    // A failed drawing is not passed on: the result depends only on whether the renderer accepts
    // the closing escape.
    return SetWmarkDraw(hdc, 0) ? 0 : -1;
}

int EndPageWatermark(HDC hdc) { return EndPageWatermark(hdc, GetUiCoreModel()); }
