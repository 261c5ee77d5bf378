// Jpeg_EncodeBands: the rows asked for a row of MCUs at a time, top-down and in order, and the file
// handed over in pieces give the same file as the bottom-up pixel block through Jpeg_EncodeStart, in
// every pixel format and sampling; a reader or writer that fails stops the call with the stream
// error, and calls it cannot use are refused before anything is asked for.
#include <gtest/gtest.h>

#include <utility>

#include "ljpeg/tests/jpeg_test_util.h"
#include "testkit/testkit.h"

namespace {

using namespace jpegtest;
using Bytes = std::vector<uint8_t>;

class BandRows : public EncoderTest {
protected:
    void SetUp() override
    {
        EncoderTest::SetUp();
        HMODULE module = testkit::LoadDriverModule(u"ZUNTAR_J.DLL");
        ASSERT_NE(module, nullptr);
        bands_ = reinterpret_cast<PFN_JPEG_ENCODEBANDS>(GetProcAddress(module, "Jpeg_EncodeBands"));
        ASSERT_NE(bands_, nullptr) << "Jpeg_EncodeBands not found in ZUNTAR_J.DLL";
    }
    PFN_JPEG_ENCODEBANDS bands_ = nullptr;
};

// A caller of Jpeg_EncodeBands over top-down rows `stride` apart: each band it hands out is a copy
// of the rows asked for (so that the encoder can only read what it asked for), and it records the
// requests and keeps the bytes written. Reading or writing fails from call `failAt` on (0: never).
struct Caller {
    Bytes rows;  // the whole picture, top-down
    uint64_t stride = 0;
    uint64_t pixelBytes = 0;
    std::vector<std::pair<DWORD, DWORD>> asked;
    Bytes band;
    Bytes written;
    int writes = 0;
    int failReadAt = 0;
    int failWriteAt = 0;

    static BOOL WINAPI Read(void* context, DWORD first, DWORD count, const BYTE** out)
    {
        auto* c = static_cast<Caller*>(context);
        c->asked.emplace_back(first, count);
        if (c->failReadAt && static_cast<int>(c->asked.size()) >= c->failReadAt) {
            return FALSE;
        }
        // Only the band's bytes, the last row without what follows its pixels.
        c->band.assign(c->rows.begin() + static_cast<ptrdiff_t>(first * c->stride),
                       c->rows.begin() + static_cast<ptrdiff_t>((first + count - 1) * c->stride + c->pixelBytes));
        *out = c->band.data();
        return TRUE;
    }
    static BOOL WINAPI Write(void* context, const BYTE* bytes, DWORD count)
    {
        auto* c = static_cast<Caller*>(context);
        if (c->failWriteAt && ++c->writes >= c->failWriteAt) {
            return FALSE;
        }
        c->written.insert(c->written.end(), bytes, bytes + count);
        return TRUE;
    }
};

TEST_F(BandRows, SameFileAsTheBottomUpBlockAskedInOrder)
{
    struct Row {
        int format;  // index into kFormats
        uint32_t width, height;
        int sampling;
        uint32_t slack;  // bytes between one row's pixels and the next row
    };
    const Row kRows[] = {
        {0, 64, 48, 0, 0}, {0, 37, 29, 0, 3},   {0, 8, 1, 0, 0},    {0, 1500, 40, 0, 1}, {1, 33, 19, 0, 0},
        {2, 33, 19, 1, 2}, {3, 16, 16, 0, 0},   {3, 53, 41, 0, 7},  {3, 1100, 35, 0, 0}, {4, 53, 41, 1, 0},
        {4, 31, 9, 2, 5},  {5, 19, 23, 0, 0},   {6, 600, 33, 0, 4}, {3, 1, 1, 0, 0},     {4, 2, 40, 0, 1},
        {6, 17, 2, 2, 0},  {3, 700, 700, 0, 0},
    };
    for (const Row& row : kRows) {
        const PixelFormat& fmt = kFormats[row.format];
        SCOPED_TRACE(std::string(fmt.name) + " " + std::to_string(row.width) + " x " + std::to_string(row.height) +
                     " sampling " + std::to_string(row.sampling) + " slack " + std::to_string(row.slack));
        const Picture pic = MakePhoto(row.width, row.height, fmt.bitCount == 8 ? 1 : 3, row.width * 5 + row.height);
        const Bytes bottomUp = PackPixels(pic, fmt);
        const Bytes expected = EncodeTwice(encode_, MakeDesc(bottomUp, row.width, row.height, fmt, 85, row.sampling));
        ASSERT_FALSE(expected.empty());

        Caller caller;
        caller.pixelBytes = uint64_t(row.width) * (fmt.bitCount / 8);
        caller.stride = caller.pixelBytes + row.slack;
        caller.rows = TopDownCopy(bottomUp, row.width, row.height, fmt.bitCount, caller.stride, 0xA5);
        JPEGENCDESC d = MakeDesc(Bytes{}, row.width, row.height, fmt, 85, row.sampling);
        d.pPixels = nullptr;
        d.cbPixels = 0;
        d.lStride = static_cast<LONG>(caller.stride);
        const JPEGBANDIO io{&caller, Caller::Read, Caller::Write};
        ASSERT_EQ(bands_(&d, &io), 0);
        EXPECT_EQ(d.cbOutput, expected.size());
        EXPECT_TRUE(caller.written == expected) << "the files differ";
        // One request a row of MCUs, from the top, the last one cut at the picture's end.
        const DWORD mcuRows = row.sampling == 0 && fmt.bitCount != 8 ? 16 : 8;
        ASSERT_EQ(caller.asked.size(), (row.height + mcuRows - 1) / mcuRows);
        for (size_t i = 0; i < caller.asked.size(); ++i) {
            EXPECT_EQ(caller.asked[i].first, i * mcuRows);
            EXPECT_EQ(caller.asked[i].second, std::min<DWORD>(mcuRows, row.height - caller.asked[i].first));
        }
    }
}

// A reader or writer that refuses stops the call: the stream error with the bit of the scan (or of
// the headers, for a writer refusing the first piece), and nothing asked for after the refusal.
TEST_F(BandRows, RefusalsStopTheCall)
{
    const PixelFormat& fmt = kFormats[3];  // 24 bits
    const uint32_t width = 2000, height = 800;
    const Bytes bottomUp = PackPixels(MakePhoto(width, height, 3, 7), fmt);
    // A file of more than four pieces: the third goes while the scan is coded.
    ASSERT_GT(EncodeTwice(encode_, MakeDesc(bottomUp, width, height, fmt, 95, 0)).size(), 4u * 64 * 1024);
    struct Case {
        const char* name;
        int failReadAt, failWriteAt;
        WORD status;
    };
    const Case kCases[] = {
        {"first band refused", 1, 0, JPEG_STATUS_BASE + JPEG_ERR_SCAN + JPEG_ERR_STREAM},
        {"fifth band refused", 5, 0, JPEG_STATUS_BASE + JPEG_ERR_SCAN + JPEG_ERR_STREAM},
        {"first piece refused", 0, 1, JPEG_STATUS_BASE + JPEG_ERR_SCAN + JPEG_ERR_STREAM},
        {"third piece refused", 0, 3, JPEG_STATUS_BASE + JPEG_ERR_SCAN + JPEG_ERR_STREAM},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Caller caller;
        caller.pixelBytes = uint64_t(width) * 3;
        caller.stride = caller.pixelBytes;
        caller.rows = TopDownCopy(bottomUp, width, height, fmt.bitCount, caller.stride, 0xA5);
        caller.failReadAt = c.failReadAt;
        caller.failWriteAt = c.failWriteAt;
        JPEGENCDESC d = MakeDesc(Bytes{}, width, height, fmt, 95, 0);
        d.lStride = static_cast<LONG>(caller.stride);
        const JPEGBANDIO io{&caller, Caller::Read, Caller::Write};
        EXPECT_EQ(bands_(&d, &io), c.status);
        EXPECT_EQ(d.cbOutput, 0u);
        if (c.failReadAt) {
            EXPECT_EQ(caller.asked.size(), static_cast<size_t>(c.failReadAt));
        } else {
            EXPECT_EQ(caller.writes, c.failWriteAt);
        }
    }
}

// Calls it cannot use are refused before a row is asked for or a byte written.
TEST_F(BandRows, UnusableCallsAreRefused)
{
    const PixelFormat& fmt = kFormats[3];
    Caller caller;
    const JPEGBANDIO io{&caller, Caller::Read, Caller::Write};
    const JPEGBANDIO noRead{&caller, nullptr, Caller::Write};
    const JPEGBANDIO noWrite{&caller, Caller::Read, nullptr};
    struct Case {
        const char* name;
        LONG stride;
        BYTE quality;
        const JPEGBANDIO* io;
        WORD status;
    };
    const Case kCases[] = {
        {"no io", 30, 90, nullptr, JPEG_STATUS_BAD_PARAMETER},
        {"no reader", 30, 90, &noRead, JPEG_STATUS_BAD_PARAMETER},
        {"no writer", 30, 90, &noWrite, JPEG_STATUS_BAD_PARAMETER},
        {"stride shorter than a row", 29, 90, &io, JPEG_STATUS_BAD_PARAMETER},
        {"stride not positive", -30, 90, &io, JPEG_STATUS_BAD_PARAMETER},
        {"quality 0", 30, 0, &io, JPEG_STATUS_BAD_PARAMETER},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        JPEGENCDESC d = MakeDesc(Bytes{}, 10, 10, fmt, c.quality, 0);
        d.lStride = c.stride;
        EXPECT_EQ(bands_(&d, c.io), c.status);
        EXPECT_TRUE(caller.asked.empty());
        EXPECT_TRUE(caller.written.empty());
    }
    EXPECT_EQ(bands_(nullptr, &io), JPEG_STATUS_BAD_PARAMETER);
}

}  // namespace
