#include <cstdint>
#include <cstring>
#include <memory>

#include "common/system/byte_order.h"
#include "testkit/testkit.h"

namespace {

// Bytes 0x01 0x02 ... 0x09 at an odd address inside a heap block that ends right behind them, so
// that a load reaching past its field or through a misaligned pointer is caught by the sanitizer
// build.
class OddBytes {
public:
    OddBytes() : block_(new BYTE[10])
    {
        for (int i = 0; i < 9; ++i) {
            block_[1 + i] = static_cast<BYTE>(i + 1);
        }
    }
    const BYTE* data() const { return block_.get() + 1; }

private:
    std::unique_ptr<BYTE[]> block_;
};

TEST(ByteOrderTest, LoadsAtOddAddressesInTheirOwnOrder)
{
    const OddBytes b;
    EXPECT_EQ(LoadLe16(b.data()), 0x0201u);
    EXPECT_EQ(LoadLe32(b.data()), 0x04030201u);
    EXPECT_EQ(LoadLe32(b.data() + 5), 0x09080706u);
    EXPECT_EQ(LoadBe32(b.data()), 0x01020304u);
    EXPECT_EQ(LoadBe64(b.data() + 1), 0x0203040506070809ull);
}

TEST(ByteOrderTest, RecordFieldsKeepTheirSign)
{
    // A record with a negative i32 at offset 3 and a negative i16 at offset 8.
    const BYTE rec[10] = {0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0x9C, 0xFF};
    EXPECT_EQ(RecordLong(rec, 3), -2);
    EXPECT_EQ(RecordDword(rec, 3), 0xFFFFFFFEu);
    EXPECT_EQ(RecordShort(rec, 8), -100);
    EXPECT_EQ(RecordWord(rec, 8), 0xFF9Cu);
    // The low half of a wider field: what a SHORT field read from an i32 record field holds.
    EXPECT_EQ(RecordShort(rec, 3), -2);
}

TEST(ByteOrderTest, StoresWriteOnlyTheirOwnBytes)
{
    BYTE out[14];
    std::memset(out, 0xEE, sizeof out);
    StoreBe32(out + 1, 0x01020304u);
    StoreBe64(out + 5, 0x1112131415161718ull);
    const BYTE be[14] = {0xEE, 1, 2, 3, 4, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0xEE};
    EXPECT_EQ(std::memcmp(out, be, sizeof out), 0);

    BYTE le[3] = {0xEE, 0xEE, 0xEE};
    StoreLe16(le + 1, 0xABCD);
    EXPECT_EQ(le[0], 0xEE);
    EXPECT_EQ(le[1], 0xCD);
    EXPECT_EQ(le[2], 0xAB);
    EXPECT_EQ(LoadLe16(le + 1), 0xABCDu);

    BYTE le32[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    StoreLe32(le32 + 1, 0x01020304u);
    const BYTE le32Want[6] = {0xEE, 4, 3, 2, 1, 0xEE};
    EXPECT_EQ(std::memcmp(le32, le32Want, sizeof le32), 0);
    EXPECT_EQ(LoadLe32(le32 + 1), 0x01020304u);
}

}  // namespace
