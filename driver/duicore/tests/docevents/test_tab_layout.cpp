// The tab text's placement without a device context: which list row a page takes, the tab paper's
// cells and shifts, the blanked strip and where each line of text starts. Every expected number
// below is worked out by hand from a tab paper of 223 x 297 mm with the strip from 210 mm, five
// tabs, 10 mm above and below, a 2 mm gap and the text 1 mm in from the edge:
//   tabW = 2230 - 2100 = 130, tabH = (2970 - 10 x (4 x 2 + 10 + 10)) / 5 = 2690 / 5 = 538,
//   pitch = 538 + 20 = 558.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "duicore/docevents/tab_layout.h"
#include "duicore/tests/docevents/tab_paper_kit.h"

namespace {

using tabtest::FiveTabs;

enum Page { kPortrait, kLandscapeRot, kLandscapeNoRot };

TabGeometry Geometry(Page page)
{
    TabGeometry g;
    EXPECT_TRUE(MakeTabGeometry(FiveTabs(), page == kPortrait, page != kLandscapeNoRot, &g));
    return g;
}

ISPERPAGE Row(const char16_t* pages)
{
    ISPERPAGE r{};
    std::memcpy(r.szPageNumber, pages, std::char_traits<char16_t>::length(pages) * sizeof(WCHAR));
    return r;
}

TEST(TabLayout, PageListsCoverTheirPages)
{
    const struct {
        const char16_t* list;
        long long page;
        PageListMatch match;
    } cases[] = {
        {u"1-3,5", 1, PageListMatch::kCovers},    {u"1-3,5", 3, PageListMatch::kCovers},
        {u"1-3,5", 4, PageListMatch::kMisses},    {u"1-3,5", 5, PageListMatch::kCovers},
        {u"1-3,5", 6, PageListMatch::kMisses},    {u"7", 7, PageListMatch::kCovers},
        {u" 7 ", 7, PageListMatch::kCovers},      {u"5-3", 4, PageListMatch::kMisses},
        {u"", 1, PageListMatch::kMisses},         {u"x,2", 2, PageListMatch::kCovers},
        {u"2,,4", 4, PageListMatch::kCovers},     {u"1-3-5", 2, PageListMatch::kUnusable},
        {u"1-3-5", 9, PageListMatch::kUnusable},  {u"2,1--3", 2, PageListMatch::kUnusable},
        {u"4,1-3-", 4, PageListMatch::kUnusable}, {u"99999999999", 1, PageListMatch::kMisses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list, c.list + std::char_traits<char16_t>::length(c.list)) + " page " +
                     std::to_string(c.page));
        EXPECT_EQ(MatchPageList(c.list, std::char_traits<char16_t>::length(c.list), c.page), c.match);
    }
    // A page list without its terminator stops at the end of the field.
    ISPERPAGE full{};
    for (WCHAR& ch : full.szPageNumber) {
        ch = u'1';
    }
    EXPECT_EQ(MatchPageList(full.szPageNumber, kPerPageNumberChars, 1), PageListMatch::kMisses);
}

// "1-3-5" in a row ends the search for every page, even when a later row covers the page.
TEST(TabLayout, FindPerPageRowStopsAtAnUnusableRow)
{
    ISPERPAGE rows[] = {Row(u"2,4"), Row(u"1-3-5"), Row(u"3"), Row(u"4")};
    INTERSHEETLIST list{};
    list.dwCount = 4;
    list.pPages = rows;
    const struct {
        DWORD start;
        long long page;
        int row;  // -1: none
    } cases[] = {
        {0, 4, 0}, {0, 2, 0}, {0, 3, -1}, {1, 4, -1}, {2, 3, 2}, {2, 4, 3}, {3, 3, -1}, {4, 4, -1}, {9, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " page " + std::to_string(c.page));
        DWORD index = 77;
        const ISPERPAGE* r = FindPerPageRow(&list, c.start, c.page, &index);
        if (c.row < 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(index, 77u);
        } else {
            EXPECT_EQ(r, &rows[c.row]);
            EXPECT_EQ(index, static_cast<DWORD>(c.row));
        }
    }
    EXPECT_EQ(FindPerPageRow(nullptr, 0, 1, nullptr), nullptr);
    list.pPages = nullptr;
    EXPECT_EQ(FindPerPageRow(&list, 0, 4, nullptr), nullptr);
}

TEST(TabLayout, NupFactorByCode)
{
    const struct {
        BYTE bNup, nNup;
        int factor;
    } cases[] = {{0, 2, 1}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 6}, {1, 4, 9}, {1, 5, 16}, {1, 6, 1}, {1, 9, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NupFactor(c.bNup, c.nNup), c.factor) << int(c.bNup) << " " << int(c.nNup);
    }
}

TEST(TabLayout, GeometryOfTheTabPaper)
{
    const TabGeometry g = Geometry(kPortrait);
    EXPECT_EQ(g.tabW, 130);
    EXPECT_EQ(g.tabH, 538);
    EXPECT_EQ(g.pitch, 558);
}

// A stored "TabSettingData" is outside input: zero or negative counts and sizes draw no tab rather
// than divide by zero or place cells off the sheet.
TEST(TabLayout, TabPaperThatHoldsNoTabIsRefused)
{
    const struct {
        const char* what;
        void (*edit)(TABPAPER&);
    } cases[] = {
        {"no tab paper stored (all zero)", [](TABPAPER& p) { p = TABPAPER{}; }},
        {"no tabs", [](TABPAPER& p) { p.nNumberOfTab = 0; }},
        {"negative tab count", [](TABPAPER& p) { p.nNumberOfTab = -5; }},
        {"strip of width 0", [](TABPAPER& p) { p.ofsHorzTab = 2230; }},
        {"strip beyond the paper", [](TABPAPER& p) { p.ofsHorzTab = 2300; }},
        {"cells of length 0", [](TABPAPER& p) { p.sizPaper_cy = 280; }},
        {"cells of negative length", [](TABPAPER& p) { p.sizPaper_cy = 100; }},
        {"negative paper length", [](TABPAPER& p) { p.sizPaper_cy = -2970; }},
        {"negative gap", [](TABPAPER& p) { p.nGap = -2; }},
        {"negative space", [](TABPAPER& p) { p.nSpaceAbove = -10; }},
        {"negative text position", [](TABPAPER& p) { p.nTextPosition = -1; }},
        {"huge tab count", [](TABPAPER& p) { p.nNumberOfTab = 0x7FFFFFFF; }},
        {"huge gap", [](TABPAPER& p) { p.nGap = 0x7FFFFFFF; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TABPAPER p = FiveTabs();
        c.edit(p);
        TabGeometry g;
        g.tabW = 12345;
        EXPECT_FALSE(MakeTabGeometry(p, true, true, &g));
        EXPECT_EQ(g.tabW, 12345) << "untouched";
    }
    TABPAPER one = FiveTabs();
    one.nNumberOfTab = 1;
    TabGeometry g;
    ASSERT_TRUE(MakeTabGeometry(one, true, true, &g));
    EXPECT_EQ(g.tabH, 2970 - 200);  // no gaps with one tab
}

TEST(TabLayout, TabPositionByPageAndDirection)
{
    const struct {
        Page page;
        long long t;
        bool v;
        long long x, y;
    } cases[] = {
        {kPortrait, 1, true, 2100, 638},       {kPortrait, 1, false, 2230, 100},
        {kPortrait, 3, true, 2100, 1754},      {kPortrait, 3, false, 2230, 1216},
        {kLandscapeRot, 1, true, 2332, 2100},  {kLandscapeRot, 1, false, 2870, 2230},
        {kLandscapeRot, 3, true, 1216, 2100},  {kLandscapeRot, 3, false, 1754, 2230},
        {kLandscapeNoRot, 1, true, 638, 130},  {kLandscapeNoRot, 1, false, 100, 0},
        {kLandscapeNoRot, 3, true, 1754, 130}, {kLandscapeNoRot, 3, false, 1216, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " tab " + std::to_string(c.t) + (c.v ? " along" : " across"));
        const TabPoint p = TabPosition(Geometry(c.page), c.t, c.v);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

// The cell index is capped at the tab count: tabs 6, 7 and 100 of five share one position (one
// pitch past the last cell), while the shift of their drawing keeps growing.
TEST(TabLayout, TabNumbersPastTheLastShareAPositionButNotASpan)
{
    const struct {
        Page page;
        long long t;
        long long px, py;  // TabPosition along the strip
        long long sx, sy;  // TabSpan
    } cases[] = {
        {kPortrait, 1, 2100, 638, 0, 0},
        {kPortrait, 3, 2100, 1754, 0, 1116},
        {kPortrait, 6, 2100, 3428, 0, 2790},
        {kPortrait, 7, 2100, 3428, 0, 3348},
        // Turned by 270 degrees the cells count from the far end: tab 1's text anchored at
        // 2332 - 2232 = 100 (the space below), like tab 3's (1216 - 1116).
        {kPortrait, 100, 2100, 3428, 0, 55242},
        {kLandscapeRot, 1, 2332, 2100, 2232, 0},
        {kLandscapeRot, 3, 1216, 2100, 1116, 0},
        {kLandscapeRot, 6, -458, 2100, -558, 0},
        {kLandscapeRot, 7, -458, 2100, -1116, 0},
        {kLandscapeNoRot, 3, 1754, 130, 1116, 0},
        {kLandscapeNoRot, 7, 3428, 130, 3348, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " tab " + std::to_string(c.t));
        const TabGeometry g = Geometry(c.page);
        const TabPoint p = TabPosition(g, c.t, true);
        const TabPoint s = TabSpan(g, c.t);
        EXPECT_EQ(p.x, c.px);
        EXPECT_EQ(p.y, c.py);
        EXPECT_EQ(s.x, c.sx);
        EXPECT_EQ(s.y, c.sy);
    }
}

TEST(TabLayout, NextTabInTurnWrapsAtTheTabCount)
{
    const TabGeometry g = Geometry(kPortrait);
    const struct {
        LONG nTabPos;
        long long current, t;
    } cases[] = {{0, 0, 1}, {0, 1, 2}, {0, 4, 5}, {0, 5, 1}, {0, 12, 3}, {3, 4, 3}, {9, 0, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextTabNumber(g, c.nTabPos, c.current), c.t) << c.nTabPos << " after " << c.current;
    }
}

TEST(TabLayout, OriginAndBlankedStripByPage)
{
    const LONG margins[4] = {50, 40, 60, 30};  // 50 + 60 + 130 = 240
    // The body's width: as wide as the tab sheet's body (2100), wider, or narrower (A5 1480: the
    // drawing moves in by 620 more, so that the strip lands on the A5 body's surface).
    const struct {
        Page page;
        int dpi;
        LONG body;
        long long ox, oy;
        RECT blank;
    } cases[] = {
        {kPortrait, 254, 2100, 240, 0, {2100, 0, 2229, 2970}},
        {kLandscapeRot, 254, 2100, 0, 240, {0, 2100, 2970, 2229}},
        {kLandscapeNoRot, 254, 2100, 0, -240, {0, 1, 2970, 130}},
        // 600 dpi: 2230 -> 5268, 2100 -> 4961, 2970 -> 7016 (rounded to the nearest dot).
        {kPortrait, 600, 2100, 240, 0, {4961, 0, 5267, 7016}},
        {kPortrait, 254, 2970, 240, 0, {2100, 0, 2229, 2970}},
        {kPortrait, 254, 1480, 860, 0, {2100, 0, 2229, 2970}},
        {kLandscapeRot, 254, 1480, 0, 860, {0, 2100, 2970, 2229}},
        // Not turned by 270 degrees the strip lies along the sheet's top, whatever its width.
        {kLandscapeNoRot, 254, 1480, 0, -240, {0, 1, 2970, 130}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " at " + std::to_string(c.dpi) + " on a body " + std::to_string(c.body) +
                     " wide");
        const TabGeometry g = Geometry(c.page);
        const TabPoint o = TabOrigin(g, margins, c.body);
        EXPECT_EQ(o.x, c.ox);
        EXPECT_EQ(o.y, c.oy);
        const RECT r = BlankTabRect(g, c.dpi, c.dpi);
        EXPECT_EQ(r.left, c.blank.left);
        EXPECT_EQ(r.top, c.blank.top);
        EXPECT_EQ(r.right, c.blank.right);
        EXPECT_EQ(r.bottom, c.blank.bottom);
    }
}

TEST(TabLayout, EscapementAndTurnByOrientation)
{
    const struct {
        LONG nOrient;
        Page page;
        LONG escapement;
        int turn;
    } cases[] = {
        {1, kPortrait, 900, 1},      {1, kLandscapeRot, 0, 0},   {1, kLandscapeNoRot, 1800, 2}, {2, kPortrait, 2700, 3},
        {2, kLandscapeRot, 1800, 2}, {2, kLandscapeNoRot, 0, 0}, {0, kPortrait, 2700, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nOrient) + " on " + std::to_string(c.page));
        EXPECT_EQ(TabEscapement(c.nOrient, c.page == kPortrait, c.page != kLandscapeNoRot), c.escapement);
        EXPECT_EQ(TabTurn(c.nOrient == 1, c.page == kPortrait, c.page != kLandscapeNoRot), c.turn);
    }
    // Along 10, across 3 through each turn.
    const POINT expected[] = {{10, 3}, {3, -10}, {-10, -3}, {-3, 10}};
    for (int turn = 0; turn < 4; ++turn) {
        const POINT p = TurnTabOffset(turn, 10, 3);
        EXPECT_EQ(p.x, expected[turn].x) << turn;
        EXPECT_EQ(p.y, expected[turn].y) << turn;
    }
}

TEST(TabLayout, LinesSplitAtCarriageReturnLineFeed)
{
    const struct {
        const char16_t* text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"", {u""}},
        {u"Tab", {u"Tab"}},
        {u"A\r\nBC", {u"A", u"BC"}},
        {u"AB\r\n", {u"AB", u""}},
        {u"A\nB\rC", {u"A\nB\rC"}},
        {u"\r\n\r\n", {u"", u"", u""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitTabLines(c.text, kTabTextChars), c.lines);
    }
}

// Line starts for lines measured as given; 538 along and 130 across the cell, text 10 in.
TEST(TabLayout, PlaceTabLinesByPositionAndTurn)
{
    const struct {
        const char* what;
        Page page;
        bool v;
        LONG posH, posV;
        std::vector<TabLineSize> lines;
        std::vector<POINT> starts;
    } cases[] = {
        // H 40: across (130 - 40) / 2 + 10 = 55; along (538 - 200) / 2 = 169; turn 1 (q, -p).
        {"centred, one line", kPortrait, true, 1, 1, {{200, 40}}, {{55, -169}}},
        // Two lines, the second empty (width 0, the height of a blank): H 80, across 25 + 10 = 35
        // then 75; along 219 for the block, the empty line centred in it at 219 + 50.
        {"centred, second line empty", kPortrait, true, 1, 1, {{100, 40}, {0, 40}}, {{35, -219}, {75, -269}}},
        // Across the tab (nOrient 2): position 2 puts the block at 0 - 10, along at 538 - 200;
        // turn 3 (-q, p).
        {"across, far edge", kPortrait, false, 2, 2, {{200, 40}}, {{10, 338}}},
        // Other positions along: across 0 + 10, along 338; turn 0 (p, q).
        {"along, other", kLandscapeRot, true, 0, 0, {{200, 40}}, {{338, 10}}},
        // Across, other positions: across 90 - 10 = 80, along 0; turn 0.
        {"across, other", kLandscapeNoRot, false, 3, 7, {{200, 40}}, {{0, 80}}},
        // Position 3 along with two widths: the block at 538 - 100, the narrow line 40 further;
        // across 35 then 75; turn 2 (-p, -q).
        {"along, two widths", kLandscapeNoRot, true, 1, 3, {{100, 40}, {60, 40}}, {{-438, -35}, {-478, -75}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<POINT> starts = PlaceTabLines(Geometry(c.page), c.lines, c.posH, c.posV, c.v);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(starts[i].x, c.starts[i].x) << "line " << i;
            EXPECT_EQ(starts[i].y, c.starts[i].y) << "line " << i;
        }
    }
}

}  // namespace
