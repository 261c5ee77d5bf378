// Clipping: the clip rectangle and clip path caches, the page clip, and their reset with the
// device's clip.
#include <gtest/gtest.h>

#include "drender/draw/clip.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"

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

TEST_F(ClipTest, GradientClipHelpersMarkTheClipChanged)
{
    EXPECT_TRUE(XL_ClipRectangleInCell(pdev, 0, 10, 20, 300, 400));
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipRect));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipToPage));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(TakePrinted(), "") << "written once after each change";
    EXPECT_TRUE(XL_ClipReplaceWithPath(pdev, 0));
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipReplace));
    XL_EnsurePageClip(pdev);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kClipToPage));
}

}  // namespace
