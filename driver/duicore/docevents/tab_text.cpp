#include "duicore/docevents/tab_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/settings/oemdev.h"
#include "common/settings/per_page_store.h"
#include "common/system/field_text.h"
#include "common/system/font_face.h"
#include "common/system/printer_info.h"
#include "common/system/render_escapes.h"
#include "duicore/docevents/pdev_copy.h"
#include "duicore/docevents/tab_layout.h"
#include "duicore/startup/uicore_startup.h"
#include "winplat/winddi.h"

namespace {

using PfnGetCompanyName = BOOL(WINAPI*)(LPWSTR buffer, DWORD count);

constexpr DWORD kNameChars = 260;
// The paper codes whose size the job takes from its input paper (nPaperSize).
constexpr LONG kOutPaperOfInput[] = {356, 357};
// Tab texts taller than this (0.1 mm) are drawn at this height.
constexpr long long kTabFontHeightMax = 32767;
// How far the strip may pass the surface's edge (lengths of 0.1 mm rounded to dots) unlogged.
constexpr LONG kEdgeDots = 2;

bool Send(HDC dc, ULONG code, const void* in = nullptr, int size = 0)
{
    return ExtEscape(dc, static_cast<int>(code), size, static_cast<LPCSTR>(in), 0, nullptr) > 0;
}

bool SendLong(HDC dc, ULONG code, LONG value) { return Send(dc, code, &value, sizeof value); }

bool SendTabByte(HDC dc, DWORD pageRecord, BYTE value)
{
    BYTE in[5];
    std::memcpy(in, &pageRecord, sizeof pageRecord);
    in[4] = value;
    return Send(dc, ESC_SETPAGETABBYTE, in, sizeof in);
}

// A shift on the page in dots for ESC_SETPAGEORIGIN; false when it does not fit its 16 bits, which
// ends the drawing like a refused escape.
bool SendOrigin(HDC dc, POINT dots)
{
    if (dots.x < -32768 || dots.x > 32767 || dots.y < -32768 || dots.y > 32767) {
        return false;
    }
    const SHORT in[2] = {static_cast<SHORT>(dots.x), static_cast<SHORT>(dots.y)};
    return Send(dc, ESC_SETPAGEORIGIN, in, sizeof in);
}

// 0.1 mm to dots, rounded to the nearest dot like MulDiv; false for lengths no sheet has.
bool ToDots(long long v, int dpi, LONG* out)
{
    constexpr long long kLimit = 1LL << 40;
    if (v < -kLimit || v > kLimit) {
        return false;
    }
    const long long scaled = v * dpi;
    const long long dots = (scaled >= 0 ? scaled + 127 : scaled - 127) / 254;
    if (dots < -0x7FFFFFFFLL || dots > 0x7FFFFFFFLL) {
        return false;
    }
    *out = static_cast<LONG>(dots);
    return true;
}

bool PointToDots(const TabPoint& p, int dpiX, int dpiY, POINT* out)
{
    return ToDots(p.x, dpiX, &out->x) && ToDots(p.y, dpiY, &out->y);
}

TabPoint Plus(TabPoint a, TabPoint b) { return {a.x + b.x, a.y + b.y}; }
TabPoint Minus(TabPoint a, TabPoint b) { return {a.x - b.x, a.y - b.y}; }

// What one event works with.
struct TabJob {
    HDC dc;
    int event;
    int dpiX;
    int dpiY;
    const std::vector<BYTE>& pdev;
    const OEMDEV& oem;
    const INTERSHEETLIST& list;
};

// The first row from `start` that covers the page and holds a tab text.
const ISPERPAGE* FindTabRow(const INTERSHEETLIST& list, DWORD start, long long page, DWORD* index)
{
    DWORD at = start;
    for (const ISPERPAGE* r = FindPerPageRow(&list, at, page, &at); r; r = FindPerPageRow(&list, at + 1, page, &at)) {
        if (RowHasTabText(*r)) {
            *index = at;
            return r;
        }
    }
    return nullptr;
}

// The tab strip (or a piece of it) painted white with a null pen, in dots.
void BlankTabArea(HDC dc, const RECT& r)
{
    HPEN pen = CreatePen(PS_NULL, 0, 0);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (pen) {
        DeleteObject(pen);
    }
}

}  // namespace

LOGFONTW TabTextFont(HDC dc, const TABTEXT& text, bool portrait, bool rot)
{
    const BYTE italic = text.nStyle == 2 || text.nStyle == 3 ? 1 : 0;
    const bool bold = text.nStyle == 1 || text.nStyle == 3;
    WCHAR face[kTabFontNameChars];
    GetFieldTextW(text.szFontName, sizeof text.szFontName, face, kTabFontNameChars);
    LOGFONTW lf{};
    bool found = false;
    if (text.nOrient == 2) {
        WCHAR atFace[kTabFontNameChars + 1] = {u'@'};
        std::copy(face, face + kTabFontNameChars, atFace + 1);
        found = FindFontByFace(dc, 0, atFace, italic, &lf);
    }
    if (!found) {
        found = FindFontByFace(dc, 0, face, italic, &lf);
    }
    if (found) {
        if (bold) {
            lf.lfWeight = FW_BOLD;
        }
    } else {
        lf = LOGFONTW{};
        lf.lfItalic = italic;
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        CopyWideCut(lf.lfFaceName, LF_FACESIZE, face);
    }
    const long long height = std::min<long long>(static_cast<long long>(text.dwSize) * 254 / 72, kTabFontHeightMax);
    lf.lfHeight = -static_cast<LONG>(height);
    lf.lfWidth = 0;
    lf.lfEscapement = TabEscapement(text.nOrient, portrait, rot);
    lf.lfOrientation = lf.lfEscapement;
    return lf;
}

namespace {

// The lines of the text at their places around the cell's anchor (the viewport origin).
void LayoutTabText(HDC dc, const TabGeometry& g, const TABTEXT& text)
{
    const std::vector<std::u16string> lines = SplitTabLines(text.szText, kTabTextChars);
    std::vector<TabLineSize> sizes;
    for (const std::u16string& line : lines) {
        SIZE s{};
        if (line.empty()) {
            GetTextExtentPoint32W(dc, u" ", 1, &s);
            s.cx = 0;
        } else {
            GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &s);
        }
        sizes.push_back({s.cx, s.cy});
    }
    const std::vector<POINT> starts = PlaceTabLines(g, sizes, text.nPositionH, text.nPositionV, text.nOrient == 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty()) {
            TextOutW(dc, starts[i].x, starts[i].y, lines[i].c_str(), static_cast<int>(lines[i].size()));
        }
    }
}

void DrawOneTab(HDC dc, const TabGeometry& g, const TABTEXT& text)
{
    const LOGFONTW lf = TabTextFont(dc, text, g.portrait, g.rot);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    LayoutTabText(dc, g, text);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void LogTabLine(int listNumber, const std::u16string& what)
{
    const std::string number = std::to_string(listNumber);
    std::u16string line = u"ZUNTAR_C: the tab paper of per-page list ";
    line.append(number.begin(), number.end());
    line += what;
    OutputDebugStringW(line.c_str());
}

void LogUnusableTabPaper(int listNumber)
{
    LogTabLine(listNumber, u" holds no tab (tab count, sizes or spaces out of range); no tab text drawn");
}

// The page's drawing surface (the body's printable area) in dots, and the dots the strip and the
// texts may take along the strip: the surface's length, and on a body shorter than the tab sheet
// the difference too (the strip runs the tab sheet's whole length).
struct TabSurface {
    LONG width = 0;
    LONG height = 0;
    LONG along = 0;  // the surface's extent along the strip
    LONG reach = 0;  // how far the strip is blanked along itself
};

TabSurface SurfaceOf(const TabJob& j, const TabGeometry& g)
{
    TabSurface t;
    t.width = GetDeviceCaps(j.dc, HORZRES);
    t.height = GetDeviceCaps(j.dc, VERTRES);
    t.along = g.portrait ? t.height : t.width;
    const long long longer =
        j.oem.sizPaper.cy > 0 ? std::max<long long>(0, static_cast<long long>(g.paper.sizPaper_cy) - j.oem.sizPaper.cy)
                              : 0;
    LONG extra = 0;
    if (!ToDots(longer, g.portrait ? j.dpiY : j.dpiX, &extra)) {
        extra = 0;
    }
    t.reach = t.along + extra;
    return t;
}

// The strip blanked at the origin `o` (dots). The surface clips what is drawn at its own length, so
// a strip longer than that is blanked piece by piece, the page moved by the surface's length along
// the strip for each further piece; false when an escape failed.
bool BlankStrip(const TabJob& j, const TabGeometry& g, POINT o, const TabSurface& surface)
{
    const RECT strip = BlankTabRect(g, j.dpiX, j.dpiY);
    // Across the strip it must lie on the surface as it is drawn (the origin keeps it there).
    const LONG across0 = g.portrait ? strip.left - o.x : strip.top - o.y;
    const LONG across1 = g.portrait ? strip.right - o.x : strip.bottom - o.y;
    if (across0 < -kEdgeDots || across1 > (g.portrait ? surface.width : surface.height) + kEdgeDots) {
        LogTabLine(j.oem.CoverMFP.nPerPageList, u": the tab strip does not fit the page's printable area across; "
                                                u"it is blanked only where it does");
    }
    for (LONG shift = 0; shift == 0 || (surface.along > 0 && shift < surface.reach); shift += surface.along) {
        RECT piece = strip;
        if (shift > 0) {
            LONG& end = g.portrait ? piece.bottom : piece.right;
            end = std::min(end, surface.reach);
            if ((g.portrait ? piece.top : piece.left) >= end) {
                break;
            }
        }
        const POINT at{g.portrait ? o.x : o.x + shift, g.portrait ? o.y + shift : o.y};
        if (!SendOrigin(j.dc, at)) {
            return false;
        }
        SetViewportOrgEx(j.dc, -at.x, -at.y, nullptr);
        BlankTabArea(j.dc, piece);
        SetViewportOrgEx(j.dc, at.x, at.y, nullptr);
        if (!SendOrigin(j.dc, POINT{-at.x, -at.y})) {
            return false;
        }
    }
    return true;
}

// The tab strip and the tab texts of the rows that cover the page (page end); false when an escape
// failed.
bool DrawTabs(const TabJob& j, const TabGeometry& g, const TabPoint& origin, const ISPERPAGE* row, DWORD index,
              long long pageKey)
{
    POINT o{};
    if (!PointToDots(origin, j.dpiX, j.dpiY, &o)) {
        return false;
    }
    if (!Send(j.dc, ESC_SETPAGEDEFAULTCTM) || !Send(j.dc, ESC_SETCLIPTOPAGE)) {
        return false;
    }
    const TabSurface surface = SurfaceOf(j, g);
    if (!BlankStrip(j, g, o, surface)) {
        return false;
    }
    // From here one logical unit is 0.1 mm.
    SetWindowExtEx(j.dc, 254, 254, nullptr);
    SetViewportExtEx(j.dc, j.dpiX, j.dpiY, nullptr);
    SetWindowOrgEx(j.dc, 0, 0, nullptr);

    long long current = PdevField<LONG>(j.pdev, kPdevTabNumber);
    for (const ISPERPAGE* r = row; r; r = FindPerPageRow(&j.list, index + 1, pageKey, &index)) {
        if (!RowHasTabText(*r)) {
            continue;
        }
        const long long t = NextTabNumber(g, r->TabText.nTabPos, current);
        current = t;
        const TabPoint at = TabPosition(g, t, r->TabText.nOrient == 1);
        const TabPoint span = TabSpan(g, t);
        POINT shift{};
        POINT viewport{};
        if (!PointToDots(Plus(span, origin), j.dpiX, j.dpiY, &shift) ||
            !PointToDots(Minus(Minus(at, span), origin), j.dpiX, j.dpiY, &viewport) || !SendOrigin(j.dc, shift)) {
            return false;
        }
        // Each tab's text is drawn at its cell's place on the surface: one that lies off it is not.
        if (viewport.x < 0 || viewport.y < 0 || viewport.x > surface.width || viewport.y > surface.height) {
            const std::string number = std::to_string(t);
            LogTabLine(j.oem.CoverMFP.nPerPageList, u": the text of tab " +
                                                        std::u16string(number.begin(), number.end()) +
                                                        u" lies outside the page's printable area; it is not printed");
        }
        POINT before{};
        SetViewportOrgEx(j.dc, viewport.x, viewport.y, &before);
        DrawOneTab(j.dc, g, r->TabText);
        SetViewportOrgEx(j.dc, before.x, before.y, nullptr);
        if (!SendOrigin(j.dc, POINT{-shift.x, -shift.y}) || !SendLong(j.dc, ESC_SETTABNUMBER, static_cast<LONG>(t))) {
            return false;
        }
    }
    return true;
}

// Page end: the tab byte of a spooled page, then on the first page of a sheet the tab texts, into
// a recording of their own when they print on a tab page of their own or under N-up.
void EndPageTabs(const TabJob& j, const ISPERPAGE* row, DWORD index, long long pageKey, int nup)
{
    const LONG e = row->nPrintType;
    const bool spooling = PdevField<LONG>(j.pdev, kPdevSpooling) != 0;
    const int pageNumber = PdevField<WORD>(j.pdev, kPdevPageNumber);
    if (spooling) {
        const DWORD records = PdevField<DWORD>(j.pdev, kPdevPageRecs);
        if (e == 0) {
            SendTabByte(j.dc, records, 0);
        } else if (e == 1 && nup > 1) {
            SendTabByte(j.dc, records, 1);
        }
    }
    if (nup > 1 && (pageNumber - 1) % nup > 0) {
        return;  // not the first page of its sheet
    }
    const bool portrait = j.oem.nOrientation == 1;
    const bool rot = j.oem.bLandscape270 == 0;
    TabGeometry g;
    if (!MakeTabGeometry(j.list.TabPaper, portrait, rot, &g)) {
        LogUnusableTabPaper(j.oem.CoverMFP.nPerPageList);
        return;
    }
    LONG code = j.oem.nOutPaperSize;
    if (std::find(std::begin(kOutPaperOfInput), std::end(kOutPaperOfInput), code) != std::end(kOutPaperOfInput)) {
        code = j.oem.nPaperSize;
    }
    LONG margins[4] = {};
    if (const PAPERSIZEROW* paper = FindPaperRow(GetUiCoreModel(), code)) {
        std::copy(paper->aMargin, paper->aMargin + 4, margins);
    }
    const TabPoint origin = TabOrigin(g, margins, j.oem.sizPaper.cx);
    const bool record = e == 0 || nup > 1;
    if (record && !Send(j.dc, ESC_BEGINTABRECORD)) {
        return;
    }
    DrawTabs(j, g, origin, row, index, pageKey);
    // A recording once begun is always ended, so that a failed escape leaves the renderer drawing
    // into the page again.
    if (record) {
        Send(j.dc, ESC_ENDTABRECORD);
    }
}

void DrawForEvent(const TabJob& j)
{
    const int nup = NupFactor(j.oem.bNup, j.oem.nNup);
    const long long sides = PdevField<DWORD>(j.pdev, kPdevSides);
    const long long pageKey = sides / 2 + (j.event == DOCUMENTEVENT_ENDPAGE ? 1 : 0);
    const bool spooling = PdevField<LONG>(j.pdev, kPdevSpooling) != 0;
    if (j.event == DOCUMENTEVENT_STARTPAGE && !spooling) {
        const ISPERPAGE* r = FindPerPageRow(&j.list, 0, sides / 2 + 1, nullptr);
        SendLong(j.dc, ESC_SETPAGEFLAGB, r && RowHasTabText(*r) && r->nPrintType == 1 ? 1 : 0);
    }
    DWORD index = 0;
    const ISPERPAGE* row = FindTabRow(j.list, 0, pageKey, &index);
    if (!row) {
        return;
    }
    const LONG e = row->nPrintType;
    const bool flagC = PdevField<LONG>(j.pdev, kPdevPageFlagC) != 0;
    switch (j.event) {
    case DOCUMENTEVENT_STARTPAGE: {
        // A tab page recorded at the end of the previous sheet prints before the new sheet starts.
        const LONG docPages = PdevField<LONG>(j.pdev, kPdevDocPages);
        const int pageNumber = PdevField<WORD>(j.pdev, kPdevPageNumber);
        if (!spooling && flagC && e == 0 && (nup == 1 || (docPages > 0 && pageNumber % nup == 0))) {
            Send(j.dc, ESC_PRINTTABPAGE);
            SendLong(j.dc, ESC_SETPAGEFLAGC, 0);
        }
        break;
    }
    case DOCUMENTEVENT_ENDDOCPRE:
        if (flagC && e == 0) {
            Send(j.dc, ESC_PRINTTABPAGE);
            SendLong(j.dc, ESC_SETPAGEFLAGC, 0);
        }
        break;
    case DOCUMENTEVENT_ENDPAGE:
        EndPageTabs(j, row, index, pageKey, nup);
        break;
    default:
        break;
    }
}

}  // namespace

int DrawTabText(HANDLE hPrinter, HDC hdc, int event)
{
    const int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_ANISOTROPIC);
    // The strip is blanked in dots, whatever mapping the application left on the DC.
    SetWindowExtEx(hdc, 1, 1, nullptr);
    SetViewportExtEx(hdc, 1, 1, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(hdc, LOGPIXELSY);

    WCHAR vendor[kNameChars] = {};
    WCHAR printer[kNameChars] = {};
    WCHAR driver[kNameChars] = {};
    std::vector<BYTE> pdev;
    auto getCompanyName = BindUiProc<PfnGetCompanyName>("GetCompanyName");
    // The job's settings first: a job without a per-page list (most jobs) draws no tab text, and
    // the printer's and driver's names, each a trip to the store, are asked only for a job with one.
    if (dpiX > 0 && dpiY > 0 && ReadPdevCopy(hdc, pdev)) {
        OEMDEV oem;
        std::memcpy(&oem, pdev.data() + kPdevOemDev, sizeof oem);
        if (oem.CoverMFP.bUsePerPageSet && getCompanyName && getCompanyName(vendor, kNameChars) &&
            GetPrinterNameByHandle(hPrinter, printer, kNameChars) &&
            GetDriverNameByHandle(hPrinter, driver, kNameChars)) {
            SendLong(hdc, ESC_SETTABDRAW, 1);
            INTERSHEETLIST* list = ReadInterSheetList(vendor, printer, driver, oem.CoverMFP.nPerPageList, FALSE);
            if (list && list->dwCount > 0 && list->pPages) {
                DrawForEvent(TabJob{hdc, event, dpiX, dpiY, pdev, oem, *list});
            }
            FreeInterSheetList(list);
        }
    }
    SendLong(hdc, ESC_SETTABDRAW, 0);
    RestoreDC(hdc, saved);
    return 1;
}
