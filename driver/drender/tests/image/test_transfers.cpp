// The transfer entries and the image transfers behind them: what a ROP sends, the host reduction of
// stretches, mirrored copies, the presentation application's background and grayscale images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "drender/draw/stretch_blt.h"
#include "drender/draw/transfers.h"
#include "drender/image/image_writer.h"
#include "drender/image/temp_bitmap.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

using xltest::B;
using xltest::Hex;

// Gives -1 for a null operator or an absent attribute, so something missing from the output shows
// up as a failed comparison and not as a crash. `element` picks one value of an array attribute,
// such as 1 for the height in DestinationSize.
long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

// Lets a test call a driver entry against the PDEV's surface, take what was printed and read it
// back as PCL XL operators. `table` turns the two indices of a 1-bit source into black (0) and
// white (1).
class Transfers : public xltest::PdevTest {
protected:
    void SetUp() override
    {
        xltest::PdevTest::SetUp();
        device = drawtest::SurfaceOf(pdev);
        pdev->nImageCompression = kImageDeltaRow;
    }
    // A parse error is recorded without ending the test, so later checks on the returned stream
    // may fail as well; the first message is the one to read.
    pxl::Stream Parse(const std::string& out)
    {
        pxl::Stream s;
        const pxl::Result r = pxl::ParseOperators(out, s);
        EXPECT_TRUE(r.ok) << r.error;
        return s;
    }
    // A Rectangle among the operators.
    bool Painted(const std::string& out)
    {
        const auto names = Parse(out).Names();
        return std::find(names.begin(), names.end(), "Rectangle") != names.end();
    }
    // The surface belongs to `b`, which must outlive the pointer. Calling Create on `b` again
    // makes a new surface, so the pointer has to be fetched anew, as the bottom-up cases of the
    // host reduction do.
    SURFOBJ* Source(TempBitmap& b, LONG w, LONG h, ULONG format, int bits)
    {
        EXPECT_TRUE(b.Create(w, h, PaddedRowBytes(w, bits), format, BMF_TOPDOWN));
        return b.Surface();
    }

    SURFOBJ device{};
    ULONG colors[2] = {0x000000, 0xFFFFFF};
    XLATEOBJ table{0, XO_TABLE, 0, 0, 2, colors};
};

TEST_F(Transfers, WhatABitBlockTransferSendsByItsRop)
{
    TempBitmap b;
    SURFOBJ* src = Source(b, 8, 8, BMF_1BPP, 1);
    BRUSHOBJ red{0x0000FF, nullptr, 0};
    struct Case {
        const char* what;
        ROP4 rop;
        LONG compression;
        std::vector<std::string> ops;
    };
    const std::vector<Case> cases = {
        {"PATCOPY paints the rectangle", 0xF0F0, kImageDeltaRow, {"Rectangle"}},
        {"WHITENESS paints the rectangle", 0xFFFF, kImageDeltaRow, {"Rectangle"}},
        {"SRCCOPY sends the image", 0xCCCC, kImageDeltaRow, {"BeginImage", "ReadImage", "EndImage"}},
        {"SRCCOPY with run-length chosen: still delta row", 0xCCCC, kImageRle, {"BeginImage", "ReadImage", "EndImage"}},
        {"SRCCOPY with JPEG chosen: still delta row", 0xCCCC, kImageJpeg, {"BeginImage", "ReadImage", "EndImage"}},
        {"MERGECOPY (source and brush)", 0xC0C0, kImageDeltaRow, {"BeginImage", "ReadImage", "EndImage"}},
    };
    for (const auto& c : cases) {
        // Three cases in a row use ROP 0xCC, and each must show a SetROP in its own output. The
        // reset makes the writer start every case from the same state, whatever the case before it
        // has set.
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        pdev->nImageCompression = c.compression;
        RECTL dest{10, 20, 18, 28};
        POINTL from{0, 0};
        ASSERT_TRUE(DrvBitBlt(&device, src, nullptr, nullptr, &table, &dest, &from, nullptr, &red, nullptr, c.rop))
            << c.what;
        const pxl::Stream s = Parse(TakePrinted());
        std::vector<std::string> drawn;
        // Keeps the painting and image operators in their order and drops the state operators
        // around them. The comparison is exact, so it also proves that the 8 rows travel in a
        // single ReadImage and that an image brings no Rectangle with it.
        for (const auto& name : s.Names()) {
            if (name == "Rectangle" || name.find("Image") != std::string::npos) {
                drawn.push_back(name);
            }
        }
        EXPECT_EQ(drawn, c.ops) << c.what;
        ASSERT_FALSE(s.All("SetROP").empty()) << c.what;
        // A ROP4 holds the foreground ROP3 in its low byte and the background one in its high
        // byte. Without a mask both are the same, so 0xF0F0 must arrive as 0xF0. The last SetROP
        // is the one in force.
        EXPECT_EQ(Attr(s.All("SetROP").back(), "ROP3"), c.rop & 0xFF) << c.what;
        // CompressMode 3 is delta row, expected even when run-length or JPEG is chosen. The
        // painting cases have no ReadImage and skip this loop.
        for (const pxl::Operator* op : s.All("ReadImage")) {
            EXPECT_EQ(Attr(op, "CompressMode"), 3) << c.what;
        }
    }
}

// A fill is dropped when the option is on, the host name matches in full without regard to case,
// nothing has been drawn on the page and the result is white: a white brush with PATCOPY, a black
// one inverted by NOTPATCOPY, or WHITENESS with any solid colour.
TEST_F(Transfers, ThePresentationBackgroundIsDroppedOnlyWhenAsked)
{
    struct Case {
        const char* what;
        LONG option;
        const char16_t* host;
        ULONG color;
        ROP4 rop;
        bool dropped;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"white PATCOPY", 1, u"POWERPNT.EXE", 0xFFFFFF, 0xF0F0, true},
        {"the host name in small letters", 1, u"powerpnt.exe", 0xFFFFFF, 0xF0F0, true},
        {"black NOTPATCOPY", 1, u"POWERPNT.EXE", 0x000000, 0x0F0F, true},
        {"WHITENESS whatever the colour", 1, u"POWERPNT.EXE", 0x123456, 0xFFFF, true},
        {"a blue brush", 1, u"POWERPNT.EXE", 0xFF0000, 0xF0F0, false},
        {"the option off", 0, u"POWERPNT.EXE", 0xFFFFFF, 0xF0F0, false},
        {"another application", 1, u"WINWORD.EXE", 0xFFFFFF, 0xF0F0, false},
        {"a longer name", 1, u"POWERPNT.EXEX", 0xFFFFFF, 0xF0F0, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        settings->bPPTRmvWhiteBkg = c.option;
        // Clearing the whole array ends the copied name with a zero and leaves nothing of a longer
        // name from the case before. The limit of 15 characters still lets the 13 of POWERPNT.EXEX
        // through, so that case does test a longer name.
        std::memset(settings->szHostExeName, 0, sizeof settings->szHostExeName);
        for (size_t i = 0; c.host[i] && i < 15; ++i) {
            settings->szHostExeName[i] = static_cast<WCHAR>(c.host[i]);
        }
        BRUSHOBJ brush{c.color, nullptr, 0};
        RECTL dest{0, 0, 100, 100};
        // The same fill is sent twice, and the page flag is cleared only before the first. The
        // second must be painted even where the first was dropped, so a dropped fill also has to
        // count as the page's first drawing.
        for (int call = 0; call < 2; ++call) {
            if (call == 0) {
                pdev->bPageHasDrawing = 0;
            }
            ASSERT_TRUE(DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, &brush, nullptr,
                                  c.rop));
            const std::string out = TakePrinted();
            const bool drawn = Painted(out);
            EXPECT_EQ(drawn, call == 1 || !c.dropped) << c.what << ", call " << call + 1;
        }
    }
    // Without a solid brush the first WHITENESS is drawn.
    settings->bPPTRmvWhiteBkg = 1;
    // The loop ends with a painted fill, so the flag has to be cleared to make the next call the
    // first on its page again.
    pdev->bPageHasDrawing = 0;
    RECTL dest{0, 0, 100, 100};
    BRUSHOBJ pattern{0xFFFFFFFF, nullptr, 0};
    ASSERT_TRUE(
        DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, nullptr, nullptr, 0xFFFF));
    EXPECT_TRUE(Painted(TakePrinted()));
    (void)pattern;
    // After another drawing call on the page a white fill is drawn.
    pdev->bPageHasDrawing = 1;
    BRUSHOBJ white{0xFFFFFF, nullptr, 0};
    ASSERT_TRUE(
        DrvBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, &white, nullptr, 0xF0F0));
    EXPECT_TRUE(Painted(TakePrinted()));
}

// SourceWidth and SourceHeight tell who did the scaling. For a source of 1,000 x 1,000, an image
// of 500 x 500 was reduced on the host, while 1,000 x 1,000 with a DestinationSize of 2,000 x
// 2,000 leaves the enlarging to the printer.
TEST_F(Transfers, StretchesAreReducedOnTheHostOnlyWhenSmaller)
{
    TempBitmap b;
    SURFOBJ* src = Source(b, 1000, 1000, BMF_8BPP, 8);
    std::vector<ULONG> gray(256);
    for (ULONG i = 0; i < 256; ++i) {
        // Gives the three colour bytes the same value, so index 0x80 becomes the gray 0x808080.
        gray[i] = i * 0x010101;
    }
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, gray.data()};
    struct Case {
        const char* what;
        RECTL dest;
        long long width, height;  // the image sent
        long long destW, destH;   // DestinationSize
    };
    const std::vector<Case> cases = {
        {"into 500 x 500: reduced to 500 x 500", {0, 0, 500, 500}, 500, 500, 500, 500},
        {"into 2,000 x 2,000: the source, scaled by the printer", {0, 0, 2000, 2000}, 1000, 1000, 2000, 2000},
        {"mirrored into 500 x 500: mirrored, then reduced", {500, 0, 0, 500}, 500, 500, 500, 500},
    };
    for (const auto& c : cases) {
        // The call writes the ordered rectangle back into the one it is handed, so it gets a copy
        // of the constant case: {500, 0, 0, 500} must come back with left no greater than right.
        RECTL dest = c.dest;
        RECTL from{0, 0, 1000, 1000};
        ASSERT_TRUE(
            DrvStretchBlt(&device, src, nullptr, nullptr, &xlo, nullptr, nullptr, &dest, &from, nullptr, COLORONCOLOR))
            << c.what;
        const pxl::Stream s = Parse(TakePrinted());
        ASSERT_EQ(s.All("BeginImage").size(), 1u) << c.what;
        const pxl::Operator* begin = s.All("BeginImage")[0];
        EXPECT_EQ(Attr(begin, "SourceWidth"), c.width) << c.what;
        EXPECT_EQ(Attr(begin, "SourceHeight"), c.height) << c.what;
        EXPECT_EQ(Attr(begin, "DestinationSize", 0), c.destW) << c.what;
        EXPECT_EQ(Attr(begin, "DestinationSize", 1), c.destH) << c.what;
        EXPECT_LE(dest.left, dest.right) << c.what << ": the caller's rectangle is normalised";
    }
    // Handed an inverted destination directly, the image transfer sends the source at its size.
    RECTL inverted{500, 0, 0, 500};
    const POINTL origin{0, 0};
    ASSERT_TRUE(XL_StretchBltImage(pdev, nullptr, src, SIZEL{1000, 1000}, &origin, &inverted, &xlo, nullptr, nullptr, 0,
                                   nullptr, 0xCC, FALSE, FALSE));
    const pxl::Stream s = Parse(TakePrinted());
    ASSERT_EQ(s.All("BeginImage").size(), 1u);
    EXPECT_EQ(Attr(s.All("BeginImage")[0], "SourceWidth"), 1000);
    EXPECT_EQ(inverted.left, 0);
}

// The host reduction of 24-bit pixels picks, pixel for pixel, what the engine's COLORONCOLOR stretch
// picks, for sources of either row order, parts of the bitmap, sides reduced by whole, odd and
// nearly-one steps and a side that grows while the other shrinks; the padding of the rows is zero.
TEST_F(Transfers, TheHostReductionOfColourPixelsPicksWhatTheEngineDoes)
{
    struct Case {
        const char* what;
        LONG srcW, srcH;
        FLONG order;
        POINTL at;
        SIZEL part;
        LONG w, h;
    };
    const Case cases[] = {
        {"halved", 64, 48, BMF_TOPDOWN, {0, 0}, {64, 48}, 32, 24},
        {"an odd step, bottom-up", 97, 61, 0, {0, 0}, {97, 61}, 13, 7},
        {"one pixel less a side", 50, 40, 0, {0, 0}, {50, 40}, 49, 39},
        {"a part of the bitmap", 80, 70, BMF_TOPDOWN, {11, 5}, {53, 60}, 17, 23},
        {"narrower but taller", 90, 10, 0, {0, 0}, {90, 10}, 30, 25},
        {"to one pixel", 33, 21, 0, {0, 0}, {33, 21}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBitmap b;
        SURFOBJ* src = Source(b, c.srcW, c.srcH, BMF_24BPP, 24);
        // Source makes top-down bitmaps only, so the bottom-up cases create the bitmap a second
        // time without BMF_TOPDOWN.
        if (c.order == 0) {
            ASSERT_TRUE(b.Create(c.srcW, c.srcH, PaddedRowBytes(c.srcW, 24), BMF_24BPP, 0));
            src = b.Surface();
        }
        unsigned seed = 12345;
        for (LONG y = 0; y < c.srcH; ++y) {
            // pvScan0 is the top row in either order, and lDelta is negative for a bottom-up
            // bitmap. The signed cast keeps the step negative, so y counts from the top in both.
            BYTE* row = static_cast<BYTE*>(src->pvScan0) + static_cast<ptrdiff_t>(src->lDelta) * y;
            for (LONG x = 0; x < c.srcW * 3; ++x) {
                // A fixed seed gives the same pixels on every run, so a failure can be repeated.
                // The unsigned product wraps by definition, and bits 16 to 23 are taken because
                // the lowest bits of such a generator repeat after a few steps.
                seed = seed * 1103515245 + 12345;
                row[x] = static_cast<BYTE>(seed >> 16);
            }
        }
        TempBitmap engine, own;
        ASSERT_TRUE(engine.Create(c.w, c.h, PaddedRowBytes(c.w, 24), BMF_24BPP, 0));
        // Not zeroed: every byte must be written.
        ASSERT_TRUE(own.Create(c.w, c.h, PaddedRowBytes(c.w, 24), BMF_24BPP, BMF_NOZEROINIT));
        // The engine's bitmap starts zeroed, so a byte the reduction leaves at 0xA5 shows up as a
        // difference. This covers the row padding too: 13 pixels take 39 bytes, and rows aligned
        // to 4 bytes leave one over.
        std::memset(own.Surface()->pvBits, 0xA5, own.Surface()->cjBits);
        RECTL to{0, 0, c.w, c.h};
        RECTL from{c.at.x, c.at.y, c.at.x + c.part.cx, c.at.y + c.part.cy};
        ASSERT_TRUE(EngStretchBlt(engine.Surface(), src, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &from,
                                  nullptr, COLORONCOLOR));
        // No target size is passed: it comes from the destination surface, while `at` and `part`
        // choose the source pixels. The part case reads columns 11 to 63 and rows 5 to 64 of 80 x
        // 70.
        ASSERT_TRUE(ReduceOnHost24(src, c.at, c.part, own.Surface()));
        const auto* want = static_cast<const BYTE*>(engine.Surface()->pvBits);
        const auto* got = static_cast<const BYTE*>(own.Surface()->pvBits);
        EXPECT_TRUE(std::equal(want, want + engine.Surface()->cjBits, got));
    }
    // Other formats and rectangles outside the bitmap are left to the engine.
    TempBitmap gray, out;
    SURFOBJ* src = Source(gray, 8, 8, BMF_8BPP, 8);
    ASSERT_TRUE(out.Create(4, 4, PaddedRowBytes(4, 24), BMF_24BPP, 0));
    EXPECT_FALSE(ReduceOnHost24(src, POINTL{0, 0}, SIZEL{8, 8}, out.Surface()));
    TempBitmap colour;
    src = Source(colour, 8, 8, BMF_24BPP, 24);
    // Columns 4 to 11 are asked of a bitmap 8 wide.
    EXPECT_FALSE(ReduceOnHost24(src, POINTL{4, 0}, SIZEL{8, 8}, out.Surface()));
}

TEST_F(Transfers, GrayscaleImagesAreEightBitGray)
{
    settings->nColorMode = 1;
    TempBitmap b;
    SURFOBJ* src = Source(b, 4, 2, BMF_1BPP, 1);
    // The highest bit is the leftmost pixel: 0x50 is 0101 0000. The second row is never written
    // and stays black, as Create zeroes the bits unless BMF_NOZEROINIT is given.
    static_cast<BYTE*>(src->pvScan0)[0] = 0x50;  // columns 1 and 3 white
    RECTL dest{0, 0, 4, 2};
    POINTL from{0, 0};
    ASSERT_TRUE(DrvCopyBits(&device, src, nullptr, &table, &dest, &from));
    const pxl::Stream s = Parse(TakePrinted());
    ASSERT_EQ(s.All("BeginImage").size(), 1u);
    EXPECT_EQ(Attr(s.All("BeginImage")[0], "ColorDepth"), 2) << "e8Bit";
    EXPECT_EQ(Attr(s.All("BeginImage")[0], "ColorMapping"), 1);
    EXPECT_EQ(Attr(s.All("SetColorSpace").back(), "ColorSpace"), 1) << "eGray";
    // One ReadImage has one CompressMode, so two rows that are coded differently need two of them.
    ASSERT_EQ(s.All("ReadImage").size(), 2u);
    // The first row: every byte replaced, the gray levels 0, 255, 0, 255.
    EXPECT_EQ(Hex(s.All("ReadImage")[0]->data), Hex(B({0x05, 0x00, 0x60, 0x00, 0xFF, 0x00, 0xFF})));
    // The black second row would take 6 bytes as delta row: 4 bytes uncoded.
    EXPECT_EQ(Attr(s.All("ReadImage")[1], "CompressMode"), 0);
    // Against the row above, bytes 1 and 3 change from 0xFF to 0. Each costs a command and a
    // value, which with the two length bytes makes the 6.
    EXPECT_EQ(Hex(s.All("ReadImage")[1]->data), Hex(B({0x00, 0x00, 0x00, 0x00})));
}

TEST_F(Transfers, CopyBitsFromTheDeviceFillsTheBitmapWithWhite)
{
    TempBitmap b;
    SURFOBJ* target = Source(b, 4, 4, BMF_24BPP, 24);
    std::memset(target->pvScan0, 0x00, static_cast<size_t>(target->lDelta) * 4);
    RECTL rect{0, 0, 2, 2};
    POINTL from{0, 0};
    ASSERT_TRUE(DrvCopyBits(target, &device, nullptr, nullptr, &rect, &from));
    // The rectangle covers two pixels of 3 bytes in the first row, so bytes 0 to 5 turn white and
    // byte 6 begins the first pixel outside it.
    const auto* px = static_cast<const BYTE*>(target->pvScan0);
    EXPECT_EQ(px[0], 0xFF);
    EXPECT_EQ(px[5], 0xFF);
    EXPECT_EQ(px[6], 0x00) << "outside the rectangle";
    EXPECT_EQ(TakePrinted(), "");
}

// The input pointer is the lowest address of the bits even when delta is negative. With delta -4
// the first four bytes are therefore the bottom row, and a flip swaps the two rows; with delta 4
// the flip and the change to bottom-up order cancel out, and the bytes stay as they were.
TEST(MirrorBitmapBits, RowsAndPixels)
{
    struct Case {
        const char* what;
        ULONG format;
        LONG width, height, delta;
        DWORD flags;
        std::vector<BYTE> in;
        std::vector<BYTE> out;  // bottom row first
        // The unused bits at the end of a row: 3 pixels of 1 bit in 4 bytes leave 32 - 3 = 29, and
        // two 24-bit pixels in 8 bytes leave 64 - 48 = 16.
        int padding;            // -1: not reported
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"1 bit, 3 pixels in 4 bytes, mirrored", BMF_1BPP, 3, 1, 4, kMirrorReverse,
         {0xC0, 0, 0, 0}, {0x60, 0, 0, 0}, 29},
        {"4 bits, the byte 0x12 mirrored", BMF_4BPP, 2, 1, 4, kMirrorReverse, {0x12, 0, 0, 0}, {0x21, 0, 0, 0}, 24},
        {"24 bits, two pixels in 8 bytes", BMF_24BPP, 2, 1, 8, kMirrorReverse,
         {1, 2, 3, 4, 5, 6, 0, 0}, {4, 5, 6, 1, 2, 3, 0, 0}, 16},
        {"8 bits, a top-down bitmap turned bottom-up", BMF_8BPP, 4, 2, 4, kMirrorReverse,
         {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, -1},
        {"8 bits, top-down, flipped", BMF_8BPP, 4, 2, 4, kMirrorFlip, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, -1},
        {"8 bits, bottom-up, flipped", BMF_8BPP, 4, 2, -4, kMirrorFlip, {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}, -1},
        {"32 bits, pixels keep their byte order", BMF_32BPP, 2, 1, 8, kMirrorReverse,
         {1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 1, 2, 3, 4}, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        BYTE padding = 0xEE;
        // The result is a new block that the caller has to release with GlobalFree.
        BYTE* out = MirrorBitmapBits(c.in.data(), c.width, c.height, c.format, c.delta, c.flags, &padding);
        ASSERT_NE(out, nullptr) << c.what;
        EXPECT_EQ(std::vector<BYTE>(out, out + c.out.size()), c.out) << c.what;
        // 0xEE is no count that a case expects, so finding it afterwards shows that the function
        // left the variable alone.
        EXPECT_EQ(padding, c.padding < 0 ? 0xEE : c.padding) << c.what;
        GlobalFree(out);
    }
    const BYTE row[4] = {};
    EXPECT_EQ(MirrorBitmapBits(row, 4, 1, BMF_8BPP, 4, 0, nullptr), nullptr) << "no flag";
    EXPECT_EQ(MirrorBitmapBits(row, 4, 1, 9, 4, kMirrorReverse, nullptr), nullptr) << "another format";
}

// A ROP3 is a truth table whose bit number is made of pattern, source and destination, with the
// source worth 2. The source does not matter when bits 0 and 1 equal bits 2 and 3, and bits 4 and
// 5 equal 6 and 7. Each hex digit is then 0, 5, A or F, which gives 4 x 4 = 16 codes; 0xCC fails,
// as C is 1100.
TEST(RopIgnoresSource, TheSixteenPatternAndDestinationRops)
{
    const BYTE without[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                              0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
    int count = 0;
    // The counter is an int because a BYTE would wrap from 255 to 0 and never end the loop.
    for (int rop = 0; rop < 256; ++rop) {
        if (RopIgnoresSource(static_cast<BYTE>(rop))) {
            EXPECT_NE(std::find(std::begin(without), std::end(without), rop), std::end(without)) << rop;
            ++count;
        }
    }
    // Each hit is in the list, so 16 hits mean that none of the list is missed.
    EXPECT_EQ(count, 16);
}

}  // namespace
