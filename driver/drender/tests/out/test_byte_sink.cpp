// The byte sink and the printer output behind it: where bytes go, how the output buffer gathers
// them, and that a failed write or append reaches the caller and stops the job's output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drender/out/byte_sink.h"
#include "drender/out/prn_out.h"
#include "drender/out/spool_store.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/xl/xl_encoder.h"

namespace {

using ByteSink = xltest::PdevTest;

// The route is chosen for each write: bytes go to the page store only while the spooling flag is
// set and a store exists, otherwise to the printer output.
TEST_F(ByteSink, BytesGoToThePageStoreWhileSpoolingElseToThePrinter)
{
    ASSERT_TRUE(XL_Write(pdev, "direct", 6));
    EXPECT_EQ(TakePrinted(), "direct");

    StartSpooling(false);
    ASSERT_TRUE(XL_Write(pdev, "spooled", 7));
    ASSERT_TRUE(XL_NewPath(pdev));
    EXPECT_EQ(TakePrinted(), "");
    // The path operator is the single byte 0x85 and takes the same route as raw bytes, so it lands
    // right behind the seven already stored.
    EXPECT_EQ(StoreBytes(pdev->pPageStore), "spooled\x85");
    EXPECT_TRUE(XL_Write(pdev, "", 0));

    // Spooling without a page store prints directly.
    pdev->bSpooling = 1;
    // The store pointer is kept aside for one write and put back afterwards, so the PDEV does not
    // lose its store.
    SPOOLSTORE* store = pdev->pPageStore;
    pdev->pPageStore = nullptr;
    ASSERT_TRUE(XL_Write(pdev, "x", 1));
    EXPECT_EQ(TakePrinted(), "x");
    pdev->pPageStore = store;
}

TEST_F(ByteSink, OutputBufferGathersSmallWrites)
{
    const std::string full(512, 'a');
    // A write that fills the buffer exactly stays there; the flush comes with the next byte that
    // no longer fits, not on reaching 512.
    ASSERT_TRUE(PrnOut_Write(pdev, full.data(), 512));
    EXPECT_EQ(WriteCalls(), 0) << "512 bytes fit the buffer";
    ASSERT_TRUE(PrnOut_Write(pdev, "b", 1));
    EXPECT_EQ(WriteCalls(), 1) << "the next byte flushes the 512 first";
    EXPECT_EQ(pdev->dwOutBufFill, 1u);
    EXPECT_EQ(TakePrinted(), full + "b");
    EXPECT_TRUE(pdev->dwJobFlags & kJobOutputWritten);

    // A block larger than the buffer: what waits goes first, then the block without a copy.
    const int calls = WriteCalls();
    const std::string large(513, 'c');
    ASSERT_TRUE(PrnOut_Write(pdev, "0123456789", 10));
    ASSERT_TRUE(PrnOut_Write(pdev, large.data(), 513));
    // The count starts after TakePrinted, which also had to bring out the waiting "b". Then 10 +
    // 513 exceeds 512, so the ten bytes go in one call and the block in a second.
    EXPECT_EQ(WriteCalls(), calls + 2);
    EXPECT_EQ(pdev->dwOutBufFill, 0u);
    EXPECT_EQ(TakePrinted(), "0123456789" + large);
    EXPECT_TRUE(PrnOut_Flush(pdev)) << "nothing waiting";
}

TEST_F(ByteSink, CancelledJobDropsItsOutput)
{
    ASSERT_TRUE(PrnOut_Write(pdev, "abc", 3));
    pdev->bCancel = 1;
    // Cancelling is no failure: flush and write report success while the bytes are discarded, and
    // the output-written flag is set without a single spooler call.
    EXPECT_TRUE(PrnOut_Flush(pdev));
    EXPECT_EQ(pdev->dwOutBufFill, 0u);
    const std::string large(600, 'z');
    EXPECT_TRUE(PrnOut_Write(pdev, large.data(), 600));
    EXPECT_EQ(WriteCalls(), 0);
    EXPECT_TRUE(pdev->dwJobFlags & kJobOutputWritten);
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(ByteSink, FailedPrinterWriteReachesTheCallerAndStopsTheJob)
{
    FailWrites(true);
    const std::string large(600, 'z');
    // 600 bytes exceed the buffer, so the spooler is called at once and this same call sees the
    // failure.
    EXPECT_FALSE(XL_Write(pdev, large.data(), 600));
    EXPECT_TRUE(pdev->dwJobFlags & kJobWriteFailed);
    EXPECT_EQ(WriteCalls(), 1);

    // No further call to the spooler, and every later write says so, also when buffered.
    FailWrites(false);
    // One byte would fit the buffer and succeed by itself; it is refused because kJobWriteFailed
    // stays set even though the spooler works again.
    EXPECT_FALSE(XL_Write(pdev, "a", 1));
    EXPECT_FALSE(XL_BeginSession(pdev));
    EXPECT_FALSE(PrnOut_Flush(pdev));
    EXPECT_FALSE(XL_Write(pdev, large.data(), 600));
    EXPECT_EQ(WriteCalls(), 1);
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(ByteSink, FailedBufferedWriteIsReportedWhenItsFlushFails)
{
    ASSERT_TRUE(XL_Write(pdev, "abc", 3));
    FailWrites(true);
    // 3 waiting + 510 = 513, one more than the buffer holds, which forces the flush. With 509 the
    // write would still fit.
    const std::string filler(510, 'f');
    EXPECT_FALSE(XL_Write(pdev, filler.data(), 510)) << "this write had to flush the waiting bytes";
    EXPECT_TRUE(pdev->dwJobFlags & kJobWriteFailed);
}

TEST_F(ByteSink, JobPastFourGigabytesIsAnErrorNotLostBytes)
{
    StartSpooling(false);
    ASSERT_TRUE(XL_Write(pdev, "page", 4));
    pdev->pPageStore->dwDataSize = 0xFFFFFFF0u;  // as if 4 GB had been spooled
    // 0xFFFFFFF0 + 32 would wrap to 0x10 in a 32-bit size. The append must be refused with the
    // size unchanged.
    EXPECT_FALSE(XL_Write(pdev, std::string(32, 'x').data(), 32));
    EXPECT_TRUE(pdev->dwJobFlags & kJobWriteFailed);
    EXPECT_EQ(pdev->pPageStore->dwDataSize, 0xFFFFFFF0u);

    // After the failure nothing more is appended: a stream with a hole is never completed.
    pdev->pPageStore->dwDataSize = 4;
    // The size is small again, so only the failure flag can refuse these four bytes.
    EXPECT_FALSE(XL_Write(pdev, "more", 4));
    EXPECT_FALSE(XL_PaintPath(pdev));
    EXPECT_EQ(StoreBytes(pdev->pPageStore), "page");
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(ByteSink, InvalidPdevIsRefusedWithoutTouchingIt)
{
    struct Case {
        size_t offset;
        const char* what;
    };
    // Byte offsets into the PDEV, so moving the fields at 4 or 25016 breaks this test. One byte is
    // inverted at a time and restored before the next case, so each check is proved alone.
    const Case cases[] = {{0, "first signature"}, {4, "size"}, {25016, "second signature"}};
    for (const auto& c : cases) {
        auto* bytes = reinterpret_cast<BYTE*>(pdev);
        const BYTE saved = bytes[c.offset];
        bytes[c.offset] ^= 0xFF;
        EXPECT_FALSE(IsValidPdev(pdev)) << c.what;
        // Cleared first, so the error code read below must come from XL_Write.
        SetLastError(0);
        EXPECT_FALSE(XL_Write(pdev, "a", 1)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
        EXPECT_FALSE(PrnOut_Write(pdev, "a", 1)) << c.what;
        EXPECT_FALSE(PrnOut_Flush(pdev)) << c.what;
        EXPECT_FALSE(XL_SetFillMode(pdev, 1)) << c.what;
        EXPECT_FALSE(Spool_CommitJobRecord(pdev, 1)) << c.what;
        EXPECT_EQ(pdev->dwOutBufFill, 0u) << c.what;
        EXPECT_EQ(pdev->xl.byFillMode, 0) << c.what;
        bytes[c.offset] = saved;
    }
    EXPECT_FALSE(IsValidPdev(nullptr));
    EXPECT_FALSE(XL_Write(nullptr, "a", 1));
    EXPECT_TRUE(IsValidPdev(pdev));
    EXPECT_EQ(TakePrinted(), "");
}

TEST_F(ByteSink, WithoutAnOutputBufferEveryWriteGoesStraightThrough)
{
    BYTE* slot = pdev->slot[kOutBufSlot];
    pdev->slot[kOutBufSlot] = nullptr;
    ASSERT_TRUE(PrnOut_Write(pdev, "ab", 2));
    ASSERT_TRUE(PrnOut_Write(pdev, "cd", 2));
    // Two 2-byte writes would normally wait together; without the buffer each is its own spooler
    // call.
    EXPECT_EQ(WriteCalls(), 2);
    EXPECT_EQ(TakePrinted(), "abcd");
    pdev->slot[kOutBufSlot] = slot;
}

TEST(MicroToReal32Bits, PublishedExamples)
{
    struct Case {
        LONG millionths;
        DWORD bits;
    };
    // 1500000 is 1.5, giving 0x3FC00000, and the negative differs only in the top bit. 700000 and
    // 25400000 expect a pattern one above the nearest single (0x3F333333 and 0x41CB3333), so an
    // ordinary float conversion would not pass here.
    const Case cases[] = {
        {0, 0},
        {1500000, 0x3FC00000},
        {-1500000, 0xBFC00000},
        {100000, 0x3DCCCCCD},
        {700000, 0x3F333334},
        {25400000, 0x41CB3334},
        {72000000, 0x42900000},
        {1000000, 0x3F800000},
        {500000, 0x3F000000},
        // A mantissa of all ones rounded up carries into the exponent: 2048.0, not 1024.0.
        {2047999999, 0x45000000},
        {31999999, 0x42000000},  // 32.0, not 16.0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MicroToReal32Bits(c.millionths), c.bits) << c.millionths;
    }
}

TEST(MicroToReal32Bits, WithinOneUnitOfTheNearestSingle)
{
    // Both ends of the LONG range are included; the lowest is written as a subtraction because
    // 2147483648 does not fit an int.
    const LONG samples[] = {1,       7,        999999,    1000001,  3141593,  -2718282,   123456789,
                            -999999, 65536000, -65536001, 12345678, 33333333, 2147483647, -2147483647 - 1};
    for (LONG v : samples) {
        const float nearest = static_cast<float>(static_cast<double>(v) / 1e6);
        DWORD expected;
        std::memcpy(&expected, &nearest, 4);
        const DWORD got = MicroToReal32Bits(v);
        // Widened to signed 64 bits because a DWORD difference would wrap when the result is one
        // below. Neighbouring singles of one sign have consecutive bit patterns, so a difference
        // of 1 is one unit in the last place.
        const long long diff = static_cast<long long>(got) - static_cast<long long>(expected);
        EXPECT_LE(std::llabs(diff), 1) << v;
    }
}

}  // namespace
