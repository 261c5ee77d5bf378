// The path walker and the path entries: golden bytes written out by hand from the protocol's
// numbers (SetCursor D3 x y F8 4C 6B; LineRelPath C1 count F8 4D, C0 type F8 50, 9D, length, data),
// each checked again by the independent reader.
#include <gtest/gtest.h>

#include "drender/draw/clip.h"
#include "drender/draw/path_out.h"
#include "drender/draw/pen_brush.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

using drawtest::CheckOperators;
using drawtest::Record;
using drawtest::TestPath;
using xltest::B;
using xltest::Hex;

// Draws paths and lines through the path writer and the Drv entries on one mock device, captures
// what the writer prints and compares it with bytes worked out by hand; a separate reader then
// parses the same output and checks the operator sequence. The walker tests feed lists of flagged
// point records straight to the writer, while the entry tests go through a surface tied to the
// same pdev. Writer state, settings and captured output all live in the fixture, so leftovers have
// to be drained or reset before a call is measured. The last test stands apart and checks a pure
// function against a table.
constexpr FLONG kBegin = PD_BEGINSUBPATH, kEnd = PD_ENDSUBPATH, kClose = PD_CLOSEFIGURE, kBez = PD_BEZIERS;

class PathOut : public xltest::PdevTest {
protected:
    // The first TakePrinted drops whatever was captured earlier, so the returned string holds the
    // bytes of this path alone. The return value is checked with EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    std::string Walk(std::vector<Record> records)
    {
        TakePrinted();
        TestPath path(std::move(records));
        EXPECT_EQ(XL_WritePathRecords(pdev, path.Source(), 0), 1);
        return TakePrinted();
    }
};

// The bytes and the operator names are separate expectations for one output: the bytes are
// compared exactly, the names are checked by parsing.
struct WalkCase {
    const char* what;
    std::vector<Record> records;
    std::string bytes;
    std::vector<std::string> operators;
};

// Line offsets run from point to point: (10,20), (30,20), (30,40), (10,40) gives 14 00, 00 14 and
// EC 00, that is (20,0), (0,20) and (-20,0). Bezier offsets are instead taken from the start of
// their curve. In the clamping case the ends become -32768 and 32767; the step between them is
// 65535, more than a signed 16-bit offset holds, so the end point goes out as an absolute
// LinePath.
TEST_F(PathOut, WalkerWritesRelativeSegments)
{
    const std::string cursor00 = B({0xD3, 0, 0, 0, 0, 0xF8, 0x4C, 0x6B});
    // Both headers announce one point and differ only in the type byte, 01 for one-byte offsets
    // and 03 for two-byte ones. The data length stays out of them because it differs too: two
    // bytes for a narrow point, four for a wide one.
    const std::string rel1 = B({0xC1, 0x01, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D});
    const std::string rel1Wide = B({0xC1, 0x01, 0x00, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x9D});
    // clang-format off
    const std::vector<WalkCase> cases = {
        {"one closed record of four points: SetCursor, three relative points, CloseSubPath",
         {{kBegin | kEnd | kClose, {{10, 20}, {30, 20}, {30, 40}, {10, 40}}}},
         B({0xD3, 0x0A, 0x00, 0x14, 0x00, 0xF8, 0x4C, 0x6B,
            0xC1, 0x03, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x06, 0x14, 0x00, 0x00, 0x14, 0xEC, 0x00,
            0x84}),
         {"SetCursor", "LineRelPath", "CloseSubPath"}},
        {"a subpath over three records: each relative to the last point of the one before",
         {{kBegin, {{0, 0}, {5, 5}}}, {0, {{10, 5}}}, {kEnd | kClose, {{10, 10}, {0, 10}}}},
         cursor00 + rel1 + B({0xFB, 0x02, 0x05, 0x05}) + rel1 + B({0xFB, 0x02, 0x05, 0x00}) +
             B({0xC1, 0x02, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x04, 0x00, 0x05, 0xF6, 0x00, 0x84}),
         {"SetCursor", "LineRelPath", "LineRelPath", "LineRelPath", "CloseSubPath"}},
        {"a begin record of one point gives only SetCursor; the end record is relative to it",
         {{kBegin, {{100, 100}}}, {kEnd, {{110, 100}}}},
         B({0xD3, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x4C, 0x6B}) + rel1 + B({0xFB, 0x02, 0x0A, 0x00}),
         {"SetCursor", "LineRelPath"}},
        {"offsets of 127 and -128 stay one byte",
         {{kBegin | kEnd, {{0, 0}, {127, -128}}}}, cursor00 + rel1 + B({0xFB, 0x02, 0x7F, 0x80}),
         {"SetCursor", "LineRelPath"}},
        {"an offset of 128 makes the array two-byte",
         {{kBegin | kEnd, {{0, 0}, {128, 0}}}}, cursor00 + rel1Wide + B({0xFB, 0x04, 0x80, 0x00, 0x00, 0x00}),
         {"SetCursor", "LineRelPath"}},
        {"an offset of -129 makes the array two-byte",
         {{kBegin | kEnd, {{0, 0}, {0, -129}}}}, cursor00 + rel1Wide + B({0xFB, 0x04, 0x00, 0x00, 0x7F, 0xFF}),
         {"SetCursor", "LineRelPath"}},
        {"one wide offset makes the whole array two-byte",
         {{kBegin | kEnd, {{0, 0}, {5, 5}, {133, 5}}}},
         cursor00 + B({0xC1, 0x02, 0x00, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x9D, 0xFB, 0x08,
                       0x05, 0x00, 0x05, 0x00, 0x80, 0x00, 0x00, 0x00}),
         {"SetCursor", "LineRelPath"}},
        {"a Bezier run of six points: 1-3 relative to the start, 4-6 relative to point 3",
         {{kBegin | kEnd | kBez, {{0, 0}, {10, 0}, {20, 10}, {30, 30}, {40, 30}, {50, 40}, {60, 60}}}},
         cursor00 + B({0xC1, 0x06, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x95, 0xFB, 0x0C,
                       0x0A, 0x00, 0x14, 0x0A, 0x1E, 0x1E, 0x0A, 0x00, 0x14, 0x0A, 0x1E, 0x1E}),
         {"SetCursor", "BezierRelPath"}},
        {"a middle Bezier record is relative to the current point",
         {{kBegin, {{100, 100}}}, {kBez, {{110, 100}, {120, 110}, {130, 130}}}},
         B({0xD3, 0x64, 0x00, 0x64, 0x00, 0xF8, 0x4C, 0x6B}) +
             B({0xC1, 0x03, 0x00, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x95, 0xFB, 0x06,
                0x0A, 0x00, 0x14, 0x0A, 0x1E, 0x1E}),
         {"SetCursor", "BezierRelPath"}},
        {"PD_RESETSTYLE on a middle record changes nothing",
         {{kBegin, {{0, 0}, {5, 5}}}, {PD_RESETSTYLE, {{10, 5}}}},
         cursor00 + rel1 + B({0xFB, 0x02, 0x05, 0x05}) + rel1 + B({0xFB, 0x02, 0x05, 0x00}),
         {"SetCursor", "LineRelPath", "LineRelPath"}},
        {"device points beyond 16 bits are clamped, and an offset beyond 16 bits goes absolute",
         {{kBegin | kEnd, {{-40000, 0}, {40000, 0}}}},
         B({0xD3, 0x00, 0x80, 0x00, 0x00, 0xF8, 0x4C, 0x6B, 0xD3, 0xFF, 0x7F, 0x00, 0x00, 0xF8, 0x45, 0x9B}),
         {"SetCursor", "LinePath"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Every expected output begins with its own SetCursor, so no case leans on the current
        // point left by the one before.
        const std::string out = Walk(c.records);
        EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.what;
        EXPECT_EQ(CheckOperators(out, c.operators), "") << c.what;
    }
}

// The length prefix counts bytes, not points. 127 points of two bytes are 254, which fits the
// single byte after FB; 128 points are 256, which needs FA and a four-byte little-endian length,
// 00 01 00 00.
TEST_F(PathOut, LengthPrefixesAt127And128Points)
{
    struct Case {
        int points;
        std::string prefix;  // what follows the operator byte
    };
    for (const Case& c : {Case{127, B({0xFB, 0xFE})}, Case{128, B({0xFA, 0x00, 0x01, 0x00, 0x00})}}) {
        // The starting point is used up by SetCursor, so the run holds exactly c.points points.
        Record r{kBegin | kEnd, {{0, 0}}};
        // x alternates between 1 and 0, so the offsets are +1 or -1 and the array stays one byte
        // per coordinate; the size check below relies on that.
        for (int i = 1; i <= c.points; ++i) {
            r.points.emplace_back(i % 2, 0);
        }
        const std::string out = Walk({r});
        // Neither SetCursor nor the attributes ahead of the operator contain 9D for these two
        // counts, so the first match is the LineRelPath operator itself.
        const size_t op = out.find('\x9D');
        // This has to stop the test: npos + 1 wraps to 0, and the checks below would then look at
        // the start of the output.
        ASSERT_NE(op, std::string::npos) << c.points;
        EXPECT_EQ(Hex(out.substr(op + 1, c.prefix.size())), Hex(c.prefix)) << c.points;
        // The exact total shows that the data is complete and that nothing follows the last point.
        EXPECT_EQ(out.size(), op + 1 + c.prefix.size() + 2u * c.points) << c.points;
        EXPECT_EQ(CheckOperators(out, {"SetCursor", "LineRelPath"}), "") << c.points;
    }
}

TEST_F(PathOut, RecordsBeyondSixtyFiveThousandPointsAreSplit)
{
    // NumberOfPoints is 16-bit: 69,999 points go out as 65,535 and 4,464, never as a wrapped count.
    for (FLONG kind : {FLONG{0}, kBez}) {
        // With the start, the loop and the final point there are 70,000 points, of which 69,999
        // follow the start. That is 3 x 23,333, so the same record is also a whole number of
        // Bezier curves; the split at 65,535 = 3 x 21,845 falls between two curves.
        Record r{kBegin | kEnd | kind, {{0, 0}}};
        for (int i = 1; i <= 69998; ++i) {
            // Coordinates of 0 and 1 keep the offsets within one byte, so two bytes at the head or
            // tail of the data are exactly one point.
            r.points.emplace_back(i % 2, (i / 3) % 2);
        }
        // A last point unlike all the others makes the end of the second run recognisable.
        r.points.emplace_back(5, 5);
        const std::string out = Walk({r});
        pxl::Stream s;
        ASSERT_TRUE(pxl::ParseOperators(out, s).ok);
        const char* name = kind ? "BezierRelPath" : "LineRelPath";
        const auto runs = s.All(name);
        // Both runs are dereferenced below, so a wrong count must end the test here.
        ASSERT_EQ(runs.size(), 2u) << name;
        EXPECT_EQ(runs[0]->Find(pxl::AttributeId("NumberOfPoints"))->value.Int(), 65535) << name;
        EXPECT_EQ(runs[1]->Find(pxl::AttributeId("NumberOfPoints"))->value.Int(), 4464) << name;
        // The second run goes on where the first ended: its first point is relative to the first
        // run's last point (65,535: (1, 1)), and so is the first curve's.
        const std::string& head = runs[1]->data;
        ASSERT_GE(head.size(), 2u);
        // (0, 1) less (1, 1) is (-1, 0), hence FF 00. An offset taken from the path's start would
        // give 00 01 instead.
        EXPECT_EQ(Hex(head.substr(0, 2)), Hex(B({0xFF, 0x00}))) << name << ": point 65,536 is (0, 1)";
        const std::string& tail = runs[1]->data;
        // The line's last offset is from point 69,998 and the curve's from point 69,996, where its
        // last curve starts. Both of those points are (0, 0), so the two kinds end in the same 05
        // 05.
        EXPECT_EQ(Hex(tail.substr(tail.size() - 2)), Hex(kind ? B({0x05, 0x05}) : B({0x05, 0x05}))) << name;
    }
}

// The first line after a reset has to write its whole state: null brush, transfer modes, ROP, pen,
// then the path and PaintPath. The golden bytes fix that order, so a change to what is set up or
// when shows here.
TEST_F(PathOut, LineToWritesCursorEndPointAndAOneDotPen)
{
    SURFOBJ so = drawtest::SurfaceOf(pdev);
    BRUSHOBJ black{0, nullptr, 0};
    // Bytes printed before the call would otherwise stand in front of the expected sequence.
    TakePrinted();
    EXPECT_TRUE(DrvLineTo(&so, nullptr, &black, 10, 20, 30, 40, nullptr, R2_COPYPEN));
    const std::string out = TakePrinted();
    // clang-format off
    const std::string want = B({
        0xC0, 0x00, 0xF8, 0x04, 0x63,                                      // null brush
        0xC0, 0x00, 0xF8, 0x2D, 0x78, 0xC0, 0x00, 0xF8, 0x2D, 0x7C,        // transfer modes after the reset
        0xC0, 0xF0, 0xF8, 0x2C, 0x7B,                                      // ROP3 PATCOPY
        0xC0, 0x02, 0xF8, 0x03, 0x6A,                                      // eRGB
        0xC8, 0xC1, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x0B, 0x79,        // black pen
        0xC1, 0x01, 0x00, 0xF8, 0x4B, 0x7A,                                // PenWidth 1
        0xC0, 0x01, 0xF8, 0x47, 0x71, 0xC0, 0x01, 0xF8, 0x48, 0x72,        // round cap and join
        0xC0, 0x00, 0xF8, 0x4E, 0x70,                                      // solid line
        0x85,                                                              // NewPath
        0xD3, 0x0A, 0x00, 0x14, 0x00, 0xF8, 0x4C, 0x6B,                    // SetCursor (10, 20)
        0xD3, 0x1E, 0x00, 0x28, 0x00, 0xF8, 0x45, 0x9B,                    // LinePath to (30, 40)
        0x86});
    // clang-format on
    EXPECT_EQ(Hex(out), Hex(want));
    EXPECT_EQ(CheckOperators(out, {"SetBrushSource", "SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetColorSpace",
                                   "SetPenSource", "SetPenWidth", "SetLineCap", "SetLineJoin", "SetLineDash", "NewPath",
                                   "SetCursor", "LinePath", "PaintPath"}),
              "");
    EXPECT_EQ(pdev->bPageHasDrawing, 1);
}

// Checks the early exits shared by four entries. A surface without a PDEV is an error and returns
// FALSE, while a cancelled job and a band that writes nothing count as success, so the caller
// carries on although no bytes are produced.
TEST_F(PathOut, EntryChecks)
{
    SURFOBJ so = drawtest::SurfaceOf(pdev);
    SURFOBJ noDevice{};
    BRUSHOBJ black{0, nullptr, 0};
    CLIPOBJ rect{};
    rect.iDComplexity = DC_RECT;
    rect.rclBounds = RECTL{0, 0, 10, 10};
    struct Call {
        const char* what;
        std::function<BOOL(SURFOBJ*)> call;
    };
    // The lambdas hide the differing signatures and leave only the surface to vary, so one loop
    // can put each entry through the same checks.
    const std::vector<Call> calls = {
        {"DrvLineTo", [&](SURFOBJ* s) { return DrvLineTo(s, &rect, &black, 0, 0, 5, 5, nullptr, R2_COPYPEN); }},
        {"DrvStrokePath",
         [&](SURFOBJ* s) { return DrvStrokePath(s, nullptr, &rect, nullptr, &black, nullptr, nullptr, R2_COPYPEN); }},
        {"DrvFillPath", [&](SURFOBJ* s) { return DrvFillPath(s, nullptr, &rect, &black, nullptr, R2_COPYPEN, 0); }},
        {"DrvPaint", [&](SURFOBJ* s) { return DrvPaint(s, &rect, &black, nullptr, R2_COPYPEN); }},
    };
    for (const auto& c : calls) {
        TakePrinted();
        EXPECT_FALSE(c.call(&noDevice)) << c.what << ": no PDEV";
        pdev->bCancel = 1;
        EXPECT_TRUE(c.call(&so)) << c.what << ": cancelled";
        // The flag is cleared before the band check, or the cancel exit could satisfy that check
        // too.
        pdev->bCancel = 0;
        pdev->bBanding = 1;
        pdev->iBand = 0;
        // Column 5 of the current band's row is what is set to zero for a band that writes
        // nothing.
        pdev->bandTable[0][5] = 0;
        EXPECT_TRUE(c.call(&so)) << c.what << ": a band that writes nothing";
        pdev->bBanding = 0;
        // One look at the output covers the three calls above: not one of them may have written a
        // byte.
        EXPECT_EQ(TakePrinted(), "") << c.what;
        EXPECT_EQ(pdev->bPageHasDrawing, 1) << c.what;
        // The mark is set even though nothing was written; clearing it makes the next entry set it
        // for itself.
        pdev->bPageHasDrawing = 0;
    }
}

// dwObjectMask gathers bits for operators that leave something visible, and the comparison is
// exact, so an extra bit fails as surely as a missing one. White pens and brushes must add
// nothing.
TEST_F(PathOut, PageMarksFollowTheVisiblePenAndBrush)
{
    SURFOBJ so = drawtest::SurfaceOf(pdev);
    // The path stroked with a one-dot black pen and no brush.
    const auto strokeBlack = [&](std::vector<Record> records) {
        BRUSHOBJ black{0, nullptr, 0};
        LINEATTRS la{};
        la.elWidth.l = 1;
        // With the brush set to none, a mark can come only from the pen.
        XL_SetupBrush(pdev, nullptr, nullptr);
        XL_SetupPen(pdev, &la, &black, nullptr);
        TestPath path(std::move(records));
        // Only the path records are written here, with no PaintPath after them, which is why the
        // stroked cases expect no 0x8 beside their own bit.
        XL_WritePathRecords(pdev, path.Source(), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> draw;
        DWORD mask;
    };
    const std::vector<Case> cases = {
        {"a white pen without brush leaves no mark",
         [&] {
             BRUSHOBJ white{0xFFFFFF, nullptr, 0};
             DrvLineTo(&so, nullptr, &white, 0, 0, 5, 5, nullptr, R2_COPYPEN);
         },
         0},
        {"a black line marks LinePath and PaintPath",
         [&] {
             BRUSHOBJ black{0, nullptr, 0};
             DrvLineTo(&so, nullptr, &black, 0, 0, 5, 5, nullptr, R2_COPYPEN);
         },
         0x40 | 0x8},
        {"a black stroked path marks LineRelPath",
         [&] {
             strokeBlack({{kBegin | kEnd, {{0, 0}, {5, 5}}}});
         },
         0x100},
        {"a black stroked curve marks BezierRelPath",
         [&] {
             strokeBlack({{kBegin | kEnd | kBez, {{0, 0}, {5, 5}, {6, 6}, {9, 9}}}});
         },
         0x80},
        {"white rectangles with a white brush and no pen leave the page blank",
         [&] {
             const SHORT box[4] = {0, 0, 10, 10};
             XL_SetSolidBrush(pdev, 0xFFFFFF);
             XL_SetupPen(pdev, nullptr, nullptr, nullptr);
             // Both values of the last argument are tried, since neither form may mark the page
             // when the brush is white and there is no pen.
             XL_Rectangle(pdev, 2, box, FALSE);
             XL_Rectangle(pdev, 2, box, TRUE);
         },
         0},
        {"a black rectangle marks Rectangle",
         [&] {
             const SHORT box[4] = {0, 0, 10, 10};
             XL_SetSolidBrush(pdev, 0);
             XL_SetupPen(pdev, nullptr, nullptr, nullptr);
             XL_Rectangle(pdev, 2, box, FALSE);
         },
         0x1000},
    };
    for (const auto& c : cases) {
        // The reset keeps one case's pen and brush from carrying over into the next.
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        settings->bStopBlankPaper = 1;
        // Bits add up over several operators, as the 0x40 | 0x8 of a single line shows, so each
        // case has to start from zero.
        pdev->dwObjectMask = 0;
        c.draw();
        EXPECT_EQ(pdev->dwObjectMask, c.mask) << c.what;
    }
}

// The expected bytes end in 85, NewPath, so the search also proves that the fill mode is set
// directly before the path begins. The second call asks for the other mode and therefore has to
// write the operator again.
TEST_F(PathOut, FillModeFollowsTheFillOptions)
{
    SURFOBJ so = drawtest::SurfaceOf(pdev);
    BRUSHOBJ black{0, nullptr, 0};
    EXPECT_TRUE(DrvFillPath(&so, nullptr, nullptr, &black, nullptr, R2_COPYPEN, FP_ALTERNATEMODE));
    std::string out = TakePrinted();
    EXPECT_NE(out.find(B({0xC0, 0x01, 0xF8, 0x46, 0x6E, 0x85})), std::string::npos) << "eEvenOdd: " << Hex(out);
    EXPECT_TRUE(DrvFillPath(&so, nullptr, nullptr, &black, nullptr, R2_COPYPEN, FP_WINDINGMODE));
    out = TakePrinted();
    EXPECT_NE(out.find(B({0xC0, 0x00, 0xF8, 0x46, 0x6E, 0x85})), std::string::npos) << "eNonZeroWinding: " << Hex(out);
}

TEST_F(PathOut, ABrushThatCannotBeWrittenFailsTheCall)
{
    // A brush GDI could not realise (here: not one of GDI's objects) is neither dropped nor
    // painted as something else: the call fails before anything is written.
    SURFOBJ so = drawtest::SurfaceOf(pdev);
    BRUSHOBJ unrealised{0xFFFFFFFF, nullptr, 0};
    BRUSHOBJ black{0, nullptr, 0};
    TakePrinted();
    // Clearing the error first ensures that the code read below was set by this call.
    SetLastError(0);
    EXPECT_FALSE(DrvFillPath(&so, nullptr, nullptr, &unrealised, nullptr, R2_COPYPEN, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(DrvPaint(&so, nullptr, &unrealised, nullptr, R2_COPYPEN));
    // The pen here is a plain black one, so the failure must come from the fill brush, and the
    // good pen must not have been written before it.
    EXPECT_FALSE(
        DrvStrokeAndFillPath(&so, nullptr, nullptr, nullptr, &black, nullptr, &unrealised, nullptr, R2_COPYPEN, 0));
    EXPECT_EQ(TakePrinted(), "");
    // Unlike the first brush this one has a realisation marked valid, but of the pattern kind; it
    // must be refused as well, again without output.
    REALBRUSH pattern{};
    pattern.valid = 1;
    pattern.kind = kBrushPattern;
    BRUSHOBJ fromBitmap{0xFFFFFFFF, &pattern, 0};
    EXPECT_FALSE(DrvFillPath(&so, nullptr, nullptr, &fromBitmap, nullptr, R2_COPYPEN, 0));
    EXPECT_EQ(TakePrinted(), "");
}

TEST(MixToRop3, TheSixteenMixes)
{
    // ROP3 of mixes 1..16 (R2_BLACK .. R2_WHITE), from the published table of raster operations.
    const BYTE rop3[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                           0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    // Mixes count from 1, hence the mix - 1. The table has a rule to check it by: the quotient and
    // remainder of (mix - 1) / 4 each pick a nibble from 0, 5, A, F. Mix 13, R2_COPYPEN, gives 12
    // = 3 x 4 + 0 and so F0.
    for (ULONG mix = 1; mix <= 16; ++mix) {
        EXPECT_EQ((MixToRop3(mix, 1) >> 16) & 0xFF, rop3[mix - 1]) << "mix " << mix;
        // A clear top byte tells a real code from 0xFFFFFFFF, the answer for a mix out of range.
        EXPECT_EQ(MixToRop3(mix, 1) >> 24, 0u) << "mix " << mix;
    }
    struct Case {
        ULONG mix;
        ULONG code;
    };
    // A MIX holds the background mix in its second byte, so 0x0100 | R2_COPYPEN must give the same
    // code as R2_COPYPEN alone. 0 and 17 lie just outside the valid range on either side.
    for (const Case& c : {Case{R2_COPYPEN, 0x00F00021}, Case{R2_BLACK, 0x00000042}, Case{R2_WHITE, 0x00FF0062},
                          Case{R2_NOT, 0x00550009}, Case{R2_XORPEN, 0x005A0049}, Case{0x0100 | R2_COPYPEN, 0x00F00021},
                          Case{0, 0xFFFFFFFF}, Case{17, 0xFFFFFFFF}}) {
        EXPECT_EQ(MixToRop3(c.mix, 1), c.code) << "mix " << c.mix;
    }
}

}  // namespace
