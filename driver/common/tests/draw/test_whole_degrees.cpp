// The watermark picture's whole-degree tables: millionths truncated toward zero, entry i for
// (i - 180) degrees, every angle taken into one turn.
#include <gtest/gtest.h>

#include <cmath>

#include "common/draw/whole_degrees.h"

namespace {

// Checks the sine and cosine lookups first at chosen angles, among them some outside the table's
// range, then at each of its 360 entries against the C++ maths library.
TEST(WholeDegreeTables, SpotValuesAndEveryEntryAgainstTheLibrary)
{
    const struct {
        const char* what;
        LONG (*fn)(int);
        int degrees;
        LONG value;
    } cases[] = {
        {"cos -180 is the first entry", GetCosWholeDeg, -180, -1000000},
        {"cos 0", GetCosWholeDeg, 0, 1000000},
        {"sin 45, truncated", GetSinWholeDeg, 45, 707106},
        {"sin -45, truncated toward zero", GetSinWholeDeg, -45, -707106},
        {"sin 90", GetSinWholeDeg, 90, 1000000},
        {"180 is -180", GetCosWholeDeg, 180, -1000000},
        {"360 is 0", GetCosWholeDeg, 360, 1000000},
        {"-315 is 45", GetSinWholeDeg, -315, 707106},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.fn(c.degrees), c.value) << c.what;
    }
    // The arc cosine of -1 is pi to the full precision of a double.
    const double pi = std::acos(-1.0);
    // Stops before 180, which wraps to the entry for -180.
    for (int d = -180; d < 180; ++d) {
        // Truncation turns a tiny rounding difference near a whole number into a difference of
        // one, so the order of operations matters here.
        ASSERT_EQ(GetSinWholeDeg(d), static_cast<LONG>(std::trunc(1e6 * std::sin(d * pi / 180.0)))) << d;
        ASSERT_EQ(GetCosWholeDeg(d), static_cast<LONG>(std::trunc(1e6 * std::cos(d * pi / 180.0)))) << d;
    }
}

}  // namespace
