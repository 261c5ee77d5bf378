#include <algorithm>
#include <cstdint>
#include <memory>

#include "kernel/byte_order.h"
#include "testkit/testkit.h"

namespace {

// Loads at every offset of a heap block that ends right behind the last byte loaded, so that a
// load reaching past its field or through a misaligned pointer is caught by the sanitizer build.
TEST(KernelByteOrderTest, LoadsLittleEndianAtAnyAddress)
{
    const uint8_t bytes[7] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    for (size_t at = 0; at + 4 <= sizeof bytes; ++at) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[4]);
        std::copy(bytes + at, bytes + at + 4, block.get());
        const uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        EXPECT_EQ(zplat::LoadLe32(block.get()), b0 | b1 << 8 | b2 << 16 | b3 << 24) << at;
        EXPECT_EQ(zplat::LoadLe24(block.get() + 1), b1 | b2 << 8 | b3 << 16) << at;
        EXPECT_EQ(zplat::LoadLe16(block.get() + 2), b2 | b3 << 8) << at;
    }
    // The top bit of the top byte: no sign is carried into wider values.
    const uint8_t high[4] = {0xFE, 0xFF, 0xFF, 0x80};
    EXPECT_EQ(zplat::LoadLe32(high), 0x80FFFFFEu);
    EXPECT_EQ(zplat::LoadLe24(high + 1), 0x80FFFFu);
    EXPECT_EQ(zplat::LoadLe16(high + 2), 0x80FFu);
}

}  // namespace
