// Jpeg_EncodeRows: a picture held as top-down rows a stride apart gives the same file as its
// bottom-up pixel block through Jpeg_EncodeStart, in every pixel format and sampling; strides it
// cannot use and rows outside the block are refused, and the bytes between rows are never read.
#include <gtest/gtest.h>

#include "ljpeg/tests/jpeg_test_util.h"
#include "testkit/testkit.h"

namespace {

using namespace jpegtest;
using Bytes = std::vector<uint8_t>;

class TopDownRows : public EncoderTest {
protected:
    void SetUp() override
    {
        EncoderTest::SetUp();
        HMODULE module = testkit::LoadDriverModule(u"ZUNTAR_J.DLL");
        ASSERT_NE(module, nullptr);
        rows_ = reinterpret_cast<PFN_JPEG_ENCODEROWS>(GetProcAddress(module, "Jpeg_EncodeRows"));
        ASSERT_NE(rows_, nullptr) << "Jpeg_EncodeRows not found in ZUNTAR_J.DLL";
    }
    PFN_JPEG_ENCODEROWS rows_ = nullptr;
};

TEST_F(TopDownRows, SameFileAsTheBottomUpBlock)
{
    struct Row {
        int format;  // index into kFormats
        uint32_t width, height;
        int sampling;
        uint32_t slack;  // bytes between one row's pixels and the next row
    };
    const Row kRows[] = {
        {0, 64, 48, 0, 0},   {0, 37, 29, 0, 3}, {0, 8, 1, 0, 0},   {0, 600, 17, 0, 1},
        {1, 33, 19, 0, 0},   {2, 33, 19, 1, 2}, {3, 16, 16, 0, 0}, {3, 53, 41, 0, 7},
        {3, 1100, 35, 0, 0}, {4, 53, 41, 1, 0}, {4, 31, 9, 2, 5},  {5, 19, 23, 0, 0},
        {6, 600, 33, 0, 4},  {3, 1, 1, 0, 0},   {4, 2, 40, 0, 1},  {6, 17, 2, 2, 0},
    };
    for (const Row& row : kRows) {
        const PixelFormat& fmt = kFormats[row.format];
        SCOPED_TRACE(std::string(fmt.name) + " " + std::to_string(row.width) + " x " + std::to_string(row.height) +
                     " sampling " + std::to_string(row.sampling) + " slack " + std::to_string(row.slack));
        const Picture pic = MakePhoto(row.width, row.height, fmt.bitCount == 8 ? 1 : 3, row.width * 7 + row.height);
        const Bytes bottomUp = PackPixels(pic, fmt);
        const Bytes expected = EncodeTwice(encode_, MakeDesc(bottomUp, row.width, row.height, fmt, 90, row.sampling));
        ASSERT_FALSE(expected.empty());

        const uint64_t stride = uint64_t(row.width) * (fmt.bitCount / 8) + row.slack;
        for (uint8_t filler : {uint8_t(0x00), uint8_t(0xFF)}) {
            const Bytes rows = TopDownCopy(bottomUp, row.width, row.height, fmt.bitCount, stride, filler);
            JPEGENCDESC d = MakeDesc(rows, row.width, row.height, fmt, 90, row.sampling);
            d.lStride = static_cast<LONG>(stride);
            EXPECT_EQ(rows_(&d, JPEG_MODE_MEASURE), 0);
            EXPECT_EQ(d.cbOutput, expected.size());
            Bytes out(expected.size());
            d.pOutput = out.data();
            d.cbOutput = static_cast<DWORD>(out.size());
            EXPECT_EQ(rows_(&d, JPEG_MODE_ENCODE), 0);
            EXPECT_EQ(d.cbOutput, expected.size());
            EXPECT_TRUE(out == expected) << "the files differ";
        }
    }
}

// Strides of no use are refused before anything is read or written; a block that ends one byte
// before the bottom row's last pixel fails with the stream and scan bits, in both modes.
TEST_F(TopDownRows, RefusedStridesAndShortBlocks)
{
    const PixelFormat& fmt = kFormats[3];  // 24 bits
    const Picture pic = MakePhoto(21, 18, 3);
    const uint64_t pixelBytes = 21 * 3;
    const Bytes rows = TopDownCopy(PackPixels(pic, fmt), 21, 18, fmt.bitCount, pixelBytes, 0);
    struct Row {
        const char* what;
        LONG stride;
        DWORD size;
        WORD status;
    };
    const Row kRows[] = {
        {"stride 0", 0, DWORD(rows.size()), 0x2F00},
        {"negative stride", -LONG(pixelBytes), DWORD(rows.size()), 0x2F00},
        {"stride one byte short of a row", LONG(pixelBytes - 1), DWORD(rows.size()), 0x2F00},
        {"one byte short", LONG(pixelBytes), DWORD(rows.size() - 1), 0x2085},
        {"only the top row", LONG(pixelBytes), DWORD(pixelBytes), 0x2085},
        {"exact", LONG(pixelBytes), DWORD(rows.size()), 0},
    };
    constexpr DWORD kUntouched = 0xC0FFEE;
    for (const Row& row : kRows) {
        for (BYTE mode : {BYTE(JPEG_MODE_MEASURE), BYTE(JPEG_MODE_ENCODE)}) {
            SCOPED_TRACE(std::string(row.what) + " mode " + std::to_string(mode));
            Bytes out(100000, 0x5A);
            JPEGENCDESC d = MakeDesc(rows, 21, 18, fmt, 75, 0);
            d.cbPixels = row.size;
            d.lStride = row.stride;
            d.pOutput = out.data();
            d.cbOutput = row.status == 0x2F00 ? kUntouched : static_cast<DWORD>(out.size());
            EXPECT_EQ(rows_(&d, mode), row.status);
            if (row.status == 0x2F00) {
                EXPECT_EQ(d.cbOutput, kUntouched);
                EXPECT_EQ(out, Bytes(100000, 0x5A));
            } else if (row.status != 0) {
                EXPECT_EQ(d.cbOutput, 0u);
            } else {
                EXPECT_GT(d.cbOutput, 0u);
            }
        }
    }
}

}  // namespace
