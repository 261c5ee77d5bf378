// Clipping: the clip rectangle and clip path caches, the page clip, and their reset with the
// device's clip; the N-up cell and the page fitted onto another output paper.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/settings/devmode_records.h"
#include "drender/draw/clip.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/tests/print_app.h"
#include "drender/xl/xl_encoder.h"
#include "winplat/gdi.h"

namespace {

using drawtest::Record;
using drawtest::TestPath;
using xltest::B;
using xltest::Hex;

const std::string kClipModeEvenOdd = B({0xC0, 0x01, 0xF8, 0x54, 0x7F});
const std::string kClipModeWinding = B({0xC0, 0x00, 0xF8, 0x54, 0x7F});
const std::string kClipToPage = B({0x69});
const std::string kClipRect = B({0xE3, 0x0A, 0x00, 0x14, 0x00, 0x2C, 0x01, 0x90, 0x01, 0xF8, 0x42, 0xC0, 0x00, 0xF8,
                                 0x53, 0x68});  // (10, 20, 300, 400)
const std::string kClipReplace = B({0xC0, 0x00, 0xF8, 0x53, 0x62});

CLIPOBJ Clip(ULONG uniq, BYTE complexity, RECTL bounds = RECTL{10, 20, 300, 400})
{
    CLIPOBJ co{};
    co.iUniq = uniq;
    co.iDComplexity = complexity;
    co.rclBounds = bounds;
    return co;
}

std::vector<Record> Triangle(LONG tipX)
{
    return {{PD_BEGINSUBPATH, {{0, 0}, {100, 0}}}, {PD_ENDSUBPATH | PD_CLOSEFIGURE, {{tipX, 80}}}};
}

class ClipTest : public xltest::PdevTest {
protected:
    std::string SetClip(CLIPOBJ* co)
    {
        EXPECT_EQ(XL_SetupClip(pdev, co, nullptr), 1);
        return TakePrinted();
    }
    std::string ClipPath(std::vector<Record> records)
    {
        TestPath path(std::move(records));
        EXPECT_EQ(XL_WriteClipPath(pdev, path.Source()), 1);
        return TakePrinted();
    }
    void TearDown() override
    {
        FreeClipPathCache(pdev);
        xltest::PdevTest::TearDown();
    }
};

TEST_F(ClipTest, RectangleClipIsWrittenOnce)
{
    CLIPOBJ rect = Clip(5, DC_RECT);
    EXPECT_EQ(Hex(SetClip(&rect)), Hex(kClipModeEvenOdd + kClipRect));
    EXPECT_EQ(SetClip(&rect), "") << "same iUniq and bounds";
    CLIPOBJ moved = Clip(5, DC_RECT, RECTL{10, 20, 300, 401});
    EXPECT_NE(SetClip(&moved), "") << "same iUniq, other bounds";
    CLIPOBJ trivial = Clip(6, DC_TRIVIAL);
    EXPECT_EQ(Hex(SetClip(&trivial)), Hex(kClipToPage + kClipModeWinding)) << "back to the page";
    EXPECT_EQ(SetClip(&trivial), "") << "the page clip is in force";
}

TEST_F(ClipTest, TrivialClipAfterAResetWritesNothing)
{
    CLIPOBJ trivial = Clip(6, DC_TRIVIAL);
    EXPECT_EQ(SetClip(&trivial), "");
    EXPECT_EQ(SetClip(nullptr), "");
}

TEST_F(ClipTest, NoClipObjectPutsTheClipModeBack)
{
    CLIPOBJ rect = Clip(5, DC_RECT);
    SetClip(&rect);
    EXPECT_EQ(Hex(SetClip(nullptr)), Hex(kClipToPage + kClipModeWinding));
}

TEST_F(ClipTest, TabDrawingLeavesTheClip)
{
    pdev->bTabDraw = 1;
    CLIPOBJ rect = Clip(5, DC_RECT);
    EXPECT_EQ(SetClip(&rect), "");
    EXPECT_EQ(SetClip(nullptr), "");
}

TEST_F(ClipTest, ClipPathCache)
{
    const std::string first = ClipPath(Triangle(50));
    // clang-format off
    EXPECT_EQ(Hex(first), Hex(kClipModeEvenOdd + B({0x85,
        0xD3, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x4C, 0x6B,
        0xC1, 0x01, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x02, 0x64, 0x00,
        0xC1, 0x01, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x02, 0xCE, 0x50, 0x84}) + kClipReplace));
    // clang-format on
    EXPECT_EQ(drawtest::CheckOperators(first, {"SetClipMode", "NewPath", "SetCursor", "LineRelPath", "LineRelPath",
                                               "CloseSubPath", "SetClipReplace"}),
              "");
    EXPECT_EQ(ClipPath(Triangle(50)), "") << "the same path again";
    EXPECT_NE(ClipPath(Triangle(51)).find(kClipReplace), std::string::npos) << "one point differs";
    CLIPOBJ rect = Clip(5, DC_RECT);
    SetClip(&rect);
    const std::string again = ClipPath(Triangle(51));
    EXPECT_EQ(Hex(again.substr(0, 2)), Hex(B({0x69, 0x85}))) << "the page clip first; the clip mode is still even-odd";
    EXPECT_NE(again.find(kClipReplace), std::string::npos) << "a rectangle clip in between empties the path cache";
    std::vector<Record> longer = Triangle(51);
    longer.push_back({PD_BEGINSUBPATH | PD_ENDSUBPATH, {{5, 5}, {6, 6}}});
    EXPECT_NE(ClipPath(longer).find(kClipReplace), std::string::npos) << "another record count";
}

TEST_F(ClipTest, EveryResetOfTheDevicesClipForgetsTheCaches)
{
    struct Reset {
        const char* what;
        std::function<void(PDEV*)> reset;
    };
    const std::vector<Reset> resets = {
        {"the graphics-state reset (ESC_RESETXLSTATE, page end)", [](PDEV* p) { XL_ResetPageCache(p); }},
        {"the page start", [](PDEV* p) { XL_ResetWriterState(p, nullptr, kXlPhaseStartPage); }},
        {"the surface enable", [](PDEV* p) { XL_ResetWriterState(p, nullptr, kXlPhaseEnableSurface); }},
    };
    for (const auto& r : resets) {
        CLIPOBJ rect = Clip(5, DC_RECT);
        SetClip(&rect);
        r.reset(pdev);
        TakePrinted();
        EXPECT_NE(SetClip(&rect).find(kClipRect), std::string::npos) << r.what << ": the same rectangle";
        ClipPath(Triangle(50));
        r.reset(pdev);
        TakePrinted();
        EXPECT_NE(ClipPath(Triangle(50)).find(kClipReplace), std::string::npos) << r.what << ": the same path";
        CLIPOBJ trivial = Clip(6, DC_TRIVIAL);
        SetClip(&trivial);
        TakePrinted();
    }
}

// A clip intersected with a path of the caller's (a gradient's shapes) changes the device's clip
// beside both caches: the same rectangle, the same clip path and the page clip are written again.
TEST_F(ClipTest, AClipIntersectedWithAPathForgetsBothCaches)
{
    const std::string intersect = B({0xC0, 0x00, 0xF8, 0x53, 0x67});
    CLIPOBJ rect = Clip(5, DC_RECT);
    SetClip(&rect);
    XL_ClipIntersectWithPath(pdev, 0);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipModeWinding + intersect)) << "non-zero winding: the union of the shapes";
    EXPECT_EQ(Hex(SetClip(&rect)), Hex(kClipToPage + kClipModeEvenOdd + kClipRect)) << "the same rectangle";

    ClipPath(Triangle(50));
    XL_ClipIntersectWithPath(pdev, 0);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipModeWinding + intersect));
    const std::string again = ClipPath(Triangle(50));
    EXPECT_NE(again.find(kClipReplace), std::string::npos) << "the same path";

    XL_ClipIntersectWithPath(pdev, 0);
    TakePrinted();
    CLIPOBJ trivial = Clip(6, DC_TRIVIAL);
    EXPECT_EQ(Hex(SetClip(&trivial)), Hex(kClipToPage)) << "the page clip";
}

TEST_F(ClipTest, AClipReplacedWithAPathMarksTheClipChanged)
{
    EXPECT_TRUE(XL_ClipReplaceWithPath(pdev, 0));
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipReplace));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipToPage));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(TakePrinted(), "") << "written once after each change";
}

// The N-up cell clip: with the sheet geometry as the N-up layout sets it, every clip rectangle and
// clip path is intersected with the cell, and the page clip is the cell; without a laid-out cell
// nothing is intersected.
// NewPath, RectanglePath (0, 0, w, h) as a uint16 box, SetClipIntersect of the interior.
std::string IntersectCell(int w, int h)
{
    return B({0x85, 0xE1, 0x00, 0x00, 0x00, 0x00, w & 0xFF, w >> 8, h & 0xFF, h >> 8, 0xF8, 0x42, 0xA1, 0xC0, 0x00,
              0xF8, 0x53, 0x67});
}

// SetClipRectangle (0, 0, w, h) as a uint16 box.
std::string CellRect(int w, int h)
{
    return B(
        {0xE1, 0x00, 0x00, 0x00, 0x00, w & 0xFF, w >> 8, h & 0xFF, h >> 8, 0xF8, 0x42, 0xC0, 0x00, 0xF8, 0x53, 0x68});
}

class ClipCell : public xltest::PdevTest {
protected:
    void SetUp() override
    {
        xltest::PdevTest::SetUp();
        // A landscape letter sheet at 600 dpi as the layout sets it for 2-up: 6,600 x 5,100 dots,
        // printable 6,400 x 4,900 at (99, 100), so the larger margins are 101 across and 100 down.
        PAGEGEOM& g = pdev->sheetGeom;
        g.nPhysWidth = 6600;
        g.nPhysHeight = 5100;
        g.nPrintableWidth = 6400;
        g.nPrintableHeight = 4900;
        g.nOffsetX = 99;
        g.nOffsetY = 100;
        settings->nOutPaperSize = 358;  // on the document's own paper
        settings->bScaleAuto = 1;
    }
    void TearDown() override
    {
        FreeClipPathCache(pdev);
        xltest::PdevTest::TearDown();
    }
    void Nup(BYTE on, BYTE n, LONG laidOut)
    {
        settings->bNup = on;
        settings->nNup = n;
        pdev->bNupCellsLaidOut = laidOut;
    }
    std::string RectClip(ULONG uniq)
    {
        CLIPOBJ co{};
        co.iUniq = uniq;
        co.iDComplexity = DC_RECT;
        co.rclBounds = RECTL{10, 20, 300, 400};
        EXPECT_EQ(XL_SetupClip(pdev, &co, nullptr), 1);
        return TakePrinted();
    }
};

TEST_F(ClipCell, ARectangleClipIsIntersectedWithTheCell)
{
    struct Case {
        const char* what;
        BYTE nup, n;
        LONG laidOut;
        BYTE scaleAuto;
        SHORT scale;
        std::string after;  // what follows the rectangle
    };
    const std::vector<Case> cases = {
        // Turned cells: the sheet's height less 2 x 100 across, its width less 2 x 101 down.
        {"2-up", 1, 1, 1, 1, 100, IntersectCell(4900, 6398)},
        {"6-up", 1, 3, 1, 1, 100, IntersectCell(4900, 6398)},
        {"4-up", 1, 2, 1, 1, 100, IntersectCell(6398, 4900)},
        {"16-up", 1, 5, 1, 1, 100, IntersectCell(6398, 4900)},
        {"4-up at a fixed zoom of 50 %: the cell holds twice the page units", 1, 2, 1, 0, 50,
         IntersectCell(12796, 9800)},
        {"4-up at a fixed zoom of 200 %", 1, 2, 1, 0, 200, IntersectCell(3199, 2450)},
        {"4-up before the layout has placed the page", 1, 2, 0, 1, 100, ""},
        {"N-up off", 0, 2, 1, 1, 100, ""},
        {"a poster is no N-up", 1, 7, 1, 1, 100, ""},
    };
    ULONG uniq = 1;
    for (const Case& c : cases) {
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        Nup(c.nup, c.n, c.laidOut);
        settings->bScaleAuto = c.scaleAuto;
        settings->nScale = c.scale;
        EXPECT_EQ(Hex(RectClip(++uniq)), Hex(kClipModeEvenOdd + kClipRect + c.after)) << c.what;
    }
}

TEST_F(ClipCell, ThePageClipIsTheCellOncePerChange)
{
    Nup(1, 1, 1);
    RectClip(5);
    // Back to no clip: the cell is the page clip, written once.
    CLIPOBJ trivial{};
    trivial.iDComplexity = DC_TRIVIAL;
    EXPECT_EQ(XL_SetupClip(pdev, &trivial, nullptr), 1);
    EXPECT_EQ(Hex(TakePrinted()), Hex(CellRect(4900, 6398) + IntersectCell(4900, 6398) + kClipModeWinding));
    EXPECT_EQ(XL_SetupClip(pdev, &trivial, nullptr), 1);
    EXPECT_EQ(TakePrinted(), "") << "the cell is in force";

    // The page engine starts the next cell: the reset, the state 0, then the cell clip.
    XL_ResetPageCache(pdev);
    pdev->draw.iPageClipState = 0;
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(Hex(TakePrinted()), Hex(CellRect(4900, 6398) + IntersectCell(4900, 6398)));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(TakePrinted(), "");
}

// A clip path becomes the clip, then a path of the cell alone is intersected with it (the clip
// path itself is not part of that path).
TEST_F(ClipCell, AClipPathIsIntersectedWithTheCellAsAPathOfItsOwn)
{
    Nup(1, 2, 1);
    TestPath path({{PD_BEGINSUBPATH, {{0, 0}, {100, 0}}}, {PD_ENDSUBPATH | PD_CLOSEFIGURE, {{50, 80}}}});
    EXPECT_EQ(XL_WriteClipPath(pdev, path.Source()), 1);
    const std::string out = TakePrinted();
    const std::string tail = B({0xC0, 0x00, 0xF8, 0x53, 0x62}) + IntersectCell(6398, 4900);
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(Hex(out.substr(out.size() - tail.size())), Hex(tail));
    EXPECT_EQ(drawtest::CheckOperators(out, {"SetClipMode", "NewPath", "SetCursor", "LineRelPath", "LineRelPath",
                                             "CloseSubPath", "SetClipReplace", "NewPath", "RectanglePath",
                                             "SetClipIntersect"}),
              "");
}

// A letter page printed on A3 (the output paper of the settings) is clipped to the page fitted
// onto it: with the zoom fitted automatically, the printable area the device caps report.
class FittedPage : public printapp::PrintAppTest {};

TEST_F(FittedPage, APageOnAnotherOutputPaperIsClippedToItsPrintableArea)
{
    HDC dc = OpenDc();
    ASSERT_NE(dc, nullptr);
    const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    DeleteDC(dc);
    struct Case {
        const char* what;
        SHORT outPaper;
        std::vector<std::string> head;  // the page's first operators
    };
    const std::vector<Case> cases = {
        {"on A3: moved and scaled onto it",
         8,
         {"BeginPage", "SetPageOrigin", "SetPageScale", "SetClipRectangle", "NewPath", "RectanglePath",
          "SetClipIntersect"}},
        {"on its own paper", 357, {"BeginPage", "SetPageOrigin", "SetClipToPage"}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> dm = DriverDevMode();
        ASSERT_GE(dm.size(), sizeof(DOCDMODE));
        OEMDEV& s = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
        s.nOutPaperSize = c.outPaper;
        s.bScaleAuto = 1;
        const std::string bytes = Print(
            1, [](HDC, int) {}, reinterpret_cast<const DEVMODEW*>(dm.data()));
        const pxl::Job job = Parse(bytes);
        std::vector<std::string> names = job.stream.Names();
        const auto begin = std::find(names.begin(), names.end(), "BeginPage");
        ASSERT_NE(begin, names.end()) << c.what;
        ASSERT_GE(static_cast<size_t>(names.end() - begin), c.head.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(begin, begin + static_cast<long>(c.head.size())), c.head) << c.what;
        if (c.head.size() > 4) {
            for (const char* name : {"SetClipRectangle", "RectanglePath"}) {
                const std::vector<const pxl::Operator*> ops = job.stream.All(name);
                ASSERT_FALSE(ops.empty()) << c.what;
                const pxl::Operator* op = ops.front();
                ASSERT_NE(op, nullptr) << c.what;
                const pxl::Attribute* box = op->Find(pxl::AttributeId("BoundingBox"));
                ASSERT_NE(box, nullptr) << c.what;
                EXPECT_EQ(box->value.Int(0), 0) << name;
                EXPECT_EQ(box->value.Int(1), 0) << name;
                EXPECT_EQ(box->value.Int(2), w) << name;
                EXPECT_EQ(box->value.Int(3), h) << name;
            }
        }
    }
}

}  // namespace
