// The coded result that a measuring call keeps for the encoding call that follows it: handed out
// only for the very picture it was coded from, at most once, and the same bytes that coding the
// picture in the encoding call gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ljpeg/jpeg_result_cache.h"
#include "ljpeg/jpeg_stream.h"
#include "ljpeg/tests/jpeg_test_util.h"

namespace {

using namespace jpegtest;
using Bytes = std::vector<uint8_t>;

class ResultCache : public EncoderTest {
protected:
    // An encoding call into a roomy buffer: after an encoding call, or any call for another
    // picture, the picture coded by the call itself.
    Bytes Fresh(JPEGENCDESC d)
    {
        Bytes out(size_t(d.cbPixels) * 4 + 4096);
        d.pOutput = out.data();
        d.cbOutput = static_cast<DWORD>(out.size());
        EXPECT_EQ(encode_(&d, JPEG_MODE_ENCODE), 0);
        out.resize(d.cbOutput);
        return out;
    }
    // The measured size of a picture.
    DWORD Measure(JPEGENCDESC d)
    {
        d.pOutput = nullptr;
        d.cbOutput = 0;
        EXPECT_EQ(encode_(&d, JPEG_MODE_MEASURE), 0);
        return d.cbOutput;
    }
};

// For every pixel format and sampling the measuring call's bytes are exactly those that the
// encoding call codes on its own, and the pair reports the size it wrote.
TEST_F(ResultCache, KeptBytesEqualAFreshEncoding)
{
    for (const PixelFormat& fmt : kFormats) {
        for (int sampling : {0, 1, 2}) {
            SCOPED_TRACE(std::string(fmt.name) + " sampling " + std::to_string(sampling));
            const bool gray = fmt.bitCount == 8;
            Picture pic = MakePhoto(37, 29, gray ? 1 : 3, 11);
            Bytes pixels = PackPixels(pic, fmt);
            const JPEGENCDESC d = MakeDesc(pixels, 37, 29, fmt, 90, sampling);
            const Bytes fresh = Fresh(d);
            ASSERT_FALSE(fresh.empty());
            EXPECT_EQ(EncodeTwice(encode_, d), fresh);
        }
    }
}

// Whatever differs between the measuring call and the encoding call, the encoding call codes the
// picture it is given: two pictures of the same size in one buffer or in two, a single byte at
// either end of the rows, other settings.
TEST_F(ResultCache, NeverHandedOutForAnotherPicture)
{
    const PixelFormat& fmt = kFormats[3];  // 24 bits, blue first
    const uint32_t w = 45, h = 21;
    const Bytes a = PackPixels(MakePhoto(w, h, 3, 1), fmt);
    const Bytes b = PackPixels(MakePhoto(w, h, 3, 2), fmt);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_NE(a, b);
    const size_t topRowEnd = (h - 1) * RowBytes(w, 24) + 3 * w;  // the last byte the encoder reads

    struct Case {
        const char* name;
        // Changes the buffer and descriptor of the encoding call after the measuring call.
        std::function<void(Bytes& buffer, Bytes& other, JPEGENCDESC& d)> change;
    };
    const Case cases[] = {
        {"other picture in the same buffer", [&](Bytes& buf, Bytes&, JPEGENCDESC&) { buf = b; }},
        {"other picture in another buffer of the same size",
         [&](Bytes&, Bytes& other, JPEGENCDESC& d) {
             other = b;
             d.pPixels = other.data();
         }},
        {"first byte of the bottom row", [&](Bytes& buf, Bytes&, JPEGENCDESC&) { buf[0] ^= 0x40; }},
        {"last byte of the top row", [&](Bytes& buf, Bytes&, JPEGENCDESC&) { buf[topRowEnd - 1] ^= 0x01; }},
        {"two rows swapped",
         [&](Bytes& buf, Bytes&, JPEGENCDESC&) {
             const size_t rb = RowBytes(w, 24);
             std::swap_ranges(buf.begin(), buf.begin() + long(rb), buf.begin() + long(rb));
         }},
        {"quality", [&](Bytes&, Bytes&, JPEGENCDESC& d) { d.byQuality = 89; }},
        {"sampling", [&](Bytes&, Bytes&, JPEGENCDESC& d) { d.bySampling = 2; }},
        {"channel order", [&](Bytes&, Bytes&, JPEGENCDESC& d) { d.byBlueFirst = 0; }},
        {"height (fewer rows of the same block)", [&](Bytes&, Bytes&, JPEGENCDESC& d) { d.nHeight = h - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer = a;
        Bytes other;
        JPEGENCDESC d = MakeDesc(buffer, w, h, fmt, 90, 0);
        c.change(buffer, other, d);
        const Bytes expected = Fresh(d);
        buffer = a;
        d = MakeDesc(buffer, w, h, fmt, 90, 0);
        ASSERT_NE(Fresh(d), expected);
        ASSERT_GT(Measure(d), 0u);  // keeps the result of the first picture
        c.change(buffer, other, d);
        EXPECT_EQ(Fresh(d), expected);
    }
}

// The hash of the rows takes in every byte it covers: one bit changed in any of the sixteen 64-bit
// words of a 128-byte step (each of which goes to a lane of its own), in the top band (hashed on
// its own) or in the last byte gives another hash, and putting it back gives the first hash again.
TEST(PixelHash, EveryWordOfTheRowsCounts)
{
    const PixelFormat& fmt = kFormats[5];  // 32 bits, blue first: rows of whole steps and a tail
    const uint32_t w = 40, h = 20;
    Bytes pixels = PackPixels(MakePhoto(w, h, 3, 7), fmt);
    const JPEGENCDESC d = MakeDesc(pixels, w, h, fmt, 90, 0);
    uint64_t first[2] = {};
    ASSERT_TRUE(JpegHashPixels(&d, first));
    const size_t topBand = (h - kJpegHashBand) * RowBytes(w, 32);  // image rows 0-7, hashed first
    std::vector<size_t> offsets{pixels.size() - 1};
    for (size_t word = 0; word < 16; ++word) {
        offsets.push_back(8 * word + word % 8);
        offsets.push_back(topBand + 128 + 8 * word + (7 - word % 8));
    }
    for (size_t at : offsets) {
        SCOPED_TRACE("byte " + std::to_string(at));
        uint64_t changed[2] = {};
        uint64_t back[2] = {};
        pixels[at] ^= 0x10;
        ASSERT_TRUE(JpegHashPixels(&d, changed));
        pixels[at] ^= 0x10;
        ASSERT_TRUE(JpegHashPixels(&d, back));
        EXPECT_TRUE(changed[0] != first[0] && changed[1] != first[1]);
        EXPECT_TRUE(back[0] == first[0] && back[1] == first[1]);
    }
}

// The measuring call hashes the rows band by band as it codes them; the encoding call hashes the
// whole block at once. Both must agree, or the kept result would never be handed out: for every
// pixel format, sampling and a height that ends inside a band, on a band's edge or with one row,
// the encoding call that follows a measuring call takes the kept result, and it is the picture.
TEST_F(ResultCache, MeasuringCallsResultIsHandedOut)
{
    struct Size {
        uint32_t width, height;
    };
    const Size kSizes[] = {{1, 1}, {37, 29}, {16, 16}, {9, 8}, {70, 41}, {5, 200}};
    for (const PixelFormat& fmt : kFormats) {
        for (int sampling : {0, 1, 2}) {
            for (const Size& size : kSizes) {
                SCOPED_TRACE(std::string(fmt.name) + " sampling " + std::to_string(sampling) + " " +
                             std::to_string(size.width) + "x" + std::to_string(size.height));
                const bool gray = fmt.bitCount == 8;
                const Bytes pixels = PackPixels(MakePhoto(size.width, size.height, gray ? 1 : 3, 5), fmt);
                JPEGENCDESC d = MakeDesc(pixels, size.width, size.height, fmt, 85, sampling);
                const Bytes fresh = Fresh(d);
                // The encoder linked into this program, whose kept result the cache calls below see
                // (the module loaded by the fixture holds its own).
                ASSERT_EQ(Jpeg_EncodeStart(&d, JPEG_MODE_MEASURE), 0);
                ASSERT_EQ(d.cbOutput, fresh.size());
                Bytes out(fresh.size());
                d.pOutput = out.data();
                d.cbOutput = static_cast<DWORD>(out.size());
                EXPECT_TRUE(JpegCacheHandOut(&d)) << "the kept result was not taken";
                EXPECT_EQ(out, fresh);
            }
        }
    }
}

// The kept result goes out once: a second encoding call after a change of the picture codes the
// changed picture, and a measuring call that fails drops what an earlier one kept.
TEST_F(ResultCache, HandedOutOnceAndDroppedByAFailedMeasure)
{
    const PixelFormat& fmt = kFormats[0];
    const Bytes a = PackPixels(MakePhoto(24, 24, 1, 3), fmt);
    const Bytes b = PackPixels(MakePhoto(24, 24, 1, 4), fmt);
    Bytes buffer = a;  // assigned pictures of the same size keep their storage: d points into it
    JPEGENCDESC d = MakeDesc(buffer, 24, 24, fmt, 75, 0);
    const Bytes ofA = Fresh(d);
    EXPECT_EQ(EncodeTwice(encode_, d), ofA);
    buffer = b;
    const Bytes ofB = Fresh(d);
    ASSERT_NE(ofA, ofB);
    EXPECT_EQ(Fresh(d), ofB);

    buffer = a;
    ASSERT_GT(Measure(d), 0u);  // keeps A
    JPEGENCDESC bad = d;
    bad.cbPixels -= 1;  // one byte short: fails
    bad.cbOutput = 0;
    EXPECT_EQ(encode_(&bad, JPEG_MODE_MEASURE), 0x2085);
    buffer = b;
    EXPECT_EQ(Fresh(d), ofB);
}

// An encoding call whose buffer is too small for the kept result fails exactly as coding into it
// does, and writes nothing past it.
TEST_F(ResultCache, TooSmallBufferFailsAsWithoutIt)
{
    const PixelFormat& fmt = kFormats[5];
    const Bytes pixels = PackPixels(MakePhoto(33, 17, 3, 9), fmt);
    const JPEGENCDESC base = MakeDesc(pixels, 33, 17, fmt, 95, 1);
    const DWORD size = Measure(base);
    ASSERT_GT(size, 0u);
    Bytes out(size + 8, 0xEE);
    JPEGENCDESC d = base;
    d.pOutput = out.data();
    d.cbOutput = size - 1;
    EXPECT_EQ(encode_(&d, JPEG_MODE_ENCODE), 0x2005);  // the EOI does not fit
    EXPECT_EQ(d.cbOutput, 0u);
    for (size_t i = size - 1; i < out.size(); ++i) {
        EXPECT_EQ(out[i], 0xEE) << "byte " << i;
    }
}

// The counting stream's copy: the bytes a memory stream writes for the same operations, given up
// past its limit or after a seek, while the count goes on.
TEST(JpegCapture, CopyMatchesMemoryStreamWithinItsLimit)
{
    const auto write = [](JpegStream* s) {
        s->ops->setWriteOrder(s, 0);
        EXPECT_TRUE(s->ops->write16(s, 0xFFD8));
        EXPECT_TRUE(s->ops->writeBits(s, 5, 0x1F));
        EXPECT_TRUE(s->ops->writeByte(s, 0x42));  // closes 11111 with zero bits
        EXPECT_TRUE(s->ops->writeBits(s, 12, 0xFFF));
        EXPECT_TRUE(s->ops->flushBits(s));  // 0xFF, 0x00, then 1111 padded: 0xFF, 0x00
        EXPECT_TRUE(s->ops->write32(s, 0x01020304));
        const uint8_t scan[3] = {0xAB, 0xFF, 0x00};
        JpegCaptureBytes(s, scan, 3);
    };
    uint16_t status = JPEG_STATUS_BASE;
    Bytes buffer(64);
    JpegStream mem;
    JpegInitMemoryStream(&mem, buffer.data(), buffer.size(), &status);
    write(&mem);
    const Bytes expected{0xFF, 0xD8, 0xF8, 0x42, 0xFF, 0x00, 0xFF, 0x00, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + long(mem.position)), expected);

    for (uint64_t limit : {uint64_t(1000), uint64_t(15), uint64_t(14)}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        JpegStream count;
        JpegInitCapturingStream(&count, &status, limit);
        write(&count);
        // The scan bytes are not counted by JpegCaptureBytes itself: count them as the pipeline does.
        count.position += 3;
        count.highWater = count.position;
        uint64_t size = 0;
        uint8_t* copy = JpegTakeCapture(&count, &size);
        if (limit >= 15) {
            ASSERT_NE(copy, nullptr);
            Bytes all = expected;
            all.insert(all.end(), {0xAB, 0xFF, 0x00});
            EXPECT_EQ(Bytes(copy, copy + size), all);
        } else {
            EXPECT_EQ(copy, nullptr);
        }
        JpegFreeCapture(copy);
    }

    JpegStream seeking;
    JpegInitCapturingStream(&seeking, &status, 1000);
    write(&seeking);
    EXPECT_TRUE(seeking.ops->seek(&seeking, 0, 1));
    uint64_t size = 0;
    EXPECT_EQ(JpegTakeCapture(&seeking, &size), nullptr);
    EXPECT_EQ(status, JPEG_STATUS_BASE);
}

// The memory of a freed large copy serves the next copies, and so does a first room larger than the
// limit: each copy holds only its own bytes and still stops at its own limit.
TEST(JpegCapture, KeptMemoryServesTheNextCopiesWithinTheirLimits)
{
    uint16_t status = JPEG_STATUS_BASE;
    const auto capture = [&status](uint64_t limit, const Bytes& bytes, uint64_t chunk, uint64_t expected = 0) {
        JpegStream s;
        JpegInitCapturingStream(&s, &status, limit, expected);
        for (uint64_t at = 0; at < bytes.size(); at += chunk) {
            const uint64_t n = std::min<uint64_t>(chunk, bytes.size() - at);
            JpegCaptureBytes(&s, bytes.data() + at, n);
            s.position += n;
            s.highWater = s.position;
        }
        uint64_t size = 0;
        uint8_t* copy = JpegTakeCapture(&s, &size);
        Bytes out = copy ? Bytes(copy, copy + size) : Bytes{};
        JpegFreeCapture(copy);
        return std::make_pair(copy != nullptr, out);
    };
    const Bytes large(300000, 0xAA);  // grows the copy past its first room several times
    EXPECT_EQ(capture(1 << 20, large, 4096), std::make_pair(true, large));
    const Bytes small{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(capture(15, small, 4), std::make_pair(true, small));
    EXPECT_EQ(capture(14, small, 4), std::make_pair(false, Bytes{}));
    EXPECT_EQ(capture(1000, Bytes(small.begin(), small.begin() + 3), 3),
              std::make_pair(true, Bytes(small.begin(), small.begin() + 3)));
    Bytes larger(700000);
    for (size_t i = 0; i < larger.size(); ++i) {
        larger[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    EXPECT_EQ(capture(1 << 20, larger, 8192), std::make_pair(true, larger));
    EXPECT_EQ(capture(600000, larger, 8192), std::make_pair(false, Bytes{}));
    JpegFreeSpareCapture();
    EXPECT_EQ(capture(1000, small, 15), std::make_pair(true, small));
    JpegFreeSpareCapture();
    EXPECT_EQ(capture(14, small, 4, 1 << 20), std::make_pair(false, Bytes{}));
    EXPECT_EQ(capture(800000, larger, 8192, 1 << 16), std::make_pair(true, larger));  // grows from 64 KiB
    EXPECT_EQ(capture(1 << 20, larger, 8192, 1 << 20), std::make_pair(true, larger));
    JpegFreeSpareCapture();
    EXPECT_EQ(status, JPEG_STATUS_BASE);
}

}  // namespace
