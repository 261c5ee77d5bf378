// The watermark picture: the view's paper and font, and the drawing calls of the painted picture
// (font request, colour, text positions, frames, the grid) on a memory DC with box-font metrics.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "dproc/dialogs/watermark/watermark_view.h"
#include "platctl/gdi_control.h"
#include "testkit/testkit.h"

namespace {

class WatermarkViewTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ZPlat_GdiSetFixedMetrics(TRUE);
        view_ = AllocWMarkView();
        ASSERT_NE(view_, nullptr);
        std::memset(&settings_, 0, sizeof settings_);
        settings_.bWmk = 1;
        mark_ = Mark(u"Draft", 0, 1);
    }
    void TearDown() override
    {
        LocalFree(view_);
        ZPlat_GdiResetSettings();
        testkit::PlatformTest::TearDown();
    }
    static WMINFO Mark(const char16_t* text, SHORT angle, WORD frame)
    {
        WMINFO w{};
        SetFieldTextW(w.szWmkStr, sizeof w.szWmkStr, text);
        SetFieldTextW(w.szFontName, sizeof w.szFontName, u"Arial");
        w.nStyle = 1;
        w.wSize = 72;
        w.crColor = 0x0000FF;
        w.nAngle = angle;
        w.wFrame = frame;
        return w;
    }
    // Paints the picture into a 200 x 280 memory bitmap and returns the calls drawn.
    std::vector<ZPLAT_GDI_RECORD> Paint()
    {
        settings_.WmkInfo = mark_;
        SetWMarkViewFont(view_, mark_);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 280);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        ZPlat_GdiRecord(dc, TRUE);
        const ULONG before = ZPlat_GdiLiveObjects();
        PaintWMarkPicture(view_, dc, RECT{0, 0, 200, 280}, settings_);
        EXPECT_EQ(ZPlat_GdiLiveObjects(), before) << "every pen and font deleted";
        std::vector<ZPLAT_GDI_RECORD> calls(static_cast<size_t>(ZPlat_GdiRecordCount(dc)));
        for (size_t i = 0; i < calls.size(); ++i) {
            ZPlat_GdiGetRecord(dc, static_cast<int>(i), &calls[i]);
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return calls;
    }
    static std::vector<ZPLAT_GDI_RECORD> Named(const std::vector<ZPLAT_GDI_RECORD>& calls, const char* name)
    {
        std::vector<ZPLAT_GDI_RECORD> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const ZPLAT_GDI_RECORD& r) { return std::strcmp(r.call, name) == 0; });
        return out;
    }

    WMARKVIEW* view_ = nullptr;
    OEMDEV settings_;
    WMINFO mark_;
};

TEST_F(WatermarkViewTest, PaperInPointsAndTheLayout)
{
    SetWMarkViewPaper(view_, TRUE, SIZE{2100, 2970});
    EXPECT_EQ(view_->rcPaper.right, 2100);
    EXPECT_EQ(view_->rcPagePt.right, 595) << "827 hundredths of an inch";
    EXPECT_EQ(view_->rcPagePt.bottom, 841) << "1169 hundredths of an inch";
    RECT r = LayoutWMarkView(*view_, RECT{0, 0, 200, 280});
    EXPECT_EQ(r.bottom - r.top, 224) << "80 % of the client's height";
    EXPECT_EQ(r.left, (200 - (r.right - r.left)) / 2);
    SetWMarkViewPaper(view_, FALSE, SIZE{2100, 2970});
    EXPECT_EQ(view_->rcPagePt.right, 841);
    r = LayoutWMarkView(*view_, RECT{0, 0, 200, 280});
    EXPECT_EQ(r.right - r.left, 160) << "80 % of the client's width";

    // No paper: no division, the blank control without a page or a text.
    SetWMarkViewPaper(view_, TRUE, SIZE{0, 0});
    const std::vector<ZPLAT_GDI_RECORD> calls = Paint();
    EXPECT_TRUE(Named(calls, "TextOutW").empty());
    EXPECT_TRUE(Named(calls, "Rectangle").empty());
    WMARKVIEW* none = nullptr;
    SetWMarkViewPaper(none, TRUE, SIZE{1, 1});
    SetWMarkViewFont(none, mark_);
}

TEST_F(WatermarkViewTest, TheFontFollowsTheRecord)
{
    const struct {
        SHORT style;
        LONG weight;
        BYTE italic;
        const char16_t* face;
        const char16_t* asked;
    } cases[] = {{1, 400, 0, u"Arial", u"Arial"},
                 {2, 400, 1, u"Arial", u"Arial"},
                 {3, 700, 0, u"Courier", u"Courier New"},
                 {4, 700, 1, u"No Such Face", u"No Such Face"}};
    for (const auto& c : cases) {
        WMINFO w = Mark(u"Top Secret", -45, 3);
        w.nStyle = c.style;
        SetFieldTextW(w.szFontName, sizeof w.szFontName, c.face);
        w.crColor = 0xFF1E140A;
        SetWMarkViewFont(view_, w);
        SCOPED_TRACE(testkit::U8(c.face));
        EXPECT_EQ(view_->lfView.lfWeight, c.weight);
        EXPECT_EQ(view_->lfView.lfItalic, c.italic);
        EXPECT_EQ(std::u16string(view_->lfView.lfFaceName), c.asked);
        EXPECT_EQ(view_->lfView.lfHeight, 72);
        EXPECT_EQ(view_->lfView.lfEscapement, -450);
        EXPECT_EQ(view_->lfView.lfOutPrecision, 7);
        EXPECT_EQ(view_->crViewColor, 0xFF1E140Au) << "the marker stays in the view";
        EXPECT_EQ(view_->wViewFrame, 3);
        EXPECT_EQ(std::u16string(view_->szViewText), u"Top Secret");
    }
}

// The text and its frame turn together: escapement +-450 in the font request, the ellipse a
// 361-point polyline of pen width 10, the rectangle a closed 5-point polyline; the colour
// transparent and monochrome is the pale grey.
TEST_F(WatermarkViewTest, TextAndFrameTurnTogether)
{
    SetWMarkViewPaper(view_, TRUE, SIZE{2100, 2970});
    for (SHORT angle : {45, -45}) {
        mark_ = Mark(u"Confidential", angle, 2);
        std::vector<ZPLAT_GDI_RECORD> calls = Paint();
        const auto texts = Named(calls, "TextOutW");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].fontRequest.lfEscapement, angle * 10);
        EXPECT_EQ(texts[0].fontRequest.lfHeight, -72);
        EXPECT_EQ(std::u16string(texts[0].text), u"Confidential");
        EXPECT_EQ(texts[0].textColor, 0x0000FFu);
        const auto lines = Named(calls, "Polyline");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().count, 361);
        // The ellipse's box is wider than tall until turned: at +-45 degrees it is as wide as tall.
        const RECT b = lines.back().bounds;
        EXPECT_NEAR(b.right - b.left, b.bottom - b.top, 3) << angle;
    }
    mark_ = Mark(u"C", 0, 3);
    mark_.bBkGrnd = 1;
    settings_.nColorMode = 1;
    std::vector<ZPLAT_GDI_RECORD> calls = Paint();
    const auto lines = Named(calls, "Polyline");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().count, 5);
    const RECT b = lines.back().bounds;
    EXPECT_NEAR(b.right - b.left, b.bottom - b.top, 2) << "one character: a square frame";
    EXPECT_EQ(Named(calls, "TextOutW")[0].textColor, RGB(163, 163, 163));
}

// The grid: a tile centred on the page centre at position 0, 0; position 50, 0 moves every column
// half a step to the right. Drawn in points (a DC without mapping) on an A4 page.
TEST_F(WatermarkViewTest, GridStartsFromThePosition)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 600, 850);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const struct {
        LONG x;
        LONG y;
        LONG firstColumn;  // centre of the first tile
        LONG firstRow;
    } cases[] = {{0, 0, -63, 0}, {50, 0, -3, 0}, {0, 50, -63, -35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        WMINFO w = Mark(u"x", 0, 1);
        w.ptWmkPos = {c.x, c.y};
        ZPlat_GdiRecord(dc, TRUE);
        ASSERT_TRUE(DrawWMarkTiles(dc, *view_, w, 100, 50, 595, 841, 0, 1));
        std::vector<LONG> xs;
        std::vector<LONG> ys;
        for (int i = 0; i < ZPlat_GdiRecordCount(dc); ++i) {
            ZPLAT_GDI_RECORD r{};
            ZPlat_GdiGetRecord(dc, i, &r);
            xs.push_back(r.bounds.left + 50);  // back from the text's corner to the tile's centre
            ys.push_back(r.bounds.top + 25);
        }
        ASSERT_FALSE(xs.empty());
        EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), c.firstColumn);
        EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), c.firstRow);
        // Steps of 120 (tile width 100 + 20) and 70 (height 50 + 20) up to the page's end.
        for (LONG x : xs) {
            EXPECT_EQ((x - c.firstColumn) % 120, 0);
        }
        EXPECT_EQ(*std::max_element(xs.begin(), xs.end()) - 60 < 595, true);
        if (c.x == 0 && c.y == 0) {
            EXPECT_NE(std::find(xs.begin(), xs.end(), 297), xs.end()) << "a tile on the page centre";
            EXPECT_NE(std::find(ys.begin(), ys.end(), 420), ys.end());
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
