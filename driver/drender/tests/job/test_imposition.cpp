// Booklet imposition: the sheet order, blank padding, the cover sheet and a booklet that would start
// on a back side; read back with the independent stream reader. A booklet face is a 2-up face of a
// landscape sheet: its left cell's page origin is x = 189, its right cell's x = 3,597 (the cells of
// test_nup_layout.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "drender/job/imposition.h"
#include "drender/job/job_engine.h"
#include "drender/job/page_attr.h"
#include "drender/job/replay.h"
#include "drender/out/spool_store.h"
#include "drender/tests/job/layout_test_kit.h"

namespace {

using FaceList = std::vector<std::vector<long long>>;

constexpr long long kLeft = 189, kRight = 3597;

class Booklet : public layouttest::LayoutTest {
protected:
    void SetUp() override
    {
        layouttest::LayoutTest::SetUp();
        settings->nDuplex = 3;
        settings->nBookletOrder = 1;
    }

    void Job(int pages)
    {
        BeginJob();
        for (int p = 1; p <= pages; ++p) {
            AddPage(p);
        }
        EndJob();
    }

    // The page origin x of the cell each page went to, by page.
    static std::map<long long, long long> Cells(const pxl::Stream& s)
    {
        std::map<long long, long long> cells;
        long long x = -1;
        for (const pxl::Operator& op : s.ops) {
            if (op.Name() == "SetPageOrigin" && x < 0) {
                x = Int(&op, "PageOrigin");
            } else if (op.Name() == "SetCursor") {
                cells[Int(&op, "Point")] = x;
            } else if (op.Name() == "SetPageDefaultCTM" || op.Name() == "EndPage" || op.Name() == "BeginPage") {
                x = -1;
            }
        }
        return cells;
    }
};

TEST_F(Booklet, SheetOrder)
{
    struct Case {
        DWORD count;
        LONG order;
        std::vector<LONG> ids;
    };
    const Case cases[] = {
        {8, 1, {8, 1, 2, 7, 6, 3, 4, 5}},
        {8, 3, {8, 1, 2, 7, 6, 3, 4, 5}},
        {8, 2, {1, 8, 7, 2, 3, 6, 5, 4}},
        {8, 4, {1, 8, 7, 2, 3, 6, 5, 4}},
        {4, 1, {4, 1, 2, 3}},
        {12, 1, {12, 1, 2, 11, 10, 3, 4, 9, 8, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pages, order " + std::to_string(c.order));
        std::vector<PAGEREC> recs(c.count);
        for (DWORD i = 0; i < c.count; ++i) {
            PageRec_Init(&recs[i], static_cast<LONG>(i + 1), nullptr, 0, 0, nullptr);
        }
        ASSERT_TRUE(Booklet_OrderRecords(recs.data(), c.count, c.order));
        std::vector<LONG> ids;
        for (const PAGEREC& r : recs) {
            ids.push_back(r.nId);
        }
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_TRUE(Booklet_OrderRecords(nullptr, 0, 1));
}

// Five pages are padded to eight: sheet 1 carries blank and page 1 on its front, page 2 and blank on
// its back; with booklet order 2 page 1 comes first on the front.
TEST_F(Booklet, FivePagesArePaddedToEight)
{
    struct Case {
        LONG order;
        FaceList faces;
        std::map<long long, long long> cells;
    };
    const Case cases[] = {
        {1, {{1}, {2}, {3}, {4, 5}}, {{1, kRight}, {2, kLeft}, {3, kRight}, {4, kLeft}, {5, kRight}}},
        {2, {{1}, {2}, {3}, {5, 4}}, {{1, kLeft}, {2, kRight}, {3, kLeft}, {5, kLeft}, {4, kRight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("booklet order " + std::to_string(c.order));
        settings->nBookletOrder = static_cast<BYTE>(c.order);
        Job(5);
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        EXPECT_EQ(Faces(s), c.faces) << pxl::Listing(s);
        EXPECT_EQ(Cells(s), c.cells);
        ClearJob();
    }
}

TEST_F(Booklet, EightPagesAndABookletStartingOnABackSide)
{
    struct Case {
        DWORD sidesBefore;
        FaceList faces;
    };
    const Case cases[] = {
        {0, {{8, 1}, {2, 7}, {6, 3}, {4, 5}}},
        {1, {{}, {8, 1}, {2, 7}, {6, 3}, {4, 5}}},  // an empty face first: the booklet starts on a front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sides before " + std::to_string(c.sidesBefore));
        Job(8);
        SetSideCount(pdev, c.sidesBefore);
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        EXPECT_EQ(Faces(s), c.faces) << pxl::Listing(s);
        ClearJob();
    }
}

// A front cover of one page: the cover sheet from the cover tray carries page 1 outside and blank
// inside; the body (pages 2 to 5) is a booklet of its own, from the job's tray again (a BeginPage
// names its MediaSource when the tray changes).
TEST_F(Booklet, CoverSheetFromTheCoverTray)
{
    settings->bFrontCover = 1;
    settings->nFrontCoverMode = 2;
    settings->nFrontCoverTray = 257;
    Job(5);
    ASSERT_TRUE(Replay_Document(pdev));
    const pxl::Stream s = Printed();
    EXPECT_EQ(Faces(s), (FaceList{{1}, {}, {5, 2}, {3, 4}})) << pxl::Listing(s);
    const auto pages = s.All("BeginPage");
    ASSERT_EQ(pages.size(), 4u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]->Find(pxl::AttributeId("MediaSource")) != nullptr, i == 0 || i == 2) << "face " << i;
    }
}

// The BeginPage Orientation of a booklet face: 0 for a portrait sheet (landscape pages), 1 for a
// landscape sheet (portrait pages), plus 2 when the face is turned half round. The turn starts off,
// changes each time a face's first page has another orientation than the face before, changes on a
// back side whose binding lies on the long edge (position 0 always; 15 for portrait pages and 17 for
// landscape ones, the way the binding test reads the sheet; 9 never) and changes once more when the
// run is flipped.
TEST_F(Booklet, FacesAreTurnedByOrientationChangeBackSideAndFlip)
{
    constexpr BYTE P = 1, L = 2;
    struct Case {
        std::vector<BYTE> pages;  // the orientation of each ordered record, two a face
        BYTE binding;
        BOOL flip;
        std::vector<long long> orientation;  // of each face
    };
    const Case cases[] = {
        {{P, P, P, P, L, L, L, L}, 0, FALSE, {1, 3, 2, 0}},
        {{P, P, P, P, L, L, L, L}, 9, FALSE, {1, 1, 2, 2}},
        {{P, P, P, P, L, L, L, L}, 15, FALSE, {1, 3, 2, 2}},
        {{P, P, P, P, L, L, L, L}, 17, FALSE, {1, 1, 2, 0}},
        {{P, P, P, P, L, L, L, L}, 0, TRUE, {3, 1, 0, 2}},
        {{P, P, P, P, L, L, L, L}, 9, TRUE, {3, 3, 0, 0}},
        // The turn changes back when the orientation does.
        {{P, P, L, L, P, P, P, P}, 9, FALSE, {1, 2, 1, 1}},
        {{P, P, L, L, P, P, P, P}, 0, FALSE, {1, 0, 1, 3}},
        // A first face of landscape pages is not turned: the turn follows changes only.
        {{L, L, P, P}, 9, FALSE, {0, 3}},
    };
    std::vector<BYTE> buffer(4096);
    for (const Case& c : cases) {
        SCOPED_TRACE("binding " + std::to_string(c.binding) + (c.flip ? ", flipped" : "") + ", first page " +
                     std::to_string(c.pages[0]) + ", third " + std::to_string(c.pages[2]));
        settings->nBinding = c.binding;
        std::vector<PAGEREC> recs(c.pages.size());
        for (size_t i = 0; i < recs.size(); ++i) {
            settings->nOrientation = c.pages[i];
            PAGEATTR attr{};
            FillCurPageAttr(pdev, &attr);
            PageRec_Init(&recs[i], static_cast<LONG>(i + 1), nullptr, 0, 0, &attr);
        }
        settings->nOrientation = P;
        SetSideCount(pdev, 0);
        pdev->wPageNumber = 0;
        ASSERT_TRUE(Booklet_PrintSheets(pdev, buffer.data(), static_cast<DWORD>(buffer.size()), 1, recs.data(),
                                        static_cast<DWORD>(recs.size()), c.flip));
        const pxl::Stream s = Printed();
        std::vector<long long> orientation;
        for (const pxl::Operator* op : s.All("BeginPage")) {
            orientation.push_back(Int(op, "Orientation"));
        }
        EXPECT_EQ(orientation, c.orientation) << pxl::Listing(s);
    }
}

// A booklet run over part of the job is flipped when the orientation the job had before it differs
// from the run's first sheet page; a run over the whole job never is. The job: pages 1-3 and 5-7
// portrait, 4 and 8 landscape, bound at position 0. A four-page run prints (4, 1) on a portrait sheet
// unturned and (2, 3) on a landscape back turned twice (orientation change, long-edge back), so
// Orientation 0, 1; flipped 2, 3. The whole job prints (8, 1) 0, (2, 7) 1, (6, 3) 3 and (4, 5) 2.
TEST_F(Booklet, APartJobRunIsFlippedWhenTheSavedOrientationDiffers)
{
    constexpr BYTE P = 1, L = 2;
    struct Case {
        DWORD first;
        DWORD end;
        BYTE saved;
        std::vector<long long> orientation;
    };
    const Case cases[] = {
        {0, 4, P, {2, 3}}, {0, 4, L, {0, 1}},       {4, 8, P, {2, 3}},
        {4, 8, L, {0, 1}}, {0, 8, P, {0, 1, 3, 2}}, {0, 8, L, {0, 1, 3, 2}},
    };
    std::vector<BYTE> buffer(1 << 16);
    for (const Case& c : cases) {
        SCOPED_TRACE("records " + std::to_string(c.first) + " to " + std::to_string(c.end) + ", saved " +
                     std::to_string(c.saved));
        BeginJob();
        for (int p = 1; p <= 8; ++p) {
            settings->nOrientation = p % 4 == 0 ? L : P;
            AddPage(p);
        }
        EndJob();
        ASSERT_EQ(pdev->nPageRecs, 8u);
        settings->nOrientation = c.saved;
        PAGEATTR saved{};
        FillCurPageAttr(pdev, &saved);
        settings->nOrientation = P;
        pdev->bSpooling = 0;  // the run prints, as the replay does
        TakePrinted();
        ASSERT_TRUE(
            Booklet_Impose(pdev, buffer.data(), static_cast<DWORD>(buffer.size()), 1, 8, c.first, c.end, &saved));
        const pxl::Stream s = Printed();
        std::vector<long long> orientation;
        for (const pxl::Operator* op : s.All("BeginPage")) {
            orientation.push_back(Int(op, "Orientation"));
        }
        EXPECT_EQ(orientation, c.orientation) << pxl::Listing(s);
        ClearJob();
    }
}

TEST_F(Booklet, PosterTilesPerSide)
{
    struct Case {
        BYTE on;
        BYTE nup;
        int tiles;
    };
    for (const Case& c : {Case{1, 7, 2}, Case{1, 8, 3}, Case{1, 9, 4}, Case{1, 2, 1}, Case{0, 8, 1}}) {
        settings->bNup = c.on;
        settings->nNup = c.nup;
        EXPECT_EQ(PosterTilesPerSide(pdev), c.tiles) << "nNup " << int(c.nup);
    }
}

}  // namespace
