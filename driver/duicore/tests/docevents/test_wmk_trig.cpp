// The watermark's integer trigonometry: the angle normalisation that every table lookup goes through,
// the table entries and the rotation of points, with the numbers worked out by hand.
#include <gtest/gtest.h>

#include "duicore/docevents/wmk_trig.h"

namespace {

// Whole turns drop out in either direction and the result stays within 0 to 359, so it can serve
// directly as an index: -32768 is -91 turns less 8 degrees, hence 352, and 32767 is 91 turns plus
// 7.
TEST(WmkTrig, AnglesOfAnySizeLandInTheTable)
{
    struct Case {
        int angle;
        int normal;
    };
    const Case cases[] = {
        {0, 0},      {359, 359},  {360, 0},  {361, 1}, {-1, 359},     {-180, 180},
        {-181, 179}, {-540, 180}, {-720, 0}, {720, 0}, {-32768, 352}, {32767, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WmkNormalAngle(c.angle), c.normal) << c.angle;
    }
}

// Entries are scaled by 1000000 and the index is the angle plus 180, so -30 degrees sits at 150.
// An index just outside 0 to 359 wraps round.
TEST(WmkTrig, TableEntriesAreDegreesFromMinus180)
{
    struct Case {
        int index;
        LONG cos, sin;
    };
    const Case cases[] = {
        {0, -1000000, 0},        // -180
        {90, 0, -1000000},       // -90
        {150, 866025, -500000},  // -30
        {180, 1000000, 0},       // 0
        {181, 999848, 17452},    // 1
        {225, 707107, 707107},   // 45
        {270, 0, 1000000},       // 90
        {359, -999848, 17452},   // 179
        {360, -1000000, 0},      // wraps to index 0
        {-1, -999848, 17452},    // wraps to index 359
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WmkCosTable(c.index), c.cos) << c.index;
        EXPECT_EQ(WmkSinTable(c.index), c.sin) << c.index;
    }
}

// Turns carry four decimals, cut toward zero from the table's six: the sine of -1 degree, -17452,
// becomes -174, not -175. Both angles of a pair are held to the same literal, so an error common
// to the two still fails.
TEST(WmkTrig, EqualAnglesGiveEqualTurns)
{
    struct Case {
        int a, b;
        int64_t c, s;
    };
    const Case cases[] = {
        {0, 360, 10000, 0},    {-180, -540, -10000, 0},   {180, -180, -10000, 0}, {90, -270, 0, 10000},
        {30, 390, 8660, 5000}, {-32768, -8, 9902, -1391}, {32767, 7, 9925, 1218}, {-1, 359, 9998, -174},
    };
    for (const Case& c : cases) {
        const WmkTurn a = WmkTurnOf(c.a);
        const WmkTurn b = WmkTurnOf(c.b);
        EXPECT_EQ(a.c, c.c) << c.a;
        EXPECT_EQ(a.s, c.s) << c.a;
        EXPECT_EQ(b.c, c.c) << c.b;
        EXPECT_EQ(b.s, c.s) << c.b;
    }
}

TEST(WmkTrig, PointsTurnCounterclockwiseOnThePage)
{
    // (1100, 1050) about (1000, 1000): 100 right of the centre and 50 below it (y grows downwards).
    struct Case {
        int angle;
        LONG x, y;
    };
    // The offset is truncated before the centre is added: at 30 degrees y is (50 * 8660 - 100 *
    // 5000) / 10000 = -6.7, cut to -6, giving 994, whereas truncating the sum 993.3 would give
    // 993.
    const Case cases[] = {
        {0, 1100, 1050},    //
        {90, 1050, 900},    // the right side goes up
        {180, 900, 950},    //
        {270, 950, 1100},   //
        {-90, 950, 1100},   //
        {30, 1111, 994},    // 111.6 and -6.7 truncate toward zero
        {-30, 1061, 1093},  // 61.6 and 93.3
    };
    for (const Case& c : cases) {
        const WmkTurn t = WmkTurnOf(c.angle);
        const POINT p = WmkRotateAbout(t, POINT{1100, 1050}, POINT{1000, 1000});
        EXPECT_EQ(p.x, c.x) << c.angle;
        EXPECT_EQ(p.y, c.y) << c.angle;
        // The same offset passed directly must land on the same point as the subtraction from the
        // centre does.
        const POINT q = WmkRotateOffset(t, 100, 50, POINT{1000, 1000});
        EXPECT_EQ(q.x, c.x) << c.angle;
        EXPECT_EQ(q.y, c.y) << c.angle;
    }
}

TEST(WmkTrig, FarOffPointsStayInsideTheCoordinateRange)
{
    // Angle 0 leaves offsets unchanged, so only the limit of 2^27 - 1, the same for both signs,
    // shapes the result.
    const WmkTurn t = WmkTurnOf(0);
    // 3000000000 exceeds a 32-bit LONG, so narrowing before the limit is applied would flip the
    // sign.
    const POINT far = WmkRotateOffset(t, int64_t{3000000000}, -int64_t{3000000000}, POINT{0, 0});
    EXPECT_EQ(far.x, 134217727);
    EXPECT_EQ(far.y, -134217727);
}

}  // namespace
