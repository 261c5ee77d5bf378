// The tab picture: the tab's geometry (length, scale, placement), what is drawn and what is not, the
// placement of the text lines and the font of the tab text, through the DC's call recorder.
#include <string>
#include <vector>

#include "dproc/dialogs/per_page/tab_picture.h"
#include "testkit/pictures.h"
#include "testsupport/gdi_records.h"

namespace {

TABPAPER Paper(LONG tabs, LONG above = 34, LONG below = 34, LONG gap = 10)
{
    return {9, 2100, 2970, 1860, tabs, above, below, gap, 0};
}

ISPERPAGE TabRow(const char16_t* text, LONG orient = 0, LONG v = 1, LONG h = 1, DWORD size = 12)
{
    ISPERPAGE row{};
    row.fgUseTabPaper = 1;
    std::u16string(text).copy(row.TabText.szText, kTabTextChars - 1);
    row.TabText.nOrient = orient;
    row.TabText.nPositionV = v;
    row.TabText.nPositionH = h;
    row.TabText.dwSize = size;
    std::u16string(u"Arial").copy(row.TabText.szFontName, kTabFontNameChars - 1);
    return row;
}

std::vector<ZPLAT_GDI_RECORD> Draw(HDC dc, const ISPERPAGE& row, const TABPAPER& paper, RECT* rect, LONG length = 2970)
{
    return gditest::RecordCalls(dc, [&] { DrawTabPicture(dc, &row, &paper, rect, SIZE{2100, length}); });
}

size_t Count(const std::vector<ZPLAT_GDI_RECORD>& calls, const std::string& name)
{
    size_t n = 0;
    for (const auto& c : calls) {
        n += name == c.call ? 1 : 0;
    }
    return n;
}

// Nothing is drawn, and the rectangle stays, for a row without a text size, a paper without a
// length, a list without tabs, spaces larger than the paper, or a rectangle without height.
TEST(TabPicture, DrawsNothingWithoutATab)
{
    testkit::Canvas canvas(200, 300);
    const struct {
        const char* what;
        DWORD size;
        TABPAPER paper;
        LONG length;
        RECT rect;
    } cases[] = {
        {"text size 0", 0, Paper(5), 2970, {10, 10, 110, 250}},
        {"paper length 0", 12, Paper(5), 0, {10, 10, 110, 250}},
        {"no tabs", 12, Paper(0), 2970, {10, 10, 110, 250}},
        {"spaces beyond the paper", 12, Paper(5, 150, 150, 10), 2970, {10, 10, 110, 250}},
        {"no height", 12, Paper(5), 2970, {10, 10, 110, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ISPERPAGE row = TabRow(u"A", 0, 1, 1, c.size);
        RECT rect = c.rect;
        const auto calls = Draw(canvas.dc(), row, c.paper, &rect, c.length);
        EXPECT_EQ(Count(calls, "Polygon") + Count(calls, "Polyline") + Count(calls, "ExtTextOutW"), 0u);
        EXPECT_TRUE(EqualRect(&rect, &c.rect));
    }
}

// 5 tabs on a 297 mm sheet with 34, 34 and 10 mm: a tab of 43.7 mm, filling at most 90 % of the
// height; 15 tabs give a tab shorter than 37.8 mm, drawn smaller in the same rectangle.
TEST(TabPicture, Geometry)
{
    const ISPERPAGE row = TabRow(u"A");
    const TABPAPER five = Paper(5);
    const TABPAPER fifteen = Paper(15);
    TABGEOMETRY g5{};
    TABGEOMETRY g15{};
    ASSERT_TRUE(ComputeTabGeometry(&row, &five, 2970, 81, 157, &g5));
    ASSERT_TRUE(ComputeTabGeometry(&row, &fifteen, 2970, 81, 157, &g15));
    EXPECT_EQ(g5.tabLength, 437);
    EXPECT_LE(g5.scaled, 157 * 9 / 10);
    EXPECT_LE(g5.total, 157);
    EXPECT_EQ(g5.total, g5.scaled + 2 * (g5.slant + g5.margin));
    EXPECT_EQ(g15.tabLength, (2970 - 780 - 14) / 15);
    EXPECT_LT(g15.tabLength, 378);
    EXPECT_LT(g15.scaled, g5.scaled);
    // Drawn: the rectangle moves to the tab's place; the outline and the text are drawn.
    testkit::Canvas canvas(200, 300);
    RECT rect{10, 20, 91, 177};
    const auto calls = Draw(canvas.dc(), row, five, &rect);
    EXPECT_EQ(rect.left, 10 + g5.shiftLeft);
    EXPECT_EQ(rect.top, 20 + g5.shiftTop);
    EXPECT_EQ(Count(calls, "Polygon"), 1u);
    EXPECT_EQ(Count(calls, "ExtTextOutW"), 1u);
    EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "per_page", "tab_picture_five").empty());
}

// Line placement by orientation and position: two lines, normal, left and top start at
// R.left + 2h and R.left + h, both at R.top + u; the other placements as a table.
TEST(TabPicture, LinePlacement)
{
    const RECT r{100, 50, 140, 250};
    const LONG u = 4;
    const LONG h = 10;
    const struct {
        LONG orient, v, hpos;
        TABLINEPOS first, second;
    } cases[] = {
        {0, 0, 0, {120, 54, TA_LEFT}, {110, 54, TA_LEFT}},       {0, 2, 2, {140, 246, TA_RIGHT}, {130, 246, TA_RIGHT}},
        {0, 1, 1, {130, 150, TA_CENTER}, {120, 150, TA_CENTER}}, {1, 0, 0, {100, 54, TA_RIGHT}, {110, 54, TA_RIGHT}},
        {1, 2, 2, {120, 246, TA_LEFT}, {130, 246, TA_LEFT}},     {2, 0, 0, {120, 54, TA_LEFT}, {110, 54, TA_LEFT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.orient << "/" << c.v << "/" << c.hpos);
        const ISPERPAGE row = TabRow(u"one\r\ntwo", c.orient, c.v, c.hpos);
        for (LONG k = 0; k < 2; ++k) {
            const TABLINEPOS at = PlaceTabTextLine(row.TabText, r, u, h, 2, k);
            const TABLINEPOS& want = k == 0 ? c.first : c.second;
            EXPECT_EQ(at.x, want.x);
            EXPECT_EQ(at.y, want.y);
            EXPECT_EQ(at.align, want.align);
        }
    }
}

// The text: one call a line that is not empty, at most 64 characters of a line; the font turned
// downwards (upwards when flipped), bold and italic by style, "@" before the face for vertical
// writing.
TEST(TabPicture, TextLinesAndFont)
{
    testkit::Canvas canvas(200, 300);
    const std::u16string longLine(80, u'x');
    const struct {
        const char* what;
        std::u16string text;
        LONG orient;
        LONG style;
        std::vector<size_t> lengths;
        LONG escapement;
        LONG weight;
        BYTE italic;
        const char16_t* face;
    } cases[] = {
        {"two lines", u"one\r\ntwo", 0, 0, {3, 3}, 2700, FW_NORMAL, 0, u"Arial"},
        {"empty line skipped", u"one\r\n\r\nthree\r\n", 0, 1, {3, 5}, 2700, FW_BOLD, 0, u"Arial"},
        {"long line cut", longLine, 1, 2, {64}, 900, FW_NORMAL, 1, u"Arial"},
        {"vertical writing", u"tab", 2, 3, {3}, 2700, FW_BOLD, 1, u"@Arial"},
        {"no text", u"", 0, 0, {}, 0, 0, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ISPERPAGE row = TabRow(c.text.c_str(), c.orient);
        row.TabText.nStyle = c.style;
        RECT rect{10, 20, 91, 277};
        const auto calls = Draw(canvas.dc(), row, Paper(5), &rect);
        std::vector<size_t> lengths;
        for (const auto& call : calls) {
            if (std::string(call.call) != "ExtTextOutW") {
                continue;
            }
            lengths.push_back(static_cast<size_t>(call.count));
            EXPECT_EQ(call.fontRequest.lfEscapement, c.escapement);
            EXPECT_EQ(call.fontRequest.lfWeight, c.weight);
            EXPECT_EQ(call.fontRequest.lfItalic, c.italic);
            EXPECT_EQ(std::u16string(call.fontRequest.lfFaceName), c.face);
        }
        EXPECT_EQ(lengths, c.lengths);
    }
}

}  // namespace
