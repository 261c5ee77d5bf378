// The document-end replay of spooled jobs, read back with the independent stream reader: which
// page lands on which sheet face, copies, covers, overlays, posters, tab pages and read failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drender/job/job_engine.h"
#include "drender/job/replay.h"
#include "drender/out/spool_store.h"
#include "drender/tests/job/layout_test_kit.h"

namespace {

using FaceList = std::vector<std::vector<long long>>;

class ReplayJob : public layouttest::LayoutTest {
protected:
    void TearDown() override
    {
        Replay_SetOverlayFormLoader(nullptr);
        layouttest::LayoutTest::TearDown();
    }

    void Job(int pages)
    {
        BeginJob();
        for (int p = 1; p <= pages; ++p) {
            AddPage(p);
        }
        EndJob();
    }

    static std::vector<std::string> Texts(const pxl::Stream& s, const char* op, const char* attribute)
    {
        std::vector<std::string> out;
        for (const pxl::Operator* o : s.All(op)) {
            out.push_back(Bytes(o, attribute));
        }
        return out;
    }
};

// Collated copies that the job header asked the device for are the device's: each page once.
// Otherwise (uncollated, or no job count went out) each page carries the copies.
TEST_F(ReplayJob, CopiesAreAskedForOnce)
{
    struct Case {
        BYTE collate;
        WORD copies;
        WORD pjlCopies;
        long long pageCopies;
    };
    for (const Case& c : {Case{1, 3, 3, 1}, Case{1, 3, 0, 3}, Case{0, 3, 0, 3}, Case{0, 1, 0, 1}}) {
        SCOPED_TRACE("collate " + std::to_string(c.collate) + ", copies " + std::to_string(c.copies) + ", job count " +
                     std::to_string(c.pjlCopies));
        settings->bCollate = c.collate;
        settings->nCopies = c.copies;
        pdev->wPjlCopies = c.pjlCopies;
        Job(3);
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        EXPECT_EQ(Faces(s), (FaceList{{1}, {2}, {3}}));
        for (const pxl::Operator* end : s.All("EndPage")) {
            EXPECT_EQ(Int(end, "PageCopies"), c.pageCopies);
        }
        ClearJob();
    }
}

TEST_F(ReplayJob, ABlankPageOfATwoPageJobIsDropped)
{
    settings->bStopBlankPaper = 1;
    BeginJob();
    AddPage(1);
    AddPage(2, true);
    EndJob();
    ASSERT_TRUE(Replay_Document(pdev));
    const pxl::Stream s = Printed();
    EXPECT_EQ(s.Names(),
              (std::vector<std::string>{"BeginSession", "OpenDataSource", "BeginPage", "SetPageOrigin", "SetClipToPage",
                                        "SetCursor", "EndPage", "CloseDataSource", "EndSession"}))
        << pxl::Listing(s);
    EXPECT_EQ(Int(s.All("SetPageOrigin")[0], "PageOrigin"), 100) << "the printable offset";
}

// The driver's front and back covers of a job that is not a booklet are printed from the cover
// trays, each page on a sheet of its own; no page is lost. A BeginPage names its MediaSource only
// when the tray changes (this PDEV has no tray templates, so the value itself is the default's).
TEST_F(ReplayJob, CoversOfAJobThatIsNotABookletAreTakenFromTheCoverTrays)
{
    struct Case {
        const char* what;
        BYTE frontMode;
        BYTE backMode;
        int pages;
        std::vector<bool> trayChanges;  // of each BeginPage
    };
    const Case cases[] = {
        {"one front and one back cover page", 2, 2, 4, {true, true, false, true}},
        {"two front pages, two back pages of three: the back takes one", 3, 3, 3, {true, false, true}},
        {"front cover only", 2, 0, 2, {true, true}},
        {"no cover pages", 0, 0, 2, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->bFrontCover = c.frontMode != 0;
        settings->nFrontCoverMode = c.frontMode;
        settings->nFrontCoverTray = 257;
        settings->bBackCover = c.backMode != 0;
        settings->nBackCoverMode = c.backMode;
        settings->nBackCoverTray = 259;
        settings->nDefaultSource = 7;  // the replay left page 1's tray in the settings
        Job(c.pages);
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        FaceList all;
        for (int p = 1; p <= c.pages; ++p) {
            all.push_back({p});
        }
        EXPECT_EQ(Faces(s), all) << pxl::Listing(s);
        std::vector<bool> changes;
        for (const pxl::Operator* op : s.All("BeginPage")) {
            changes.push_back(op->Find(pxl::AttributeId("MediaSource")) != nullptr);
        }
        EXPECT_EQ(changes, c.trayChanges);
        EXPECT_EQ(pdev->pPageRecs[0].attr.nDefaultSource, c.frontMode ? 257 : 7);
        ClearJob();
    }
}

TEST_F(ReplayJob, ARecordThatCannotBeReadFailsTheJob)
{
    Job(3);
    pdev->pPageRecs[1].dwLength += 100000;  // beyond the end of the job store
    SetLastError(0);
    EXPECT_FALSE(Replay_Document(pdev));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_NE(pdev->dwJobFlags & kJobWriteFailed, 0u);
    pxl::Stream s;
    pxl::ParseOperators(TakePrinted(), s);
    EXPECT_TRUE(s.All("EndSession").empty()) << "the job must not look complete";
    EXPECT_LE(s.All("EndPage").size(), 1u);
}

// An overlay chosen for even pages goes on sides 2 and 4 of a duplex job, under the page; it is
// defined once after the header. A later replay whose form cannot be loaded runs no overlay.
TEST_F(ReplayJob, OverlayOnEvenSidesAndOnlyWhileDefined)
{
    settings->nDuplex = 2;
    settings->bOverlay = 1;
    settings->nFormListPos = 3;
    settings->nOverlay = 4;
    settings->nFormLaying = 0;
    Replay_SetOverlayFormLoader([](PDEV*, SPOOLSTORE* store) {
        Spool_Reset(store, TRUE);
        return Spool_Append(store, "form", 4);
    });
    Job(4);
    ASSERT_TRUE(Replay_Document(pdev));
    pxl::Stream s = Printed();
    EXPECT_EQ(Faces(s), (FaceList{{1}, {0, 2}, {3}, {0, 4}})) << pxl::Listing(s);
    EXPECT_EQ(Texts(s, "BeginStream", "StreamName"), std::vector<std::string>{"O3"});
    EXPECT_EQ(Texts(s, "ExecStream", "StreamName"), (std::vector<std::string>{"O3", "O3"}));
    const auto reads = s.All("ReadStream");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(Int(reads[0], "StreamDataLength"), 20);
    EXPECT_EQ(reads[0]->data, std::string(") HP-PCL XL;2;1\nform"));
    const std::vector<std::string> names = s.Names();
    EXPECT_LT(std::find(names.begin(), names.end(), "EndStream") - names.begin(),
              std::find(names.begin(), names.end(), "BeginPage") - names.begin());

    // Over the page: after its own marks.
    settings->nFormLaying = 1;
    SetSideCount(pdev, 0);
    ASSERT_TRUE(Replay_Document(pdev));
    EXPECT_EQ(Faces(Printed()), (FaceList{{1}, {2, 0}, {3}, {4, 0}}));

    Replay_SetOverlayFormLoader([](PDEV*, SPOOLSTORE*) { return FALSE; });
    SetSideCount(pdev, 0);
    ASSERT_TRUE(Replay_Document(pdev));
    s = Printed();
    EXPECT_EQ(Faces(s), (FaceList{{1}, {2}, {3}, {4}}));
    EXPECT_TRUE(s.All("ExecStream").empty()) << "the stream of the earlier replay is not assumed";
    EXPECT_EQ(pdev->nReplayOverlayState, 0);
}

// A poster page becomes the stream "P1", run once per tile at origins stepping by the page's size
// over the tiles (the A4 page's printable 4,761 x 6,816 dots), each tile with its margin frame.
TEST_F(ReplayJob, PosterTilesRunThePagesStream)
{
    struct Case {
        BYTE nup;
        int tiles;
        std::vector<long long> xs;
        std::vector<long long> ys;
    };
    const Case cases[] = {
        {7, 2, {0, -2380, 0, -2380}, {0, 0, -3408, -3408}},
        {8,
         3,
         {0, -1587, -3174, 0, -1587, -3174, 0, -1587, -3174},
         {0, 0, 0, -2272, -2272, -2272, -4544, -4544, -4544}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("poster " + std::to_string(c.tiles) + " x " + std::to_string(c.tiles));
        settings->bNup = 1;
        settings->nNup = c.nup;
        settings->nPosterMarginLine = 1;
        Job(1);
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        const size_t n = static_cast<size_t>(c.tiles * c.tiles);
        EXPECT_EQ(Faces(s), FaceList(n, {0})) << pxl::Listing(s);
        EXPECT_EQ(Texts(s, "BeginStream", "StreamName"), std::vector<std::string>{"P1"});
        EXPECT_EQ(Texts(s, "ExecStream", "StreamName"), std::vector<std::string>(n, "P1"));
        EXPECT_EQ(Texts(s, "RemoveStream", "StreamName"), std::vector<std::string>{"P1"});
        std::vector<long long> xs, ys;
        const pxl::Operator* origin = nullptr;
        for (const pxl::Operator& op : s.ops) {
            if (op.Name() == "SetPageOrigin") {
                origin = &op;
            } else if (op.Name() == "ExecStream") {
                xs.push_back(Int(origin, "PageOrigin", 0));
                ys.push_back(Int(origin, "PageOrigin", 1));
            }
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        const auto frames = s.All("RectanglePath");
        ASSERT_EQ(frames.size(), n);
        EXPECT_EQ(Int(frames[0], "BoundingBox", 2), 4760);
        EXPECT_EQ(Int(frames[0], "BoundingBox", 3), 6815);
        // The stream is removed inside the last tile's page (a stream may be removed only inside
        // a page), after it ran there.
        const std::vector<std::string> names = s.Names();
        const auto last = [&](const char* name) {
            return std::find(names.rbegin(), names.rend(), name).base() - names.begin() - 1;
        };
        EXPECT_GT(last("RemoveStream"), last("ExecStream"));
        EXPECT_LT(last("RemoveStream"), last("EndPage"));
        EXPECT_GT(last("RemoveStream"), last("BeginPage"));
        ClearJob();
    }
}

TEST_F(ReplayJob, NupFacesOfASpooledJob)
{
    struct Case {
        BYTE code;
        int pages;
        FaceList faces;
    };
    const Case cases[] = {
        {1, 5, {{1, 2}, {3, 4}, {5}}},
        {2, 6, {{1, 2, 3, 4}, {5, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("N-up code " + std::to_string(c.code));
        settings->bStopBlankPaper = 1;
        NupOn(c.code, 0);
        Job(c.pages);
        ASSERT_TRUE(Replay_Document(pdev));
        EXPECT_EQ(Faces(Printed()), c.faces);
        ClearJob();
    }
}

// A page whose tab byte is 1 runs the tab stream on its own face; with 0 a tab page follows that
// is not counted as a side of the job.
TEST_F(ReplayJob, TabTextAndTabPages)
{
    struct Case {
        BYTE tab;
        FaceList faces;
    };
    for (const Case& c : {Case{1, {{1, 0}, {2}}}, Case{0, {{1}, {0}, {2}}}, Case{0xFF, {{1}, {2}}}}) {
        SCOPED_TRACE("tab byte " + std::to_string(c.tab));
        Job(2);
        pdev->pPageRecs[0].attr.byTab = c.tab;
        ASSERT_TRUE(Replay_Document(pdev));
        const pxl::Stream s = Printed();
        EXPECT_EQ(Faces(s), c.faces) << pxl::Listing(s);
        if (c.tab != 0xFF) {
            EXPECT_EQ(Texts(s, "ExecStream", "StreamName"), std::vector<std::string>{"TABPROC"});
        }
        EXPECT_EQ(GetSideCount(pdev), 4u) << "two simplex pages";
        ClearJob();
    }
}

}  // namespace
