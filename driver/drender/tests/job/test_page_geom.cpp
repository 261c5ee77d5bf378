// Page geometry from the settings and the model's paper rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/settings_template.h"
#include "drender/ddi/render_model.h"
#include "drender/job/page_geom.h"
#include "drender/tests/render_model_kit.h"
#include "drender/tests/xl_test_kit.h"

namespace {

// The sample model's A4 row with its pixel table and 600 dpi margins replaced.
const char kA4Tables[] =
    "pixels_on=1 px1_res=600 px1_width=4961 px1_length=7016 px2_res=1200 px2_width=9921 px2_length=14031 "
    "res_margins_on=1 rm1_res=600 rm1_left=100 rm1_top=100 rm1_right=100 rm1_bottom=100 rm2_res=1200 rm2_left=200 "
    "rm2_top=200 rm2_right=200 rm2_bottom=200 text2=\"A4\"";

// Builds the text that takes the place of kA4Tables in the model's A4 row. It has one margin
// entry, for 600 dpi, and no pixels_on part, so at 1200 dpi neither margins nor pixel counts are
// found in the row. The closing text2 is repeated because the replaced text includes it.
std::string A4Margins(int left, int top, int right, int bottom)
{
    return "res_margins_on=1 rm1_res=600 rm1_left=" + std::to_string(left) + " rm1_top=" + std::to_string(top) +
           " rm1_right=" + std::to_string(right) + " rm1_bottom=" + std::to_string(bottom) + " text2=\"A4\"";
}

// ComputeSheetGeometry takes no model argument, so each test calls LoadModel first; the tables and
// margins that the expected numbers rest on come from that model.
class PageGeometry : public rendertest::RenderModelTest {
protected:
    // Settings for A4, paper code 9, with the size in tenths of a millimetre. The size stays
    // upright for landscape too: the geometry code does the turning, which is why landscape cases
    // expect 2970 by 2100 from the same 2100 by 2970.
    OEMDEV A4(SHORT reso, BYTE orientation, BYTE landscape270 = 0)
    {
        OEMDEV s = BuiltinSettingsTemplate();
        s.nPaperSize = 9;
        s.sizPaper.cx = 2100;
        s.sizPaper.cy = 2970;
        s.nResoH = s.nResoV = reso;
        s.nOrientation = orientation;
        s.bLandscape270 = landscape270;
        return s;
    }
};

struct GeomCase {
    const char* what;
    SHORT reso;
    BYTE orientation;
    BYTE landscape270;
    // Filled by position: paper size, two members left at 0, physical size, printable size,
    // offsets. ExpectGeometry does not compare the two zeros, so they say nothing about what the
    // computation writes there.
    PAGEGEOM expected;
};

void ExpectGeometry(const PAGEGEOM& g, const GeomCase& c)
{
    SCOPED_TRACE(c.what);
    const PAGEGEOM& e = c.expected;
    EXPECT_EQ(g.nPaperWidth, e.nPaperWidth);
    EXPECT_EQ(g.nPaperHeight, e.nPaperHeight);
    EXPECT_EQ(g.nPhysWidth, e.nPhysWidth);
    EXPECT_EQ(g.nPhysHeight, e.nPhysHeight);
    EXPECT_EQ(g.nPrintableWidth, e.nPrintableWidth);
    EXPECT_EQ(g.nPrintableHeight, e.nPrintableHeight);
    EXPECT_EQ(g.nOffsetX, e.nOffsetX);
    EXPECT_EQ(g.nOffsetY, e.nOffsetY);
}

TEST_F(PageGeometry, A4At600DpiWith42DotMarginsAndNoPixelTable)
{
    LoadModel({{kA4Tables, A4Margins(42, 42, 42, 42)}});
    const OEMDEV s = A4(600, 1);
    PAGEGEOM g;
    ComputeSheetGeometry(&g, &s, 1);
    // Without a pixel table the physical size is worked out from the paper and cut to whole dots:
    // 2100 * 600 / 254 = 4960.6 gives 4960, and 2970 gives 7015. Taking 42 dots off both sides
    // leaves 4876 by 6931.
    ExpectGeometry(g, {"A4 portrait", 600, 1, 0, {2100, 2970, 0, 0, 4960, 7015, 4876, 6931, 42, 42}});
    // This width is in tenths of a millimetre and uses the margins of the settings, not the 42
    // dots of the model's row.
    EXPECT_EQ(g.nPrintableWidthMM10, 2100 - s.rcMargin.left - s.rcMargin.right);
}

TEST_F(PageGeometry, MarginsTurnWithTheOrientation)
{
    // Left 10, top 20, right 30, bottom 40 dots.
    LoadModel({{kA4Tables, A4Margins(10, 20, 30, 40)}});
    // Four different margins show which edge ends up where. In landscape the bottom margin becomes
    // the left offset and the top margin lies opposite, so the width is 7015 - 40 - 20 = 6955 and
    // the height 4960 - 10 - 30 = 4920. Landscape 270 swaps the opposite edges: the offsets
    // change, the printable size does not. At 1200 dpi the default of 200 dots a side gives 9921 -
    // 400 = 9521.
    const GeomCase cases[] = {
        {"portrait: left and top", 600, 1, 0, {2100, 2970, 0, 0, 4960, 7015, 4920, 6955, 10, 20}},
        {"landscape: bottom and left", 600, 2, 0, {2970, 2100, 0, 0, 7015, 4960, 6955, 4920, 40, 10}},
        {"landscape 270: top and right", 600, 2, 1, {2970, 2100, 0, 0, 7015, 4960, 6955, 4920, 20, 30}},
        {"no entry for 1200 dpi: the model's default margins",
         1200,
         1,
         0,
         {2100, 2970, 0, 0, 9921, 14031, 9521, 13631, 200, 200}},
    };
    for (const GeomCase& c : cases) {
        const OEMDEV s = A4(c.reso, c.orientation, c.landscape270);
        PAGEGEOM g;
        ComputeSheetGeometry(&g, &s, c.orientation);
        ExpectGeometry(g, c);
    }
}

TEST_F(PageGeometry, PixelTableGivesThePhysicalPage)
{
    LoadModel();
    // The 600 dpi cases prove that the table is used: it says 4961 by 7016 where the arithmetic
    // would give 4960 by 7015. At 1200 dpi both ways give 9921 by 14031, so that case mainly
    // checks the 200 dot margins.
    const GeomCase cases[] = {
        {"portrait", 600, 1, 0, {2100, 2970, 0, 0, 4961, 7016, 4761, 6816, 100, 100}},
        {"landscape: the table's length is the width", 600, 2, 0, {2970, 2100, 0, 0, 7016, 4961, 6816, 4761, 100, 100}},
        {"1200 dpi", 1200, 1, 0, {2100, 2970, 0, 0, 9921, 14031, 9521, 13631, 200, 200}},
    };
    for (const GeomCase& c : cases) {
        const OEMDEV s = A4(c.reso, c.orientation, c.landscape270);
        PAGEGEOM g;
        ComputeSheetGeometry(&g, &s, c.orientation);
        ExpectGeometry(g, c);
    }
}

TEST_F(PageGeometry, EmptySettingsGiveAnEmptyPageWithoutFailing)
{
    LoadModel();
    // Resolution, paper code and size are all zero at once. The call has to return and leave a
    // physical size of zero; the other members are not checked.
    OEMDEV s = A4(0, 1);
    s.nPaperSize = 0;
    s.sizPaper.cx = 0;
    s.sizPaper.cy = 0;
    PAGEGEOM g;
    ComputeSheetGeometry(&g, &s, 1);
    EXPECT_EQ(g.nPhysWidth, 0);
    EXPECT_EQ(g.nPhysHeight, 0);
}

TEST_F(PageGeometry, OutputPaperExtent)
{
    LoadModel();
    OEMDEV s = A4(600, 1);
    // Four different values, none of them the 42 of the model's A3 row, so the result shows both
    // where the margins came from and that their order was kept.
    s.rcMargin = OEMRECT16{1, 2, 3, 4};
    LONG size[2];
    LONG margins[4];
    s.nOutPaperSize = 358;  // the spread: the document paper whatever the model says
    ASSERT_TRUE(GetOutPaperExtent(GetRenderModel(), &s, size, margins));
    EXPECT_EQ(std::vector<LONG>(size, size + 2), (std::vector<LONG>{2100, 2970}));
    EXPECT_EQ(std::vector<LONG>(margins, margins + 4), (std::vector<LONG>{1, 2, 3, 4}));
    s.nOutPaperSize = 8;  // A3 from the model's row
    ASSERT_TRUE(GetOutPaperExtent(GetRenderModel(), &s, size, margins));
    EXPECT_EQ(std::vector<LONG>(size, size + 2), (std::vector<LONG>{2970, 4200}));
    EXPECT_EQ(std::vector<LONG>(margins, margins + 4), (std::vector<LONG>{42, 42, 42, 42}));
    s.nOutPaperSize = 999;  // no such row
    // Only the return value counts here; size and margins are not looked at after a failure.
    EXPECT_FALSE(GetOutPaperExtent(GetRenderModel(), &s, size, margins));
}

TEST_F(PageGeometry, OutputPaperIsTheOriginalUnlessLaidOutOnAMappedPaper)
{
    LoadModel();
    struct Case {
        const char* what;
        SHORT outCode;
        SHORT paper;
        BYTE layout;
        bool original;
    };
    // With code 357 the answer depends on the layout flag and the paper's mapping: A3 laid out
    // goes to A4 and is no longer the original, while A4 has no mapping and stays so. A user size,
    // 256, counts as changed once it is laid out.
    const Case cases[] = {
        {"same as the paper", 357, 9, 0, true},
        {"same as the paper, laid out, A3 maps to A4", 357, 8, 1, false},
        {"same as the paper, laid out, A4 maps to nothing", 357, 9, 1, true},
        {"same as the paper, laid out, a user size", 357, 256, 1, false},
        {"the spread", 358, 9, 0, true},
        {"another paper", 8, 9, 0, false},
    };
    for (const Case& c : cases) {
        OEMDEV s = A4(600, 1);
        s.nOutPaperSize = c.outCode;
        s.nPaperSize = c.paper;
        s.bLayout = c.layout;
        EXPECT_EQ(IsOutPaperAsOriginal(GetRenderModel(), &s), c.original) << c.what;
    }
}

TEST_F(PageGeometry, OutputSheetGeometry)
{
    LoadModel();
    OEMDEV s = A4(600, 1);
    s.nOutPaperSize = 358;
    PAGEGEOM out;
    ComputeOutSheetGeometry(&out, &s, 1);
    // The spread of A4: A4's size and margins on the physical page of A3, whose mapped paper is A4.
    ExpectGeometry(out, {"spread", 600, 1, 0, {2100, 2970, 0, 0, 7016, 9921, 6816, 9721, 100, 100}});
    s.nOutPaperSize = 8;  // A3: its row's size, margins and pixel table
    ComputeOutSheetGeometry(&out, &s, 1);
    // The row's margins of 42 tenths become 42 * 600 / 254 = 99 dots, so the printable size is
    // 7016 - 198 = 6818 by 9921 - 198 = 9723.
    ExpectGeometry(out, {"A3", 600, 1, 0, {2970, 4200, 0, 0, 7016, 9921, 6818, 9723, 99, 99}});
}

TEST(PageGeometryDots, TenthsOfAMillimetreToDots)
{
    struct Case {
        LONG mm10;
        LONG reso;
        LONG dots;
    };
    // An inch is 254 tenths of a millimetre. Fractions are dropped, not rounded: 2100 at 600 dpi
    // is 4960.6 and must give 4960.
    const Case cases[] = {{42, 600, 99}, {254, 600, 600}, {2100, 600, 4960}, {0, 600, 0}, {100, 1200, 472}};
    for (const Case& c : cases) {
        EXPECT_EQ(MM10ToDots(c.mm10, c.reso), c.dots) << c.mm10 << " at " << c.reso;
    }
}

// The band table of a page: origin x, y, extent x, y, row bytes and flags (1 last band, 2 the whole
// page for the raster pass), by band direction and count.
class BandLayout : public xltest::PdevTest {};

TEST_F(BandLayout, BandsCoverThePageInTheirDirection)
{
    using Entry = std::vector<LONG>;
    struct Case {
        const char* what;
        DWORD direction;
        DWORD rasterBits;
        LONG width, height;
        int bands;
        SIZEL band;
        LONG rowBytes;
        std::vector<Entry> table;  // the entries in table order; the rest stay zero
    };
    // The band size is rounded up and the last band takes what is left: 1000 rows in three bands
    // are 334, 334 and 332. Five bands for three rows shrink to three of one row. Portrait rows
    // take three bytes a dot without padding (10 dots, 30 bytes); landscape rows are filled up to
    // a multiple of four (34 dots, 102 bytes, become 104).
    const Case cases[] = {
        {"portrait, one band", 0x11, 0, 100, 1000, 1, {100, 1000}, 300, {{0, 0, 100, 1000, 300, 1}}},
        {"portrait, three bands, the last shorter",
         0x11,
         0,
         100,
         1000,
         3,
         {100, 334},
         300,
         {{0, 0, 100, 334, 300, 0}, {0, 334, 100, 334, 300, 0}, {0, 668, 100, 332, 300, 1}}},
        {"portrait, more bands than rows",
         0x11,
         0,
         10,
         3,
         5,
         {10, 1},
         30,
         {{0, 0, 10, 1, 30, 0}, {0, 1, 10, 1, 30, 0}, {0, 2, 10, 1, 30, 1}}},
        {"landscape 270, three columns of whole four-byte rows",
         0x12,
         0,
         101,
         10,
         3,
         {34, 10},
         104,
         {{0, 0, 34, 10, 104, 0}, {34, 0, 34, 10, 104, 0}, {68, 0, 33, 10, 104, 1}}},
        {"landscape 90, the table filled from its end",
         0x22,
         0,
         100,
         1000,
         2,
         {50, 1000},
         152,
         {{50, 0, 50, 1000, 152, 1}, {0, 0, 50, 1000, 152, 0}}},
        {"portrait, three bands and the raster pass",
         0x11,
         1,
         100,
         1000,
         3,
         {100, 334},
         300,
         {{0, 0, 100, 334, 300, 0}, {0, 334, 100, 334, 300, 0}, {0, 668, 100, 332, 300, 1}, {0, 0, 100, 1000, 300, 2}}},
        {"one band with the raster pass", 0x11, 0x2003, 100, 1000, 1, {100, 1000}, 300, {{0, 0, 100, 1000, 300, 3}}},
        {"raster bits without bit 0", 0x11, 0x2002, 100, 1000, 1, {100, 1000}, 300, {{0, 0, 100, 1000, 300, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill makes entries that were not written stand out, since the loop below expects
        // zeros in the whole rest of the table.
        std::memset(pdev->bandTable, 0x5A, sizeof pdev->bandTable);
        pdev->bandLayout[4] = c.direction;
        pdev->dwRasterBits = c.rasterBits;
        pdev->pageGeom.nPrintableWidth = c.width;
        pdev->pageGeom.nPrintableHeight = c.height;
        SIZEL band{};
        LONG rowBytes = 0;
        ComputeBandLayout(pdev, c.bands, &band, &rowBytes);
        EXPECT_EQ(band.cx, c.band.cx);
        EXPECT_EQ(band.cy, c.band.cy);
        EXPECT_EQ(rowBytes, c.rowBytes);
        // The whole-page entry of the raster pass follows the bands and is not counted in nBands:
        // four entries there mean three bands. With a single band there is no extra entry; the
        // band itself carries both flags, 1 + 2 = 3.
        const LONG bandCount = static_cast<LONG>(c.table.size()) - ((c.rasterBits & 1) && c.table.size() > 1 ? 1 : 0);
        EXPECT_EQ(pdev->nBands, bandCount);
        const LONG erase[6] = {band.cx, band.cy, 0, 0, band.cx, band.cy};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(pdev->bandSize[i], erase[i]) << "band size and erase rectangle, word " << i;
        }
        // 129 entries are room for 128 bands and the raster pass entry after them.
        for (size_t i = 0; i < 129; ++i) {
            const Entry expected = i < c.table.size() ? c.table[i] : Entry(6, 0);
            const Entry got(pdev->bandTable[i], pdev->bandTable[i] + 6);
            EXPECT_EQ(got, expected) << "entry " << i;
            EXPECT_EQ(pdev->bandTable[i][6], 0);
            EXPECT_EQ(pdev->bandTable[i][7], 0);
        }
    }
}

// No more than 128 bands, however many are asked for.
TEST_F(BandLayout, AtMost128Bands)
{
    pdev->bandLayout[4] = 0x11;
    pdev->dwRasterBits = 0;
    pdev->pageGeom.nPrintableWidth = 1;
    pdev->pageGeom.nPrintableHeight = 1000;
    SIZEL band{};
    // 500 bands are cut to 128, and 1000 / 128 rounded up is 8 rows a band. That needs only 125
    // bands, the last starting at row 124 * 8 = 992. The null shows that the row bytes may be left
    // unasked.
    ComputeBandLayout(pdev, 500, &band, nullptr);
    EXPECT_EQ(band.cy, 8);
    EXPECT_EQ(pdev->nBands, 125);
    EXPECT_EQ((std::vector<LONG>(pdev->bandTable[124], pdev->bandTable[124] + 6)),
              (std::vector<LONG>{0, 992, 1, 8, 3, 1}));
}

// The PDEV's geometry computation also clears the 16 bytes after its geometries; without a PDEV
// nothing but the geometry is written.
TEST_F(BandLayout, SheetGeometryClearsTheRecordAfterTheGeometries)
{
    std::memset(pdev->byGeomReserved, 0xA5, sizeof pdev->byGeomReserved);
    PAGEGEOM g{};
    // The call without a PDEV has to come first: the second call clears the record, and the fill
    // could then no longer show that the first one left it alone.
    ComputeSheetGeometry(&g, settings, 1);
    EXPECT_EQ(pdev->byGeomReserved[0], 0xA5);
    ComputeSheetGeometry(&g, settings, 1, pdev);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pdev->byGeomReserved), 16), std::string(16, '\0'));
}

}  // namespace
