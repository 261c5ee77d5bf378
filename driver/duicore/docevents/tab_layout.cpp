/*
 * Turns stored per-page rows and tab-paper sizes into positions for the drawing code.
 * FindPerPageRow picks rows through MatchPageList; MakeTabGeometry checks the paper and fills the
 * TabGeometry that the origin, cell, shift and blanking functions read without checking again, so
 * it must succeed first. TabPosition gives a cell's anchor, and PlaceTabLines gives the line
 * offsets from that anchor, turned by TabTurn to match the font angle of TabEscapement. Nothing is
 * kept between calls: the caller carries the row index and the current tab number forward.
 */
#include "duicore/docevents/tab_layout.h"

#include <algorithm>

#include "common/system/field_text.h"

namespace {

// A page number of an item; false when the text holds no digits or more than the page numbers
// that fit.
bool ReadNumber(const std::u16string& text, long long* out)
{
    size_t i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    const size_t first = i;
    long long v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        if (v > 0x7FFFFFFF) {
            return false;
        }
    }
    const size_t digits = i - first;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    if (digits == 0 || i != text.size()) {
        return false;
    }
    *out = v;
    return true;
}

// An inch is 254 units of 0.1 mm, so 127 at 600 dpi gives 300. The cast to int relies on the field
// limits of MakeTabGeometry.
long long ToPixels(long long v, int dpi) { return MulDiv(static_cast<int>(v), dpi, 254); }

}  // namespace

PageListMatch MatchPageList(const WCHAR* text, size_t cch, long long page)
{
    const std::u16string all(text, TextLengthW(text, cch));
    bool covers = false;
    size_t from = 0;
    // With <= an empty item after a trailing comma is read too; it holds no number and covers
    // nothing. After the last item, from is one past the size, which ends the loop.
    while (from <= all.size()) {
        size_t comma = all.find(u',', from);
        if (comma == std::u16string::npos) {
            comma = all.size();
        }
        const std::u16string item = all.substr(from, comma - from);
        from = comma + 1;
        const size_t dash = item.find(u'-');
        // A second dash spoils the whole list, even after a match: "1,2-3-4" is unusable for page
        // 1 as well. That is why the loop does not stop at the first item that covers the page.
        if (dash != std::u16string::npos && item.find(u'-', dash + 1) != std::u16string::npos) {
            return PageListMatch::kUnusable;
        }
        long long a = 0;
        long long b = 0;
        // A single number serves as both ends, so "5" means 5 to 5. A reversed range such as "5-3"
        // covers no page.
        const bool ok = dash == std::u16string::npos
                            ? ReadNumber(item, &a) && ReadNumber(item, &b)
                            : ReadNumber(item.substr(0, dash), &a) && ReadNumber(item.substr(dash + 1), &b);
        covers = covers || (ok && a <= page && page <= b);
    }
    return covers ? PageListMatch::kCovers : PageListMatch::kMisses;
}

const ISPERPAGE* FindPerPageRow(const INTERSHEETLIST* list, DWORD start, long long page, DWORD* index)
{
    if (!list || !list->pPages) {
        return nullptr;
    }
    for (DWORD i = start; i < list->dwCount; ++i) {
        const ISPERPAGE& row = list->pPages[i];
        const PageListMatch m = MatchPageList(row.szPageNumber, kPerPageNumberChars, page);
        if (m == PageListMatch::kUnusable) {
            return nullptr;
        }
        if (m == PageListMatch::kCovers) {
            // Written only on a match, so a caller can go on from *index + 1 to find the next row
            // for the same page.
            if (index) {
                *index = i;
            }
            return &row;
        }
    }
    return nullptr;
}

bool RowHasTabText(const ISPERPAGE& row) { return row.fgUseTabPaper != 0 && row.TabText.szText[0] != 0; }

int NupFactor(BYTE bNup, BYTE nNup)
{
    static const int kPages[] = {2, 4, 6, 9, 16};
    return bNup && nNup >= 1 && nNup <= 5 ? kPages[nNup - 1] : 1;
}

bool MakeTabGeometry(const TABPAPER& paper, bool portrait, bool rot, TabGeometry* out)
{
    const LONG fields[] = {paper.sizPaper_cx, paper.sizPaper_cy, paper.ofsHorzTab, paper.nNumberOfTab,
                           paper.nSpaceAbove, paper.nSpaceBelow, paper.nGap,       paper.nTextPosition};
    for (LONG f : fields) {
        if (f < 0 || f > kTabPaperFieldMax) {
            return false;
        }
    }
    if (paper.nNumberOfTab < 1) {
        return false;
    }
    const long long n = paper.nNumberOfTab;
    const long long tabW = static_cast<long long>(paper.sizPaper_cx) - paper.ofsHorzTab;
    // Gaps and spaces are whole millimetres, hence the factor 10. A sheet 2970 long with 5 tabs,
    // gap 2 and spaces of 10 gives (2970 - 280) / 5 = 538, and a pitch of 558.
    const long long tabH =
        (paper.sizPaper_cy - 10 * ((n - 1) * paper.nGap + paper.nSpaceBelow + paper.nSpaceAbove)) / n;
    if (tabW <= 0 || tabH <= 0) {
        return false;
    }
    out->paper = paper;
    out->portrait = portrait;
    out->rot = rot;
    out->tabW = tabW;
    out->tabH = tabH;
    out->pitch = tabH + 10LL * paper.nGap;
    return true;
}

TabPoint TabOrigin(const TabGeometry& g, const LONG margins[4], LONG bodyWidth)
{
    const long long s = static_cast<long long>(margins[0]) + margins[2] + g.tabW;
    // The strip lies past the body's width on the tab sheet; on a body narrower than that the
    // drawing moves in by the difference, so that it lands on the body's surface.
    const long long narrower =
        bodyWidth > 0 ? std::max<long long>(0, static_cast<long long>(g.paper.ofsHorzTab) - bodyWidth) : 0;
    if (g.portrait) {
        return {s + narrower, 0};
    }
    // With rot the strip lies at the large y values, as in BlankTabRect, and moves further down;
    // otherwise it lies next to y 0 and moves up.
    return {0, g.rot ? s + narrower : -s};
}

TabPoint TabPosition(const TabGeometry& g, long long t, bool v)
{
    const TABPAPER& p = g.paper;
    // With 5 tabs, k runs from 0 to 4 for tabs 1 to 5 and stays at 5 for any higher number.
    const long long k = std::min<long long>(t - 1, p.nNumberOfTab);
    if (g.portrait) {
        const long long d = 10LL * p.nSpaceAbove + k * g.pitch;
        // Text along the strip runs upwards here, so it is anchored at the cell's lower inner
        // corner; other text runs downwards from the upper outer corner.
        return v ? TabPoint{p.ofsHorzTab, d + g.tabH} : TabPoint{p.ofsHorzTab + g.tabW, d};
    }
    if (g.rot) {
        const long long d = p.sizPaper_cy - 10LL * p.nSpaceAbove - k * g.pitch;
        return v ? TabPoint{d - g.tabH, p.ofsHorzTab} : TabPoint{d, p.ofsHorzTab + g.tabW};
    }
    const long long d = 10LL * p.nSpaceAbove + k * g.pitch;
    return v ? TabPoint{g.tabH + d, p.sizPaper_cx - p.ofsHorzTab} : TabPoint{d, p.sizPaper_cx - p.ofsHorzTab - g.tabW};
}

// DrawTabs moves the page by this shift and takes it off the viewport again, so a text is drawn
// near the surface's start but lands in its own cell.
TabPoint TabSpan(const TabGeometry& g, long long t)
{
    if (g.portrait) {
        return {0, (t - 1) * g.pitch};
    }
    if (g.rot) {
        // The cells are counted from the sheet's far end: moved by the cells after tab t, each
        // tab's text is drawn near the surface's start, as in portrait (one pitch more would put
        // it before the surface's left edge, where nothing is drawn).
        return {g.pitch * (g.paper.nNumberOfTab - t), 0};
    }
    return {(t - 1) * g.pitch, 0};
}

long long NextTabNumber(const TabGeometry& g, LONG nTabPos, long long current)
{
    // With 5 tabs, 3 is followed by 4 and 5 by 1; a current of 0 starts at 1. The remainder needs
    // a tab count of at least 1, which MakeTabGeometry ensures.
    return nTabPos != 0 ? nTabPos : current % g.paper.nNumberOfTab + 1;
}

RECT BlankTabRect(const TabGeometry& g, int dpiX, int dpiY)
{
    const TABPAPER& p = g.paper;
    long long x0 = 0;
    long long x1 = 0;
    long long y0 = 0;
    long long y1 = 0;
    if (g.portrait) {
        x0 = ToPixels(p.ofsHorzTab + g.tabW, dpiX) - 1;
        x1 = ToPixels(p.ofsHorzTab, dpiX);
        y1 = ToPixels(p.sizPaper_cy, dpiY);
    } else {
        x1 = ToPixels(p.sizPaper_cy, dpiX);
        if (g.rot) {
            y0 = ToPixels(p.ofsHorzTab + g.tabW, dpiY) - 1;
            y1 = ToPixels(p.ofsHorzTab, dpiY);
        } else {
            y1 = ToPixels(p.sizPaper_cx - p.ofsHorzTab, dpiY);
            y0 = y1 - ToPixels(g.tabW, dpiY) + 1;
        }
    }
    // The far edge is computed first in some cases, so the ends are sorted: in portrait, an offset
    // of 2032 and a strip of 127 at 600 dpi give 5099 and 4800, stored as left 4800, right 5099.
    return RECT{static_cast<LONG>(std::min(x0, x1)), static_cast<LONG>(std::min(y0, y1)),
                static_cast<LONG>(std::max(x0, x1)), static_cast<LONG>(std::max(y0, y1))};
}

std::vector<std::u16string> SplitTabLines(const WCHAR* text, size_t cch)
{
    const std::u16string all(text, TextLengthW(text, cch));
    std::vector<std::u16string> lines;
    size_t from = 0;
    for (;;) {
        const size_t at = all.find(u"\r\n", from);
        if (at == std::u16string::npos) {
            lines.push_back(all.substr(from));
            return lines;
        }
        // Empty lines are kept because they take up height in PlaceTabLines.
        lines.push_back(all.substr(from, at - from));
        from = at + 2;
    }
}

LONG TabEscapement(LONG nOrient, bool portrait, bool rot)
{
    if (nOrient == 1) {
        return portrait ? 900 : rot ? 0 : 1800;
    }
    return portrait ? 2700 : rot ? 1800 : 0;
}

// The turn times 900 equals the angle TabEscapement gives for the same case. Change both together,
// or the lines are offset in a direction that does not fit their glyphs.
int TabTurn(bool v, bool portrait, bool rot)
{
    if (v) {
        return portrait ? 1 : rot ? 0 : 2;
    }
    return portrait ? 3 : rot ? 2 : 0;
}

POINT TurnTabOffset(int turn, LONG along, LONG across)
{
    switch (turn) {
    case 1:
        return POINT{across, -along};
    case 2:
        return POINT{-along, -across};
    case 3:
        return POINT{-across, along};
    default:
        return POINT{along, across};
    }
}

std::vector<POINT> PlaceTabLines(const TabGeometry& g, const std::vector<TabLineSize>& lines, LONG nPositionH,
                                 LONG nPositionV, bool v)
{
    long long widest = 0;
    long long height = 0;
    for (const TabLineSize& l : lines) {
        widest = std::max<long long>(widest, l.width);
        height += l.height;
    }
    // Across the tab.
    long long g0 = g.tabW - height;
    // Offsets count outwards from the inner edge for v and inwards from the outer edge otherwise,
    // so the choices are mirrored. A strip of 150 with two lines of 40 leaves 70, centred 35; an
    // nTextPosition of 2 makes that 55 for v and 15 otherwise, outwards both times.
    g0 = nPositionH == 1 ? g0 / 2 : nPositionH == 2 ? (v ? g0 : 0) : (v ? 0 : g0);
    const long long textPos = 10LL * g.paper.nTextPosition;
    long long across = v ? g0 + textPos : g0 - textPos;
    // Along the tab: the block, then each line within the block.
    auto place = [&](long long room) {
        // Mirrored for the same reason: v counts from the opposite end of the cell. A block wider
        // than the cell gives negative room, and centring then lets it overhang both ends.
        return nPositionV == 1 ? room / 2 : nPositionV == 2 ? (v ? 0 : room) : (v ? room : 0);
    };
    const long long f = place(g.tabH - widest);
    const int turn = TabTurn(v, g.portrait, g.rot);
    std::vector<POINT> out;
    for (const TabLineSize& l : lines) {
        // In a cell of 538 with a widest line of 300, centring starts the block at 119 and a line
        // of 200 at 119 + 50 = 169.
        const long long along = f + place(widest - l.width);
        out.push_back(TurnTabOffset(turn, static_cast<LONG>(along), static_cast<LONG>(across)));
        across += l.height;
    }
    return out;
}
