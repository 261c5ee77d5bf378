// The previews' tenth-degree tables: entries half a degree on, truncated toward zero, never a
// full 1000; angles above a full turn taken modulo 3600.
#include <gtest/gtest.h>

#include "common/draw/tenth_degrees.h"

namespace {

// Checks the sine and cosine lookups twice: spot values through one table of function pointers,
// then a sweep that bounds the size of the entries. The spot values are thousandths: angle 0 reads
// the sine of 0.5 degrees, 8.73, which is cut to 8.
TEST(TenthDegreeTables, EntriesAndReduction)
{
    struct Case {
        const char* what;
        SHORT (*fn)(WORD);
        WORD angle;
        SHORT value;
    };
    const Case cases[] = {
        {"sin 0: the value of half a degree", GetSinTenthDeg, 0, 8},
        {"cos 0 stays below 1000", GetCosTenthDeg, 0, 999},
        {"sin 44.5 degrees is sin 45", GetSinTenthDeg, 445, 707},
        {"sin 90: 90.5 degrees, truncated", GetSinTenthDeg, 900, 999},
        {"cos 90: 90.5 degrees, negative", GetCosTenthDeg, 900, -8},
        {"cos 179.5: 180 degrees with pi as 3.141592, truncated", GetCosTenthDeg, 1795, -999},
        {"sin 269.5: 270 degrees, truncated", GetSinTenthDeg, 2695, -999},
        {"the watermark's -45 degrees (3150)", GetSinTenthDeg, 3150, -700},
        {"3600 is an entry of its own", GetSinTenthDeg, 3600, 8},
        {"above a full turn: 3601 is 1", GetSinTenthDeg, 3601, 10},
        {"above a full turn: 4500 is 900", GetSinTenthDeg, 4500, 999},
        {"above a full turn: 7200 is 0", GetCosTenthDeg, 7200, 999},
        {"the largest angle: 65535 is 735", GetSinTenthDeg, 65535, 961},
    };
    // Reduction shows in the last rows: 65535 less 18 turns of 3600 is 735, read as 74 degrees,
    // whose sine gives 961.
    for (const Case& c : cases) {
        EXPECT_EQ(c.fn(c.angle), c.value) << c.what;
    }
    // Includes 3600 because that angle has its own entry and is not reduced to 0.
    for (WORD a = 0; a <= 3600; ++a) {
        ASSERT_LT(GetSinTenthDeg(a), 1000) << a;
        ASSERT_GT(GetSinTenthDeg(a), -1000) << a;
        ASSERT_LT(GetCosTenthDeg(a), 1000) << a;
        ASSERT_GT(GetCosTenthDeg(a), -1000) << a;
    }
}

}  // namespace
