// Pens and brushes: golden bytes from the protocol's numbers, checked again by the reader.
#include <gtest/gtest.h>

#include "drender/draw/pen_brush.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"

namespace {

using drawtest::CheckOperators;
using xltest::B;
using xltest::Hex;

// eRGB without palette, a black pen, then width, round cap and join.
std::string BlackPenHead(int width)
{
    // The width is a 16-bit value with its low byte first: 300 is 0x012C and goes out as 2C 01.
    return B({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8,         0xC1,       0x03, 0x00, 0x00, 0x00,
              0x00, 0xF8, 0x0B, 0x79, 0xC1, width & 0xFF, width >> 8, 0xF8, 0x4B, 0x7A, 0xC0,
              0x01, 0xF8, 0x47, 0x71, 0xC0, 0x01,         0xF8,       0x48, 0x72});
}
// Closes the pen set-up when there is no dash pattern. Dashed cases put a dash array and an offset
// in its place, ending in the same operator byte 70.
const std::string kSolidLine = B({0xC0, 0x00, 0xF8, 0x4E, 0x70});
// Solid and dashed pens use the same six operators in the same order, so one list serves all the
// width and dash cases.
const std::vector<std::string> kPenOps = {"SetColorSpace", "SetPenSource", "SetPenWidth",
                                          "SetLineCap",    "SetLineJoin",  "SetLineDash"};

class PenBrush : public xltest::PdevTest {
protected:
    // Returns everything captured since the last TakePrinted, not just this pen's bytes, so a
    // caller that has printed anything must drain it first. The pen is black to match
    // BlackPenHead.
    std::string Pen(const LINEATTRS& la, XFORMOBJ* pxo = nullptr)
    {
        BRUSHOBJ black{0, nullptr, 0};
        XL_SetupPen(pdev, &la, &black, pxo);
        return TakePrinted();
    }
};

// FLOAT_LONG is a union, and cosmetic pens use its integer member. The helper must match the
// LA_GEOMETRIC flag: the bits of 3.7f read as an integer are more than a billion.
FLOAT_LONG Long(LONG v)
{
    FLOAT_LONG f{};
    f.l = v;
    return f;
}

// For geometric pens, whose width and style entries are floats.
FLOAT_LONG Float(float v)
{
    FLOAT_LONG f{};
    f.e = v;
    return f;
}

// Cosmetic style units are scaled, so (2, 1) becomes 24 and 12 dots at 600 dpi, twelve per unit.
// Geometric entries are only truncated: 30.9 and 10.2 become 30 and 10. A zero beside non-zero
// entries is kept, but a style made only of zeros falls back to a solid line. Negative widths
// follow the resolution, 8 dots at 600 dpi and 4 at 300.
TEST_F(PenBrush, PenWidthsAndDashes)
{
    // LINEATTRS holds only a pointer to its style entries, so these arrays have to live as long as
    // the cases do.
    FLOAT_LONG cosmeticStyle[2] = {Long(2), Long(1)};
    FLOAT_LONG geometricStyle[3] = {Float(30.9f), Float(10.2f), Float(0)};
    FLOAT_LONG zeroStyle[2] = {Long(0), Long(0)};
    struct Case {
        const char* what;
        LINEATTRS la;
        WORD dpi;
        std::string bytes;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a geometric pen of width 3.7 is 3 wide", {LA_GEOMETRIC, 0, 0, Float(3.7f), 0, 0, nullptr, {}}, 600,
         BlackPenHead(3) + kSolidLine},
        {"a cosmetic dashed pen with style (2, 1) dashes 24 and 12",
         {LA_STYLED, 0, 0, Long(1), 0, 2, cosmeticStyle, {}}, 600,
         BlackPenHead(1) + B({0xC9, 0xC1, 0x02, 0x00, 0x18, 0x00, 0x0C, 0x00, 0xF8, 0x4A, 0xC1, 0x00, 0x00, 0xF8, 0x43,
                              0x70})},
        {"a geometric dashed pen truncates its entries",
         {LA_GEOMETRIC | LA_STYLED, 0, 0, Float(2.0f), 0, 3, geometricStyle, {}}, 600,
         BlackPenHead(2) + B({0xC9, 0xC1, 0x03, 0x00, 0x1E, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xF8, 0x4A, 0xC1, 0x00,
                              0x00, 0xF8, 0x43, 0x70})},
        {"a style of zeros is a solid line", {LA_STYLED, 0, 0, Long(1), 0, 2, zeroStyle, {}}, 600,
         BlackPenHead(1) + kSolidLine},
        {"a negative width is 8 at 600 dpi", {0, 0, 0, Long(-1), 0, 0, nullptr, {}}, 600, BlackPenHead(8) + kSolidLine},
        {"a negative width is 4 at 300 dpi", {0, 0, 0, Long(-1), 0, 0, nullptr, {}}, 300, BlackPenHead(4) + kSolidLine},
    };
    // clang-format on
    for (const auto& c : cases) {
        settings->nResoH = settings->nResoV = c.dpi;
        // The writer remembers the last pen and leaves out what has not changed; without a reset a
        // case would lack the parts it shares with the one before, such as the black colour.
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        TakePrinted();
        const std::string out = Pen(c.la);
        EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.what;
        EXPECT_EQ(CheckOperators(out, kPenOps), "") << c.what;
    }
}

TEST_F(PenBrush, ARepeatedPenWritesNothing)
{
    LINEATTRS la{};
    // A width above 255 puts both bytes of the width to use.
    la.elWidth.l = 300;
    EXPECT_EQ(Hex(Pen(la)), Hex(BlackPenHead(300) + kSolidLine));
    EXPECT_EQ(Pen(la), "") << "width 300 again";
    // The null pen returns 0 and takes a single operator, with no width, cap, join or dash. It is
    // remembered like any other pen, so asking for it twice writes it once.
    EXPECT_EQ(XL_SetupPen(pdev, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Hex(TakePrinted()), Hex(B({0xC0, 0x00, 0xF8, 0x05, 0x79}))) << "null pen";
    EXPECT_EQ(XL_SetupPen(pdev, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(TakePrinted(), "") << "null pen again";
}

// Colours are COLORREFs with red in the low byte, so 0x0000FF is pure red. In grey mode it becomes
// 30 x 255 / 100 = 76.5, cut to 76, which is 4C; in colour mode the bytes go out in the order R,
// G, B.
TEST_F(PenBrush, SolidBrushes)
{
    struct Case {
        const char* what;
        // 1 selects grey and 0 colour, as the colour space byte in the expected output shows: 01
        // against 02.
        int colorMode;
        ULONG color;
        std::string bytes;
        BYTE white;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"black in grey mode", 1, 0x000000, B({0xC0, 0x01, 0xF8, 0x03, 0x6A, 0xC0, 0x00, 0xF8, 0x09, 0x63}), 0},
        {"a grey level is (30 R + 59 G + 11 B) / 100, truncated", 1, 0x0000FF,
         B({0xC0, 0x01, 0xF8, 0x03, 0x6A, 0xC0, 0x4C, 0xF8, 0x09, 0x63}), 0},
        {"red in colour mode", 0, 0x0000FF,
         B({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC1, 0x03, 0x00, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63}), 0},
        {"white sets the white flag", 0, 0xFFFFFF,
         B({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC1, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xF8, 0x0B, 0x63}), 1},
        {"a colour above 0x00FFFFFF is the null brush", 0, 0x01000000, B({0xC0, 0x00, 0xF8, 0x04, 0x63}), 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        settings->nColorMode = c.colorMode;
        // Without the reset a brush equal to the last one would be skipped and its bytes never
        // seen.
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        BRUSHOBJ bo{c.color, nullptr, 0};
        EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1) << c.what;
        EXPECT_EQ(Hex(TakePrinted()), Hex(c.bytes)) << c.what;
        EXPECT_EQ(pdev->xl.byBrushWhite, c.white) << c.what;
        // The repeat must still report success while writing nothing, and that holds for the null
        // brush too.
        EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1) << c.what;
        EXPECT_EQ(TakePrinted(), "") << c.what << ": again";
    }
    // A missing brush object returns 0, whereas the null brush that a colour above 0x00FFFFFF
    // turns into returned 1.
    EXPECT_EQ(XL_SetupBrush(pdev, nullptr, nullptr), 0);
}

// An HS_CROSS record as DrvRealizeBrush makes it: black lines (colour 1) on white.
REALBRUSH CrossHatch(SHORT id, ULONG lines, ULONG background)
{
    // Fields not set below stay zero. The caller picks the id, so two different hatches can be
    // made to collide on purpose.
    REALBRUSH rb{};
    rb.valid = 1;
    rb.kind = kBrushHatch;
    // HS_CROSS itself is 4 in the Windows headers, so the code stored here is one higher.
    rb.hatchCode = 5;
    rb.patternId = id;
    rb.color1 = lines;
    rb.color2 = background;
    return rb;
}

TEST_F(PenBrush, AHatchIsDefinedOncePerPage)
{
    REALBRUSH rb = CrossHatch(7, 0x000000, 0xFFFFFF);
    BRUSHOBJ bo{0xFFFFFFFF, &rb, 0};
    // clang-format off
    const std::string palette = B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02,
                                   0xC8, 0xC1, 0x06, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF8, 0x06, 0x6A});
    // The cell is 8 rows of one byte, each padded to four, hence the length 0x20. A 0 bit takes
    // the first palette entry, the line colour, and a 1 bit the second: two rows of 00 and six of
    // 3F draw a bar two dots thick along the top and another down the left side.
    const std::string define = B({
        0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x08, 0x00, 0xF8, 0x6B,
        0xD1, 0x08, 0x00, 0x08, 0x00, 0xF8, 0x67, 0xC3, 0x07, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3,
        0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x08, 0x00, 0xF8, 0x63, 0xC0, 0x00, 0xF8, 0x65, 0xB4, 0xFB, 0x20,
        0x00, 0, 0, 0, 0x00, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x3F, 0, 0, 0,
        0x3F, 0, 0, 0, 0xB5});
    // clang-format on
    const std::string select = B({0xC3, 0x07, 0x00, 0xF8, 0x08, 0x63});
    EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1);
    std::string out = TakePrinted();
    EXPECT_EQ(Hex(out), Hex(palette + define + select));
    EXPECT_EQ(CheckOperators(
                  out, {"SetColorSpace", "BeginRastPattern", "ReadRastPattern", "EndRastPattern", "SetBrushSource"}),
              "");
    // A hatch does not count as a white brush even when its background is white.
    EXPECT_EQ(pdev->xl.byBrushWhite, 0);
    EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1);
    EXPECT_EQ(Hex(TakePrinted()), Hex(select)) << "the second fill only selects it";

    // Another hatch under the same id is defined anew; then the first one again.
    REALBRUSH other = CrossHatch(7, 0x0000FF, 0xFFFFFF);
    BRUSHOBJ otherBo{0xFFFFFFFF, &other, 0};
    XL_SetupBrush(pdev, &otherBo, nullptr);
    out = TakePrinted();
    EXPECT_NE(out.find('\xB3'), std::string::npos) << "other colours: defined again " << Hex(out);
    // The id alone cannot decide whether a definition is still good: the other hatch now occupies
    // id 7, so merely selecting it would paint red lines.
    XL_SetupBrush(pdev, &bo, nullptr);
    out = TakePrinted();
    EXPECT_NE(out.find(define), std::string::npos) << "the first hatch is not left with the other's cell";

    // The next page defines it again before selecting it.
    XL_ResetPageCache(pdev);
    XL_SetupBrush(pdev, &bo, nullptr);
    EXPECT_NE(TakePrinted().find(define), std::string::npos) << "after the page reset";
}

TEST_F(PenBrush, HatchVisibilityForBlankPages)
{
    settings->bStopBlankPaper = 1;
    struct Case {
        const char* what;
        ULONG lines, background;
        DWORD mask;
    };
    // The two cases differ only in the line colour, so the mark must depend on both colours of the
    // hatch and not on the mere presence of one.
    for (const Case& c : {Case{"black lines on white count as a mark", 0x000000, 0xFFFFFF, 0x1000},
                          Case{"white on white does not", 0xFFFFFF, 0xFFFFFF, 0}}) {
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        pdev->dwObjectMask = 0;
        REALBRUSH rb = CrossHatch(9, c.lines, c.background);
        BRUSHOBJ bo{0xFFFFFFFF, &rb, 0};
        XL_SetupBrush(pdev, &bo, nullptr);
        // Without a pen the rectangle has no outline, so the mark can come only from the hatch.
        XL_SetupPen(pdev, nullptr, nullptr, nullptr);
        const SHORT box[4] = {0, 0, 10, 10};
        XL_WriteRectangle(pdev, 2, box);
        EXPECT_EQ(pdev->dwObjectMask, c.mask) << c.what;
    }
}

TEST_F(PenBrush, RealizeChecksItsDevice)
{
    BRUSHOBJ bo{0xFFFFFFFF, nullptr, 0};
    SURFOBJ noDevice{};
    // Starts from a known value, so the error read below belongs to the refused call.
    SetLastError(0);
    EXPECT_FALSE(DrvRealizeBrush(&bo, &noDevice, nullptr, nullptr, nullptr, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Having no realisation is not the same as having no brush: only the null pointer below counts
    // as nothing to draw.
    EXPECT_TRUE(IsDrawingBrush(pdev, &bo)) << "an unrealised brush still draws";
    EXPECT_FALSE(IsDrawingBrush(pdev, nullptr));
}

}  // namespace
