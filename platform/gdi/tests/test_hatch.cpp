#include <cstdint>

#include "gdi/hatch.h"
#include "testkit/testkit.h"

namespace {

// The 8 x 8 cell of each hatch style, one byte a row with bit x for column x.
TEST(HatchTest, CellsOfEveryStyle)
{
    struct Case {
        ULONG_PTR style;
        uint8_t rows[8];
    };
    const Case cases[] = {
        {HS_HORIZONTAL, {0xFF, 0, 0, 0, 0, 0, 0, 0}},
        {HS_VERTICAL, {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
        {HS_FDIAGONAL, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        {HS_BDIAGONAL, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
        {HS_CROSS, {0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}},
        {HS_DIAGCROSS, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},
        {99, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}},  // not a style: the diagonal cross
    };
    for (const Case& c : cases) {
        for (int y = 0; y < 8; ++y) {
            uint8_t row = 0;
            for (int x = 0; x < 8; ++x) {
                row |= zplat::gdi::HatchBit(c.style, x, y) ? static_cast<uint8_t>(1u << x) : 0;
            }
            EXPECT_EQ(row, c.rows[y]) << "style " << c.style << " row " << y;
        }
    }
}

}  // namespace
