// The watermark marks of the paper view: a row of asterisks in the watermark's angle and colour in
// every N-up cell of the content (of each half of a booklet or two-in-one sheet).
#include <algorithm>
#include <vector>

#include "common/draw/tenth_degrees.h"
#include "dproc/preview/paper_view/paper_view_parts.h"

namespace {

constexpr WCHAR kMarkFace[] = u"Times New Roman";
constexpr WCHAR kMarkText[] = u"********";
constexpr int kMarkChars = 8;
constexpr BYTE kColourGray = 1;
constexpr int kFullTurn = 3600;
constexpr LONG kThirdFrom = 34;  // a position of 34-100 (or -34 to -100) moves the mark a third
constexpr LONG kThirdTo = 100;

struct Grid {
    int cols;
    int rows;
    int points;      // the font size for an unsplit sheet
    int halfPoints;  // and for a half
};
// By effective N-up 0-5; 2-up and 6-up as for a landscape orientation (turned for a portrait one).
constexpr Grid kGrids[] = {{1, 1, 10, 6}, {2, 1, 6, 4}, {2, 2, 4, 3}, {3, 2, 4, 2}, {3, 3, 3, 1}, {4, 4, 2, 1}};

// The escapement of a watermark angle in degrees: tenths, brought into 0-3600.
int Escapement(SHORT angle)
{
    int e = angle * 10;
    if (e < 0) {
        e += kFullTurn;
    } else if (e > kFullTurn) {
        e -= kFullTurn;
    }
    return e;
}

COLORREF MarkColour(const OEMDEV& s)
{
    const COLORREF c = s.WmkInfo.crColor;
    int r = GetRValue(c);
    int g = GetGValue(c);
    int b = GetBValue(c);
    if (s.WmkInfo.bBkGrnd) {
        r = r / 2 + 125;
        g = g / 2 + 125;
        b = b / 2 + 125;
    }
    if (s.nColorMode == kColourGray) {
        r = g = b = (g * 59 + b * 11 + r * 30) / 100;
    }
    return RGB(r, g, b);
}

// A third of the cell by the position percent: -1, 0 or 1.
int ThirdOf(LONG percent)
{
    if (percent >= -kThirdTo && percent <= -kThirdFrom) {
        return -1;
    }
    return percent >= kThirdFrom && percent <= kThirdTo ? 1 : 0;
}

void DrawMarkInCell(HDC dc, const RECT& cell, const OEMDEV& s, int escapement)
{
    SIZE extent{};
    GetTextExtentPoint32W(dc, kMarkText, kMarkChars, &extent);
    const LONG hw = extent.cx / 2;
    const LONG hh = extent.cy / 2;
    const LONG sn = GetSinTenthDeg(static_cast<WORD>(escapement));
    const LONG cs = GetCosTenthDeg(static_cast<WORD>(escapement));
    const LONG cw = cell.right - cell.left;
    const LONG ch = cell.bottom - cell.top;
    LONG x = cell.left + cw / 2 + (-sn * hh - cs * hw) / 1000;
    LONG y = cell.top + ch / 2 + (sn * hw - cs * hh) / 1000;
    x += ThirdOf(s.WmkInfo.ptWmkPos.x) * (cw / 3);
    y -= ThirdOf(s.WmkInfo.ptWmkPos.y) * (ch / 3);  // the position's y runs upward
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &cell, kMarkText, kMarkChars, nullptr);
}

}  // namespace

void DrawWatermarkMarks(HDC dc, const RECT& content, const OEMDEV* s, BOOL landscape)
{
    if (!dc || !s || !s->bWmk) {
        return;
    }
    const PaperLayout l = ReadPaperLayout(*s);
    bool land = landscape != FALSE;
    std::vector<RECT> parts;
    bool halves = false;
    if (l.booklet) {
        halves = true;
    } else if (l.layout) {
        halves = land ? s->nLayoutMode <= 3 : (s->nLayoutMode <= 1 || s->nLayoutMode == 4 || s->nLayoutMode == 5);
    }
    if (halves) {
        const LONG midX = content.left + (content.right - content.left) / 2;
        const LONG midY = content.top + (content.bottom - content.top) / 2;
        if (land) {
            parts = {RECT{content.left, content.top, midX, content.bottom},
                     RECT{midX, content.top, content.right, content.bottom}};
        } else {
            parts = {RECT{content.left, content.top, content.right, midY},
                     RECT{content.left, midY, content.right, content.bottom}};
        }
        land = !land;
    } else {
        parts = {content};
    }
    Grid g = kGrids[l.nup];
    if (!land && (l.nup == 1 || l.nup == 3)) {
        std::swap(g.cols, g.rows);
    }
    const int points = halves ? g.halfPoints : g.points;
    const int escapement = Escapement(s->WmkInfo.nAngle);
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::copy(std::begin(kMarkFace), std::end(kMarkFace), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) {
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldColour = SetTextColor(dc, MarkColour(*s));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const RECT& part : parts) {
        const LONG w = part.right - part.left;
        const LONG h = part.bottom - part.top;
        for (int row = 0; row < g.rows; ++row) {
            for (int col = 0; col < g.cols; ++col) {
                const RECT cell{part.left + MulDiv(w, col, g.cols), part.top + MulDiv(h, row, g.rows),
                                part.left + MulDiv(w, col + 1, g.cols), part.top + MulDiv(h, row + 1, g.rows)};
                DrawMarkInCell(dc, cell, *s, escapement);
            }
        }
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}
