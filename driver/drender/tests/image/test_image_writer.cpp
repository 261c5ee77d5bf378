// The image writer: golden bytes written by hand from the protocol's numbers and read again by the
// independent reader; the compression choice, block sizes, source clipping, palettes and the
// near-white marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drender/ddi/render_model.h"
#include "drender/image/image_writer.h"
#include "drender/image/near_white.h"
#include "drender/image/temp_bitmap.h"
#include "drender/job/writer_reset.h"
#include "drender/tests/draw/draw_test_kit.h"
#include "drender/xl/xl_encoder.h"
#include "pxl/pxl_reader.h"

namespace {

using drawtest::CheckOperators;
using xltest::B;
using xltest::Hex;

// Reads one integer out of an operator's attribute, with `element` picking the part of a pair such
// as Point (0 for x, 1 for y). A null operator or an absent attribute gives -1, so a missing value
// fails the caller's comparison with an expected number instead of crashing the test.
long long Attr(const pxl::Operator* op, const char* name, size_t element = 0)
{
    const pxl::Attribute* a = op ? op->Find(pxl::AttributeId(name)) : nullptr;
    return a ? a->value.Int(element) : -1;
}

// Fixture for the tests that write an image to a device and parse what was printed. Delta row is
// the starting compression; a test that needs another choice sets `nImageCompression` itself
// before the call.
class ImageWriter : public xltest::PdevTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so nothing it does to the device can overwrite the
        // compression chosen on the next line.
        xltest::PdevTest::SetUp();
        pdev->nImageCompression = kImageDeltaRow;
    }
    // A top-down engine bitmap whose rows are filled by `fill` (row index, row bytes).
    SURFOBJ* Bitmap(TempBitmap& b, LONG width, LONG height, ULONG format, int bits)
    {
        EXPECT_TRUE(b.Create(width, height, PaddedRowBytes(width, bits), format, BMF_TOPDOWN));
        return b.Surface();
    }
    // The stride is signed. In a bottom-up surface `lDelta` is negative and `pvScan0` points at
    // the top row, so the same sum finds row `y` in both orientations; `Photo` depends on this.
    static BYTE* Row(SURFOBJ* so, LONG y) { return static_cast<BYTE*>(so->pvScan0) + y * so->lDelta; }

    // A parse failure is recorded with EXPECT, so the partly filled stream is still returned and
    // the caller's own checks run on it too.
    pxl::Stream Parse(const std::string& out)
    {
        pxl::Stream s;
        const pxl::Result r = pxl::ParseOperators(out, s);
        EXPECT_TRUE(r.ok) << r.error;
        return s;
    }
    // Heights and compress modes of the ReadImage blocks; every block starts where the last ended.
    std::vector<std::pair<long long, long long>> Blocks(const pxl::Stream& s)
    {
        std::vector<std::pair<long long, long long>> blocks;
        long long line = 0;
        for (const pxl::Operator* op : s.All("ReadImage")) {
            EXPECT_EQ(Attr(op, "StartLine"), line);
            blocks.emplace_back(Attr(op, "BlockHeight"), Attr(op, "CompressMode"));
            line += blocks.back().first;
        }
        return blocks;
    }

    // Index 0 is black and index 1 is white. `table2` points into this array, so the array has to
    // be declared before it and live as long.
    ULONG blackWhite[2] = {0x000000, 0xFFFFFF};
    XLATEOBJ table2{0, XO_TABLE, 0, 0, 2, blackWhite};
};

// Compares the whole operator stream byte for byte, so a changed attribute order or number width
// fails here although the parsing tests would accept it. The data length 0x06 counts both rows: 2
// length bytes, 1 command and 1 data byte for row 0, then a bare zero length for row 1.
TEST_F(ImageWriter, AOneBitImageDeltaRowCoded)
{
    TempBitmap b;
    SURFOBJ* so = Bitmap(b, 8, 2, BMF_1BPP, 1);
    *Row(so, 0) = 0xAA;
    *Row(so, 1) = 0xAA;
    // Twice the source size in both directions: 116 - 100 = 16 and 204 - 200 = 4 are the
    // DestinationSize in the bytes below, while SourceWidth and SourceHeight stay 8 and 2.
    const RECTL dest{100, 200, 116, 204};
    pdev->nImageCompression = kImageDeltaRow;
    EXPECT_EQ(XL_WriteImage(pdev, nullptr, so, 8, 2, POINTL{0, 0}, &dest, &table2, FALSE, FALSE), 1);
    const std::string out = TakePrinted();
    // clang-format off
    const std::string expected =
        B({0xC0, 0x02, 0xF8, 0x03, 0xC0, 0x02, 0xF8, 0x02, 0xC8, 0xC1, 0x06, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,
           0xF8, 0x06, 0x6A,                                              // eRGB, palette black, white
           0xD3, 0x64, 0x00, 0xC8, 0x00, 0xF8, 0x4C, 0x6B,                 // SetCursor (100, 200)
           0xC0, 0x01, 0xF8, 0x64, 0xC0, 0x00, 0xF8, 0x62, 0xC1, 0x08, 0x00, 0xF8, 0x6C, 0xC1, 0x02, 0x00, 0xF8, 0x6B,
           0xD1, 0x10, 0x00, 0x04, 0x00, 0xF8, 0x67, 0xB0,                 // BeginImage 8 x 2 into 16 x 4
           0xC1, 0x00, 0x00, 0xF8, 0x6D, 0xC1, 0x02, 0x00, 0xF8, 0x63, 0xC0, 0x03, 0xF8, 0x65, 0xB1, 0xFB, 0x06,
           0x02, 0x00, 0x00, 0xAA,                                        // row 0: every byte
           0x00, 0x00,                                                    // row 1: as its seed
           0xB2});
    // clang-format on
    EXPECT_EQ(Hex(out), Hex(expected));
    EXPECT_EQ(CheckOperators(out, {"SetColorSpace", "SetCursor", "BeginImage", "ReadImage", "EndImage"}), "");
}

// Checks the rule on its own, without a device. JPEG has a minimum height that depends on the
// sampling: 10 rows are too few for sampling 0, which takes 16, while 8 rows are enough for
// sampling 1. Too few rows fall back to run-length, but too narrow an image (1,279 against 1,280)
// falls back to delta row.
TEST(ImageCompression, TheChoiceBeforeAnythingIsWritten)
{
    // `choice` and `expected` use the same numbering. 0 and 3 both appear as delta-row choices and
    // each comes back unchanged, so the two values are not interchangeable in a comparison.
    struct Case {
        const char* what;
        LONG choice, sampling, width, height;
        BOOL bitBlt;
        LONG expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"delta row", 0, 0, 100, 100, FALSE, 0},
        {"run-length", 1, 0, 100, 100, FALSE, 1},
        {"an unknown choice is run-length", -1, 0, 100, 100, FALSE, 1},
        {"the delta-row option", 3, 0, 100, 100, FALSE, 3},
        {"JPEG, 2,000 x 10, sampling 0: below one MCU", 2, 0, 2000, 10, FALSE, 1},
        {"JPEG, 2,000 x 10, sampling 2", 2, 2, 2000, 10, FALSE, 2},
        {"JPEG, 2,000 x 8, sampling 1", 2, 1, 2000, 8, FALSE, 2},
        {"JPEG, 2,000 x 16, sampling 0", 2, 0, 2000, 16, FALSE, 2},
        {"JPEG, 1,279 wide", 2, 2, 1279, 2000, FALSE, 3},
        {"JPEG, 1,280 wide", 2, 2, 1280, 2000, FALSE, 2},
        {"bit-block transfers with JPEG", 2, 2, 2000, 2000, TRUE, 3},
        {"bit-block transfers with run-length", 1, 0, 100, 100, TRUE, 3},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(EffectiveCompression(c.choice, c.sampling, c.width, c.height, c.bitBlt), c.expected) << c.what;
    }
}

TEST_F(ImageWriter, RunLengthRowsThatGrowGoUncodedInBlocksOfTheirOwn)
{
    // 8-bit rows of 4 bytes: a run (codes to 2 bytes), four different bytes (5 > 4: uncoded), a run.
    TempBitmap b;
    SURFOBJ* so = Bitmap(b, 4, 4, BMF_8BPP, 8);
    // Each row is coded by itself. Four equal bytes become 0xFD (repeat the next byte four times)
    // and the value. 1, 2, 3, 4 would need a count byte in front, 5 bytes for 4, so that row is
    // sent as it is and splits the image into three blocks.
    const BYTE rows[4][4] = {{7, 7, 7, 7}, {1, 2, 3, 4}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    for (LONG y = 0; y < 4; ++y) {
        std::memcpy(Row(so, y), rows[y], 4);
    }
    std::vector<ULONG> colors(256, 0x808080);
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, colors.data()};
    const RECTL dest{0, 0, 4, 4};
    pdev->nImageCompression = kImageRle;
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 4, 4, POINTL{0, 0}, &dest, &xlo, FALSE, FALSE), 1);
    const std::string out = TakePrinted();
    const pxl::Stream s = Parse(out);
    // Each pair is height, then compress mode: 1 for run-length and 0 for uncoded. The two rows of
    // nines share the last block.
    EXPECT_EQ(Blocks(s), (std::vector<std::pair<long long, long long>>{{1, 1}, {1, 0}, {2, 1}}));
    const auto reads = s.All("ReadImage");
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(Hex(reads[0]->data), Hex(B({0xFD, 0x07})));
    EXPECT_EQ(Hex(reads[1]->data), Hex(B({1, 2, 3, 4})));
    // The two equal rows stay two separate runs; a run does not continue from one row into the
    // next, even inside one block.
    EXPECT_EQ(Hex(reads[2]->data), Hex(B({0xFD, 0x09, 0xFD, 0x09})));

    // Direct colours never use run-length: a 24-bit image goes delta row.
    TempBitmap d;
    SURFOBJ* rgb = Bitmap(d, 2, 2, BMF_24BPP, 24);
    // `nImageCompression` is still kImageRle here, so mode 3 in the result comes from the pixel
    // format alone.
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, rgb, 2, 2, POINTL{0, 0}, &dest, nullptr, FALSE, FALSE), 1);
    EXPECT_EQ(Blocks(Parse(TakePrinted())), (std::vector<std::pair<long long, long long>>{{2, 3}}));

    // A bit-block transfer is never run-length coded, whatever the settings say: delta row, with
    // the rows that delta row would make longer than 4 bytes uncoded.
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 4, 4, POINTL{0, 0}, &dest, &xlo, TRUE, FALSE), 1);
    // The first row is delta coded although it grows. The next two change all four bytes: 2 length
    // bytes, 1 command and 4 data bytes make 7 against 4. The last row equals the one before it
    // and still stays in the uncoded block.
    EXPECT_EQ(Blocks(Parse(TakePrinted())), (std::vector<std::pair<long long, long long>>{{1, 3}, {3, 0}}));
}

// K = (65,532 / rowbytes) / 2 rows per block: 1 at 32,764 bytes, 8,191 at 4 bytes; rows of 32,768
// bytes and more (K = 0) still go one row per block.
TEST_F(ImageWriter, RowsPerBlock)
{
    // The widths sit on both sides of the limit. 10,921 x 3 = 32,763, padded to 32,764, gives
    // 65,532 / 32,764 = 2, halved to 1. 10,923 x 3 = 32,769, padded to 32,772, gives 1, halved to
    // 0. With 4-byte rows 16,383 is halved to 8,191, so 8,193 rows leave a second block of 2.
    struct Case {
        const char* what;
        LONG width, height;
        ULONG format;
        int bits;
        std::vector<long long> heights;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"24 bits, 10,921 pixels: rows of 32,764 bytes", 10921, 3, BMF_24BPP, 24, {1, 1, 1}},
        {"24 bits, 10,923 pixels: rows of 32,772 bytes", 10923, 2, BMF_24BPP, 24, {1, 1}},
        {"8 bits, 4 pixels: rows of 4 bytes", 4, 8193, BMF_8BPP, 8, {8191, 2}},
    };
    // clang-format on
    std::vector<ULONG> colors(256, 0);
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, colors.data()};
    for (const auto& c : cases) {
        TempBitmap b;
        SURFOBJ* so = Bitmap(b, c.width, c.height, c.format, c.bits);
        // Identical rows keep every block in delta-row mode, so the heights depend on the block
        // limit alone. Any row sent uncoded would start a block of its own. The product is the
        // buffer size because these bitmaps are top-down and `lDelta` is positive.
        std::memset(so->pvScan0, 0x5A, static_cast<size_t>(so->lDelta) * c.height);
        const RECTL dest{0, 0, c.width, c.height};
        pdev->nImageCompression = kImageDeltaRow;
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, c.width, c.height, POINTL{0, 0}, &dest, c.bits == 8 ? &xlo : nullptr,
                                FALSE, FALSE),
                  1)
            << c.what;
        const pxl::Stream s = Parse(TakePrinted());
        std::vector<long long> heights;
        for (const auto& [h, mode] : Blocks(s)) {
            heights.push_back(h);
            EXPECT_EQ(mode, 3) << c.what;
        }
        EXPECT_EQ(heights, c.heights) << c.what;
        ASSERT_FALSE(s.All("ReadImage").empty());
        // The first row of the block replaces every byte: 9 bytes per 8, plus the length word.
        const size_t packed = static_cast<size_t>(c.width) * c.bits / 8;
        EXPECT_EQ(s.All("ReadImage")[0]->data.substr(0, 2),
                  B({static_cast<int>((9 * (packed / 8) + (packed % 8 ? packed % 8 + 1 : 0)) & 0xFF),
                     static_cast<int>((9 * (packed / 8) + (packed % 8 ? packed % 8 + 1 : 0)) >> 8)}))
            << c.what;
    }
}

// Delta-row rows whose commands would take more bytes than the row go uncoded; after uncoded rows
// delta row starts again with a row that replaces every byte, once a row comes close to the one
// before it. Rows of 16 bytes (8-bit indexed, 16 pixels).
TEST_F(ImageWriter, DeltaRowsThatWouldGrowGoUncoded)
{
    using Row16 = std::vector<BYTE>;
    // Sixteen consecutive values. Ramps whose starts are 0x10 or more apart differ in every byte,
    // which is the worst case for delta row: two commands of 9 bytes and the length word make 20
    // bytes against 16.
    const auto ramp = [](int from) {
        Row16 r(16);
        for (int i = 0; i < 16; ++i) {
            r[i] = static_cast<BYTE>(from + i);
        }
        return r;
    };
    // Takes the row by value, so the ramp passed in is unchanged and can serve again as the row
    // before.
    const auto with = [](Row16 r, std::initializer_list<std::pair<int, int>> changes) {
        for (const auto& [at, v] : changes) {
            r[at] = static_cast<BYTE>(v);
        }
        return r;
    };
    // `r2` differs from `r1` in the last byte only, which makes it the close row that brings delta
    // row back after `r1` has gone uncoded.
    const Row16 r0 = ramp(0x00), r1 = ramp(0x40), r2 = with(r1, {{15, 0x7F}});
    // The first two cases are one byte apart at the limit. Seven isolated changes cost 7 x 2 + 2 =
    // 16, which still fits. Changing byte 13 next to byte 12 adds a data byte but no command,
    // giving 17. The last two cases differ only in whether the fourth row is near the third.
    struct Case {
        const char* what;
        std::vector<Row16> rows;
        std::vector<std::pair<long long, long long>> blocks;  // heights and compress modes
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"seven changed bytes apart: 14 command bytes and the length fit 16",
         {r0, with(r0, {{0, 0x90}, {2, 0x92}, {4, 0x94}, {6, 0x96}, {8, 0x98}, {10, 0x9A}, {12, 0x9C}})}, {{2, 3}}},
        {"one more changed byte: 17 bytes against 16, uncoded",
         {r0, with(r0, {{0, 0x90}, {2, 0x92}, {4, 0x94}, {6, 0x96}, {8, 0x98}, {10, 0x9A}, {12, 0x9C}, {13, 0x9D}})},
         {{1, 3}, {1, 0}}},
        {"an equal row codes to nothing", {r0, r0}, {{2, 3}}},
        {"every byte changed twice, then a close row: delta row again",
         {r0, r1, ramp(0x80), with(ramp(0x80), {{3, 0}})}, {{1, 3}, {2, 0}, {1, 3}}},
        {"after an uncoded row, a row far from it stays uncoded", {r0, r1, ramp(0x80), ramp(0xC0)}, {{1, 3}, {3, 0}}},
    };
    // clang-format on
    std::vector<ULONG> colors(256, 0x404040);
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, colors.data()};
    for (const auto& c : cases) {
        TempBitmap b;
        const LONG h = static_cast<LONG>(c.rows.size());
        SURFOBJ* so = Bitmap(b, 16, h, BMF_8BPP, 8);
        for (LONG y = 0; y < h; ++y) {
            std::memcpy(Row(so, y), c.rows[y].data(), 16);
        }
        const RECTL dest{0, 0, 16, h};
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 16, h, POINTL{0, 0}, &dest, &xlo, FALSE, FALSE), 1) << c.what;
        EXPECT_EQ(Blocks(Parse(TakePrinted())), c.blocks) << c.what;
    }

    // The bytes: a first row, an uncoded row, a full row close to it, and a row against that.
    TempBitmap b;
    SURFOBJ* so = Bitmap(b, 16, 4, BMF_8BPP, 8);
    // Built to give three blocks of 1, 1 and 2 rows. The last row changes only byte 0, from 0x40
    // to 0x00.
    const Row16 rows[4] = {r0, r1, r2, with(r2, {{0, 0x00}})};
    for (LONG y = 0; y < 4; ++y) {
        std::memcpy(Row(so, y), rows[y].data(), 16);
    }
    const RECTL dest{0, 0, 16, 4};
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 16, 4, POINTL{0, 0}, &dest, &xlo, FALSE, FALSE), 1);
    const pxl::Stream s = Parse(TakePrinted());
    const auto reads = s.All("ReadImage");
    ASSERT_EQ(reads.size(), 3u);
    // clang-format off
    EXPECT_EQ(Hex(reads[0]->data), Hex(B({0x12, 0x00,
                                          0xE0, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                          0xE0, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})));
    // An uncoded block holds the bare row bytes, with no length word in front.
    EXPECT_EQ(Hex(reads[1]->data), Hex(B({0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                          0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F})));
    // 0x12 is 18, two commands of 1 + 8 bytes. All of `r2` is sent although just its last byte
    // differs from the row before. The row after it can then be coded against it: length 2,
    // command 0x00 (one byte at offset 0) and the new value 0x00.
    EXPECT_EQ(Hex(reads[2]->data), Hex(B({0x12, 0x00,
                                          0xE0, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                          0xE0, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x7F,
                                          0x02, 0x00, 0x00, 0x00})));
    // clang-format on

    // A noisy 24-bit picture: no more bytes than its padded rows, but for the first row's commands.
    TempBitmap n;
    constexpr LONG kW = 101, kH = 40;
    SURFOBJ* noise = Bitmap(n, kW, kH, BMF_24BPP, 24);
    // A fixed seed gives the same noise in every run. Unsigned overflow wraps by definition, and
    // the byte is taken from bits 16 to 23 because the low bits of such a generator repeat
    // quickly.
    unsigned state = 7;
    for (LONG y = 0; y < kH; ++y) {
        for (LONG x = 0; x < 3 * kW; ++x) {
            state = state * 1103515245u + 12345u;
            Row(noise, y)[x] = static_cast<BYTE>(state >> 16);
        }
    }
    const RECTL big{0, 0, kW, kH};
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, noise, kW, kH, POINTL{0, 0}, &big, nullptr, FALSE, FALSE), 1);
    size_t bytes = 0;
    const pxl::Stream picture = Parse(TakePrinted());
    for (const pxl::Operator* op : picture.All("ReadImage")) {
        bytes += op->data.size();
    }
    const size_t rowBytes = 304;  // 303 bytes of pixels, padded
    // The allowance is for one row only. 303 bytes take 37 full commands and one of 7 bytes, so 38
    // command bytes and 2 length bytes: 303 / 8 + 3 = 40. Noise in the other rows must not cost
    // more than 304 bytes a row.
    EXPECT_LE(bytes, kH * rowBytes + 303 / 8 + 3) << "the first row replaces every byte in commands of eight";
}

// The source rectangle is cut to the bitmap and the destination by the same share: to the
// destination pixels whose centres fall on the source pixels kept, as the engine maps a stretch
// (destination pixel i shows source pixel (2i + 1) x source / 2 x destination), so the part of the
// destination whose source lies outside the bitmap is left as it is.
TEST_F(ImageWriter, TheSourceRectangleIsCutToTheBitmap)
{
    TempBitmap b;
    SURFOBJ* so = Bitmap(b, 16, 4, BMF_8BPP, 8);
    std::vector<ULONG> colors(256, 0);
    XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, colors.data()};
    const RECTL dest{0, 0, 10, 4};
    // For 3 x 3 into 10 x 10, destination pixel 2 shows source 5 x 3 / 20 = 0, the missing one,
    // and pixel 3 shows 7 x 3 / 20 = 1, so the image starts at 3. In the last case only source
    // column 9 is left, while the two destination pixels show columns 2 and 7, so nothing is
    // drawn.
    struct Case {
        const char* what;
        POINTL origin;
        LONG cx, cy;
        RECTL dest;
        long long width, height;  // -1: nothing written
        RECTL placed;             // where the image goes: SetCursor and DestinationSize
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"origin (-3, 0), width 10: 7 columns from column 0", {-3, 0}, 10, 4, dest, 7, 4, {3, 0, 10, 4}},
        {"past the right edge", {12, 1}, 10, 10, dest, 4, 3, {0, 0, 4, 1}},
        {"four times the size, 3 columns left of the bitmap", {-3, 0}, 10, 4, {100, 200, 140, 216}, 7, 4,
         {112, 200, 140, 216}},
        {"four times the size, a column past the right edge", {7, 0}, 10, 4, {100, 200, 140, 216}, 9, 4,
         {100, 200, 136, 216}},
        {"3 x 3 into 10 x 10 from (-1, -1): 3 destination pixels show the missing source pixel", {-1, -1}, 3, 3,
         {0, 0, 10, 10}, 2, 2, {3, 3, 10, 10}},
        {"inside the bitmap: nothing cut", {2, 1}, 10, 3, {5, 6, 35, 15}, 10, 3, {5, 6, 35, 15}},
        {"zero width", {0, 0}, 0, 4, dest, -1, -1, {}},
        {"entirely left of the bitmap", {-20, 0}, 10, 4, dest, -1, -1, {}},
        {"below the bitmap", {0, 4}, 10, 4, dest, -1, -1, {}},
        {"what is left shows on no destination pixel", {-9, 0}, 10, 4, {0, 0, 2, 4}, -1, -1, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The result is 1 even when the cut leaves nothing: an empty image counts as done, not as
        // a failure. Only the output tells the two apart.
        EXPECT_EQ(XL_WriteImage(pdev, nullptr, so, c.cx, c.cy, c.origin, &c.dest, &xlo, FALSE, FALSE), 1) << c.what;
        const std::string out = TakePrinted();
        if (c.width < 0) {
            EXPECT_EQ(out, "") << c.what;
            continue;
        }
        const pxl::Stream s = Parse(out);
        ASSERT_EQ(s.All("BeginImage").size(), 1u) << c.what;
        const pxl::Operator* begin = s.All("BeginImage")[0];
        EXPECT_EQ(Attr(begin, "SourceWidth"), c.width) << c.what;
        EXPECT_EQ(Attr(begin, "SourceHeight"), c.height) << c.what;
        ASSERT_EQ(s.All("SetCursor").size(), 1u) << c.what;
        // The position and the size are checked separately, because a cut on the left or top moves
        // the cursor as well as shrinking the destination, while a cut on the right or bottom
        // changes the size alone.
        EXPECT_EQ(Attr(s.All("SetCursor")[0], "Point", 0), c.placed.left) << c.what;
        EXPECT_EQ(Attr(s.All("SetCursor")[0], "Point", 1), c.placed.top) << c.what;
        EXPECT_EQ(Attr(begin, "DestinationSize", 0), c.placed.right - c.placed.left) << c.what;
        EXPECT_EQ(Attr(begin, "DestinationSize", 1), c.placed.bottom - c.placed.top) << c.what;
    }

    // Formats the writer does not know, and destinations the device cannot be given.
    SURFOBJ unknown = *so;
    // Changed in a copy of the surface description, so `so` keeps its real format for the call
    // after this one.
    unknown.iBitmapFormat = 7;
    EXPECT_EQ(XL_WriteImage(pdev, nullptr, &unknown, 4, 4, POINTL{0, 0}, &dest, nullptr, FALSE, FALSE), 0);
    // The golden bytes carry the destination size as 16-bit numbers, and 70,000 is more than the
    // 65,535 they can hold.
    const RECTL huge{0, 0, 70000, 10};
    EXPECT_EQ(XL_WriteImage(pdev, nullptr, so, 4, 4, POINTL{0, 0}, &huge, &xlo, FALSE, FALSE), 0);
    // Covers both refused calls: they must fail before the first operator goes out, not leave half
    // an image behind.
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(ImageWriter, AOneBitSourceOffTheByteIsShifted)
{
    TempBitmap b;
    SURFOBJ* so = Bitmap(b, 16, 1, BMF_1BPP, 1);
    // The two bytes read 00011111 10000000. Eight columns from column 3 are 11111100, the 0xFC
    // expected below after the length word and the one-byte command.
    Row(so, 0)[0] = 0x1F;  // columns 3..7 set
    Row(so, 0)[1] = 0x80;  // column 8 set
    const RECTL dest{0, 0, 8, 1};
    ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 8, 1, POINTL{3, 0}, &dest, &table2, FALSE, FALSE), 1);
    const pxl::Stream s = Parse(TakePrinted());
    ASSERT_EQ(s.All("ReadImage").size(), 1u);
    EXPECT_EQ(Hex(s.All("ReadImage")[0]->data), Hex(B({0x02, 0x00, 0x00, 0xFC})));

    // The shift never reads a source byte that holds none of the row's bits.
    std::vector<BYTE> one(1, 0xFF);
    BYTE out[2] = {0, 0};
    // 5 bits from bit 3 end exactly at the end of the first byte. The vector holds one byte, so
    // fetching a second to fill the low bits would read past its end. The three bits below the
    // row's five come out as zero.
    ShiftBitRow(one.data(), out, 5, 3);
    EXPECT_EQ(out[0], 0xF8);
    const BYTE two[2] = {0x0F, 0xF0};
    // 12 bits from bit 4 use up both source bytes. The second output byte needs only the low half
    // of 0xF0, and there is no third byte to read.
    ShiftBitRow(two, out, 12, 4);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0x00);
}

TEST_F(ImageWriter, PalettesOfIndexedSources)
{
    struct Case {
        const char* what;
        BYTE colorMode;
        ULONG format;
        int bits;
        bool withTable;
        std::string palette;  // the PaletteData bytes expected
        long long space;
    };
    std::string ramp16, identity;
    for (int i = 0; i < 16; ++i) {
        // 17 x 15 = 255, so the sixteen steps run evenly from black to white, with the same value
        // for red, green and blue.
        ramp16 += std::string(3, static_cast<char>(i * 17));
    }
    for (int i = 0; i < 256; ++i) {
        // One byte per entry rather than three, because the gray colour space has a single
        // component. Entry i is gray level i, so the pixel bytes serve as gray levels directly.
        identity += static_cast<char>(i);
    }
    // clang-format off
    const std::vector<Case> cases = {
        {"1 bit from the table", 0, BMF_1BPP, 1, true, B({0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}), 2},
        {"4 bits without a table: a gray ramp, not empty rows", 0, BMF_4BPP, 4, false, ramp16, 2},
        {"grayscale: the identity gray palette", 1, BMF_8BPP, 8, true, identity, 1},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case starts from a reset writer, so a colour space set by the case before cannot
        // stand in for the SetColorSpace that is required below. The compression is chosen after
        // the reset so that the reset cannot change it.
        XL_ResetWriterState(pdev, nullptr, kXlPhaseEnableSurface);
        pdev->nImageCompression = kImageDeltaRow;
        settings->nColorMode = c.colorMode;
        TempBitmap b;
        SURFOBJ* so = Bitmap(b, 2, 1, c.format, c.bits);
        Row(so, 0)[0] = 0x3C;
        const RECTL dest{0, 0, 2, 1};
        ASSERT_EQ(
            XL_WriteImage(pdev, nullptr, so, 2, 1, POINTL{0, 0}, &dest, c.withTable ? &table2 : nullptr, FALSE, FALSE),
            1)
            << c.what;
        const pxl::Stream s = Parse(TakePrinted());
        ASSERT_EQ(s.All("SetColorSpace").size(), 1u) << c.what;
        const pxl::Operator* space = s.All("SetColorSpace")[0];
        EXPECT_EQ(Attr(space, "ColorSpace"), c.space) << c.what;
        // The palette is a byte array, so it is fetched as a whole here; `Attr` returns just one
        // integer.
        const pxl::Attribute* data = space->Find(pxl::AttributeId("PaletteData"));
        ASSERT_NE(data, nullptr) << c.what;
        EXPECT_EQ(Hex(data->value.bytes), Hex(c.palette)) << c.what;
        EXPECT_EQ(Attr(s.All("BeginImage")[0], "ColorMapping"), 1) << c.what;
        ASSERT_EQ(s.All("ReadImage").size(), 1u);
        // Index 3 skips the 2-byte row length and the command byte, and lands on the first pixel
        // byte of the row.
        EXPECT_EQ(static_cast<BYTE>(s.All("ReadImage")[0]->data[3]), 0x3C) << c.what << ": the pixels are sent";
    }
}

// Checks the mark in `dwObjectMask` that tells whether an image put ink on the page. For indexed
// images a dark palette entry counts only if some pixel uses it, so the palette and the pixels
// both have to be looked at.
TEST_F(ImageWriter, NearWhiteImagesLeaveThePageBlank)
{
    settings->bStopBlankPaper = 1;
    std::vector<ULONG> whites(256, 0xFFFFFF);
    struct Case {
        const char* what;
        int inkEntry;  // -1: none
        BYTE pixel;
        DWORD mask;
    };
    const std::vector<Case> cases = {
        {"every entry white", -1, 5, 0},
        {"entry 9 dark, not used", 9, 5, 0},
        {"entry 9 dark and used", 9, 9, kXlMarkImage},
    };
    for (const auto& c : cases) {
        std::vector<ULONG> colors = whites;
        if (c.inkEntry >= 0) {
            colors[c.inkEntry] = 0x000010;
        }
        XLATEOBJ xlo{0, XO_TABLE, 0, 0, 256, colors.data()};
        TempBitmap b;
        SURFOBJ* so = Bitmap(b, 4, 2, BMF_8BPP, 8);
        // 4 x 2 pixels of one byte, and rows of 4 bytes need no padding, so 8 bytes fill the
        // bitmap. One pixel of the second row is then replaced, so a scan that stopped after the
        // first row would miss the ink.
        std::memset(so->pvScan0, 5, 8);
        Row(so, 1)[2] = c.pixel;
        // Cleared before every image so that a mark from an earlier case cannot be taken for this
        // one's.
        pdev->dwObjectMask = 0;
        const RECTL dest{0, 0, 4, 2};
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 4, 2, POINTL{0, 0}, &dest, &xlo, FALSE, FALSE), 1);
        EXPECT_EQ(pdev->dwObjectMask, c.mask) << c.what;
    }
    // Direct colours by their pixels: FE FF FE is white, FE FF FF is not.
    for (const auto& [pixel, mask] : std::vector<std::pair<std::vector<BYTE>, DWORD>>{
             {{0xFE, 0xFF, 0xFE}, 0}, {{0xFE, 0xFF, 0xFF}, kXlMarkImage}}) {
        TempBitmap b;
        SURFOBJ* so = Bitmap(b, 1, 1, BMF_24BPP, 24);
        // The second pixel is lighter than the first and still sets the mark, so what counts is
        // the exact value FE FF FE, not a brightness threshold.
        std::memcpy(so->pvScan0, pixel.data(), 3);
        pdev->dwObjectMask = 0;
        const RECTL dest{0, 0, 1, 1};
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 1, 1, POINTL{0, 0}, &dest, nullptr, FALSE, FALSE), 1);
        EXPECT_EQ(pdev->dwObjectMask, mask) << Hex(std::string(pixel.begin(), pixel.end()));
    }
    TakePrinted();
}

TEST(ImageRows, DirectColourConversion)
{
    // `kind` combines flags: how the bytes are rearranged, and kXlateEach for working pixel by
    // pixel. In the 16-bit case the bytes 1F 7C form 0x7C1F: red 31, green 0, blue 31, and each 31
    // widens to 255.
    struct Case {
        const char* what;
        int kind, bits;
        std::vector<BYTE> in;
        std::vector<BYTE> out;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"24 bits, red and blue swapped", kXlateSwap | kXlateEach, 24, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {"32 bits, swapped, the fourth byte dropped", kXlateSwap | kXlateEach, 32, {1, 2, 3, 9, 4, 5, 6, 9}, {3, 2, 1, 6, 5, 4}},
        {"32 bits, the fourth byte dropped", kXlateDrop4th | kXlateEach, 32, {1, 2, 3, 9, 4, 5, 6, 9}, {1, 2, 3, 4, 5, 6}},
        {"16 bits without a translation: 5-5-5, red high", kXlateEach, 16, {0x1F, 0x7C}, {0xFF, 0x00, 0xFF}},
        {"24 bits through a translation (none here)", kXlateEach, 24, {1, 2, 3}, {1, 2, 3}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Filled with 0xEE, a value no case expects, so an output byte that the conversion leaves
        // alone shows up in the comparison. The pixel count is derived from the output size, 3
        // bytes a pixel.
        std::vector<BYTE> out(c.out.size(), 0xEE);
        ConvertRowToRGB24(c.in.data(), out.data(), nullptr, c.kind, c.bits, static_cast<DWORD>(c.out.size() / 3));
        EXPECT_EQ(out, c.out) << c.what;
    }
    EXPECT_EQ(GetXlateKind(nullptr, 8, FALSE), kXlateNone);
    EXPECT_EQ(GetXlateKind(nullptr, 24, FALSE), kXlateNone);
    EXPECT_EQ(GetXlateKind(nullptr, 32, FALSE), kXlateDrop4th);
    // The last argument adds the per-pixel flag to the 32-bit kind. 16-bit pixels have that flag
    // even without it, since they must be widened to three bytes in any case.
    EXPECT_EQ(GetXlateKind(nullptr, 32, TRUE), kXlateDrop4th | kXlateEach);
    EXPECT_EQ(GetXlateKind(nullptr, 16, FALSE), kXlateEach);
}

// The JPEG path with ZUNTAR_J beside the rendering core's module, and without it.
class JpegPath : public ImageWriter {
protected:
    // The order matters: the driver first lets go of the module handle, then the module is
    // unloaded, then the base cleans up. Unloading first would leave the driver holding a handle
    // to a module that is gone. `module` is null if no folder was set up or the load failed.
    void TearDown() override
    {
        SetRenderModule(nullptr);
        if (module) {
            FreeLibrary(module);
        }
        ImageWriter::TearDown();
    }
    // A folder holding a module of the driver folder, with or without the encoder library.
    void UseFolder(bool withEncoder)
    {
        const std::string dir = testkit::MakeTempDir(withEncoder ? "jpeg_with" : "jpeg_without");
        std::vector<const char*> files = {"ZUNTAR_F.DLL"};
        if (withEncoder) {
            files.push_back("ZUNTAR_J.DLL");
        }
        for (const char* name : files) {
            testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + name, dir + "/" + name);
        }
        // Loaded by its full path in the temporary folder, because the encoder is looked for
        // beside this module. Whether ZUNTAR_J.DLL was placed there is the only difference between
        // the two set-ups.
        module = LoadLibraryW(testkit::W(dir + "/ZUNTAR_F.DLL").c_str());
        ASSERT_NE(module, nullptr);
        SetRenderModule(module);
    }
    // A 24-bit bitmap of w x h with smooth colours, bottom-up unless topDown.
    SURFOBJ* Photo(TempBitmap& b, LONG w, LONG h, bool topDown)
    {
        EXPECT_TRUE(b.Create(w, h, PaddedRowBytes(w, 24), BMF_24BPP, topDown ? BMF_TOPDOWN : 0));
        SURFOBJ* so = b.Surface();
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = 0; x < w; ++x) {
                BYTE* p = Row(so, y) + 3 * x;
                // The divisor keeps the ramp from wrapping in these images: 1,279 / 5 = 255 at the
                // widest column.
                p[0] = static_cast<BYTE>(x / 5);
                p[1] = static_cast<BYTE>(y * 7);
                p[2] = static_cast<BYTE>(100 + (x + y) % 50);
            }
        }
        return so;
    }
    // Lists only the compress modes, without the StartLine check that `Blocks` makes.
    std::vector<long long> Modes(const pxl::Stream& s)
    {
        std::vector<long long> modes;
        for (const pxl::Operator* op : s.All("ReadImage")) {
            modes.push_back(Attr(op, "CompressMode"));
        }
        return modes;
    }
    HMODULE module = nullptr;
};

TEST_F(JpegPath, ImagesGoJpegWhereTheRuleAndTheLibraryAllow)
{
    UseFolder(true);
    // The first case is the only one that meets every condition, and each of the others breaks
    // exactly one: orientation, width, or a quality outside what the encoder takes.
    struct Case {
        const char* what;
        LONG width, height;
        bool topDown;
        LONG quality;
        bool jpeg;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"bottom-up, 1,280 x 16", 1280, 16, false, 80, true},
        {"top-down: never JPEG", 1280, 16, true, 80, false},
        {"1,279 wide: delta row", 1279, 16, false, 80, false},
        {"quality 0: the encoder refuses it, delta row", 1280, 16, false, 0, false},
        {"quality 101: refused as well", 1280, 16, false, 101, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        pdev->nImageCompression = kImageJpeg;
        pdev->nJpegSampling = 2;
        pdev->nJpegRatio = c.quality;
        TempBitmap b;
        SURFOBJ* so = Photo(b, c.width, c.height, c.topDown);
        const RECTL dest{0, 0, c.width, c.height};
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, c.width, c.height, POINTL{0, 0}, &dest, nullptr, FALSE, FALSE), 1)
            << c.what;
        const pxl::Stream s = Parse(TakePrinted());
        // Matters most for the refused qualities: an attempt at JPEG that fails must not leave a
        // started image in the output before delta row begins its own.
        ASSERT_EQ(s.All("BeginImage").size(), 1u) << c.what;
        EXPECT_EQ(pdev->pJpegLibSlot, nullptr) << c.what << ": the library is freed after the image";
        if (c.jpeg) {
            // A JPEG image goes out as a single block of mode 2 holding all the rows, however many
            // rows a delta-row block would take.
            ASSERT_EQ(Modes(s), std::vector<long long>{2}) << c.what;
            const std::string& data = s.All("ReadImage")[0]->data;
            EXPECT_EQ(Attr(s.All("ReadImage")[0], "BlockHeight"), c.height);
            ASSERT_GT(data.size(), 4u);
            // FF D8 is the marker that opens every JPEG file, so the block data starts with the
            // file itself and nothing before it.
            EXPECT_EQ(Hex(data.substr(0, 2)), Hex(B({0xFF, 0xD8}))) << c.what << ": a JFIF file";
            EXPECT_EQ(s.All("SetCursor").size(), 1u) << c.what;
        } else {
            for (long long mode : Modes(s)) {
                EXPECT_TRUE(mode == 3 || mode == 0) << c.what << ": delta row (or uncoded), not " << mode;
            }
        }
    }
}

TEST_F(JpegPath, AMissingLibraryLeavesTheImageToDeltaRow)
{
    UseFolder(false);
    // Two images in a row, so a failed library load on the first must neither stop the second nor
    // leave anything in `pJpegLibSlot` for it to use.
    for (int image = 0; image < 2; ++image) {
        pdev->nImageCompression = kImageJpeg;
        pdev->nJpegSampling = 2;
        pdev->nJpegRatio = 80;
        TempBitmap b;
        SURFOBJ* so = Photo(b, 1280, 16, false);
        const RECTL dest{0, 0, 1280, 16};
        ASSERT_EQ(XL_WriteImage(pdev, nullptr, so, 1280, 16, POINTL{0, 0}, &dest, nullptr, FALSE, FALSE), 1);
        const pxl::Stream s = Parse(TakePrinted());
        EXPECT_EQ(s.All("BeginImage").size(), 1u) << "image " << image;
        for (long long mode : Modes(s)) {
            EXPECT_TRUE(mode == 3 || mode == 0) << "image " << image << ": delta row (or uncoded), not " << mode;
        }
        EXPECT_EQ(pdev->pJpegLibSlot, nullptr);
    }
}

}  // namespace
