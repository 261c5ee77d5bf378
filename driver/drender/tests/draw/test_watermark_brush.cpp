// The background watermark's screened brush: golden bytes from the protocol's numbers, checked
// again by the reader, in colour and grey; when it replaces a solid brush and when it does not;
// and the hatch whose pattern id the screen took over.
#include <gtest/gtest.h>

#include "drender/draw/pen_brush.h"
#include "drender/draw/watermark_brush.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"

namespace {

using drawtest::CheckOperators;
using xltest::B;
using xltest::Hex;

constexpr COLORREF kWatermark = 0x00204080;  // R 0x80, G 0x40, B 0x20; grey 79

// BeginRastPattern of pattern 1, 16 x 16 one-bit indexed, then its 16 rows delta-row coded and
// EndRastPattern, the selection of pattern 1 and both transfer modes transparent.
std::string ScreenAfterPalette()
{
    // clang-format off
    return B({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x10, 0x00, 0xF8, 0x6C, 0xC1, 0x10, 0x00,
              0xF8, 0x6B, 0xD1, 0x10, 0x00, 0x10, 0x00, 0xF8, 0x67, 0xC3, 0x01, 0x00, 0xF8, 0x69, 0xC0, 0x01,
              0xF8, 0x68, 0xB3,
              0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x10, 0x00, 0xF8, 0x63, 0xC0, 0x03, 0xF8, 0x65, 0xB4, 0xFB, 0x2C,
              0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x03, 0x00, 0x20, 0xF0, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x03, 0x00, 0x20, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0xB5, 0xC3, 0x01, 0x00, 0xF8, 0x08, 0x63,
              0xC0, 0x01, 0xF8, 0x2D, 0x78, 0xC0, 0x01, 0xF8, 0x2D, 0x7C});
    // clang-format on
}

const std::vector<std::string> kScreenOps = {"SetColorSpace",  "BeginRastPattern", "ReadRastPattern", "EndRastPattern",
                                             "SetBrushSource", "SetPaintTxMode",   "SetSourceTxMode"};

class WatermarkBrush : public xltest::PdevTest {
protected:
    void Watermark(LONG drawing, BYTE background)
    {
        settings->WmkInfo.crColor = kWatermark;
        settings->WmkInfo.bBkGrnd = background;
        pdev->bWmarkDraw = drawing;
    }
};

TEST_F(WatermarkBrush, SolidBrushesBecomeTheScreenInTheWatermarkColour)
{
    REALBRUSH solid{};
    solid.valid = 1;
    solid.kind = kBrushSolid;
    solid.color1 = 0x0000FF;
    struct Case {
        const char* what;
        int colorMode;
        BRUSHOBJ brush;
        std::string palette;
    };
    const std::string rgbPalette = B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x06,
                                      0x00, 0x80, 0x40, 0x20, 0xFF, 0xFF, 0xFF, 0xF8, 0x06, 0x6A});
    const std::string grayPalette =
        B({0xC0, 0x01, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x02, 0x00, 0x4F, 0xFF, 0xF8, 0x06, 0x6A});
    const std::vector<Case> cases = {
        {"a plain red brush in colour", 0, {0x0000FF, nullptr, 0}, rgbPalette},
        {"a plain red brush in grey", 1, {0x0000FF, nullptr, 0}, grayPalette},
        {"a realised solid brush", 0, {0xFFFFFFFF, &solid, 0}, rgbPalette},
        {"a colour above 0x00FFFFFF", 0, {0x01000000, nullptr, 0}, rgbPalette},
    };
    for (Case c : cases) {
        settings->nColorMode = c.colorMode;
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        Watermark(1, 1);
        EXPECT_EQ(XL_SetupBrush(pdev, &c.brush, nullptr), 1) << c.what;
        const std::string out = TakePrinted();
        EXPECT_EQ(Hex(out), Hex(c.palette + ScreenAfterPalette())) << c.what;
        EXPECT_EQ(CheckOperators(out, kScreenOps), "") << c.what;
        // Every watermark fill writes the screen again, as its colour space may have changed.
        XL_SetupBrush(pdev, &c.brush, nullptr);
        EXPECT_EQ(Hex(TakePrinted()), Hex(ScreenAfterPalette())) << c.what << ": again";
    }
}

TEST_F(WatermarkBrush, OtherDrawingKeepsItsBrush)
{
    const std::string red =
        B({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC1, 0x03, 0x00, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63});
    struct Case {
        const char* what;
        LONG drawing;
        BYTE background;
    };
    for (const Case& c : {Case{"a watermark in front of the page", 1, 0},
                          Case{"a background watermark, but the page's own drawing", 0, 1}}) {
        settings->nColorMode = 0;
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        Watermark(c.drawing, c.background);
        BRUSHOBJ bo{0x0000FF, nullptr, 0};
        EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1) << c.what;
        EXPECT_EQ(Hex(TakePrinted()), Hex(red)) << c.what;
    }
    // A hatch drawn as part of the watermark stays a hatch.
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    Watermark(1, 1);
    REALBRUSH hatch{};
    hatch.valid = 1;
    hatch.kind = kBrushHatch;
    hatch.hatchCode = 5;
    hatch.patternId = 7;
    hatch.color2 = 0xFFFFFF;
    BRUSHOBJ hatchBo{0xFFFFFFFF, &hatch, 0};
    XL_SetupBrush(pdev, &hatchBo, nullptr);
    const std::string out = TakePrinted();
    EXPECT_NE(out.find(B({0xC3, 0x07, 0x00, 0xF8, 0x08, 0x63})), std::string::npos) << Hex(out);
    EXPECT_EQ(out.find(B({0xC0, 0x01, 0xF8, 0x2D, 0x78})), std::string::npos) << Hex(out);
}

// A hatch defined under the current pattern id, then the watermark's screen under the same id:
// the hatch is defined again before it is selected, never drawn with the screen.
TEST_F(WatermarkBrush, AHatchIsDefinedAgainAfterTheScreenTookItsId)
{
    settings->nColorMode = 0;
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    REALBRUSH hatch{};
    hatch.valid = 1;
    hatch.kind = kBrushHatch;
    hatch.hatchCode = 5;
    hatch.patternId = 1;  // the id after a reset, which the screen uses too
    hatch.color2 = 0xFFFFFF;
    BRUSHOBJ hatchBo{0xFFFFFFFF, &hatch, 0};
    XL_SetupBrush(pdev, &hatchBo, nullptr);
    ASSERT_NE(TakePrinted().find('\xB3'), std::string::npos) << "the hatch is defined";

    Watermark(1, 1);
    BRUSHOBJ solid{0x000000, nullptr, 0};
    XL_SetupBrush(pdev, &solid, nullptr);
    ASSERT_NE(TakePrinted().find(ScreenAfterPalette()), std::string::npos) << "the screen takes pattern 1";

    Watermark(0, 1);
    XL_SetupBrush(pdev, &hatchBo, nullptr);
    const std::string out = TakePrinted();
    EXPECT_NE(out.find('\xB3'), std::string::npos) << "the hatch is defined again: " << Hex(out);
    EXPECT_EQ(CheckOperators(
                  out, {"SetColorSpace", "BeginRastPattern", "ReadRastPattern", "EndRastPattern", "SetBrushSource"}),
              "");
}

}  // namespace
