// N-up cells and page placement on the sample model's A4 paper at 600 dpi (4,961 x 7,016 dots,
// 100-dot margins), read back operator by operator with the independent stream reader.
//
// The numbers below are worked out by hand from the layout rules:
// - 4-up on a portrait sheet: cells of (4961 - 200) / 2 = 2,380 by (7016 - 200) / 2 = 3,408 dots;
//   scale min(2380 / 4961, 3408 / 7016) = 0.4797; the printable page 4,761 x 6,816 becomes
//   2,283 x 3,269, centred by 48 and 69. Cell origins (100, 100), (2480, 100), (100, 3508),
//   (2480, 3508).
// - 2-up of portrait pages on a landscape sheet (7,016 x 4,961): cells 3,408 by 4,761; scale
//   min(3408 / 4961, 4761 / 7016) = 0.6785; the page 4,761 x 6,816 becomes 3,230 x 4,624, centred
//   by 89 and 68. Cell origins (100, 100) and (3508, 100).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drender/ddi/render_model.h"
#include "drender/job/job_engine.h"
#include "drender/job/nup_layout.h"
#include "drender/job/page_fit.h"
#include "drender/job/page_geom.h"
#include "drender/tests/job/layout_test_kit.h"
#include "pxl/pxl_reader.h"

namespace {

using Point = std::pair<long long, long long>;

class NupLayout : public layouttest::LayoutTest {
protected:
    // The first SetPageOrigin written for the page of `counter`.
    Point CellOrigin(LONG counter)
    {
        Nup_PlacePage(pdev, settings, counter);
        const pxl::Stream s = Printed();
        const auto origins = s.All("SetPageOrigin");
        if (origins.empty()) {
            ADD_FAILURE() << "no SetPageOrigin for page " << counter;
            return {};
        }
        const pxl::Value& v = origins[0]->Find(pxl::AttributeId("PageOrigin"))->value;
        return {v.Int(0), v.Int(1)};
    }
};

TEST_F(NupLayout, CellOrderTables)
{
    struct Case {
        int row;
        BYTE sheet;
        BYTE pageLayout;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, 2, 0, {0, 1}},
        {1, 2, 1, {1, 0}},
        {1, 2, 2, {0, 1}},
        {1, 2, 3, {1, 0}},
        {6, 2, 3, {1, 0}},
        {2, 1, 5, {0, 2, 1, 3}},
        {2, 1, 6, {1, 0, 3, 2}},
        {2, 1, 7, {1, 3, 0, 2}},
        {2, 1, 4, {0, 1, 2, 3}},
        {3, 1, 7, {1, 3, 5, 0, 2, 4}},
        {3, 2, 7, {2, 5, 1, 4, 0, 3}},
        {3, 2, 6, {2, 1, 0, 5, 4, 3}},
        {4, 1, 5, {0, 3, 6, 1, 4, 7, 2, 5, 8}},
        {5, 1, 7, {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12}},
        {5, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " layout " + std::to_string(c.pageLayout));
        int count = 0;
        const BYTE* cells = NupCellOrder(c.row, c.sheet, c.pageLayout, &count);
        EXPECT_EQ(std::vector<int>(cells, cells + count), c.order);
    }
}

TEST_F(NupLayout, TwoUpPutsTheFirstPageInTheCellThePageLayoutNames)
{
    struct Case {
        BYTE pageLayout;
        Point first;
        Point second;
    };
    const Case cases[] = {
        {0, {189, 168}, {3597, 168}},
        {2, {189, 168}, {3597, 168}},
        {1, {3597, 168}, {189, 168}},
        {3, {3597, 168}, {189, 168}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("nPageLayout " + std::to_string(c.pageLayout));
        NupOn(1, c.pageLayout);
        EXPECT_EQ(CellOrigin(0), c.first);
        EXPECT_EQ(CellOrigin(1), c.second);
    }
}

TEST_F(NupLayout, FourUpOrders)
{
    struct Case {
        BYTE pageLayout;
        std::vector<Point> origins;
    };
    const Point tl{148, 169}, tr{2528, 169}, bl{148, 3577}, br{2528, 3577};
    const Case cases[] = {
        {0, {tl, tr, bl, br}},
        {5, {tl, bl, tr, br}},  // the left column first
        {6, {tr, tl, br, bl}},
        {7, {tr, br, tl, bl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("nPageLayout " + std::to_string(c.pageLayout));
        NupOn(2, c.pageLayout);
        std::vector<Point> got;
        for (LONG counter = 0; counter < 4; ++counter) {
            got.push_back(CellOrigin(counter));
        }
        EXPECT_EQ(got, c.origins);
    }
}

TEST_F(NupLayout, EachCellIsScaledAndClippedToItsCell)
{
    NupOn(2, 0);
    Nup_PlacePage(pdev, settings, 0);
    const pxl::Stream s = Printed();
    const auto scales = s.All("SetPageScale");
    ASSERT_EQ(scales.size(), 1u) << pxl::Listing(s);
    EXPECT_NEAR(scales[0]->Find(pxl::AttributeId("PageScale"))->value.At(0), 0.4797, 1e-6);
    EXPECT_EQ(pdev->bSheetOpen, 1);
    EXPECT_EQ(pdev->bNupCellsLaidOut, 1);
    EXPECT_FALSE(s.All("SetClipRectangle").empty() && s.All("SetClipIntersect").empty()) << pxl::Listing(s);
    // A later cell first undoes the previous cell's placement.
    Nup_PlacePage(pdev, settings, 1);
    const std::vector<std::string> names = Printed().Names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "SetPageDefaultCTM");
    EXPECT_EQ(names[1], "SetPageScale");
    EXPECT_EQ(names[2], "SetClipToPage") << "the previous cell's clip goes";
}

// A page whose orientation differs from the one its sheet face started with is turned; the angle
// and the second origin follow the binding edge. A page of the face's own orientation is not.
TEST_F(NupLayout, APageOfAnotherOrientationIsTurned)
{
    struct Case {
        const char* what;
        BYTE code;
        BYTE secondOrientation;
        BYTE binding;
        std::vector<long long> angles;
        Point secondOrigin;  // of the turn
    };
    const Case cases[] = {
        {"4-up, landscape page on a portrait face", 2, 2, 0, {90}, {0, 3269}},
        {"4-up, the same with the binding on the right", 2, 2, 1, {-90}, {2283, 0}},
        {"4-up, the same orientation", 2, 1, 0, {}, {}},
        {"2-up, landscape page on a face of portrait pages", 1, 2, 0, {90}, {0, 4624}},
        {"2-up, binding at the top", 1, 2, 2, {-90}, {3230, 0}},
        {"2-up, the same orientation", 1, 1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NupOn(c.code, 0);
        settings->nBinding = c.binding;
        settings->nOrientation = 1;
        Nup_PlacePage(pdev, settings, 0);
        TakePrinted();
        settings->nOrientation = c.secondOrientation;
        Nup_PlacePage(pdev, settings, 1);
        const pxl::Stream s = Printed();
        std::vector<long long> angles;
        for (const pxl::Operator* op : s.All("SetPageRotation")) {
            angles.push_back(op->Find(pxl::AttributeId("PageAngle"))->value.Int());
        }
        EXPECT_EQ(angles, c.angles) << pxl::Listing(s);
        const auto origins = s.All("SetPageOrigin");
        if (!c.angles.empty()) {
            ASSERT_EQ(origins.size(), 2u);
            const pxl::Value& v = origins[1]->Find(pxl::AttributeId("PageOrigin"))->value;
            EXPECT_EQ(Point(v.Int(0), v.Int(1)), c.secondOrigin);
        }
        settings->nOrientation = 1;
    }
}

TEST_F(NupLayout, ALaterPageWithAnotherRotate180GetsAHalfTurn)
{
    NupOn(2, 0);
    Nup_PlacePage(pdev, settings, 0);
    TakePrinted();
    settings->bRotate180 = 1;
    Nup_PlacePage(pdev, settings, 1);
    pxl::Stream s = Printed();
    ASSERT_EQ(s.All("SetPageRotation").size(), 1u);
    EXPECT_EQ(s.All("SetPageRotation")[0]->Find(pxl::AttributeId("PageAngle"))->value.Int(), 180);
    const pxl::Value& turn = s.All("SetPageOrigin")[1]->Find(pxl::AttributeId("PageOrigin"))->value;
    EXPECT_EQ(Point(turn.Int(0), turn.Int(1)), Point(2283, 3269));
    // The first page of the next face keeps its own: no half turn.
    Nup_PlacePage(pdev, settings, 4);
    EXPECT_TRUE(Printed().All("SetPageRotation").empty());
}

// Borders on 4-up: the whole cell, or with bPageBorder 2 only the lines between the cells (two
// per cell of a 2 x 2 grid, no outer frame).
TEST_F(NupLayout, CellBordersOnFourUp)
{
    NupOn(2, 0);
    settings->bNupBorder_ui = 1;
    struct Case {
        BYTE pageBorder;
        size_t rectangles;
        size_t lines;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{2, 0, 2}}) {
        SCOPED_TRACE("bPageBorder " + std::to_string(c.pageBorder));
        settings->bPageBorder = c.pageBorder;
        for (LONG counter = 0; counter < 4; ++counter) {
            Nup_PlacePage(pdev, settings, counter);
            TakePrinted();
            Nup_DrawCellBorder(pdev, settings, counter + 1);
            const pxl::Stream s = Printed();
            EXPECT_EQ(s.All("Rectangle").size(), c.rectangles) << pxl::Listing(s);
            EXPECT_EQ(s.All("LinePath").size(), c.lines) << "cell " << counter << "\n" << pxl::Listing(s);
            EXPECT_EQ(s.All("PaintPath").size(), c.lines ? 1u : 0u);
            if (c.rectangles) {
                // Relative to cell 0: the cell of page `counter`, 2,380 x 3,408.
                const long long left = counter % 2 ? 2380 : 0, top = counter / 2 ? 3408 : 0;
                const pxl::Value& box = s.All("Rectangle")[0]->Find(pxl::AttributeId("BoundingBox"))->value;
                EXPECT_EQ(std::vector<long long>({box.Int(0), box.Int(1), box.Int(2), box.Int(3)}),
                          std::vector<long long>({left, top, left + 2380, top + 3408}));
            }
        }
    }
    settings->bNupBorder_ui = 0;
    Nup_PlacePage(pdev, settings, 0);
    TakePrinted();
    Nup_DrawCellBorder(pdev, settings, 1);
    EXPECT_TRUE(Printed().ops.empty()) << "no border when the settings ask for none";
}

TEST_F(NupLayout, FitZoomOfADocumentPaperOnAnotherOutputPaper)
{
    struct Case {
        const char* what;
        BYTE nup;
        SHORT paper;
        SHORT outPaper;
        SHORT outUserWidth;
        SHORT outUserLength;
        LONG zoom;
    };
    const Case cases[] = {
        {"A3 on A4, 2-up", 1, 8, 9, 0, 0, 70},
        {"A4 on A3, 4-up", 2, 9, 8, 0, 0, 143},
        {"A3 on its own paper", 1, 8, 357, 0, 0, 100},
        {"without N-up", 0, 8, 9, 0, 0, 100},
        {"A3 on a 50 x 70 mm user paper: 14 %, out of range", 1, 8, 256, 500, 700, 100},
        {"onto a user paper of no size", 1, 8, 256, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->bNup = c.nup != 0;
        settings->nNup = c.nup;
        settings->nPaperSize = c.paper;
        settings->nOutPaperSize = c.outPaper;
        settings->sizOutUserDefPaperMM.cx = c.outUserWidth;
        settings->sizOutUserDefPaperMM.cy = c.outUserLength;
        EXPECT_EQ(CalcFitZoomPercent(pdev), c.zoom);
    }
}

TEST_F(NupLayout, PaperExtentsByCode)
{
    settings->sizInUserDefPaperMM.cx = 1000;
    settings->sizInUserDefPaperMM.cy = 1500;
    settings->sizOutUserDefPaperMM.cx = 1200;
    settings->sizOutUserDefPaperMM.cy = 1800;
    settings->sizOutPaper.cx = 3000;
    settings->sizOutPaper.cy = 4000;
    settings->sizServerPaper.cx = 2000;
    settings->sizServerPaper.cy = 2500;
    struct Case {
        LONG code;
        BOOL output;
        BOOL found;
        std::vector<LONG> size;
        LONG margin;  // all four
    };
    // The resolution's default margins: 100 dots at 600 dpi are (100 x 2540 / 600 + 9) / 10 = 43.
    const Case cases[] = {
        {9, FALSE, TRUE, {2100, 2970}, 42},   {256, FALSE, TRUE, {1000, 1500}, 43},
        {256, TRUE, TRUE, {1200, 1800}, 43},  {0x1003, TRUE, TRUE, {3000, 4000}, 43},
        {515, FALSE, TRUE, {2000, 2500}, 43}, {600, FALSE, FALSE, {0, 0}, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        LONG size[2];
        LONG margins[4];
        EXPECT_EQ(GetPaperExtent(pdev, c.code, c.output, size, margins), c.found);
        EXPECT_EQ(std::vector<LONG>(size, size + 2), c.size);
        EXPECT_EQ(std::vector<LONG>(margins, margins + 4), std::vector<LONG>(4, c.margin));
    }
}

// Binding: 10 mm at 600 dpi is 237 dots. The front side of a sheet moves away from the binding edge,
// the back side the other way.
TEST_F(NupLayout, BindingShifts)
{
    struct Case {
        BYTE on;
        BYTE position;
        bool back;
        Point shift;
    };
    const Case cases[] = {
        {1, 0, false, {237, 0}}, {1, 0, true, {-237, 0}}, {1, 1, false, {-237, 0}}, {1, 1, true, {237, 0}},
        {1, 2, false, {0, 237}}, {1, 2, true, {0, -237}}, {1, 3, false, {0, -237}}, {1, 9, false, {0, 0}},
        {1, 18, false, {0, 0}},  {0, 0, false, {0, 0}},
    };
    settings->nBindingUp = 10;
    settings->nBindingDown = 10;
    settings->nBindingMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position) + (c.back ? " back" : " front"));
        settings->bBinding = c.on;
        settings->nBinding = c.position;
        SetSideCount(pdev, c.back ? 1 : 0);
        LONG x = 0, y = 0;
        EXPECT_EQ(CalcBindingShift(pdev, settings, &x, &y), 1);
        EXPECT_EQ(Point(x, y), c.shift);
    }
}

TEST_F(NupLayout, BindingShrink)
{
    struct Case {
        BYTE mode;
        BYTE position;
        LONG percent;
    };
    // 10 mm off 210 mm leaves 95 %, off 297 mm 96 %.
    const Case cases[] = {{1, 0, 95}, {1, 1, 95}, {1, 2, 96}, {1, 7, 96}, {1, 10, 100}, {0, 0, 100}};
    settings->bBinding = 1;
    settings->nBindingUp = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.position));
        settings->nBindingMode = c.mode;
        settings->nBinding = c.position;
        EXPECT_EQ(CalcBindingShrinkPercent(pdev), c.percent);
    }
}

// Shrinking for the binding (mode 1) on the A4 sheet, printable 4,761 x 6,816 dots (portrait) or
// 6,816 x 4,761 (landscape). A binding of w mm is ceil(600 x w x 10 / 254) dots: 10 mm 237, 20 mm
// 473. The shrink leaves 95 % (10 mm off 210 mm), 96 % (10 mm off 297 mm) or 90 % (20 mm off
// 210 mm); the page moves off the binding by its width and is centred along the other edge by
// half of what the shrink takes: (6,816 - 6,475) / 2 = 170, (4,761 - 4,570) / 2 = 95 and
// (6,816 - 6,134) / 2 = 341.
TEST_F(NupLayout, BindingShrinkShifts)
{
    struct Case {
        BYTE orientation;
        BYTE position;
        bool back;
        short down;
        Point shift;
    };
    const Case cases[] = {
        {1, 0, false, 10, {237, 170}},
        {1, 0, true, 10, {0, 170}},
        {1, 1, false, 10, {0, 170}},
        {1, 1, true, 10, {237, 170}},
        {1, 1, true, 20, {473, 341}},
        {1, 4, false, 10, {237, 170}},
        {1, 2, false, 10, {95, 237}},
        {1, 2, true, 10, {95, 0}},
        {1, 3, false, 10, {95, 0}},
        {1, 3, true, 10, {95, 237}},
        {1, 17, false, 10, {95, 237}},
        {1, 10, false, 10, {0, 0}},
        // Landscape: 10 mm off 297 mm leaves 96 %, the height is centred by (4,761 - 4,570) / 2.
        {2, 0, false, 10, {237, 95}},
    };
    settings->bBinding = 1;
    settings->nBindingMode = 1;
    settings->nBindingUp = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", position " + std::to_string(c.position) +
                     (c.back ? " back" : " front") + ", back width " + std::to_string(c.down));
        settings->nOrientation = c.orientation;
        settings->nBinding = c.position;
        settings->nBindingDown = c.down;
        SetSideCount(pdev, c.back ? 1 : 0);
        LONG x = -1, y = -1;
        EXPECT_EQ(CalcBindingShrinkShift(pdev, &x, &y), 1);
        EXPECT_EQ(Point(x, y), c.shift);
        // The binding shift of mode 1 is this shift.
        x = y = -1;
        EXPECT_EQ(CalcBindingShift(pdev, settings, &x, &y), 1);
        EXPECT_EQ(Point(x, y), c.shift);
    }
}

// The image shift of a page, on a model whose driver does it: 0.1 mm to dots rounded up at 600 dpi (5 mm 119, 2.5 mm 60, 25.4 mm
// 600), to the right and down when the direction byte is set, else to the left and up; the back side
// has its own.
TEST_F(NupLayout, ImageShifts)
{
    auto Shift = [](BYTE right, BYTE down, SHORT x, SHORT y) {
        IMGSHIFT shift{};
        shift.byHShift = right;
        shift.byVShift = down;
        shift.nX = x;
        shift.nY = y;
        return shift;
    };
    struct Case {
        BYTE on;
        bool back;
        IMGSHIFT front;
        IMGSHIFT backSide;
        Point shift;
        int result;
    };
    const Case cases[] = {
        {1, false, Shift(1, 1, 50, 25), Shift(0, 0, 254, 254), {119, 60}, 1},
        {1, false, Shift(0, 0, 50, 25), Shift(1, 1, 254, 254), {-119, -60}, 1},
        {1, false, Shift(1, 0, 254, 0), Shift(1, 1, 50, 50), {600, 0}, 1},
        {1, true, Shift(1, 1, 50, 25), Shift(0, 1, 254, 25), {-600, 60}, 1},
        {1, true, Shift(1, 1, 50, 25), Shift(1, 1, 0, 0), {0, 0}, 0},
        {0, false, Shift(1, 1, 50, 25), Shift(1, 1, 50, 25), {0, 0}, 0},
    };
    // The sample model with the image shift done by the driver.
    model.Release();
    model.Load({{"    BookletPrint            \"Driver\"",
                 "    BookletPrint            \"Driver\"\n    ImageShiftPrint         \"Driver\""}});
    ASSERT_NE(GetModelDriverFeature(1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.back ? ", back" : ", front") + ", shift " +
                     std::to_string(c.shift.first) + ", " + std::to_string(c.shift.second));
        settings->bImgShift = c.on;
        settings->ImgShiftFronSide = c.front;
        settings->ImgShiftBackSide = c.backSide;
        SetSideCount(pdev, c.back ? 1 : 0);
        LONG bx = -1, by = -1, ix = -1, iy = -1;
        EXPECT_EQ(CalcPageShifts(pdev, 0, &bx, &by, &ix, &iy), c.result);
        EXPECT_EQ(Point(bx, by), Point(0, 0));
        EXPECT_EQ(Point(ix, iy), c.shift);
    }
}

// Sizes of 0 (a damaged settings block) must not divide by zero anywhere in the layout.
TEST_F(NupLayout, ZeroSizesAreHarmless)
{
    settings->nPaperSize = 256;
    settings->sizPaper.cx = 0;
    settings->sizPaper.cy = 0;
    settings->nOutPaperSize = 256;
    settings->sizOutUserDefPaperMM.cx = 0;
    settings->sizOutUserDefPaperMM.cy = 0;
    settings->bBinding = 1;
    settings->nBindingMode = 1;
    pdev->devGeom = PAGEGEOM{};
    pdev->pageGeom = PAGEGEOM{};
    for (BYTE code : {1, 2, 5}) {
        NupOn(code, 0);
        Nup_PlacePage(pdev, settings, 0);
        Nup_DrawCellBorder(pdev, settings, 1);
    }
    settings->bNup = 0;
    PlacePage(pdev, 0);
    LONG x = -1, y = -1, w = -1, h = -1;
    CalcFitPageOffset(pdev, &x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(CalcBindingShrinkPercent(pdev), 100);
    EXPECT_EQ(CalcFitScale(pdev, 1), 1000000);
    const pxl::Stream s = Printed();
    EXPECT_FALSE(s.ops.empty());
}

// A page printed on another output paper is fitted into it and centred; on its own paper it keeps
// its printable offset and is not scaled.
TEST_F(NupLayout, PlainPagesOnTheirOwnAndOnAnotherPaper)
{
    PlacePage(pdev, 0);
    pxl::Stream s = Printed();
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"SetPageOrigin", "SetClipToPage"}));
    EXPECT_EQ(s.All("SetPageOrigin")[0]->Find(pxl::AttributeId("PageOrigin"))->value.Int(0), 100);

    // A4 printed on A3 (7,016 x 9,921 dots, 99-dot margins): the printable 4,761 x 6,816 into
    // 6,818 x 9,723 is a fit of min(1.4320, 1.4264); 6,791 x 9,722 dots, the margins scaled to 141,
    // centred between them.
    settings->nOutPaperSize = 8;
    LONG x = 0, y = 0, w = 0, h = 0;
    CalcFitPageOffset(pdev, &x, &y, &w, &h);
    EXPECT_EQ(w, 6791);
    EXPECT_EQ(h, 9722);
    EXPECT_EQ(x, 113);
    EXPECT_EQ(y, 100);
    PlacePage(pdev, 0);
    s = Printed();
    ASSERT_EQ(s.All("SetPageScale").size(), 1u) << pxl::Listing(s);
    EXPECT_NEAR(s.All("SetPageScale")[0]->Find(pxl::AttributeId("PageScale"))->value.At(0), 1.4264, 1e-6);
}

}  // namespace
