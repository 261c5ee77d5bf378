// An eight-page document printed the way an application prints it, as 4-up, as a booklet and as a
// 2 x 2 poster on the sample model's A4 paper at 600 dpi, read back with the independent stream
// reader and rendered by tools/pxl's interpreter at 100 dpi (six dots a pixel) to see where each
// page landed. Page p draws p black bars of 200 x 1,000 dots, 400 dots apart from (400, 400), so
// the bars counted along a row through them tell which page a cell shows.
//
// Where the pages land (worked out by hand from the layout rules, see test_nup_layout.cpp):
// - 4-up: portrait sheet, cells of 2,380 x 3,408 dots from (100, 100), the page at 0.4797 from the
//   cell's corner plus (48, 69); the bars' middle row (page y 900) lies at sheet y 601 and 4,009.
// - 2-up and booklet: landscape faces of two cells 3,408 x 4,761 from (100, 100), the page at 0.6785 from the
//   corner plus (89, 68); the bars' row at sheet y 779.
// - Poster 2 x 2: each tile shows a quarter of the page enlarged twice from the printable corner
//   (100, 100): page point X lands at 100 + 2 (X - 2,380 c) on tile column c; the bars' row at
//   sheet y 1,900.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "winplat/gdi.h"

namespace {

constexpr int kDotsPerPixel = 6;

class PrintLayouts : public printapp::PrintAppTest {
protected:
    template <typename Edit>
    std::vector<BYTE> Settings(Edit&& edit)
    {
        return EditedDevMode([&](DOCDMODE& d) {
            d.dmPublic.dmFields |= DM_PAPERSIZE;
            d.dmPublic.dmPaperSize = 9;
            d.oemDev.nPaperSize = 9;
            d.oemDev.sizPaper.cx = 2100;
            d.oemDev.sizPaper.cy = 2970;
            d.oemDev.nOutPaperSize = 357;
            d.oemDev.bScaleAuto = 1;
            edit(d.oemDev);
        });
    }

    static void DrawBars(HDC dc, int page)
    {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        for (int k = 0; k <= page; ++k) {
            EXPECT_TRUE(Rectangle(dc, 400 + 400 * k, 400, 600 + 400 * k, 1400));
        }
    }

    pxl::Job PrintDocument(const std::vector<BYTE>& dm)
    {
        return Parse(Print(8, DrawBars, reinterpret_cast<const DEVMODEW*>(dm.data())));
    }

    std::vector<testkit::Picture> Render(const pxl::Job& job, const char* name)
    {
        std::vector<testkit::Picture> pictures;
        pxl::RenderOptions options;
        options.dpi = 600.0 / kDotsPerPixel;
        const pxl::RenderResult r = pxl::Render(job.stream, options, [&](int page, HDC dc) {
            pictures.push_back(testkit::Capture(dc));
            EXPECT_FALSE(testkit::SavePicture(dc, "drender", name + ("-" + std::to_string(page + 1))).empty());
        });
        EXPECT_TRUE(r.ok) << r.error;
        return pictures;
    }

    // The dark runs crossed by the row at sheet y (dots) between sheet x0 and x1 (dots).
    static int Bars(const testkit::Picture& p, int y, int x0, int x1)
    {
        const int row = y / kDotsPerPixel;
        if (row < 0 || row >= p.height) {
            return -1;
        }
        int runs = 0;
        bool dark = false;
        for (int x = x0 / kDotsPerPixel; x < x1 / kDotsPerPixel && x < p.width; ++x) {
            const COLORREF c = p.At(x, row);
            const bool now = (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
            runs += now && !dark ? 1 : 0;
            dark = now;
        }
        return runs;
    }
};

TEST_F(PrintLayouts, FourUp)
{
    const pxl::Job job = PrintDocument(Settings([](OEMDEV& s) {
        s.bNup = 1;
        s.nNup = 2;
        s.nPageLayout = 0;
    }));
    ASSERT_EQ(job.stream.All("BeginPage").size(), 2u) << pxl::Listing(job.stream);
    ASSERT_EQ(job.stream.All("EndPage").size(), 2u);
    EXPECT_EQ(job.stream.All("SetPageScale").size(), 8u + 6u) << "a scale per cell, a reset per later cell";
    const std::vector<testkit::Picture> sheets = Render(job, "layout-4up");
    ASSERT_EQ(sheets.size(), 2u);
    for (int sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
        const testkit::Picture& p = sheets[static_cast<size_t>(sheet)];
        const int first = sheet * 4 + 1;
        EXPECT_EQ(Bars(p, 601, 100, 2480), first);
        EXPECT_EQ(Bars(p, 601, 2480, 4860), first + 1);
        EXPECT_EQ(Bars(p, 4009, 100, 2480), first + 2);
        EXPECT_EQ(Bars(p, 4009, 2480, 4860), first + 3);
    }
}

// 2-up: portrait pages side by side on landscape sheets, the first of each face on the left, or on
// the right with nPageLayout 1.
TEST_F(PrintLayouts, TwoUp)
{
    struct Case {
        BYTE pageLayout;
        bool firstOnTheLeft;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE("nPageLayout " + std::to_string(c.pageLayout));
        const pxl::Job job = PrintDocument(Settings([&](OEMDEV& s) {
            s.bNup = 1;
            s.nNup = 1;
            s.nPageLayout = c.pageLayout;
        }));
        const std::vector<testkit::Picture> faces = Render(job, c.firstOnTheLeft ? "layout-2up" : "layout-2up-rtl");
        ASSERT_EQ(faces.size(), 4u) << pxl::Listing(job.stream);
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE("sheet " + std::to_string(f + 1));
            const testkit::Picture& p = faces[static_cast<size_t>(f)];
            ASSERT_GT(p.width, p.height) << "a landscape sheet";
            const int first = 2 * f + 1;
            EXPECT_EQ(Bars(p, 779, 100, 3508), c.firstOnTheLeft ? first : first + 1);
            EXPECT_EQ(Bars(p, 779, 3508, 6916), c.firstOnTheLeft ? first + 1 : first);
        }
    }
}

TEST_F(PrintLayouts, Booklet)
{
    const pxl::Job job = PrintDocument(Settings([](OEMDEV& s) {
        s.nDuplex = 3;
        s.nBookletOrder = 1;
    }));
    const auto pages = job.stream.All("BeginPage");
    ASSERT_EQ(pages.size(), 4u) << pxl::Listing(job.stream);
    const std::vector<testkit::Picture> faces = Render(job, "layout-booklet");
    ASSERT_EQ(faces.size(), 4u);
    // Sheet 1: 8 | 1 on the front, 2 | 7 on the back; sheet 2: 6 | 3, 4 | 5. The backs go out in
    // reversed landscape, turned by 180 degrees on the sheet: they are counted turned back.
    const int expected[4][2] = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
    for (size_t f = 0; f < faces.size(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f + 1));
        const bool back = f % 2 == 1;
        EXPECT_EQ(pages[f]->Find(pxl::AttributeId("Orientation"))->value.Int(), back ? 3 : 1);
        testkit::Picture p = faces[f];
        if (back) {
            std::reverse(p.px.begin(), p.px.end());
        }
        ASSERT_GT(p.width, p.height) << "a landscape face";
        EXPECT_EQ(Bars(p, 779, 100, 3508), expected[f][0]);
        EXPECT_EQ(Bars(p, 779, 3508, 6916), expected[f][1]);
    }
}

// ResetDC after page 2 of a 4-up document of four pages, page p drawing p rectangles (a PaintPath
// each): a new N-up code, a page layout of the other group or another paper ends the face with its
// two pages and the next two start a face of their own; a page layout of the same group (0 and 2)
// or the same settings keep all four pages on one face.
TEST_F(PrintLayouts, ResetDcEndsAPartlyFilledFourUpFace)
{
    struct Case {
        const char* what;
        BYTE nup;
        BYTE pageLayout;
        short paper;
        std::vector<int> paintsPerFace;
    };
    const Case cases[] = {
        {"the same settings", 2, 0, 9, {10}},
        {"2-up", 1, 0, 9, {3, 7}},
        {"page layout of the other group", 2, 1, 9, {3, 7}},
        {"page layout of the same group", 2, 2, 9, {10}},
        {"A3 paper", 2, 0, 8, {3, 7}},
    };
    const std::vector<BYTE> first = Settings([](OEMDEV& s) {
        s.bNup = 1;
        s.nNup = 2;
        s.nPageLayout = 0;
        s.nCopies = 1;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> second = Settings([&](OEMDEV& s) {
            s.bNup = 1;
            s.nNup = c.nup;
            s.nPageLayout = c.pageLayout;
            s.nCopies = 1;
            if (c.paper == 8) {
                s.nPaperSize = 8;
                s.sizPaper.cx = 2970;
                s.sizPaper.cy = 4200;
            }
        });
        reinterpret_cast<DOCDMODE*>(second.data())->dmPublic.dmPaperSize = c.paper;
        HDC dc = OpenDc(reinterpret_cast<const DEVMODEW*>(first.data()));
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Reset 4-up", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        for (int page = 0; page < 4; ++page) {
            if (page == 2) {
                ASSERT_NE(ResetDCW(dc, reinterpret_cast<const DEVMODEW*>(second.data())), nullptr);
            }
            ASSERT_GT(StartPage(dc), 0);
            printapp::DrawRectangles(dc, page + 1);
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(DeleteDC(dc));
        const pxl::Job job = Parse(PortBytes());
        std::vector<int> paints;
        for (const pxl::Operator& op : job.stream.ops) {
            if (op.Name() == "BeginPage") {
                paints.push_back(0);
            } else if (op.Name() == "PaintPath" && !paints.empty()) {
                ++paints.back();
            }
        }
        EXPECT_EQ(paints, c.paintsPerFace) << pxl::Listing(job.stream);
    }
}

TEST_F(PrintLayouts, PosterTwoByTwo)
{
    const pxl::Job job = PrintDocument(Settings([](OEMDEV& s) {
        s.bNup = 1;
        s.nNup = 7;
        s.nPosterMarginLine = 0;
    }));
    ASSERT_EQ(job.stream.All("BeginPage").size(), 32u) << "four tiles of each of eight pages";
    ASSERT_EQ(job.stream.All("ExecStream").size(), 32u);
    ASSERT_EQ(job.stream.All("BeginStream").size(), 8u);
    ASSERT_EQ(job.stream.All("RemoveStream").size(), 8u);
    const std::vector<testkit::Picture> tiles = Render(job, "layout-poster");
    ASSERT_EQ(tiles.size(), 32u);
    // Page 8's eight bars: five on its top-left tile, three on its top-right one, none below.
    struct Case {
        size_t tile;
        int bars;
    };
    for (const Case& c : {Case{28, 5}, Case{29, 3}, Case{30, 0}, Case{31, 0}, Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE("tile " + std::to_string(c.tile));
        EXPECT_EQ(Bars(tiles[c.tile], 1900, 100, 4860), c.bars);
    }
}

}  // namespace
