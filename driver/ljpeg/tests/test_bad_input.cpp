// Bad descriptors and buffers: each gives its status, leaves what it must leave alone and never
// reads or writes outside the caller's buffers.
#include <gtest/gtest.h>

#include "ljpeg/tests/jpeg_test_util.h"
#include "testkit/testkit.h"

namespace {

using namespace jpegtest;
using Bytes = std::vector<uint8_t>;

class BadInput : public EncoderTest {};

constexpr DWORD kUntouched = 0xC0FFEE;

// Checks made before any coding: the status, and cbOutput left as it was, in both modes.
TEST_F(BadInput, RefusedDescriptorsLeaveSizeAlone)
{
    Picture pic = MakePhoto(4, 4, 3);
    Bytes pixels = PackPixels(pic, kFormats[3]);
    struct Row {
        const char* what;
        void (*change)(JPEGENCDESC* d, BYTE* mode);
        WORD status;
    };
    const Row kRows[] = {
        {"width 0", [](JPEGENCDESC* d, BYTE*) { d->nWidth = 0; }, 0x2030},
        {"height 0", [](JPEGENCDESC* d, BYTE*) { d->nHeight = 0; }, 0x2030},
        {"quality 0", [](JPEGENCDESC* d, BYTE*) { d->byQuality = 0; }, 0x2F00},
        {"quality 101", [](JPEGENCDESC* d, BYTE*) { d->byQuality = 101; }, 0x2F00},
        {"sampling 3", [](JPEGENCDESC* d, BYTE*) { d->bySampling = 3; }, 0x2F00},
        {"mode 2", [](JPEGENCDESC*, BYTE* m) { *m = 2; }, 0x2F00},
        {"12 bits", [](JPEGENCDESC* d, BYTE*) { d->wBitCount = 12; }, 0x21A0},
        {"1 bit", [](JPEGENCDESC* d, BYTE*) { d->wBitCount = 1; }, 0x21A0},
        {"0 bits", [](JPEGENCDESC* d, BYTE*) { d->wBitCount = 0; }, 0x21A0},
        {"width 0 before quality", [](JPEGENCDESC* d, BYTE*) { d->nWidth = 0, d->byQuality = 0; }, 0x2030},
    };
    for (const Row& row : kRows) {
        for (BYTE mode : {BYTE(0), BYTE(1)}) {
            SCOPED_TRACE(std::string(row.what) + " mode " + std::to_string(mode));
            Bytes out(64, 0x5A);
            JPEGENCDESC d = MakeDesc(pixels, 4, 4, kFormats[3], 95, 0);
            d.pOutput = out.data();
            d.cbOutput = kUntouched;  // not a real capacity: nothing may be written
            row.change(&d, &mode);
            EXPECT_EQ(encode_(&d, mode), row.status);
            EXPECT_EQ(d.cbOutput, kUntouched);
            EXPECT_EQ(out, Bytes(64, 0x5A));
        }
    }
}

// A pixel block that does not hold every pixel of the image fails the pass with the stream and
// scan bits and sets cbOutput to 0: sizes that make the block larger than any 32-bit size, a
// block that ends one byte before the top row's last pixel, no block at all. Sizes a frame cannot
// carry fail before any pixel is read. The padding after the top row's pixels is never read.
TEST_F(BadInput, PixelBlockThatDoesNotHoldTheImage)
{
    enum Block { kExact, kShort, kUnpadded, kNull };
    struct Row {
        const char* what;
        DWORD width, height;
        int format;
        Block block;
        WORD status;
    };
    const Row kRows[] = {
        {"height overflows a 32-bit size", 1000, 0x80000000u, 3, kExact, 0x2070},
        {"height and width at the limit", 0xFFFFFFFFu, 0xFFFFFFFFu, 5, kExact, 0x2070},
        {"rows beyond any 32-bit size", 65535, 65535, 5, kExact, 0x2085},
        {"one byte short (24 bits)", 17, 33, 3, kShort, 0x2085},
        {"one byte short (gray)", 9, 9, 0, kShort, 0x2085},
        {"one byte short (16 bits)", 5, 3, 1, kShort, 0x2085},
        {"one byte short (32 bits)", 5, 3, 6, kShort, 0x2085},
        {"no padding after the top row", 17, 33, 3, kUnpadded, 0},
        {"no pixel block", 8, 8, 4, kNull, 0x2085},
    };
    for (const Row& row : kRows) {
        for (BYTE mode : {BYTE(0), BYTE(1)}) {
            SCOPED_TRACE(std::string(row.what) + " mode " + std::to_string(mode));
            const PixelFormat& fmt = kFormats[row.format];
            const uint64_t rowBytes = RowBytes(row.width, fmt.bitCount);
            const uint64_t exact = rowBytes * row.height;
            const uint64_t unpadded = exact - rowBytes + uint64_t(row.width) * (fmt.bitCount / 8);
            // Huge pictures get a small real block: the encoder must notice before reading.
            const size_t size = exact > 4096             ? 4096
                                : row.block == kShort    ? size_t(unpadded - 1)
                                : row.block == kUnpadded ? size_t(unpadded)
                                                         : size_t(exact);
            std::vector<uint8_t> pixels(size, 0x80);
            Bytes out(100000);
            JPEGENCDESC d{};
            d.pPixels = row.block == kNull ? nullptr : pixels.data();
            d.cbPixels = static_cast<DWORD>(size);
            d.nWidth = row.width;
            d.nHeight = row.height;
            d.wBitCount = fmt.bitCount;
            d.byQuality = 95;
            d.byBlueFirst = fmt.blueFirst;
            d.pOutput = out.data();
            d.cbOutput = static_cast<DWORD>(out.size());
            EXPECT_EQ(encode_(&d, mode), row.status);
            if (row.status != 0) {
                EXPECT_EQ(d.cbOutput, 0u);
            }
        }
    }
}

// A frame header has 16 bits for width and height: larger images are refused, not truncated.
TEST_F(BadInput, DimensionAboveFrameLimit)
{
    for (DWORD width : {65535u, 65536u}) {
        Bytes pixels(RowBytes(width, 8), 0x40);
        JPEGENCDESC d = MakeDesc(pixels, width, 1, kFormats[0], 50, 0);
        WORD status = encode_(&d, 0);
        if (width == 65535) {
            EXPECT_EQ(status, 0);
            EXPECT_GT(d.cbOutput, 0u);
        } else {
            EXPECT_EQ(status, 0x2070);
            EXPECT_EQ(d.cbOutput, 0u);
        }
    }
}

// Every output capacity below the measured size fails, with the bits of the step that ran out of
// room, sets cbOutput to 0 and writes nothing past the capacity; the measured size succeeds.
TEST_F(BadInput, EveryTooSmallOutputBuffer)
{
    for (int format : {0, 3}) {
        SCOPED_TRACE(kFormats[format].name);
        Picture pic = MakePhoto(19, 10, format == 0 ? 1 : 3);
        Bytes pixels = PackPixels(pic, kFormats[format]);
        JPEGENCDESC desc = MakeDesc(pixels, 19, 10, kFormats[format], 95, 0);
        Bytes good = EncodeTwice(encode_, desc);
        std::vector<Segment> segs = ParseSegments(good);
        ASSERT_FALSE(segs.empty());
        // Where each segment ends, with the status for a capacity that stops inside it.
        struct Limit {
            size_t end;
            WORD status;
        };
        std::vector<Limit> limits;
        size_t pos = 2;
        limits.push_back({pos, 0x2005});                    // SOI
        const WORD kStepBits[] = {0x90, 0x40, 0x50, 0x70};  // APP0, DHT, DQT, SOF0
        for (int i = 0; i < 4; ++i) {
            pos += 4 + segs[1 + i].payload.size();
            limits.push_back({pos, WORD(0x2005 + kStepBits[i])});
        }
        const size_t sosHeader = pos + 4 + segs[5].payload.size();
        const size_t scanEnd = good.size() - 2;
        ASSERT_GT(scanEnd, sosHeader);

        for (size_t cap = 0; cap < good.size(); ++cap) {
            SCOPED_TRACE(cap);
            Bytes out(cap + 16, 0xEE);
            JPEGENCDESC d = desc;
            d.pOutput = out.data();
            d.cbOutput = static_cast<DWORD>(cap);
            const WORD status = encode_(&d, 1);
            EXPECT_EQ(d.cbOutput, 0u);
            EXPECT_EQ(Bytes(out.begin() + long(cap), out.end()), Bytes(16, 0xEE)) << "written past the capacity";
            WORD expected = 0;
            for (const Limit& l : limits) {
                if (cap < l.end) {
                    expected = l.status;
                    break;
                }
            }
            if (expected != 0) {
                EXPECT_EQ(status, expected);
            } else if (cap < sosHeader) {
                EXPECT_EQ(status, 0x2085);  // the scan header
            } else if (cap < scanEnd) {
                // The coded data (0x2080), or its last padded byte written through the stream (0x2085).
                EXPECT_TRUE(status == 0x2080 || status == 0x2085) << std::hex << status;
            } else {
                EXPECT_EQ(status, 0x2005);  // EOI
            }
        }
        JPEGENCDESC d = desc;
        Bytes out(good.size());
        d.pOutput = out.data();
        d.cbOutput = static_cast<DWORD>(out.size());
        EXPECT_EQ(encode_(&d, 1), 0);
        EXPECT_EQ(out, good);
    }
}

// An encoding call with no output buffer fails like a full one.
TEST_F(BadInput, NoOutputBuffer)
{
    Bytes pixels(64, 1);
    JPEGENCDESC d = MakeDesc(pixels, 8, 8, kFormats[0], 95, 0);
    d.pOutput = nullptr;
    d.cbOutput = 1000;
    EXPECT_EQ(encode_(&d, 1), 0x2005);
    EXPECT_EQ(d.cbOutput, 0u);
}

// A call after a failure starts again from a clean status.
TEST_F(BadInput, StatusDoesNotCarryOver)
{
    Bytes pixels(64, 1);
    JPEGENCDESC bad = MakeDesc(pixels, 8, 8, kFormats[0], 95, 0);
    bad.cbPixels = 10;
    EXPECT_EQ(encode_(&bad, 0), 0x2085);
    JPEGENCDESC small = MakeDesc(pixels, 8, 8, kFormats[0], 95, 0);
    Bytes out(10);
    small.pOutput = out.data();
    small.cbOutput = 10;
    EXPECT_EQ(encode_(&small, 1), 0x2095);
    JPEGENCDESC good = MakeDesc(pixels, 8, 8, kFormats[0], 95, 0);
    EXPECT_EQ(encode_(&good, 0), 0);
}

}  // namespace
