// The print-type picture of the tab text preview: which picture of ZUNTAR_R a row draws, where and
// how large, through the DC's call recorder.
#include <cstring>
#include <vector>

#include "dproc/dialogs/per_page/per_page_setting_ids.h"
#include "dproc/dialogs/per_page/tab_picture.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"
#include "testsupport/gdi_records.h"

namespace {

class TabPrintTypePictureTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
    }
    // The blits of drawing `row`'s picture at (23, 30) with a text height of `textHeight`.
    static std::vector<ZPLAT_GDI_RECORD> Blits(const ISPERPAGE& row, LONG textHeight)
    {
        testkit::Canvas canvas(120, 80);
        std::vector<ZPLAT_GDI_RECORD> blits;
        for (const ZPLAT_GDI_RECORD& r : gditest::RecordCalls(
                 canvas.dc(), [&] { DrawTabPrintTypePicture(canvas.dc(), &row, 23, 30, textHeight); })) {
            if (std::strstr(r.call, "Blt")) {
                blits.push_back(r);
            }
        }
        return blits;
    }
};

// A blank tab sheet (print type 0) shows the blank picture, any other print type the printed one:
// the picture's top rows of text height, stretched to 1.2 times its width and the text height.
TEST_F(TabPrintTypePictureTest, BlankAndPrintedRows)
{
    const struct {
        LONG printType;
        UINT picture;
    } cases[] = {{0, IDB_PPS_TAB_TEXT_BLANK}, {1, IDB_PPS_TAB_TEXT_PRINTED}, {2, IDB_PPS_TAB_TEXT_PRINTED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printType);
        ISPERPAGE row{};
        row.fgUseTabPaper = 1;
        row.nPrintType = c.printType;
        EXPECT_EQ(TabPrintTypePicture(&row), c.picture);
        const std::vector<ZPLAT_GDI_RECORD> blits = Blits(row, 13);
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_STREQ(blits[0].call, "StretchBlt");
        EXPECT_EQ(blits[0].sourceId, c.picture);
        EXPECT_EQ(blits[0].rop, static_cast<DWORD>(SRCCOPY));
        const RECT at = blits[0].bounds;
        EXPECT_EQ(at.left, 23);
        EXPECT_EQ(at.top, 30);
        EXPECT_EQ(at.right - at.left, 19) << "16 pixels wide, times 1.2";
        EXPECT_EQ(at.bottom - at.top, 15) << "13 pixels of text, times 1.2";
    }
    // Both side by side, for the eye.
    testkit::Canvas canvas(80, 40);
    RECT all{0, 0, 80, 40};
    FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ISPERPAGE blank{};
    ISPERPAGE printed{};
    printed.nPrintType = 1;
    DrawTabPrintTypePicture(canvas.dc(), &blank, 10, 10, 16);
    DrawTabPrintTypePicture(canvas.dc(), &printed, 45, 10, 16);
    EXPECT_FALSE(testkit::SavePicture(canvas.dc(), "per_page", "tab_text_print_type").empty());
}

// Without a text height nothing is drawn.
TEST_F(TabPrintTypePictureTest, NothingWithoutTextHeight)
{
    ISPERPAGE row{};
    EXPECT_TRUE(Blits(row, 0).empty());
    EXPECT_TRUE(Blits(row, -4).empty());
}

}  // namespace
