// Pattern brushes from bitmaps: golden bytes written by hand from the protocol's numbers, checked
// again by the independent reader; the block sizes of tall patterns; the list of patterns without
// ink; gray conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drender/draw/pen_brush.h"
#include "drender/image/gray.h"
#include "drender/image/pattern_brush.h"
#include "drender/image/temp_bitmap.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

using drawtest::CheckOperators;
using xltest::B;
using xltest::Hex;

// A REALBRUSH of kind pattern with its rows (each padded to 4 bytes) and palette after it.
struct PatternRecord {
    std::vector<ULONG> words;  // 4-byte aligned storage
    REALBRUSH* rb() { return reinterpret_cast<REALBRUSH*>(words.data()); }
    BYTE* Row(LONG r) { return reinterpret_cast<BYTE*>(rb() + 1) + static_cast<size_t>(r) * rowBytes; }
    DWORD rowBytes = 0;
};

PatternRecord MakePattern(SHORT id, ULONG format, int bits, LONG width, LONG height, ULONG flags,
                          const std::vector<ULONG>& palette)
{
    PatternRecord p;
    p.rowBytes = PatternRowBytes(width, bits);
    const size_t bytes = sizeof(REALBRUSH) + p.rowBytes * static_cast<size_t>(height) + palette.size() * 4;
    p.words.assign((bytes + 3) / 4, 0);
    REALBRUSH* rb = p.rb();
    rb->valid = 1;
    rb->kind = kBrushPattern;
    rb->patternId = id;
    rb->size[0] = width;
    rb->size[1] = height;
    rb->format = format;
    rb->flags = flags;
    rb->paletteCount = static_cast<ULONG>(palette.size());
    rb->paletteOffset = static_cast<ULONG>(sizeof(REALBRUSH) + p.rowBytes * static_cast<size_t>(height));
    if (!palette.empty()) {
        std::memcpy(reinterpret_cast<BYTE*>(rb) + rb->paletteOffset, palette.data(), palette.size() * 4);
    }
    return p;
}

// BeginRastPattern of an indexed 1-bit 8 x 8 pattern with id 7 (destination the source size).
const std::string kBegin1Bit8x8 =
    B({0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x08, 0x00, 0xF8, 0x6B,
       0xD1, 0x08, 0x00, 0x08, 0x00, 0xF8, 0x67, 0xC3, 0x07, 0x00, 0xF8, 0x69, 0xC0, 0x01, 0xF8, 0x68, 0xB3});
// ReadRastPattern of 8 rows from line 0, delta row, 32 bytes.
const std::string kRead8Rows =
    B({0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x08, 0x00, 0xF8, 0x63, 0xC0, 0x03, 0xF8, 0x65, 0xB4, 0xFB, 0x20});
const std::string kEndSelect7 = B({0xB5, 0xC3, 0x07, 0x00, 0xF8, 0x08, 0x63});

class PatternBrush : public xltest::PdevTest {
protected:
    std::vector<const pxl::Operator*> Ops(const pxl::Stream& s, const char* name) { return s.All(name); }
    long long Attr(const pxl::Operator* op, const char* name)
    {
        const pxl::Attribute* a = op->Find(pxl::AttributeId(name));
        return a ? a->value.Int() : -1;
    }
};

TEST_F(PatternBrush, AnEightByEightOneBitBrush)
{
    // Row r holds the single bit 1 << r: every row differs from the one before it.
    PatternRecord p = MakePattern(7, kPatternFormat1, 1, 8, 8, kPatternTopDown, {0x000000, 0xFFFFFF});
    for (LONG r = 0; r < 8; ++r) {
        *p.Row(r) = static_cast<BYTE>(1 << r);
    }
    const std::string palette = B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x06,
                                   0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF8, 0x06, 0x6A});
    const auto rows = [](bool topDown) {
        std::string data;
        for (int r = 0; r < 8; ++r) {
            // Each row: its length 2, then one command replacing byte 0.
            data += B({0x02, 0x00, 0x00, 1 << (topDown ? r : 7 - r)});
        }
        return data;
    };
    BRUSHOBJ bo{0xFFFFFFFF, p.rb(), 0};
    EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1);
    std::string out = TakePrinted();
    EXPECT_EQ(Hex(out), Hex(palette + kBegin1Bit8x8 + kRead8Rows + rows(true) + kEndSelect7));
    EXPECT_EQ(CheckOperators(
                  out, {"SetColorSpace", "BeginRastPattern", "ReadRastPattern", "EndRastPattern", "SetBrushSource"}),
              "");
    EXPECT_EQ(pdev->xl.nPatternId, 7);

    // Used again: the whole definition again (the palette is already the device's).
    EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kBegin1Bit8x8 + kRead8Rows + rows(true) + kEndSelect7));

    // Stored bottom-up: the last stored row is the pattern's top row.
    p.rb()->flags = 0;
    EXPECT_EQ(XL_SetupBrush(pdev, &bo, nullptr), 1);
    EXPECT_EQ(Hex(TakePrinted()), Hex(kBegin1Bit8x8 + kRead8Rows + rows(false) + kEndSelect7));
}

TEST_F(PatternBrush, PalettesAndColourSpacesByFormat)
{
    struct Case {
        const char* what;
        BYTE colorMode;
        ULONG format;
        int bits;
        std::vector<ULONG> palette;
        std::string colorSpace;  // expected SetColorSpace bytes
        BYTE mapping, depth;
    };
    std::string gray = B({0xC0, 0x01, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x00, 0x01});
    for (int i = 0; i < 256; ++i) {
        gray += static_cast<char>(i);
    }
    gray += B({0xF8, 0x06, 0x6A});
    // Sixteen entries: the record's three, then black.
    std::string sixteen = B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x30, 0x00,  //
                             0x11, 0x22, 0x33, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF});
    sixteen += std::string(13 * 3, '\0') + B({0xF8, 0x06, 0x6A});
    // clang-format off
    const std::vector<Case> cases = {
        {"grayscale: the identity gray palette", 1, kPatternFormat8, 8, {}, gray, 1, 2},
        {"4-bit: entries past the record's count are black", 0, kPatternFormat4, 4,
         {0x332211, 0x0000FF, 0xFF0000}, sixteen, 1, 1},
        {"24-bit: direct pixels in the plain RGB space", 0, kPatternFormat24, 24, {},
         B({0xC0, 0x02, 0xF8, 0x03, 0x6A}), 0, 2},
    };
    // clang-format on
    for (const auto& c : cases) {
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        settings->nColorMode = c.colorMode;
        PatternRecord p = MakePattern(9, c.format, c.bits, 4, 2, kPatternTopDown, c.palette);
        EXPECT_EQ(XL_DefinePatternBrush(pdev, p.rb()), 1) << c.what;
        const std::string out = TakePrinted();
        EXPECT_EQ(Hex(out.substr(0, c.colorSpace.size())), Hex(c.colorSpace)) << c.what;
        pxl::Stream s;
        const pxl::Result r = pxl::ParseOperators(out, s);
        ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
        ASSERT_EQ(s.All("BeginRastPattern").size(), 1u) << c.what;
        const pxl::Operator* begin = s.All("BeginRastPattern")[0];
        EXPECT_EQ(Attr(begin, "ColorMapping"), c.mapping) << c.what;
        EXPECT_EQ(Attr(begin, "ColorDepth"), c.depth) << c.what;
        EXPECT_EQ(s.Names().back(), "SetBrushSource") << c.what;
    }
}

// 4,096 rows with a padded row of 64 bytes go in blocks of 0xFFFC / 64 = 1,023 rows; rows that
// code long close a block early, so that no block's byte count passes 16 bits.
TEST_F(PatternBrush, TallPatternsInBlocks)
{
    struct Case {
        const char* what;
        bool alternate;
        std::vector<long long> heights;
    };
    // Alternating rows code to 64 + 8 command bytes and 2 length bytes each: 885 rows fill a block.
    const std::vector<Case> cases = {
        {"equal rows", false, {1023, 1023, 1023, 1023, 4}},
        {"alternating rows", true, {885, 885, 885, 885, 556}},
    };
    for (const auto& c : cases) {
        PatternRecord p = MakePattern(3, kPatternFormat1, 1, 512, 4096, kPatternTopDown, {0, 0xFFFFFF});
        for (LONG r = 0; r < 4096; ++r) {
            std::memset(p.Row(r), c.alternate && r % 2 ? 0xFF : 0x00, 64);
        }
        ASSERT_EQ(XL_DefinePatternBrush(pdev, p.rb()), 1);
        pxl::Stream s;
        const std::string out = TakePrinted();
        const pxl::Result r = pxl::ParseOperators(out, s);
        ASSERT_TRUE(r.ok) << r.error;
        std::vector<long long> heights;
        long long line = 0;
        for (const pxl::Operator* op : s.All("ReadRastPattern")) {
            EXPECT_EQ(Attr(op, "StartLine"), line) << c.what;
            heights.push_back(Attr(op, "BlockHeight"));
            line += heights.back();
            EXPECT_LT(op->data.size(), 65536u) << c.what;
        }
        EXPECT_EQ(heights, c.heights) << c.what;
    }
}

TEST_F(PatternBrush, PatternsWithoutInkForBlankPages)
{
    settings->bStopBlankPaper = 1;
    const auto listed = [&](SHORT id) {
        for (WORD i = 0; i < pdev->xl.wWhitePatternCount; ++i) {
            if (pdev->xl.pWhitePatternIds[i] == id) {
                return true;
            }
        }
        return false;
    };
    // Entry 0 black, entry 1 white; all pixels 1.
    PatternRecord p = MakePattern(12, kPatternFormat1, 1, 8, 2, kPatternTopDown, {0x000000, 0xFFFFFF});
    *p.Row(0) = 0xFF;
    *p.Row(1) = 0xFF;
    pdev->dwObjectMask = 0;
    ASSERT_EQ(XL_DefinePatternBrush(pdev, p.rb()), 1);
    EXPECT_TRUE(listed(12)) << "all white";
    *p.Row(1) = 0xFE;  // one black pixel
    ASSERT_EQ(XL_DefinePatternBrush(pdev, p.rb()), 1);
    EXPECT_FALSE(listed(12)) << "a black pixel takes it off the list";

    // 24-bit rows by their pixels.
    PatternRecord d = MakePattern(13, kPatternFormat24, 24, 2, 1, kPatternTopDown, {});
    std::memset(d.Row(0), 0xFF, 6);
    d.Row(0)[4] = 0xFE;  // FF FE FF: white
    ASSERT_EQ(XL_DefinePatternBrush(pdev, d.rb()), 1);
    EXPECT_TRUE(listed(13));
    d.Row(0)[3] = 0xFE;  // FE FE FF: white
    d.Row(0)[5] = 0xFF;
    d.Row(0)[0] = 0xFE;  // FE FF FF: not white
    ASSERT_EQ(XL_DefinePatternBrush(pdev, d.rb()), 1);
    EXPECT_FALSE(listed(13));
    TakePrinted();
}

// The common SetBrushSource writer: a pattern is defined while its id is pending, else only
// selected; colours and the null brush as the cache allows.
TEST_F(PatternBrush, TheCommonBrushSourceWriter)
{
    const BYTE rows[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0};
    const std::string select = B({0xC3, 0x05, 0x00, 0xF8, 0x08, 0x63});
    pdev->xl.bPatternPending = 1;
    XL_SetBrushSource(pdev, rows, 8, 8, 8, 5, FALSE);
    std::string out = TakePrinted();
    EXPECT_EQ(CheckOperators(out, {"BeginRastPattern", "ReadRastPattern", "EndRastPattern", "SetBrushSource"}), "");
    EXPECT_EQ(Hex(out.substr(out.size() - select.size())), Hex(select));
    EXPECT_EQ(pdev->xl.bPatternPending, 0);
    XL_SetBrushSource(pdev, rows, 8, 8, 8, 5, FALSE);
    EXPECT_EQ(Hex(TakePrinted()), Hex(select)) << "defined: only selected";

    const BYTE rgb[3] = {0x10, 0x20, 0x30};
    XL_SetBrushSource(pdev, rgb, 0, 0, 0, 0, FALSE);
    EXPECT_EQ(Hex(TakePrinted()),
              Hex(B({0xC0, 0x02, 0xF8, 0x03, 0x6A, 0xC8, 0xC1, 0x03, 0x00, 0x10, 0x20, 0x30, 0xF8, 0x0B, 0x63})));
    XL_SetBrushSource(pdev, rgb, 0, 0, 0, 0, FALSE);
    EXPECT_EQ(TakePrinted(), "") << "the same colour again";
    XL_SetBrushSourceCurPattern(pdev, nullptr, 0, 0, 0, TRUE);
    EXPECT_EQ(Hex(TakePrinted()), Hex(B({0xC0, 0x00, 0xF8, 0x04, 0x63})));
    XL_SetBrushSourceCurPattern(pdev, nullptr, 0, 0, 0, TRUE);
    EXPECT_EQ(TakePrinted(), "") << "the null brush again";
}

TEST_F(PatternBrush, PatternsThatCannotBeDescribedWriteNothing)
{
    PatternRecord bad = MakePattern(5, 4, 16, 4, 4, kPatternTopDown, {});
    EXPECT_EQ(XL_DefinePatternBrush(pdev, bad.rb()), 0) << "no 16-bit pattern format";
    PatternRecord empty = MakePattern(5, kPatternFormat8, 8, 4, 4, kPatternTopDown, {});
    empty.rb()->size[1] = 0;
    EXPECT_EQ(XL_DefinePatternBrush(pdev, empty.rb()), 0);
    EXPECT_EQ(TakePrinted(), "");
}

// ConvertToGray8 on engine bitmaps.
class GrayConversion : public xltest::PdevTest {};

TEST_F(GrayConversion, IndexedAndDirectSources)
{
    ULONG table[2] = {0x0000FF, 0xFFFFFF};  // red, white
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 2, table};
    TempBitmap src, dst;
    ASSERT_TRUE(src.Create(16, 2, 4, BMF_1BPP, BMF_TOPDOWN));
    ASSERT_TRUE(dst.Create(16, 2, 16, BMF_8BPP, BMF_TOPDOWN));
    auto* bits = static_cast<BYTE*>(src.Surface()->pvScan0);
    bits[0] = 0x08;  // column 4 white, the rest red
    std::memset(dst.Surface()->pvScan0, 0xAA, 32);
    ASSERT_TRUE(ConvertToGray8(pdev, src.Surface(), SIZEL{5, 1}, POINTL{3, 0}, &xlo, dst.Surface()));
    const auto* g = static_cast<const BYTE*>(dst.Surface()->pvScan0);
    EXPECT_EQ(g[2], 0xAA) << "left of the origin untouched";
    EXPECT_EQ(g[3], 76) << "column 3 (bit 4 of the first byte): red, (30 x 255) / 100";
    EXPECT_EQ(g[4], 255) << "column 4 white";
    EXPECT_EQ(g[7], 76);
    EXPECT_EQ(g[8], 0xAA) << "past the size";
    EXPECT_EQ(g[16 + 3], 0xAA) << "one row only";

    struct Refusal {
        const char* what;
        ULONG format;
        bool withTable;
        SIZEL size;
        POINTL origin;
    };
    const std::vector<Refusal> refusals = {
        {"an indexed source without a table", BMF_1BPP, false, {4, 1}, {0, 0}},
        {"a rectangle left of the bitmap", BMF_1BPP, true, {3, 1}, {-3, 0}},
        {"a rectangle below the bitmap", BMF_1BPP, true, {3, 1}, {0, 2}},
    };
    for (const auto& c : refusals) {
        EXPECT_FALSE(ConvertToGray8(pdev, src.Surface(), c.size, c.origin, c.withTable ? &xlo : nullptr, dst.Surface()))
            << c.what;
    }

    // 24-bit pixels B, G, R through the translation (none here: the value as it is).
    TempBitmap rgb;
    ASSERT_TRUE(rgb.Create(2, 1, 8, BMF_24BPP, BMF_TOPDOWN));
    auto* px = static_cast<BYTE*>(rgb.Surface()->pvScan0);
    const BYTE pixels[6] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(px, pixels, 6);
    ASSERT_TRUE(ConvertToGray8(pdev, rgb.Surface(), SIZEL{2, 1}, POINTL{0, 0}, nullptr, dst.Surface()));
    EXPECT_EQ(g[0], 28) << "0xFF0000 read as blue 255: (11 x 255) / 100";
    EXPECT_EQ(g[1], 255);
}

}  // namespace
