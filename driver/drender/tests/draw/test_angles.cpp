// The angle tables: values from the sine and cosine themselves, the entries pinned to the
// device's values, and the reduction of angles above a full turn.
#include <gtest/gtest.h>

#include "drender/draw/angles.h"

namespace {

// Runs one table of angles through the sine and cosine lookups and compares each result exactly,
// with no tolerance, so a change of one unit in a listed entry fails.
TEST(AngleTables, PinnedAndBaselineEntries)
{
    struct Case {
        const char* what;
        SHORT (*fn)(WORD);
        // In tenths of a degree and unsigned: 300 is 30 degrees, and no negative angle can be
        // passed.
        WORD angle;
        // The sine or cosine times 1000, cut toward zero: 0.1 degrees gives 1.745, so 1. Pinned
        // rows may depart from this, as 999 for the sine of 90 degrees.
        SHORT value;
    };
    // A full turn keeps its own entry: the cosine of 3600 is 999, while 7200 comes down to 0 and
    // gives 1000. Reducing 3600 as well would break its row.
    const Case cases[] = {
        {"sin 0", SinTenthDeg, 0, 0},
        {"sin 30 degrees: exact 500 (floating point would give 499)", SinTenthDeg, 300, 500},
        {"sin 45 degrees", SinTenthDeg, 450, 707},
        {"sin 0.1 degrees truncated", SinTenthDeg, 1, 1},
        {"sin 90 degrees, pinned", SinTenthDeg, 900, 999},
        {"sin 150 degrees, pinned", SinTenthDeg, 1500, 500},
        {"sin 180 degrees", SinTenthDeg, 1800, 0},
        {"sin 210 degrees, pinned", SinTenthDeg, 2100, -499},
        {"sin 269.9 degrees, pinned", SinTenthDeg, 2699, -1000},
        {"sin 270 degrees", SinTenthDeg, 2700, -1000},
        {"sin 270.1 degrees, pinned", SinTenthDeg, 2701, -1000},
        {"sin 300 degrees, truncated toward zero", SinTenthDeg, 3000, -866},
        {"sin 345.7 degrees, pinned", SinTenthDeg, 3457, -247},
        {"sin 353.8 degrees, pinned", SinTenthDeg, 3538, -108},
        {"cos 0", CosTenthDeg, 0, 1000},
        {"cos 60 degrees", CosTenthDeg, 600, 500},
        {"cos 120 degrees: exact -500 (floating point would give -499)", CosTenthDeg, 1200, -500},
        {"cos 179.9 degrees, pinned", CosTenthDeg, 1799, -1000},
        {"cos 263.8 degrees, pinned", CosTenthDeg, 2638, -108},
        {"cos 300 degrees, pinned", CosTenthDeg, 3000, 499},
        {"cos 360 degrees, pinned", CosTenthDeg, 3600, 999},
        {"above a full turn: 4500 is 900", SinTenthDeg, 4500, 999},
        {"above a full turn: 3601 is 1", SinTenthDeg, 3601, 1},
        {"above a full turn: 7200 is 0", CosTenthDeg, 7200, 1000},
        {"the largest angle: 65535 is 735", SinTenthDeg, 65535, 958},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(c.fn(c.angle), c.value) << c.what;
    }
}

}  // namespace
