#include <cstdint>
#include <memory>
#include <vector>

#include "common/system/pixel_order.h"
#include "testkit/testkit.h"

namespace {

TEST(PixelOrderTest, NinePixelsTurnedRoundAcrossTheWordEdges)
{
    // Eight pixels go as three words (bytes 6/8 and 15/17 cross their edges), the ninth alone.
    std::uint8_t row[27];
    for (int i = 0; i < 27; ++i) {
        row[i] = static_cast<std::uint8_t>(i + 1);
    }
    const std::uint8_t expected[27] = {3,  2,  1,  6,  5,  4,  9,  8,  7,  12, 11, 10, 15, 14,
                                       13, 18, 17, 16, 21, 20, 19, 24, 23, 22, 27, 26, 25};
    std::uint8_t out[27] = {};
    SwapPixelEnds24(row, out, 9);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 27), std::vector<std::uint8_t>(expected, expected + 27));
    // In place, the same.
    SwapPixelEnds24(row, row, 9);
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 27), std::vector<std::uint8_t>(expected, expected + 27));
}

TEST(PixelOrderTest, EveryLengthMatchesPixelByPixelAndWritesNothingPast)
{
    for (std::size_t pixels : {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 64, 65, 1225}) {
        // Blocks sized exactly, so that a read or write past the pixels is caught by the sanitizer build.
        const auto source = std::make_unique<std::uint8_t[]>(3 * pixels + 1);
        const auto dest = std::make_unique<std::uint8_t[]>(3 * pixels + 1);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < 3 * pixels + 1; ++i) {
            seed = seed * 1103515245u + 12345u;
            source[i] = static_cast<std::uint8_t>(seed >> 16);
            dest[i] = 0xA5;
        }
        SwapPixelEnds24(source.get(), dest.get(), pixels);
        for (std::size_t p = 0; p < pixels; ++p) {
            ASSERT_EQ(dest[3 * p], source[3 * p + 2]) << pixels << " pixels, pixel " << p;
            ASSERT_EQ(dest[3 * p + 1], source[3 * p + 1]) << pixels << " pixels, pixel " << p;
            ASSERT_EQ(dest[3 * p + 2], source[3 * p]) << pixels << " pixels, pixel " << p;
        }
        EXPECT_EQ(dest[3 * pixels], 0xA5) << pixels << " pixels";
    }
}

}  // namespace
