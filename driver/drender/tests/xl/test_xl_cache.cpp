// The writer's state cache: what a cached writer leaves out, what each reset forgets, the
// embedded-data length forms, and the blank-page marks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "drender/job/writer_reset.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/text/font_cache.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::B;
using xltest::Hex;

// The tests call the XL writers on the fixture's PDEV and then look at the operators that reached
// the printer. A value the cache already holds shows up as a missing operator, so most
// expectations are lists of names shorter than the list of calls.
class XlCache : public xltest::PdevTest {
protected:
    // Names of the operators printed since the last take. TakePrinted hands the bytes over once,
    // so each call starts from an empty output and checks only the writers called in between.
    // Bytes that do not parse fail the test and are shown in hex.
    std::vector<std::string> Ops()
    {
        pxl::Stream s;
        const std::string out = TakePrinted();
        pxl::Result r = pxl::ParseOperators(out, s);
        EXPECT_TRUE(r.ok) << r.error << " in " << Hex(out);
        return s.Names();
    }
    using Names = std::vector<std::string>;
};

// Each writer is called twice with one value and must write once. The pen width gets a third call
// with another value, which is why SetPenWidth stands twice in the expected list.
TEST_F(XlCache, CachedWritersWriteNothingForTheValueTheDeviceHas)
{
    XL_SetFillMode(pdev, 1);
    XL_SetFillMode(pdev, 1);
    XL_SetClipMode(pdev, 1);
    XL_SetClipMode(pdev, 1);
    XL_SetPenWidth(pdev, 300);
    XL_SetPenWidth(pdev, 300);
    // 44 differs from the cached 300, so this one is written.
    XL_SetPenWidth(pdev, 44);
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharShear(pdev, 0, 100000);
    XL_SetCharShear(pdev, 0, 100000);
    XL_SetCharBoldValue(pdev, 50000);
    XL_SetCharBoldValue(pdev, 50000);
    XL_SetCharAngle(pdev, 90);
    XL_SetCharAngle(pdev, 90);
    EXPECT_EQ(Ops(), (Names{"SetFillMode", "SetClipMode", "SetPenWidth", "SetPenWidth", "SetCharScale", "SetCharShear",
                            "SetCharBoldValue", "SetCharAngle"}));

    // A fresh PDEV's device already has fill and clip mode 0, and no char attributes sent.
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
    // Writing nothing here proves the reset put both modes back to 0: they were 1 before it, and a
    // cache that kept the 1 would send the operators.
    XL_SetFillMode(pdev, 0);
    XL_SetClipMode(pdev, 0);
    EXPECT_EQ(Ops(), Names{});

    // SetCharScale forgets the angle: the same angle goes again.
    XL_SetCharAngle(pdev, 90);
    // Only a scale that is really written drops the cached angle, so the value has to differ from
    // the one before.
    XL_SetCharScale(pdev, 2000000, 2000000);
    XL_SetCharAngle(pdev, 90);
    EXPECT_EQ(Ops(), (Names{"SetCharAngle", "SetCharScale", "SetCharAngle"}));
}

// The caches for variable-length values must compare all three things: the kind, the length and
// the bytes. Each call below changes at most one of them against the call before, so a comparison
// that left one out would lose an operator from the count.
TEST_F(XlCache, ContentCachesCompareKindLengthAndBytes)
{
    const BYTE palette1[] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
    const BYTE palette2[] = {0, 0, 1, 0xFF, 0xFF, 0xFF};
    const WORD dashes[] = {20, 10};
    XL_SetColorSpace(pdev, 2, nullptr, 0);
    XL_SetColorSpace(pdev, 2, nullptr, 0);   // same: nothing
    XL_SetColorSpace(pdev, 2, palette1, 6);  // palette now
    XL_SetColorSpace(pdev, 2, palette1, 6);  // same: nothing
    XL_SetColorSpace(pdev, 2, palette2, 6);  // one byte differs
    // The three bytes are a prefix of the cached six, so only the length tells the two palettes
    // apart.
    XL_SetColorSpace(pdev, 2, palette2, 3);  // shorter
    XL_SetColorSpace(pdev, 1, palette2, 3);  // other space
    // Seven calls, two of them repeats, leave five operators.
    EXPECT_EQ(Ops(), Names(5, "SetColorSpace"));

    // No dashes at all is a value of its own: it is written the first time and cached like an
    // array.
    XL_SetLineDash(pdev, nullptr, 0);
    XL_SetLineDash(pdev, nullptr, 0);
    XL_SetLineDash(pdev, dashes, 2);
    XL_SetLineDashPreset(pdev, 4, dashes, 2);  // a given array is sent as it stands: same, nothing
    // Preset 1 without an array differs from the cached dashes and is written once; with the first
    // solid line and the array that makes three operators.
    XL_SetLineDashPreset(pdev, 1, nullptr, 0);
    XL_SetLineDashPreset(pdev, 1, nullptr, 0);
    EXPECT_EQ(Ops(), Names(3, "SetLineDash"));

    XL_SetPenSource(pdev, FALSE, 0, 1, 2, 3);
    XL_SetPenSource(pdev, FALSE, 99, 1, 2, 3);  // the grey level does not count in colour
    XL_SetPenSource(pdev, FALSE, 0, 1, 2, 4);
    XL_SetPenSource(pdev, TRUE, 0, 0, 0, 0);
    // A null pen has no colour, so other RGB values behind the null flag write nothing. The five
    // pen calls give three operators.
    XL_SetPenSource(pdev, TRUE, 0, 1, 1, 1);
    XL_SetBrushPattern(pdev, 3);
    XL_SetBrushPattern(pdev, 3);
    // Patterns are compared by id: 3 is written once, then 4.
    XL_SetBrushPattern(pdev, 4);
    EXPECT_EQ(Ops(), (Names{"SetPenSource", "SetPenSource", "SetPenSource", "SetBrushSource", "SetBrushSource"}));
}

// The same values are sent before and after a page reset. What the second list lacks against the
// first is what survives the reset: the fill mode alone.
TEST_F(XlCache, PageResetForgetsRopPenAndSourcesButNotFillMode)
{
    XL_SetFillMode(pdev, 1);
    // One ROP call writes three operators, the two transparency modes and then SetROP; the repeat
    // below writes none of them.
    XL_SetROP(pdev, 0xCC);
    XL_SetROP(pdev, 0xCC);
    XL_SetPenWidth(pdev, 10);
    XL_SetPenSource(pdev, FALSE, 0, 1, 2, 3);
    XL_SetColorSpace(pdev, 2, nullptr, 0);
    EXPECT_EQ(Ops(), (Names{"SetFillMode", "SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetPenWidth", "SetPenSource",
                            "SetColorSpace"}));

    // From here on the device's pen, sources, ROP and colour space count as unknown, so equal
    // values must go out again on the new page.
    XL_ResetPageCache(pdev);
    XL_SetFillMode(pdev, 1);
    XL_SetROP(pdev, 0xCC);
    XL_SetPenWidth(pdev, 10);
    XL_SetPenSource(pdev, FALSE, 0, 1, 2, 3);
    XL_SetColorSpace(pdev, 2, nullptr, 0);
    EXPECT_EQ(Ops(),
              (Names{"SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetPenWidth", "SetPenSource", "SetColorSpace"}));
    // The reset also starts the pattern ids again at 1 and marks the pattern as pending.
    EXPECT_EQ(pdev->xl.nPatternId, 1);
    EXPECT_EQ(pdev->xl.bPatternPending, 1);
}

// After a plain reset a character attribute of 0 counts as sent, while after a reset with N-up it
// counts as unknown. Zero is therefore the value that tells the two resets apart.
TEST_F(XlCache, PageResetWithNupMakesTheNextTextSendItsCharAttributes)
{
    XL_SetCharScale(pdev, 0, 0);  // 0.0 counts as already sent after a plain reset
    XL_SetCharAngle(pdev, 0);
    EXPECT_EQ(Ops(), Names{});

    settings->bNup = 1;
    settings->nNup = 2;
    // The N-up settings are read at the reset, so they have to be set before it.
    XL_ResetPageCache(pdev);
    XL_SetCharScale(pdev, 0, 0);
    XL_SetCharShear(pdev, 0, 0);
    XL_SetCharBoldValue(pdev, 0);
    XL_SetCharAngle(pdev, 0);
    EXPECT_EQ(Ops(), (Names{"SetCharScale", "SetCharShear", "SetCharBoldValue", "SetCharAngle"}));

    // bNup is still 1 here, so it is the value of nNup that decides: 2 makes the zeros go out, 7
    // does not.
    settings->nNup = 7;  // a poster code is not N-up
    XL_ResetPageCache(pdev);
    XL_SetCharScale(pdev, 0, 0);
    EXPECT_EQ(Ops(), Names{});
}

// The spacing arrays are optional attributes of the text operator. Each axis is decided by itself:
// its array is written only when there is more than one character and at least one advance is not
// zero.
TEST_F(XlCache, TextSpacingArraysOnlyForSeveralCharactersWithSomeAdvance)
{
    const SHORT zero[] = {0, 0, 0};
    const SHORT some[] = {0, 12, 0};
    struct Case {
        const char* what;
        WORD count;
        const SHORT* dx;
        const SHORT* dy;
        bool x;
        bool y;
    };
    // The first case passes some + 1, which points at the 12, so the advance is not zero and only
    // the count of one can keep the arrays out. The mixed cases show that a zero axis is dropped
    // even when the other one is written.
    const Case cases[] = {
        {"one character with advances", 1, some + 1, some + 1, false, false},
        {"all zero", 3, zero, zero, false, false},
        {"x only", 3, some, zero, true, false},
        {"y only", 3, zero, some, false, true},
        {"both", 3, some, some, true, true},
        {"none given", 3, nullptr, nullptr, false, false},
    };
    for (const auto& c : cases) {
        XL_Text(pdev, "abc", c.count, c.dx, c.dy, 0);
        pxl::Stream s;
        const std::string out = TakePrinted();
        ASSERT_TRUE(pxl::ParseOperators(out, s).ok) << c.what;
        // The character attributes are not touched by XL_Text itself, so the text operator stands
        // alone.
        ASSERT_EQ(s.ops.size(), 1u) << c.what;
        EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("XSpacingData")) != nullptr, c.x) << c.what;
        EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("YSpacingData")) != nullptr, c.y) << c.what;
        // The count decides how much text is sent, not the terminator: a count of 1 sends only
        // "a".
        EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("TextData"))->value.bytes, std::string("abc", c.count)) << c.what;
    }
}

// Embedded data of up to 255 bytes has its length in one byte, longer data in four. The cases sit
// on both sides of that limit for each writer, where the length in bytes follows from the point
// count and the point size.
TEST_F(XlCache, EmbeddedDataLengthForms)
{
    // Length of data -> whether the one-byte form is used, per writer.
    const std::string data(600, '\x01');
    struct Case {
        const char* what;
        std::function<BOOL()> write;
        size_t dataLength;
        bool byteForm;
    };
    // A POINTS takes 4 bytes, so 63 points are 252 bytes and 64 are 256. The 8-bit bezier points
    // take 2 bytes each, so there the step lies between 127 (254 bytes) and 128 (256 bytes).
    std::vector<POINTS> points(64, POINTS{1, 1});
    const Case cases[] = {
        {"image 255", [&] { return XL_ReadImage(pdev, 0, 1, 0, data.data(), 255); }, 255, true},
        {"image 256", [&] { return XL_ReadImage(pdev, 0, 1, 0, data.data(), 256); }, 256, false},
        {"pattern 255", [&] { return XL_ReadRastPattern(pdev, 0, 1, reinterpret_cast<const BYTE*>(data.data()), 255); },
         255, true},
        {"pattern 256", [&] { return XL_ReadRastPattern(pdev, 0, 1, reinterpret_cast<const BYTE*>(data.data()), 256); },
         256, false},
        {"63 line points", [&] { return XL_LinePath(pdev, points.data(), 63); }, 252, true},
        {"64 line points", [&] { return XL_LinePath(pdev, points.data(), 64); }, 256, false},
        {"127 8-bit bezier points", [&] { return XL_BezierRelPath(pdev, kXlPointSByte, data.data(), 127); }, 254, true},
        {"128 8-bit bezier points", [&] { return XL_BezierRelPath(pdev, kXlPointSByte, data.data(), 128); }, 256,
         false},
        {"63 16-bit bezier points", [&] { return XL_BezierRelPath(pdev, kXlPointSInt16, points.data(), 63); }, 252,
         true},
        {"stream data is always long", [&] { return XL_ReadStream(pdev, 3) && XL_WriteRaw(pdev, "abc", 3); }, 3, false},
    };
    for (const auto& c : cases) {
        // The stream case runs two writers in one expression: the first writes the operator and
        // the length, the second the 3 bytes themselves. Without the second the reader would find
        // the data missing.
        ASSERT_TRUE(c.write()) << c.what;
        const std::string out = TakePrinted();
        pxl::Stream s;
        pxl::Result r = pxl::ParseOperators(out, s);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        ASSERT_EQ(s.ops.size(), 1u) << c.what;
        EXPECT_EQ(s.ops[0].data.size(), c.dataLength) << c.what;
        // The data ends the output, so the length tag is found from the back: one tag byte and one
        // length byte before short data, one tag byte and four length bytes before long data. For
        // 255 bytes that is 257 from the end, for 256 bytes 261.
        const size_t lengthAt = out.size() - c.dataLength - (c.byteForm ? 2 : 5);
        EXPECT_EQ(static_cast<unsigned char>(out[lengthAt]), c.byteForm ? 0xFB : 0xFA) << c.what;
    }
}

// The limit applies to the size after each row is padded to a multiple of 4 bytes, not to the
// bytes the caller gives. 64 rows of 3 bytes are 192 bytes, but 64 x 4 = 256 once padded, so they
// are refused.
TEST_F(XlCache, DefinedPatternsMustStayBelow256BytesPadded)
{
    // The largest case reads 64 rows of 4 bytes, exactly these 256. Each byte is the same and not
    // zero, so padding zeros stand out from row data.
    const std::string rows(256, '\x0F');
    const BYTE* bits = reinterpret_cast<const BYTE*>(rows.data());
    struct Case {
        const char* what;
        WORD width, height, rowBytes;
        bool written;
    };
    // A row must hold the whole width: 33 pixels need 5 bytes, so 4 are too few. An empty pattern
    // is refused as well.
    const Case cases[] = {
        {"4-byte rows, 63 of them: 252 bytes", 32, 63, 4, true},
        {"4-byte rows, 64 of them: 256 bytes", 32, 64, 4, false},
        {"3-byte rows padded to 4, 63 of them", 24, 63, 3, true},
        {"3-byte rows padded to 4, 64 of them: 192 given, 256 padded", 24, 64, 3, false},
        {"5-byte rows padded to 8, 31 of them: 248", 40, 31, 5, true},
        {"5-byte rows padded to 8, 32 of them: 256", 40, 32, 5, false},
        {"rows too short for the width", 33, 2, 4, false},
        {"no rows", 8, 0, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XL_DefineRastPattern(pdev, 2, c.width, c.height, bits, c.rowBytes), c.written) << c.what;
        const std::string out = TakePrinted();
        if (!c.written) {
            // A refusal has to come before the first operator, or the stream would keep a pattern
            // that was begun and never ended.
            EXPECT_EQ(out, "") << c.what;
            continue;
        }
        pxl::Stream s;
        pxl::Result r = pxl::ParseOperators(out, s);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        // A definition is three operators, and the middle one carries the rows.
        ASSERT_EQ(s.ops.size(), 3u) << c.what;
        // Rounds up to a multiple of 4: 3 gives 6 / 4 * 4 = 4, and 5 gives 8 / 4 * 4 = 8.
        const size_t padded = (c.rowBytes + 3u) / 4u * 4u;
        ASSERT_EQ(s.ops[1].data.size(), padded * c.height) << c.what;
        // Each row is checked by itself, because padding put at the end of the pattern instead of
        // the end of each row would give the same total size.
        for (size_t row = 0; row < c.height; ++row) {
            EXPECT_EQ(s.ops[1].data.substr(row * padded, padded),
                      rows.substr(0, c.rowBytes) + std::string(padded - c.rowBytes, '\0'))
                << c.what << " row " << row;
        }
    }
}

// A coordinate outside -32768..32767 does not fit the operator's 16-bit point. The cursor is then
// set as far as the range allows, and relative moves cover the rest.
TEST_F(XlCache, CursorBeyondTheSixteenBitRange)
{
    struct Case {
        LONG x, y;
        std::vector<std::vector<double>> points;  // SetCursor, then each SetCursorRel
    };
    // For x = 40000 the first point takes 32767 and the move 7233. For x = -100000 three steps of
    // -32768 make -98304, and the last move adds -1696. An axis that is already there moves by 0.
    const Case cases[] = {
        {-32768, 32767, {{-32768, 32767}}},
        {-40000, 10, {{-32768, 0}, {-7232, 10}}},
        {10, -40000, {{0, -32768}, {10, -7232}}},
        {40000, -40000, {{32767, -32768}, {7233, -7232}}},
        {-100000, 0, {{-32768, 0}, {-32768, 0}, {-32768, 0}, {-1696, 0}}},
    };
    for (const auto& c : cases) {
        XL_SetCursor(pdev, c.x, c.y);
        pxl::Stream s;
        ASSERT_TRUE(pxl::ParseOperators(TakePrinted(), s).ok);
        // The number of operators is checked first, since the loop below indexes c.points by
        // operator.
        ASSERT_EQ(s.ops.size(), c.points.size()) << c.x << "," << c.y;
        for (size_t i = 0; i < s.ops.size(); ++i) {
            EXPECT_EQ(s.ops[i].Name(), i == 0 ? "SetCursor" : "SetCursorRel");
            EXPECT_EQ(s.ops[i].Find(pxl::AttributeId("Point"))->value.elements, c.points[i]) << c.x << "," << c.y;
        }
    }
    // With the flag off or no point given there is nothing to set; that counts as success and
    // writes nothing.
    const POINTL at = {7, 8};
    EXPECT_TRUE(XL_SetCursorAt(pdev, FALSE, &at));
    EXPECT_TRUE(XL_SetCursorAt(pdev, TRUE, nullptr));
    EXPECT_EQ(TakePrinted(), "");
    EXPECT_TRUE(XL_SetCursorAt(pdev, TRUE, &at));
    EXPECT_EQ(Ops(), Names{"SetCursor"});
}

// Follows the cached brush while a pattern is defined and selected, then checks the sizes and
// depths the begin writers refuse.
TEST_F(XlCache, RasterPatternBrushState)
{
    XL_BeginRastPattern(pdev, 1, 1, 8, 8, 8, 8, 9);
    // Between begin and end the brush is neither the old one nor the new pattern, so it has a kind
    // of its own.
    EXPECT_EQ(pdev->xl.byBrushKind, kXlBrushDefining);
    // Ending with a selection takes the current pattern id, so the id has to be set before the
    // call.
    pdev->xl.nPatternId = 9;
    XL_EndRastPatternSelect(pdev);
    EXPECT_EQ(pdev->xl.byBrushKind, kXlBrushPattern);
    EXPECT_EQ(pdev->xl.bPatternPending, 0);
    XL_SetBrushPattern(pdev, 9);  // already the brush
    // The one SetBrushSource comes from the end call; the explicit selection of pattern 9 finds it
    // cached.
    EXPECT_EQ(Ops(), (Names{"BeginRastPattern", "EndRastPattern", "SetBrushSource"}));

    // The current pattern id and the colour-pattern factor.
    settings->nColorPattern = 1;
    // The writer takes the id from the PDEV, still 9, and enlarges the destination four times: 4 x
    // 2 becomes 16 x 8.
    XL_BeginRastPatternCur(pdev, 0, 8, 4, 2);
    pxl::Stream s;
    ASSERT_TRUE(pxl::ParseOperators(TakePrinted(), s).ok);
    EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("DestinationSize"))->value.elements, (std::vector<double>{16, 8}));
    EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("PatternDefineID"))->value.Int(), 9);
    EXPECT_EQ(s.ops[0].Find(pxl::AttributeId("ColorDepth"))->value.Int(), kXlDepth8Bit);

    EXPECT_FALSE(XL_BeginRastPattern(pdev, 1, 2, 8, 8, 8, 8, 9)) << "2 bits per pixel has no depth";
    const RECTL r = {0, 0, 1, 1};
    // 16 bits per pixel is refused for images in the same way.
    EXPECT_FALSE(XL_BeginImage(pdev, 0, 1, 1, 16, &r));
    // Right minus left is 5 - 10 = -5, which an unsigned size cannot hold.
    const RECTL backwards = {10, 0, 5, 1};
    // The width of 70000 is above 65535.
    const RECTL huge = {0, 0, 70000, 1};
    EXPECT_FALSE(XL_BeginImage(pdev, 0, 1, 1, 8, &backwards)) << "a destination size is unsigned";
    EXPECT_FALSE(XL_BeginImage(pdev, 0, 1, 1, 8, &huge)) << "and 16-bit";
    EXPECT_FALSE(XL_BeginRastPatternCur(pdev, 0, 8, 20000, 2)) << "four times 20,000 is not 16-bit";
    // None of the refused calls may leave part of an operator behind.
    EXPECT_EQ(TakePrinted(), "");
}

// Goes through the phases of XL_ResetWriterState: what enable surface derives from the settings,
// which fields the other phases touch, and what is released at the end.
TEST_F(XlCache, PhasesSetTheCacheFromTheSettings)
{
    struct Case {
        BYTE compressMode, sampling, ratio;
        LONG choice, jpegSampling, jpegRatio;
    };
    // Compression modes 0, 2, 3 and 4 become choices 0, 1, 3 and 2; the other modes tried here, 1
    // and 9, give -1. Sampling and ratio are filled in for mode 4 only, the sampling turned round
    // (0 becomes 2, 1 stays, 2 becomes 0) and the ratio copied.
    const Case cases[] = {
        {0, 0, 80, 0, 0, 0},  {2, 0, 80, 1, 0, 0},  {3, 0, 80, 3, 0, 0},  {4, 0, 80, 2, 2, 80},
        {4, 1, 75, 2, 1, 75}, {4, 2, 75, 2, 0, 75}, {1, 0, 80, -1, 0, 0}, {9, 1, 80, -1, 0, 0},
    };
    for (const auto& c : cases) {
        settings->nCompressMode = c.compressMode;
        settings->nJpegSamplingRate = c.sampling;
        settings->nJpegCompressRatio = c.ratio;
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        EXPECT_EQ(pdev->nImageCompression, c.choice) << int(c.compressMode);
        EXPECT_EQ(pdev->nJpegSampling, c.jpegSampling) << int(c.compressMode) << " " << int(c.sampling);
        EXPECT_EQ(pdev->nJpegRatio, c.jpegRatio) << int(c.compressMode);
    }

    // Units come from the settings given, the font cache block is there, the cancel flag goes at
    // PDEV creation only.
    OEMDEV other = *settings;
    other.nResoH = 1200;
    other.nResoV = 300;
    // Set by hand so that it can be seen to survive the surface phase and to go at the PDEV phase.
    pdev->bCancel = 1;
    XL_ResetWriterState(pdev, &other, kXlPhaseEnableSurface);
    EXPECT_EQ(pdev->xl.wUnitsX, 1200);
    EXPECT_EQ(pdev->xl.wUnitsY, 300);
    EXPECT_NE(pdev->xl.pFontCacheBlock, nullptr);
    EXPECT_EQ(pdev->bCancel, 1);
    EXPECT_EQ(XL_ResetWriterState(pdev, nullptr, kXlPhaseStartPage), 1);
    EXPECT_EQ(pdev->xl.wUnitsX, 1200) << "start page changes nothing";
    XL_ResetWriterState(pdev, nullptr, kXlPhaseEnablePdev);
    EXPECT_EQ(pdev->bCancel, 0);

    // The owned buffers go at the disable phases.
    XL_SetPenSource(pdev, FALSE, 0, 1, 2, 3);
    XL_TrackPatternId(pdev, 4, TRUE);
    XL_ResetWriterState(pdev, nullptr, kXlPhaseDisableSurface);
    EXPECT_EQ(pdev->xl.pFontCacheBlock, nullptr);
    EXPECT_EQ(pdev->xl.pPenData, nullptr);
    EXPECT_EQ(pdev->xl.pWhitePatternIds, nullptr);
}

// The white pattern list keeps each id once, in the order of arrival, and closes the gap when one
// is removed. XL_PaletteHasInk tells whether a palette holds anything but white.
TEST_F(XlCache, WhitePatternListAndPaletteInk)
{
    // Id 0 is accepted but not listed.
    EXPECT_TRUE(XL_TrackPatternId(pdev, 0, TRUE));
    EXPECT_EQ(pdev->xl.wWhitePatternCount, 0);
    XL_TrackPatternId(pdev, 5, TRUE);
    XL_TrackPatternId(pdev, 6, TRUE);
    // Tracking 5 again must not add a second entry, or removing it once would leave the pattern
    // white.
    XL_TrackPatternId(pdev, 5, TRUE);
    ASSERT_EQ(pdev->xl.wWhitePatternCount, 2);
    EXPECT_EQ(pdev->xl.pWhitePatternIds[0], 5);
    EXPECT_EQ(pdev->xl.pWhitePatternIds[1], 6);
    // Removing 5 moves 6 to the front; removing 7, which is not listed, changes nothing.
    XL_TrackPatternId(pdev, 5, FALSE);
    XL_TrackPatternId(pdev, 7, FALSE);
    ASSERT_EQ(pdev->xl.wWhitePatternCount, 1);
    EXPECT_EQ(pdev->xl.pWhitePatternIds[0], 6);
    XL_ForgetPatternIds(pdev);
    EXPECT_EQ(pdev->xl.wWhitePatternCount, 0);

    const BYTE white[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Only the fifth byte differs from white, and only by one, so a single byte is enough to count
    // as ink.
    const BYTE ink[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF};
    EXPECT_FALSE(XL_PaletteHasInk(kXlColorRgb, white, 6));
    EXPECT_TRUE(XL_PaletteHasInk(kXlColorRgb, ink, 6));
    EXPECT_TRUE(XL_PaletteHasInk(kXlColorGray, ink, 6));
    // The first four bytes are white; the inked fifth lies beyond the given length and must not be
    // looked at.
    EXPECT_FALSE(XL_PaletteHasInk(kXlColorGray, ink, 4));
    EXPECT_FALSE(XL_PaletteHasInk(kXlColorRgb, nullptr, 0));
}

// A painted path marks the page only when the cached brush or pen would leave ink. White, null and
// missing sources do not count, and one inked source is enough.
TEST_F(XlCache, BlankPageMarks)
{
    const BYTE white = 0xFF;
    const BYTE black = 0x00;
    const BYTE whiteRgb[] = {0xFF, 0xFF, 0xFF};
    struct Case {
        const char* what;
        BYTE brushKind;  // 0: no brush cached
        const BYTE* brush;
        DWORD brushLength;
        int pen;            // 0 none, 1 null, 2 white grey, 3 red
        bool whitePattern;  // current pattern id in the white list
        bool marked;
    };
    // The two pattern cases with a null pen have the same brush bytes and differ only in the white
    // list, so a pattern is judged by its id and not by its data.
    const Case cases[] = {
        {"nothing cached", 0, nullptr, 0, 0, false, false},
        {"white brush, null pen", kXlBrushGray, &white, 1, 1, false, false},
        {"white RGB brush, white pen", kXlBrushRgb, whiteRgb, 3, 2, false, false},
        {"no brush, null pen", 0, nullptr, 0, 1, false, false},
        {"null brush, no pen", kXlBrushNull, nullptr, 0, 0, false, false},
        {"black brush, null pen", kXlBrushGray, &black, 1, 1, false, true},
        {"white brush, red pen", kXlBrushGray, &white, 1, 3, false, true},
        {"no brush, red pen", 0, nullptr, 0, 3, false, true},
        {"white pattern, null pen", kXlBrushPattern, whiteRgb, 2, 1, true, false},
        {"inked pattern, null pen", kXlBrushPattern, whiteRgb, 2, 1, false, true},
        {"white pattern, red pen", kXlBrushPattern, whiteRgb, 2, 3, true, true},
    };
    // Marks are recorded only while this setting is on.
    settings->bStopBlankPaper = 1;
    for (const auto& c : cases) {
        // Drops the brush and pen of the case before, which would otherwise decide the cases that
        // cache none.
        XL_ResetPageCache(pdev);
        pdev->dwObjectMask = 0;
        if (c.brushKind) {
            // Puts the brush into the cache without writing an operator; the marks are taken from
            // the cache.
            XL_CacheBrushSource(pdev, c.brushKind, c.brush, c.brushLength);
        }
        if (c.pen) {
            // With red fixed at 0xFF the other two channels decide: 0xFF gives white, 0 gives red.
            const BYTE greenBlue = c.pen == 2 ? 0xFF : 0x00;  // white or red
            XL_SetPenSource(pdev, c.pen == 1, 0, 0xFF, greenBlue, greenBlue);
        }
        if (c.whitePattern) {
            // The id is the current one, which the page reset has just set again, so it matches
            // the pattern brush cached above.
            XL_TrackPatternId(pdev, pdev->xl.nPatternId, TRUE);
        }
        XL_NewPath(pdev);
        XL_PaintPath(pdev);
        EXPECT_EQ(pdev->dwObjectMask, c.marked ? kXlMarkPaintedPath : 0u) << c.what;
    }
    TakePrinted();

    // Each path writer has its own mark; the watermark and a setting that is off record none.
    const POINTS pts[] = {{1, 1}, {2, 2}};
    XL_ResetPageCache(pdev);
    pdev->dwObjectMask = 0;
    // A black pen, so that each path writer below has ink to record.
    XL_SetPenSource(pdev, FALSE, 0, 0, 0, 0);
    XL_CloseSubPath(pdev);
    XL_LinePath(pdev, pts, 2);
    XL_BezierRelPath(pdev, kXlPointSInt16, pts, 2);
    XL_RecordPathMark(pdev, kXlMarkRectanglePath);
    // Equality, not a bit test: each writer must add its own bit and no other.
    EXPECT_EQ(pdev->dwObjectMask, kXlMarkClosedSubPath | kXlMarkLinePath | kXlMarkBezierPath | kXlMarkRectanglePath);
    pdev->dwObjectMask = 0;
    // The pen is still black, so only the watermark flag can keep the marks away.
    pdev->bWmarkDraw = 1;
    XL_PaintPath(pdev);
    XL_Text(pdev, "x", 1, nullptr, nullptr, 0);
    EXPECT_EQ(pdev->dwObjectMask, 0u);
    pdev->bWmarkDraw = 0;
    settings->bStopBlankPaper = 0;
    XL_PaintPath(pdev);
    EXPECT_EQ(pdev->dwObjectMask, 0u);
    TakePrinted();
}

// Text marks the page when it holds a character that is not blank and the brush has ink. Which
// characters are blank depends on the flags, as 8-bit, wide and double-byte text are read
// differently.
TEST_F(XlCache, TextMarks)
{
    const BYTE white = 0xFF;
    const BYTE black = 0x00;
    const WCHAR cr[] = {13, 32};
    // In double-byte text one unit holds two bytes, so 0x8140 is a blank and 0x0D0A a carriage
    // return and line feed together. Without the double-byte flag the same units are ordinary
    // characters and mark the page.
    const WCHAR ideographicSpace[] = {0x8140, 0x0D0A, 32};
    const WCHAR letter[] = {32, u'A'};
    struct Case {
        const char* what;
        const void* text;
        WORD count;
        DWORD flags;
        const BYTE* brush;
        bool marked;
    };
    // The force flag replaces the search for a visible character but not the look at the brush: a
    // forced blank marks with black and not with white.
    const Case cases[] = {
        {"8-bit blanks", "\t\r\n \v\f", 6, 0, &black, false},
        {"8-bit letter", "  a", 3, 0, &black, true},
        {"8-bit letter, white brush", "a", 1, 0, &white, false},
        {"forced", " ", 1, kXlTextForceMark, &black, true},
        {"forced, white brush", " ", 1, kXlTextForceMark, &white, false},
        {"wide CR and space", cr, 2, kXlTextWide, &black, false},
        {"wide double-byte blanks", ideographicSpace, 3, kXlTextWide | kXlTextDoubleByte, &black, false},
        {"wide 0x8140 not flagged double-byte", ideographicSpace, 3, kXlTextWide, &black, true},
        {"wide letter", letter, 2, kXlTextWide, &black, true},
    };
    settings->bStopBlankPaper = 1;
    for (const auto& c : cases) {
        pdev->dwObjectMask = 0;
        // Replaces the brush of the case before; the mask is cleared as well, so each case stands
        // alone.
        XL_CacheBrushSource(pdev, kXlBrushGray, c.brush, 1);
        XL_Text(pdev, c.text, c.count, nullptr, nullptr, c.flags);
        EXPECT_EQ(pdev->dwObjectMask, c.marked ? kXlMarkText : 0u) << c.what;
    }
    TakePrinted();
}

// Removing the downloaded fonts makes the next text send its character scale and angle again. No
// font is downloaded yet, so it sends no RemoveFont; with bitmap download (nFontDownLoad 2) the
// page reset removes them too.
TEST_F(XlCache, RemovingDownloadedFontsResendsScaleAndAngle)
{
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharAngle(pdev, 90);
    // An equal scale is not written and so leaves the cached angle alone; both repeats write
    // nothing.
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharAngle(pdev, 90);
    EXPECT_EQ(Ops(), (Names{"SetCharScale", "SetCharAngle"}));
    XL_RemoveDownloadedFonts(pdev);
    EXPECT_EQ(Ops(), Names{});
    XL_SetCharShear(pdev, 0, 0);  // the shear stays cached
    XL_SetCharScale(pdev, 1000000, 1000000);
    XL_SetCharAngle(pdev, 90);
    // 0 differs from the scale just sent, so it is written although 0 is also the value after a
    // reset.
    XL_SetCharScale(pdev, 0, 0);
    EXPECT_EQ(Ops(), (Names{"SetCharScale", "SetCharAngle", "SetCharScale"}));

    settings->nFontDownLoad = kFontDownloadBitmap;
    XL_ResetPageCache(pdev);
    EXPECT_EQ(Ops(), Names{});
    // After the page reset zeros count as sent again, also when the reset removes the fonts.
    XL_SetCharScale(pdev, 0, 0);
    XL_SetCharAngle(pdev, 0);
    EXPECT_EQ(Ops(), Names{});
    // A null PDEV is accepted; the call only has to return.
    XL_RemoveDownloadedFonts(nullptr);
}

}  // namespace
