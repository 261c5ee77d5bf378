// The clip calls on a printer DC that has no clip region yet: IntersectClipRect, ExcludeClipRect,
// ExtSelectClipRgn with the combining modes and SelectClipPath start from the whole page, as on
// a memory DC they start from the whole bitmap, and what is drawn afterwards reaches the driver
// with that clip.
#include <cstdlib>
#include <functional>

#include "ddi/tests/ddi_test.h"

using namespace ddi_test;

// Compared as gtest and std::vector compare them: found from the global namespace of RECT and RECTL.
static bool operator==(const RECTL& a, const RECTL& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& os, const RECTL& r)
{
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

std::vector<RECTL> ClipRects(CLIPOBJ* pco)
{
    std::vector<RECTL> out;
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_RIGHTDOWN, 0);
    std::vector<ULONG> buf(1 + 4 * 16);
    bool more = true;
    while (more) {
        more = CLIPOBJ_bEnum(pco, static_cast<ULONG>(buf.size() * sizeof(ULONG)), buf.data());
        auto* e = reinterpret_cast<ENUMRECTS*>(buf.data());
        out.insert(out.end(), e->arcl, e->arcl + e->c);
    }
    return out;
}

// What the driver saw of one drawing call: its clip.
struct Drawn {
    ULONG index;
    BYTE complexity;
    RECTL bounds;
    std::vector<RECTL> rects;
};

// The recording driver's page: 200 x 150 pixels.
constexpr RECT kPage{0, 0, 200, 150};

class ClipTest : public PrinterTest {
protected:
    void SetUp() override
    {
        PrinterTest::SetUp();
        driver.SetHook([this](RECDRV_CALL& c) {
            switch (c.index) {
            case INDEX_DrvStrokePath:
            case INDEX_DrvFillPath:
            case INDEX_DrvStrokeAndFillPath:
            case INDEX_DrvBitBlt:
            case INDEX_DrvPaint:
                if (c.pco) {
                    drawn.push_back(Drawn{c.index, c.pco->iDComplexity, c.pco->rclBounds, ClipRects(c.pco)});
                } else {
                    drawn.push_back(Drawn{c.index, DC_TRIVIAL, RECTL{}, {}});
                }
                break;
            default:
                break;
            }
        });
    }

    // Runs `clip` on a started page of a printer DC and on a memory DC with a bitmap the size of
    // the page, and expects both to answer `kind` and to have `box` as their clip box.
    void ExpectSameAsMemoryDc(const std::function<int(HDC)>& clip, int kind, RECT box)
    {
        HDC mem = CreateCompatibleDC(nullptr);
        ASSERT_NE(mem, nullptr);
        HBITMAP bmp = CreateBitmap(kPage.right, kPage.bottom, 1, 32, nullptr);
        ASSERT_NE(bmp, nullptr);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT memBox{};
        EXPECT_EQ(clip(mem), kind) << "memory DC";
        EXPECT_EQ(GetClipBox(mem, &memBox), kind) << "memory DC";
        EXPECT_EQ(memBox, box) << "memory DC";
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);

        OnPage([&](HDC dc) {
            RECT dcBox{};
            EXPECT_EQ(clip(dc), kind) << "printer DC";
            EXPECT_EQ(GetClipBox(dc, &dcBox), kind) << "printer DC";
            EXPECT_EQ(dcBox, box) << "printer DC";
        });
    }

    std::vector<Drawn> drawn;
};

TEST_F(ClipTest, PageIsTheClipBoxOfAPrinterDcWithoutAClipRegion)
{
    OnPage([](HDC dc) {
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box, kPage);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kPage.right);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), kPage.bottom);
    });
}

TEST_F(ClipTest, IntersectClipRectWithoutAClipRegionStartsFromThePage)
{
    ExpectSameAsMemoryDc([](HDC dc) { return IntersectClipRect(dc, 20, 30, 120, 90); }, SIMPLEREGION,
                         RECT{20, 30, 120, 90});
    // A rectangle reaching off the page keeps only its part on the page.
    ExpectSameAsMemoryDc([](HDC dc) { return IntersectClipRect(dc, -50, 100, 150, 400); }, SIMPLEREGION,
                         RECT{0, 100, 150, 150});
}

TEST_F(ClipTest, EllipseAfterIntersectClipRectReachesTheDriverClipped)
{
    OnPage([](HDC dc) {
        EXPECT_EQ(IntersectClipRect(dc, 20, 30, 120, 90), SIMPLEREGION);
        EXPECT_TRUE(Ellipse(dc, 10, 10, 150, 120));
    });
    ASSERT_FALSE(drawn.empty()) << "the ellipse never reached the driver";
    for (const Drawn& d : drawn) {
        EXPECT_EQ(d.complexity, DC_RECT) << "call " << d.index;
        EXPECT_EQ(d.bounds, (RECTL{20, 30, 120, 90})) << "call " << d.index;
    }
}

TEST_F(ClipTest, ExcludeClipRectWithoutAClipRegionLeavesThePageAroundTheHole)
{
    ExpectSameAsMemoryDc([](HDC dc) { return ExcludeClipRect(dc, 20, 30, 120, 90); }, COMPLEXREGION, kPage);
    OnPage([](HDC dc) {
        EXPECT_EQ(ExcludeClipRect(dc, 20, 30, 120, 90), COMPLEXREGION);
        EXPECT_TRUE(PatBlt(dc, 0, 0, kPage.right, kPage.bottom, BLACKNESS));
    });
    ASSERT_EQ(drawn.size(), 1u) << "the PatBlt never reached the driver";
    EXPECT_EQ(drawn[0].index, static_cast<ULONG>(INDEX_DrvBitBlt));
    EXPECT_EQ(drawn[0].complexity, DC_COMPLEX);
    EXPECT_EQ(drawn[0].bounds, (RECTL{0, 0, 200, 150}));
    const std::vector<RECTL> frame = {{0, 0, 200, 30}, {0, 30, 20, 90}, {120, 30, 200, 90}, {0, 90, 200, 150}};
    EXPECT_EQ(drawn[0].rects, frame);
}

TEST_F(ClipTest, CombiningModesOfExtSelectClipRgnWithoutAClipRegionStartFromThePage)
{
    struct Case {
        int mode;
        int kind;
        RECT box;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, RECT{20, 30, 120, 90}},
        {RGN_OR, SIMPLEREGION, kPage},
        {RGN_XOR, COMPLEXREGION, kPage},
        {RGN_DIFF, COMPLEXREGION, kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ExpectSameAsMemoryDc(
            [&](HDC dc) {
                HRGN r = CreateRectRgn(20, 30, 120, 90);
                int kind = ExtSelectClipRgn(dc, r, c.mode);
                DeleteObject(r);
                return kind;
            },
            c.kind, c.box);
    }
}

TEST_F(ClipTest, SelectClipPathWithoutAClipRegionStartsFromThePage)
{
    const auto clip = [](int mode) {
        return [mode](HDC dc) {
            // The outline of the rectangle 20, 30 .. 120, 90: its region excludes nothing of it.
            const POINT outline[4] = {{20, 30}, {120, 30}, {120, 90}, {20, 90}};
            BeginPath(dc);
            Polygon(dc, outline, 4);
            EndPath(dc);
            if (!SelectClipPath(dc, mode)) {
                return ERROR;
            }
            RECT box{};
            return GetClipBox(dc, &box);
        };
    };
    ExpectSameAsMemoryDc(clip(RGN_AND), SIMPLEREGION, RECT{20, 30, 120, 90});
    ExpectSameAsMemoryDc(clip(RGN_DIFF), COMPLEXREGION, kPage);
    drawn.clear();
    OnPage([&](HDC dc) {
        EXPECT_EQ(clip(RGN_AND)(dc), SIMPLEREGION);
        EXPECT_TRUE(PatBlt(dc, 0, 0, kPage.right, kPage.bottom, BLACKNESS));
    });
    ASSERT_EQ(drawn.size(), 1u) << "the PatBlt never reached the driver";
    EXPECT_EQ(drawn[0].complexity, DC_RECT);
    EXPECT_EQ(drawn[0].bounds, (RECTL{20, 30, 120, 90}));
}

TEST_F(ClipTest, OffsetClipRgnMovesTheRectangleIntersectClipRectMade)
{
    ExpectSameAsMemoryDc(
        [](HDC dc) {
            IntersectClipRect(dc, 20, 30, 120, 90);
            return OffsetClipRgn(dc, 10, -20);
        },
        SIMPLEREGION, RECT{30, 10, 130, 70});
    // Without a clip region there is nothing to move: the page stays the clip box.
    ExpectSameAsMemoryDc([](HDC dc) { return OffsetClipRgn(dc, 10, -20); }, SIMPLEREGION, kPage);
}

TEST_F(ClipTest, SavedDcKeepsTheClipIntersectClipRectMade)
{
    OnPage([](HDC dc) {
        int saved = SaveDC(dc);
        EXPECT_EQ(IntersectClipRect(dc, 20, 30, 120, 90), SIMPLEREGION);
        EXPECT_EQ(IntersectClipRect(dc, 50, 0, 200, 60), SIMPLEREGION);
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box, (RECT{50, 30, 120, 60}));
        EXPECT_TRUE(PatBlt(dc, 0, 0, kPage.right, kPage.bottom, BLACKNESS));
        EXPECT_TRUE(RestoreDC(dc, saved));
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box, kPage);
        EXPECT_TRUE(PatBlt(dc, 0, 0, kPage.right, kPage.bottom, BLACKNESS));
    });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].complexity, DC_RECT);
    EXPECT_EQ(drawn[0].bounds, (RECTL{50, 30, 120, 60}));
    EXPECT_EQ(drawn[1].complexity, DC_TRIVIAL);
}

}  // namespace
