// Mapping modes, window and viewport, world transforms: round trips and the conversions the
// driver relies on.
#include <cmath>

#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

class MappingTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        dc_ = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override
    {
        DeleteDC(dc_);
        PlatformTest::TearDown();
    }
    POINT ToDevice(int x, int y)
    {
        POINT p{x, y};
        LPtoDP(dc_, &p, 1);
        return p;
    }
    POINT ToLogical(int x, int y)
    {
        POINT p{x, y};
        DPtoLP(dc_, &p, 1);
        return p;
    }
    HDC dc_ = nullptr;
};

TEST_F(MappingTest, TwipsAtNinetySixDpi)
{
    EXPECT_EQ(SetMapMode(dc_, MM_TWIPS), MM_TEXT);
    // 1440 twips make an inch, 96 pixels; y grows upwards.
    EXPECT_EQ(ToDevice(1440, -1440).x, 96);
    EXPECT_EQ(ToDevice(1440, -1440).y, 96);
    // The default GUI font's height in points, as the driver works it out.
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
    POINT p = ToLogical(0, lf.lfHeight);
    EXPECT_EQ(std::abs(p.y) / 20, 8);
}

TEST_F(MappingTest, TenthsOfAMillimetreRoundTrip)
{
    // The tab-text layout: one logical unit is 0.1 mm.
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 254, 254, nullptr);
    SetViewportExtEx(dc_, GetDeviceCaps(dc_, LOGPIXELSX), GetDeviceCaps(dc_, LOGPIXELSY), nullptr);
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 10, 20, nullptr);
    EXPECT_EQ(ToDevice(254, 508).x, 10 + 96);
    EXPECT_EQ(ToDevice(254, 508).y, 20 + 192);
    for (POINT lp : {POINT{0, 0}, POINT{127, -381}, POINT{2540, 1000}, POINT{-5000, 77}}) {
        POINT dp = ToDevice(lp.x, lp.y);
        POINT back = ToLogical(dp.x, dp.y);
        // A device pixel is 2.6 logical units: the round trip lands within one pixel.
        EXPECT_LE(std::abs(back.x - lp.x), 2) << lp.x;
        EXPECT_LE(std::abs(back.y - lp.y), 2) << lp.y;
    }
    for (POINT dp : {POINT{0, 0}, POINT{13, 200}, POINT{-40, 7}}) {
        POINT lp = ToLogical(dp.x, dp.y);
        EXPECT_EQ(ToDevice(lp.x, lp.y).x, dp.x);
        EXPECT_EQ(ToDevice(lp.x, lp.y).y, dp.y);
    }
}

TEST_F(MappingTest, ExtentsOnlyChangeInScalableModes)
{
    SIZE s{};
    EXPECT_TRUE(SetWindowExtEx(dc_, 10, 10, &s));
    EXPECT_TRUE(GetWindowExtEx(dc_, &s));
    EXPECT_EQ(s.cx, 1);  // MM_TEXT keeps its extents
    SetMapMode(dc_, MM_ISOTROPIC);
    SetWindowExtEx(dc_, 100, 100, nullptr);
    SetViewportExtEx(dc_, 200, 50, nullptr);
    GetViewportExtEx(dc_, &s);
    EXPECT_EQ(s.cx, 50);  // isotropic: both axes scale alike
    EXPECT_EQ(s.cy, 50);
    SetMapMode(dc_, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(dc_, 0, 5, nullptr));
}

TEST_F(MappingTest, WorldTransformNeedsAdvancedMode)
{
    XFORM rot{0, 1, -1, 0, 0, 0};  // 90 degrees
    EXPECT_FALSE(SetWorldTransform(dc_, &rot));
    ASSERT_EQ(SetGraphicsMode(dc_, GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(SetWorldTransform(dc_, &rot));
    EXPECT_EQ(ToDevice(10, 0).x, 0);
    EXPECT_EQ(ToDevice(10, 0).y, 10);
    EXPECT_EQ(ToLogical(0, 10).x, 10);
    XFORM shift{1, 0, 0, 1, 5, 0};
    ModifyWorldTransform(dc_, &shift, MWT_RIGHTMULTIPLY);
    EXPECT_EQ(ToDevice(10, 0).x, 5);
    EXPECT_EQ(SetGraphicsMode(dc_, GM_COMPATIBLE), 0);  // not while the transform is in force
    ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    EXPECT_EQ(SetGraphicsMode(dc_, GM_COMPATIBLE), GM_ADVANCED);
    XFORM singular{1, 1, 1, 1, 0, 0};
    SetGraphicsMode(dc_, GM_ADVANCED);
    EXPECT_FALSE(SetWorldTransform(dc_, &singular));
}

TEST_F(MappingTest, SaveAndRestoreBringBackTheMapping)
{
    int level = SaveDC(dc_);
    EXPECT_EQ(level, 1);
    SetMapMode(dc_, MM_LOMETRIC);
    SetViewportOrgEx(dc_, 5, 5, nullptr);
    EXPECT_EQ(SaveDC(dc_), 2);
    SetMapMode(dc_, MM_HIENGLISH);
    ASSERT_TRUE(RestoreDC(dc_, -1));
    EXPECT_EQ(GetMapMode(dc_), MM_LOMETRIC);
    ASSERT_TRUE(RestoreDC(dc_, 1));
    EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
    EXPECT_EQ(ToDevice(3, 4).x, 3);
    EXPECT_FALSE(RestoreDC(dc_, 1));  // already restored
}

TEST_F(MappingTest, ClipBoxIsInLogicalUnits)
{
    testkit::Canvas c(100, 50);
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 2, 2, nullptr);
    SetViewportExtEx(c.dc(), 1, 1, nullptr);
    RECT r{};
    EXPECT_EQ(GetClipBox(c.dc(), &r), SIMPLEREGION);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 100);
    IntersectClipRect(c.dc(), 20, 20, 60, 40);
    GetClipBox(c.dc(), &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 60);
}

}  // namespace
