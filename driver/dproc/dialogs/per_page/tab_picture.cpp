#include "dproc/dialogs/per_page/tab_picture.h"

#include <algorithm>
#include <climits>

#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/exports.h"

namespace {

// Tab lengths below this (37.8 mm, in tenths) are drawn smaller than the rectangle's height.
constexpr float kFullTab = 378.0f;
// Text sizes beyond this many points are not believed (the row is outside input).
constexpr DWORD kMaxTabTextPoints = 1000;
// The scale search gives up after this many steps (it settles in a few).
constexpr int kMaxScaleSteps = 64;

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kTabFill = RGB(255, 255, 128);
constexpr COLORREF kCutEdge = RGB(255, 255, 0);

LONG Trunc(float v) { return static_cast<LONG>(v); }
int Short(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, SHRT_MIN, SHRT_MAX)); }

// The tab outline: a strip of the sheet's edge with the tab standing out to the right.
void TabPoints(const RECT& r, const TABGEOMETRY& g, POINT (&p)[8])
{
    const LONG x0 = r.left;
    const LONG y0 = r.top;
    const LONG xb = x0 + g.strip;
    const LONG xt = xb + g.protrusion;
    const LONG yb = y0 + g.total;
    const LONG u = g.slant;
    const LONG v = g.margin;
    p[0] = {x0, y0};
    p[1] = {x0, yb};
    p[2] = {xb, yb};
    p[3] = {xb, yb - v};
    p[4] = {xt, yb - v - u};
    p[5] = {xt, y0 + v + u};
    p[6] = {xb, y0 + v};
    p[7] = {xb, y0};
}

// The lines of a tab text: each ends at a CR (the LF after it is skipped) or at the text's end.
struct TextLine {
    const WCHAR* at;
    int length;
};
int SplitLines(const WCHAR* text, int chars, TextLine* lines, int most)
{
    int count = 0;
    int start = 0;
    for (int i = 0; i <= chars && count < most; ++i) {
        if (i == chars || text[i] == u'\r') {
            if (i < chars || i > start) {
                lines[count++] = {text + start, i - start};
            }
            start = i + 1;
            if (i < chars && i + 1 < chars && text[i + 1] == u'\n') {
                ++i;
                start = i + 1;
            }
        }
    }
    return count;
}

}  // namespace

BOOL ComputeTabGeometry(const ISPERPAGE* row, const TABPAPER* tab, LONG paperLength, LONG width, LONG height,
                        TABGEOMETRY* out)
{
    if (!row || !tab || !out || row->TabText.dwSize == 0 || paperLength <= 0 || height <= 0 || tab->nNumberOfTab <= 0) {
        return FALSE;
    }
    const int64_t n = tab->nNumberOfTab;
    const int64_t spaces = 10 * (static_cast<int64_t>(tab->nSpaceAbove) + tab->nSpaceBelow + tab->nGap);
    const int64_t length = (static_cast<int64_t>(paperLength) - spaces - n + 1) / n;
    if (length <= 0 || length > INT32_MAX) {
        return FALSE;
    }
    TABGEOMETRY g{};
    g.tabLength = static_cast<LONG>(length);
    const DWORD size = row->TabText.dwSize;
    const DWORD points = std::min(size, kMaxTabTextPoints);
    const float font = static_cast<float>(Trunc(static_cast<float>(points) * 254.0f / 72.0f + 0.5f));
    const float L = static_cast<float>(g.tabLength);
    const float H = static_cast<float>(height);
    float w = std::max(L, kFullTab);
    float r = 0.9f;
    for (int step = 0; step < kMaxScaleSteps; ++step) {
        g.scaled = Trunc(H * r);
        const float A = static_cast<float>(g.scaled);
        g.slant = Trunc(20.0f / w * A);
        g.margin = Trunc(30.0f / w * A);
        g.total = g.scaled + 2 * (g.slant + g.margin);
        if (g.total > height) {
            r -= 0.02f;
            continue;
        }
        if (w == L) {
            break;
        }
        w = L;
        r = static_cast<float>(Trunc(L / kFullTab * A)) / H;
    }
    const float A = static_cast<float>(g.scaled);
    g.fontHeight = Trunc(font / w * A);
    g.protrusion = Trunc(127.0f / w * A);
    const LONG body = Trunc(157.0f / w * A);
    g.strip = body - g.protrusion;
    g.shiftLeft = (width - body) / 3 > 0 ? (width - body) / 3 : 0;
    g.shiftTop = (height - g.total) / 2;
    *out = g;
    return TRUE;
}

void DrawTabPicture(HDC dc, const ISPERPAGE* row, const TABPAPER* tab, RECT* rect, SIZE paperSize)
{
    if (!dc || !rect) {
        return;
    }
    TABGEOMETRY g{};
    if (!ComputeTabGeometry(row, tab, paperSize.cy, rect->right - rect->left, rect->bottom - rect->top, &g)) {
        return;
    }
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HPEN grey = CreatePen(PS_SOLID, 0, kGrey);
    HGDIOBJ oldPen = SelectObject(dc, grey ? grey : GetStockObject(BLACK_PEN));
    rect->left += g.shiftLeft;
    rect->top += g.shiftTop;
    POINT p[8];
    TabPoints(*rect, g, p);

    HBRUSH fill = CreateSolidBrush(kTabFill);
    HPEN white = CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HPEN yellow = CreatePen(PS_SOLID, 0, kCutEdge);
    if (fill && white) {
        SelectObject(dc, fill);
        SelectObject(dc, white);
        Polygon(dc, p, 8);
    }
    if (black) {
        SelectObject(dc, black);
        Polyline(dc, p + 2, 6);
    }
    if (yellow) {
        SelectObject(dc, yellow);
        Polyline(dc, p, 3);
        MoveToEx(dc, p[0].x, p[0].y, nullptr);
        LineTo(dc, p[7].x, p[7].y);
    }
    DrawTabTextLines(dc, p, row, g.slant, g.fontHeight);

    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(fill), static_cast<HGDIOBJ>(white), static_cast<HGDIOBJ>(black),
                      static_cast<HGDIOBJ>(yellow), static_cast<HGDIOBJ>(grey)}) {
        if (o) {
            DeleteObject(o);
        }
    }
}

TABLINEPOS PlaceTabTextLine(const TABTEXT& t, const RECT& r, LONG inset, LONG h, LONG lines, LONG k)
{
    const LONG cx = (r.left + r.right) / 2;
    const LONG cy = (r.top + r.bottom) / 2;
    const LONG N = lines;
    TABLINEPOS at{};
    if (t.nOrient == 1) {
        at.x = t.nPositionH == 0 ? r.left + k * h : t.nPositionH == 2 ? r.right - (N - k) * h : cx - N * h / 2 + k * h;
    } else {
        at.x = t.nPositionH == 0 ? r.left + (N - k) * h : t.nPositionH == 2 ? r.right - k * h : cx + N * h / 2 - k * h;
    }
    at.align = TA_CENTER;
    at.y = cy;
    if (t.nPositionV == 0) {
        at.align = t.nOrient == 1 ? TA_RIGHT : TA_LEFT;
        at.y = r.top + inset;
    } else if (t.nPositionV == 2) {
        at.align = t.nOrient == 1 ? TA_LEFT : TA_RIGHT;
        at.y = r.bottom - inset;
    }
    return at;
}

void DrawTabTextLines(HDC dc, const POINT* p, const ISPERPAGE* row, LONG inset, LONG fontHeight)
{
    if (!dc || !p || !row) {
        return;
    }
    const TABTEXT& t = row->TabText;
    int chars = 0;
    while (chars < kTabTextChars && t.szText[chars]) {
        ++chars;
    }
    if (chars == 0) {
        return;
    }
    TextLine lines[kTabTextChars];
    const int n = SplitLines(t.szText, chars, lines, kTabTextChars);
    if (n == 0) {
        return;
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const RECT r{p[2].x, p[6].y + inset, p[4].x, p[3].y - inset};
    LOGFONTW lf{};
    BuildTabTextFont(dc, row, &lf, fontHeight);
    HFONT font = CreateFontIndirectW(&lf);

    // The tab's face (P3 to P6), within whatever clip the DC already had.
    HRGN old = CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = old && GetClipRgn(dc, old) == 1;
    const POINT face[4] = {p[3], p[4], p[5], p[6]};
    HRGN clip = CreatePolygonRgn(face, 4, WINDING);
    if (clip) {
        if (hadClip) {
            CombineRgn(clip, clip, old, RGN_AND);
        }
        SelectClipRgn(dc, clip);
    }
    const LONG h = fontHeight;
    const LONG N = n;
    LONG k = 0;
    for (int i = 0; i < n; ++i) {
        if (lines[i].length == 0) {
            continue;
        }
        const TABLINEPOS at = PlaceTabTextLine(t, r, inset, h, N, k);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        const UINT oldAlign = SetTextAlign(dc, at.align);
        const COLORREF oldColour = SetTextColor(dc, RGB(0, 0, 0));
        ExtTextOutW(dc, Short(at.x), Short(at.y), ETO_CLIPPED, &r, lines[i].at,
                    static_cast<UINT>(std::min(lines[i].length, kTabTextLineChars)), nullptr);
        SetTextColor(dc, oldColour);
        SetTextAlign(dc, oldAlign);
        if (oldFont) {
            SelectObject(dc, oldFont);
        }
        ++k;
    }
    SelectClipRgn(dc, hadClip ? old : nullptr);
    if (clip) {
        DeleteObject(clip);
    }
    if (old) {
        DeleteObject(old);
    }
    if (font) {
        DeleteObject(font);
    }
    SetBkMode(dc, oldMode);
}

void BuildTabTextFont(HDC dc, const ISPERPAGE* row, LOGFONTW* out, LONG height)
{
    if (!out) {
        return;
    }
    *out = LOGFONTW{};
    if (!row) {
        return;
    }
    const TABTEXT& t = row->TabText;
    TEXTMETRICW tm{};
    if (dc) {
        GetTextMetricsW(dc, &tm);
    }
    out->lfHeight = static_cast<SHORT>(height);
    out->lfEscapement = out->lfOrientation = t.nOrient == 1 ? 900 : 2700;
    out->lfWeight = t.nStyle == 1 || t.nStyle == 3 ? FW_BOLD : FW_NORMAL;
    out->lfItalic = t.nStyle == 2 || t.nStyle == 3 ? TRUE : FALSE;
    out->lfCharSet = tm.tmCharSet;
    out->lfPitchAndFamily = static_cast<BYTE>(tm.tmPitchAndFamily & 0xF0);
    int at = 0;
    if (t.nOrient == 2) {
        out->lfFaceName[at++] = u'@';
    }
    for (int i = 0; i < kTabFontNameChars - 1 && t.szFontName[i] && at < LF_FACESIZE - 1; ++i) {
        out->lfFaceName[at++] = t.szFontName[i];
    }
    out->lfFaceName[at] = 0;
}

UINT TabPrintTypePicture(const ISPERPAGE* row)
{
    return row && row->nPrintType == 0 ? IDB_PPS_TAB_TEXT_BLANK : IDB_PPS_TAB_TEXT_PRINTED;
}

void DrawTabPrintTypePicture(HDC dc, const ISPERPAGE* row, LONG x, LONG y, LONG textHeight)
{
    HINSTANCE res = GetImgResInst();
    if (!dc || !row || textHeight <= 0 || !res) {
        return;
    }
    HBITMAP picture = LoadBitmapW(res, MAKEINTRESOURCEW(TabPrintTypePicture(row)));
    BITMAP bm{};
    if (!picture) {
        return;
    }
    HDC mem = GetObjectW(picture, sizeof bm, &bm) ? CreateCompatibleDC(dc) : nullptr;
    if (mem) {
        HGDIOBJ old = SelectObject(mem, picture);
        const int mode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, Trunc(bm.bmWidth * 1.2f), Trunc(textHeight * 1.2f), mem, 0, 0, bm.bmWidth,
                   std::min<LONG>(textHeight, bm.bmHeight), SRCCOPY);
        SetStretchBltMode(dc, mode);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    DeleteObject(picture);
}
