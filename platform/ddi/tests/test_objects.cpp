// What a driver reads from the engine objects is what the application drew: paths record by
// record, clips as rectangles and as a path, brushes (solid, hatched, patterns realised once),
// colour translations, transforms and line attributes.
#include <cstring>

#include "ddi/tests/ddi_test.h"

using namespace ddi_test;

namespace {

// Holds one PATHDATA by value. The points are copied out of the engine's array, so a hook can keep
// records and the test can compare them after the drawing call has ended.
struct Record {
    FLONG flags;
    std::vector<std::pair<FIX, FIX>> points;
    bool operator==(const Record& o) const { return flags == o.flags && points == o.points; }
};

// Lets gtest print a record when a comparison fails. Coordinates appear as raw FIX values in
// sixteenths of a pixel, so pixel (10,10) prints as (160,160).
std::ostream& operator<<(std::ostream& os, const Record& r)
{
    os << "{flags " << r.flags << ":";
    for (auto& p : r.points) {
        os << " (" << p.first << "," << p.second << ")";
    }
    return os << "}";
}

// Reads a whole path from the start, whatever the enumeration position was before. The result has
// at least one entry, because the loop body runs before the first test of `more`.
std::vector<Record> Records(PATHOBJ* ppo)
{
    std::vector<Record> out;
    PATHOBJ_vEnumStart(ppo);
    PATHDATA pd;
    bool more = true;
    while (more) {
        // The return value says whether more records follow, not whether this one is valid. The
        // record delivered together with FALSE is the last one and must be kept, which is why the
        // push comes before the loop test.
        more = PATHOBJ_bEnum(ppo, &pd);
        Record r{pd.flags, {}};
        for (ULONG i = 0; i < pd.count; ++i) {
            r.points.emplace_back(pd.pptfx[i].x, pd.pptfx[i].y);
        }
        out.push_back(r);
    }
    return out;
}

// Collects the clip's rectangles in batches of at most `perCall`, in the order asked for. A small
// `perCall` forces several CLIPOBJ_bEnum calls, which tests that the enumeration resumes where the
// last batch ended.
std::vector<RECTL> ClipRects(CLIPOBJ* pco, ULONG direction, ULONG perCall)
{
    std::vector<RECTL> out;
    CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, direction, 0);
    // Laid out as an ENUMRECTS: one ULONG for the count, then four 32-bit coordinates per
    // rectangle. With perCall = 10 this is 41 elements, or 164 bytes.
    std::vector<ULONG> buf(1 + 4 * perCall);
    bool more = true;
    while (more) {
        more = CLIPOBJ_bEnum(pco, static_cast<ULONG>(buf.size() * sizeof(ULONG)), buf.data());
        auto* e = reinterpret_cast<ENUMRECTS*>(buf.data());
        const RECTL* r = e->arcl;
        // As with paths, the batch that comes with FALSE still counts, so it is appended before
        // the loop condition is looked at. An `e->c` of zero appends nothing.
        out.insert(out.end(), r, r + e->c);
    }
    return out;
}

// Compares the four edges as they stand, without ordering them. A mirrored rectangle such as {50,
// 0, 42, 2} therefore differs from {42, 0, 50, 2}.
bool operator==(const RECTL& a, const RECTL& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Converts whole pixels to FIX, which has four fraction bits: F(10) is 160.
constexpr FIX F(int v) { return v * 16; }

class ObjectsTest : public PrinterTest {};

// Draws two figures that mix lines and curves. A new record starts wherever the segment kind
// changes, so the first figure takes three records: lines, curve, closing line.
TEST_F(ObjectsTest, PathIsEnumeratedRecordByRecordAsGdiSplitsIt)
{
    std::vector<Record> records;
    FLONG pathFlags = 0;
    // The hook runs while OnPage is drawing and the path is read there, inside the driver call.
    // The results are assigned rather than appended, so they describe the last stroke.
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvStrokePath) {
            records = Records(c.ppo);
            pathFlags = c.ppo->fl;
        }
    });
    OnPage([](HDC dc) {
        BeginPath(dc);
        MoveToEx(dc, 10, 10, nullptr);
        LineTo(dc, 20, 10);
        LineTo(dc, 20, 20);
        const POINT curve[3] = {{25, 25}, {30, 30}, {35, 20}};
        PolyBezierTo(dc, curve, 3);
        LineTo(dc, 40, 20);
        CloseFigure(dc);
        MoveToEx(dc, 50, 50, nullptr);
        const POINT curve2[3] = {{60, 50}, {60, 60}, {50, 60}};
        PolyBezierTo(dc, curve2, 3);
        EndPath(dc);
        EXPECT_TRUE(StrokePath(dc));
    });
    // Only a figure's first record carries PD_BEGINSUBPATH and only its last PD_ENDSUBPATH. A
    // curve record holds just control points in threes and starts at the previous record's last
    // point. That is why the second figure, which begins with a curve, has a record with the
    // single point (50,50) first.
    const std::vector<Record> expected = {
        {PD_BEGINSUBPATH, {{F(10), F(10)}, {F(20), F(10)}, {F(20), F(20)}}},
        {PD_BEZIERS, {{F(25), F(25)}, {F(30), F(30)}, {F(35), F(20)}}},
        {PD_ENDSUBPATH | PD_CLOSEFIGURE, {{F(40), F(20)}}},
        {PD_BEGINSUBPATH, {{F(50), F(50)}}},
        {PD_BEZIERS | PD_ENDSUBPATH, {{F(60), F(50)}, {F(60), F(60)}, {F(50), F(60)}}},
    };
    EXPECT_EQ(records, expected);
    // PO_ALL_INTEGERS is expected because every coordinate drawn is a whole pixel, which means a
    // multiple of 16 in FIX.
    EXPECT_EQ(pathFlags, static_cast<FLONG>(PO_BEZIERS | PO_ALL_INTEGERS));
}

TEST_F(ObjectsTest, DriverWithoutBeziersGetsTheCurvesAsLines)
{
    // Clears just this capability bit and leaves the others as they were, so that the curve
    // handling is the one thing that changes.
    SetOptions([](RECDRV_OPTIONS& o) { o.graphicsCaps &= ~GCAPS_BEZIERS; });
    std::vector<Record> records;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvStrokePath) {
            records = Records(c.ppo);
        }
    });
    OnPage([](HDC dc) {
        const POINT curve[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
        EXPECT_TRUE(PolyBezier(dc, curve, 4));
    });
    // How many segments the curve is split into is left open: the test asks only for more points
    // than the four control points. The two ends must be exact, at (160,160) and (160,640) in FIX,
    // and without curves there is no change of segment kind, so one record both begins and ends
    // the figure.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].flags, static_cast<FLONG>(PD_BEGINSUBPATH | PD_ENDSUBPATH));
    EXPECT_GT(records[0].points.size(), 4u);
    EXPECT_EQ(records[0].points.front(), std::make_pair(F(10), F(10)));
    EXPECT_EQ(records[0].points.back(), std::make_pair(F(10), F(40)));
}

TEST_F(ObjectsTest, FillModeAndMixReachTheDriver)
{
    std::vector<std::pair<FLONG, MIX>> fills;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvFillPath) {
            fills.emplace_back(c.flOptions, c.mix);
        }
    });
    OnPage([](HDC dc) {
        // With no pen, Polygon has no outline to draw and each call is a fill alone.
        SelectObject(dc, GetStockObject(NULL_PEN));
        const POINT star[5] = {{10, 10}, {50, 10}, {20, 40}, {30, 0}, {40, 40}};
        SetPolyFillMode(dc, ALTERNATE);
        EXPECT_TRUE(Polygon(dc, star, 5));
        SetPolyFillMode(dc, WINDING);
        SetROP2(dc, R2_XORPEN);
        EXPECT_TRUE(Polygon(dc, star, 5));
    });
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].first, static_cast<FLONG>(FP_ALTERNATEMODE));
    // A MIX holds the foreground ROP2 in its low byte and the background one in the next, so the
    // mask leaves the value that SetROP2 chose.
    EXPECT_EQ(fills[0].second & 0xFF, static_cast<MIX>(R2_COPYPEN));
    EXPECT_EQ(fills[1].first, static_cast<FLONG>(FP_WINDINGMODE));
    EXPECT_EQ(fills[1].second & 0xFF, static_cast<MIX>(R2_XORPEN));
}

TEST_F(ObjectsTest, ComplexClipIsEnumeratedAsRectangles)
{
    // What the hook notes for each DrvBitBlt. The same clip is enumerated in three ways, so
    // direction and batch size can be compared on identical data.
    struct Seen {
        BYTE complexity;
        RECTL bounds;
        ULONG uniq;
        std::vector<RECTL> down, up, oneByOne;
        ULONG overLimit;
        std::vector<Record> outline;
    };
    std::vector<Seen> seen;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index != INDEX_DrvBitBlt) {
            return;
        }
        Seen s{c.pco->iDComplexity, c.pco->rclBounds, c.pco->iUniq, {}, {}, {}, 0, {}};
        s.down = ClipRects(c.pco, CD_RIGHTDOWN, 10);
        s.up = ClipRects(c.pco, CD_RIGHTUP, 10);
        s.oneByOne = ClipRects(c.pco, CD_ANY, 1);
        // The last argument is the highest count the caller cares about. The L has two rectangles,
        // so a limit of 1 is exceeded and the call answers 0xFFFFFFFF instead of a count.
        s.overLimit = CLIPOBJ_cEnumStart(c.pco, FALSE, CT_RECTANGLES, CD_ANY, 1);
        if (c.pco->iDComplexity == DC_COMPLEX) {
            PATHOBJ* ppo = CLIPOBJ_ppoGetPath(c.pco);
            // A failed ASSERT leaves only this lambda, not the test. Nothing is then pushed, and
            // the size check after OnPage fails as well.
            ASSERT_NE(ppo, nullptr);
            s.outline = Records(ppo);
            // The path from CLIPOBJ_ppoGetPath belongs to the caller, who has to delete it. Its
            // records have been copied by now.
            EngDeletePath(ppo);
        }
        seen.push_back(s);
    });
    OnPage([](HDC dc) {
        // An L: two rectangles.
        HRGN a = CreateRectRgn(10, 10, 50, 30), b = CreateRectRgn(10, 30, 30, 60);
        // The union replaces `a`, while `b` keeps the lower rectangle for the second clip.
        // SelectClipRgn works on a copy of the region, so both handles can be deleted before the
        // page ends.
        CombineRgn(a, a, b, RGN_OR);
        SelectClipRgn(dc, a);
        EXPECT_TRUE(PatBlt(dc, 0, 0, 100, 100, BLACKNESS));
        EXPECT_TRUE(PatBlt(dc, 0, 0, 100, 100, WHITENESS));  // the same clip again
        SelectClipRgn(dc, b);
        EXPECT_TRUE(PatBlt(dc, 0, 0, 100, 100, BLACKNESS));  // one rectangle
        // The target covers x 12 to 22 and y 35 to 55, entirely inside the clip of 10 to 30 by 30
        // to 60. Clipping changes nothing here, hence DC_TRIVIAL in the last check.
        EXPECT_TRUE(PatBlt(dc, 12, 35, 10, 20, BLACKNESS));  // within the clip
        DeleteObject(a);
        DeleteObject(b);
    });
    ASSERT_EQ(seen.size(), 4u);
    const RECTL top{10, 10, 50, 30}, bottom{10, 30, 30, 60};
    EXPECT_EQ(seen[0].complexity, DC_COMPLEX);
    // The bounds are the smallest rectangle around both parts of the L, not the 100 x 100 target
    // of the PatBlt.
    EXPECT_TRUE(seen[0].bounds == (RECTL{10, 10, 50, 60}));
    ASSERT_EQ(seen[0].down.size(), 2u);
    EXPECT_TRUE(seen[0].down[0] == top && seen[0].down[1] == bottom);
    ASSERT_EQ(seen[0].up.size(), 2u);
    // CD_RIGHTUP walks from the bottom upwards, so the two rectangles come in the opposite order
    // to CD_RIGHTDOWN.
    EXPECT_TRUE(seen[0].up[0] == bottom && seen[0].up[1] == top);
    EXPECT_EQ(seen[0].oneByOne.size(), 2u);
    EXPECT_EQ(seen[0].overLimit, 0xFFFFFFFFu);
    // The outline is one closed figure per rectangle, not a single six-cornered L: the edge at y =
    // 30 shows up in both figures. Each figure fits in one record, so it carries the begin, end
    // and close flags together.
    const std::vector<Record> outline = {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
                                          {{F(10), F(10)}, {F(50), F(10)}, {F(50), F(30)}, {F(10), F(30)}}},
                                         {PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE,
                                          {{F(10), F(30)}, {F(30), F(30)}, {F(30), F(60)}, {F(10), F(60)}}}};
    EXPECT_EQ(seen[0].outline, outline);
    // The same clip keeps its identity; another clip gets another.
    EXPECT_NE(seen[0].uniq, 0u);
    EXPECT_EQ(seen[1].uniq, seen[0].uniq);
    EXPECT_NE(seen[2].uniq, seen[0].uniq);
    EXPECT_EQ(seen[2].complexity, DC_RECT);
    EXPECT_TRUE(seen[2].bounds == bottom);
    EXPECT_EQ(seen[3].complexity, DC_TRIVIAL);
    // The identity follows the clip region and not the drawing: the complexity changed from
    // DC_RECT to DC_TRIVIAL, yet iUniq stays the same.
    EXPECT_EQ(seen[3].uniq, seen[2].uniq);
}

// For DrvPaint the shape to fill is the clip itself, so the test reads the painted area from
// `pco`. FillRgn and SetPixelV both take this route.
TEST_F(ObjectsTest, PaintedRegionArrivesAsTheClipOfDrvPaint)
{
    std::vector<std::vector<RECTL>> areas;
    std::vector<ULONG> colors;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvPaint) {
            areas.push_back(ClipRects(c.pco, CD_RIGHTDOWN, 8));
            colors.push_back(c.pbo->iSolidColor);
        }
    });
    OnPage([](HDC dc) {
        HRGN r = CreateRectRgn(5, 5, 15, 15), s = CreateRectRgn(20, 5, 30, 10);
        CombineRgn(r, r, s, RGN_OR);
        HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
        EXPECT_TRUE(FillRgn(dc, r, green));
        EXPECT_TRUE(SetPixelV(dc, 40, 40, RGB(1, 2, 3)));
        DeleteObject(green);
        DeleteObject(r);
        DeleteObject(s);
    });
    ASSERT_EQ(areas.size(), 2u);
    ASSERT_EQ(areas[0].size(), 3u);  // bands: [5,10) two pieces, [10,15) one
    EXPECT_TRUE(areas[0][0] == (RECTL{5, 5, 15, 10}) && areas[0][1] == (RECTL{20, 5, 30, 10}));
    EXPECT_TRUE(areas[0][2] == (RECTL{5, 10, 15, 15}));
    EXPECT_EQ(colors[0], 0x00C800u);  // PAL_RGB: red in the low byte, as in a COLORREF
    ASSERT_EQ(areas[1].size(), 1u);
    // A single pixel is a clip of one rectangle. Right and bottom are exclusive, so pixel (40,40)
    // becomes {40, 40, 41, 41}.
    EXPECT_TRUE(areas[1][0] == (RECTL{40, 40, 41, 41}));
    EXPECT_EQ(colors[1], 0x030201u);
}

TEST_F(ObjectsTest, SolidBrushColoursFollowTheDevicePalette)
{
    // Runs the same drawing for both channel orders. Options and hook are set again in each round,
    // after the reset.
    for (ULONG palette : {static_cast<ULONG>(PAL_RGB), static_cast<ULONG>(PAL_BGR)}) {
        driver.Reset();
        SetOptions([palette](RECDRV_OPTIONS& o) { o.palette = palette; });
        ULONG device = 0, rgb = 0;
        driver.SetHook([&](RECDRV_CALL& c) {
            if (c.index == INDEX_DrvBitBlt) {
                device = c.pbo->iSolidColor;
                rgb = BRUSHOBJ_ulGetBrushColor(c.pbo);
            }
        });
        OnPage([](HDC dc) {
            HBRUSH b = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
            RECT r{0, 0, 10, 10};
            EXPECT_TRUE(FillRect(dc, &r, b));
            DeleteObject(b);
        });
        // RGB(0x12, 0x34, 0x56) is 0x563412 as a COLORREF, with red in the low byte. A PAL_BGR
        // device wants red in the third byte, which gives 0x123456. BRUSHOBJ_ulGetBrushColor
        // answers with the COLORREF in both cases, so its check does not depend on the palette.
        EXPECT_EQ(device, palette == PAL_RGB ? 0x563412u : 0x123456u) << palette;
        EXPECT_EQ(rgb, 0x563412u);
    }
}

// Four fills with two brushes need only three realisations. A realisation is kept while brush and
// colours stay the same, and a change of the text colour makes a new one necessary.
TEST_F(ObjectsTest, PatternBrushIsRealisedOnceAndReused)
{
    struct Use {
        // `before` is pvRbrush as the driver finds it on entry, `after` is what
        // BRUSHOBJ_pvGetRbrush returns. A null `before` shows that no realisation was at hand yet.
        PVOID before, after;
        ULONG solid;
    };
    std::vector<Use> uses;
    struct Realised {
        ULONG hatch;
        SIZEL size;
        ULONG format;
        FLONG xlateFlags;
        ULONG entries;
        ULONG colors[2];
    };
    std::vector<Realised> realised;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvFillPath) {
            Use u{c.pbo->pvRbrush, nullptr, c.pbo->iSolidColor};
            // Asking for the realisation makes the engine call DrvRealizeBrush if there is none,
            // so this hook is entered a second time before the line returns. `pvRbrush` therefore
            // has to be read first, and the two branches write to separate vectors.
            u.after = BRUSHOBJ_pvGetRbrush(c.pbo);
            uses.push_back(u);
        } else if (c.index == INDEX_DrvRealizeBrush) {
            // For DrvRealizeBrush the recorded flOptions carries the hatch index. Both colours are
            // translated here, while the call's XLATEOBJ is at hand.
            Realised r{c.flOptions,     c.psoSrc->sizlBitmap, c.psoSrc->iBitmapFormat,
                       c.pxlo->flXlate, c.pxlo->cEntries,     {XLATEOBJ_iXlate(c.pxlo, 0), XLATEOBJ_iXlate(c.pxlo, 1)}};
            realised.push_back(r);
        }
    });
    OnPage([](HDC dc) {
        // Rows of a CreateBitmap bitmap are aligned to 16 bits, so each 8-pixel row takes one
        // pattern byte and one padding byte: 16 bytes for 8 rows.
        const BYTE bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
        HBRUSH pattern = CreatePatternBrush(bm);
        SelectObject(dc, pattern);
        SelectObject(dc, GetStockObject(NULL_PEN));
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        EXPECT_TRUE(Rectangle(dc, 0, 0, 20, 20));
        EXPECT_TRUE(Rectangle(dc, 30, 0, 50, 20));
        SetTextColor(dc, RGB(0, 0, 255));  // monochrome patterns take the DC's colours
        EXPECT_TRUE(Rectangle(dc, 60, 0, 80, 20));
        HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
        SelectObject(dc, hatch);
        EXPECT_TRUE(Rectangle(dc, 0, 30, 20, 50));
        // A brush must not be selected into a DC when it is deleted. Selecting the hatch has
        // already released the pattern, and the stock brush now releases the hatch.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pattern);
        DeleteObject(hatch);
        DeleteObject(bm);
    });
    ASSERT_EQ(uses.size(), 4u);
    // An iSolidColor of 0xFFFFFFFF marks a brush that is not one solid colour and has to be
    // realised.
    EXPECT_EQ(uses[0].solid, 0xFFFFFFFFu);
    EXPECT_EQ(uses[0].before, nullptr);
    EXPECT_NE(uses[0].after, nullptr);
    EXPECT_EQ(uses[1].before, uses[0].after) << "the realisation is handed over again";
    EXPECT_EQ(uses[1].after, uses[0].after);
    // The third rectangle uses the same pattern brush, but the text colour is now blue, so the
    // earlier realisation no longer fits and is not handed over.
    EXPECT_EQ(uses[2].before, nullptr);
    EXPECT_NE(uses[2].after, nullptr);
    ASSERT_EQ(realised.size(), 3u);
    EXPECT_EQ(driver.Log("DrvRealizeBrush").size(), 3u);
    EXPECT_EQ(realised[0].hatch, static_cast<ULONG>(HS_DDI_MAX));
    EXPECT_EQ(realised[0].size.cx, 8);
    EXPECT_EQ(realised[0].size.cy, 8);
    EXPECT_EQ(realised[0].format, static_cast<ULONG>(BMF_1BPP));
    EXPECT_EQ(realised[0].xlateFlags & XO_TABLE, static_cast<FLONG>(XO_TABLE));
    EXPECT_EQ(realised[0].entries, 2u);
    EXPECT_EQ(realised[0].colors[0], 0x0000FFu) << "0 bits: the text colour";
    EXPECT_EQ(realised[0].colors[1], 0xFFFFFFu) << "1 bits: the background colour";
    EXPECT_EQ(realised[1].colors[0], 0xFF0000u);
    EXPECT_EQ(realised[2].hatch, static_cast<ULONG>(HS_CROSS));
    // A hatch uses its bits the other way round from the monochrome pattern above: here the 1 bits
    // are the foreground and the 0 bits the background.
    EXPECT_EQ(realised[2].colors[1], 0x008000u) << "the hatch colour";
    EXPECT_EQ(realised[2].colors[0], 0xFFFFFFu) << "the background";
}

TEST_F(ObjectsTest, ImageTranslationSwapsRedAndBlueForAnRgbDevice)
{
    for (ULONG palette : {static_cast<ULONG>(PAL_RGB), static_cast<ULONG>(PAL_BGR)}) {
        driver.Reset();
        SetOptions([palette](RECDRV_OPTIONS& o) { o.palette = palette; });
        // Declared inside the loop, so each palette starts from zeroed results and cannot pass on
        // values left by the round before.
        struct Seen {
            FLONG flags = 0;
            USHORT src = 0, dst = 0;
            ULONG map[4]{};
            ULONG format = 0;
            LONG delta = 0;
            uint8_t firstPixel[3]{};
        } seen;
        driver.SetHook([&](RECDRV_CALL& c) {
            if (c.index != INDEX_DrvCopyBits) {
                return;
            }
            seen.flags = c.pxlo->flXlate;
            seen.src = c.pxlo->iSrcType;
            seen.dst = c.pxlo->iDstType;
            // One probe per colour byte, plus one with only the top byte set. On the PAL_RGB
            // device the first and third change places, the second stays, and the last must come
            // out as 0.
            const ULONG probe[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000};
            for (int i = 0; i < 4; ++i) {
                seen.map[i] = XLATEOBJ_iXlate(c.pxlo, probe[i]);
            }
            seen.format = c.psoSrc->iBitmapFormat;
            seen.delta = c.psoSrc->lDelta;
            std::memcpy(seen.firstPixel, c.psoSrc->pvScan0, 3);  // the top row's first pixel
        });
        OnPage([](HDC dc) {
            // A 2 x 2 bottom-up DIB: the top row is red, blue; the bottom row green, white.
            BITMAPINFO bi{};
            bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            const uint8_t bits[16] = {0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0, 0,   // bottom: green, white
                                      0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};  // top: red, blue
            EXPECT_EQ(StretchDIBits(dc, 10, 10, 2, 2, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 2);
        });
        EXPECT_EQ(seen.format, static_cast<ULONG>(BMF_24BPP));
        // Two 24-bit pixels are 6 bytes, padded to 8 so that rows start on a 32-bit boundary.
        // pvScan0 points at the top row, which a bottom-up bitmap stores last, so the step to the
        // next row down is negative.
        EXPECT_EQ(seen.delta, -8) << "bottom-up rows";
        EXPECT_EQ(seen.firstPixel[2], 0xFF) << "red, stored blue-green-red";
        EXPECT_EQ(seen.src, PAL_BGR);
        if (palette == PAL_RGB) {
            EXPECT_EQ(seen.dst, PAL_RGB);
            // XO_TRIVIAL tells the driver that it may copy pixels without translating them. It
            // must be clear when source and device order the channels differently, and set when
            // both are PAL_BGR.
            EXPECT_EQ(seen.flags & XO_TRIVIAL, 0u);
            EXPECT_EQ(seen.map[0], 0xFF0000u);
            EXPECT_EQ(seen.map[1], 0x00FF00u);
            EXPECT_EQ(seen.map[2], 0x0000FFu);
            EXPECT_EQ(seen.map[3], 0u);
        } else {
            EXPECT_EQ(seen.flags & XO_TRIVIAL, static_cast<FLONG>(XO_TRIVIAL));
            EXPECT_EQ(seen.map[0], 0x0000FFu);
        }
    }
}

TEST_F(ObjectsTest, IndexedImagesCarryATableAndStretchedOnesTheirRectangles)
{
    struct Seen {
        ULONG entries = 0;
        ULONG first = 0, second = 0;
        RECTL dst{}, src{};
        ULONG mode = 0;
    } copy, stretch;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvCopyBits) {
            copy.entries = c.pxlo->cEntries;
            // For an indexed source, pulXlate is indexed directly by the pixel value and already
            // holds device colours.
            copy.first = c.pxlo->pulXlate[0];
            copy.second = c.pxlo->pulXlate[1];
        } else if (c.index == INDEX_DrvStretchBlt) {
            stretch.dst = *c.prclDst;
            stretch.src = *c.prclSrc;
            stretch.mode = c.flOptions;
        }
    });
    OnPage([](HDC dc) {
        // BITMAPINFO declares room for a single colour, so this struct supplies the header
        // followed by a full 8-bit colour table.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD colors[256];
        } bi{};
        // Only two colours are declared as used, but the translation is still expected to have 256
        // entries, one for each value an 8-bit pixel can take.
        bi.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
        // RGBQUAD lists blue, green, red: this entry has red 0x10, green 0x20 and blue 0x30.
        bi.colors[0] = RGBQUAD{0x30, 0x20, 0x10, 0};
        bi.colors[1] = RGBQUAD{0xFF, 0x00, 0x00, 0};
        const uint8_t bits[4] = {0, 1, 1, 0};
        auto* info = reinterpret_cast<const BITMAPINFO*>(&bi);
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 1, 0, 0, 4, 1, bits, info, DIB_RGB_COLORS, SRCCOPY), 1);
        SetStretchBltMode(dc, HALFTONE);
        // The size differs from the 4 x 1 source, so the call arrives as DrvStretchBlt and not
        // DrvCopyBits. The width of -8 runs from x = 50 down to 42. The result is the number of
        // source rows, 1, although two rows are drawn.
        EXPECT_EQ(StretchDIBits(dc, 50, 0, -8, 2, 0, 0, 4, 1, bits, info, DIB_RGB_COLORS, SRCCOPY), 1);
    });
    EXPECT_EQ(copy.entries, 256u);
    EXPECT_EQ(copy.first, 0x302010u) << "RGB(0x10, 0x20, 0x30) on a PAL_RGB device";
    EXPECT_EQ(copy.second, 0xFF0000u) << "blue";
    EXPECT_TRUE(stretch.dst == (RECTL{50, 0, 42, 2})) << "mirrored: left and right swapped";
    EXPECT_TRUE(stretch.src == (RECTL{0, 0, 4, 1}));
    EXPECT_EQ(stretch.mode, static_cast<ULONG>(HALFTONE));
}

TEST_F(ObjectsTest, PensBecomeLineAttributesAndTransforms)
{
    // With this capability set, wide pens reach DrvStrokePath as geometric lines instead of being
    // turned into filled outlines.
    SetOptions([](RECDRV_OPTIONS& o) { o.graphicsCaps |= GCAPS_GEOMETRICWIDE; });
    struct Seen {
        FLONG fl;
        float width;
        LONG cosmeticWidth;
        ULONG join, cap;
        std::vector<LONG> style;
        ULONG complexity;
        XFORML xf;
        POINTL fx, back;
        ULONG color;
    };
    std::vector<Seen> strokes;
    std::vector<std::vector<LONG>> lines;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvStrokePath) {
            // Both members of the elWidth union are read, but only one has meaning for a given
            // line: the float `e` for geometric lines and the integer `l` for cosmetic ones. The
            // checks below choose accordingly.
            Seen s{c.pla->fl, c.pla->elWidth.e,  c.pla->elWidth.l, c.pla->iJoin, c.pla->iEndCap, {}, 0, {}, {},
                   {},        c.pbo->iSolidColor};
            for (ULONG i = 0; i < c.pla->cstyle; ++i) {
                s.style.push_back(c.pla->pstyle[i].l);
            }
            s.complexity = XFORMOBJ_iGetXform(c.pxo, &s.xf);
            // The transform object is tried in three ways. With the scale of 2, XF_LTOFX takes
            // (1,1) to 2 pixels, which is 32 in FIX, and XF_INV_LTOL takes device (8,6) back to
            // (4,3).
            POINTL in{1, 1};
            XFORMOBJ_bApplyXform(c.pxo, XF_LTOFX, 1, &in, &s.fx);
            POINTL dev{8, 6};
            XFORMOBJ_bApplyXform(c.pxo, XF_INV_LTOL, 1, &dev, &s.back);
            strokes.push_back(s);
        } else if (c.index == INDEX_DrvLineTo) {
            lines.push_back({c.x1, c.y1, c.x2, c.y2, static_cast<LONG>(c.mix & 0xFF)});
        }
    });
    OnPage([](HDC dc) {
        const LOGBRUSH blue{BS_SOLID, RGB(0, 0, 255), 0};
        HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, &blue, 0, nullptr);
        HGDIOBJ old = SelectObject(dc, wide);
        // SetWorldTransform fails unless the DC is in GM_ADVANCED, so the mode has to be set
        // first.
        SetGraphicsMode(dc, GM_ADVANCED);
        XFORM twice{2, 0, 0, 2, 0, 0};
        SetWorldTransform(dc, &twice);
        const POINT pts[3] = {{5, 5}, {20, 5}, {20, 20}};
        EXPECT_TRUE(Polyline(dc, pts, 3));
        // Back to identity before the dashed pen is used; its strokes are expected to report
        // GX_IDENTITY.
        ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
        SelectObject(dc, old);
        DeleteObject(wide);
        HPEN dashed = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
        SelectObject(dc, dashed);
        EXPECT_TRUE(Polyline(dc, pts, 3));
        MoveToEx(dc, 3, 4, nullptr);
        EXPECT_TRUE(LineTo(dc, 30, 40));  // a dashed line: no DrvLineTo
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(dashed);
        SetROP2(dc, R2_NOT);
        MoveToEx(dc, 3, 4, nullptr);
        EXPECT_TRUE(LineTo(dc, 30, 40));
    });
    // The three strokes are the wide polyline, the dashed polyline and the dashed LineTo. Only the
    // solid LineTo lands in `lines`.
    ASSERT_EQ(strokes.size(), 3u);
    const Seen& w = strokes[0];
    EXPECT_EQ(w.fl, static_cast<FLONG>(LA_GEOMETRIC));
    // The width stays 3 although the world transform doubles it on the page: the scale travels
    // separately in the XFORMOBJ, and the driver has to apply it.
    EXPECT_FLOAT_EQ(w.width, 3.0f) << "world units";
    EXPECT_EQ(w.join, static_cast<ULONG>(JOIN_MITER));
    EXPECT_EQ(w.cap, static_cast<ULONG>(ENDCAP_BUTT));
    EXPECT_EQ(w.complexity, static_cast<ULONG>(GX_SCALE));
    EXPECT_FLOAT_EQ(w.xf.eM11, 2.0f);
    EXPECT_FLOAT_EQ(w.xf.eM22, 2.0f);
    EXPECT_EQ(w.fx.x, 32);
    EXPECT_EQ(w.fx.y, 32);
    EXPECT_EQ(w.back.x, 4);
    EXPECT_EQ(w.back.y, 3);
    EXPECT_EQ(w.color, 0xFF0000u);
    const Seen& d = strokes[1];
    EXPECT_EQ(d.fl, static_cast<FLONG>(LA_STYLED));
    EXPECT_EQ(d.cosmeticWidth, 1);
    EXPECT_EQ(d.style, (std::vector<LONG>{6, 2}));
    EXPECT_EQ(d.complexity, static_cast<ULONG>(GX_IDENTITY));
    EXPECT_EQ(d.color, 0x0000FFu);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<LONG>{3, 4, 30, 40, R2_NOT}));
}

// A driver without GCAPS_GEOMETRICWIDE is never handed a geometric line: GDI widens it (caps,
// joins, dashes) and fills the outline with DrvFillPath, in winding mode, with the pen's colour.
TEST_F(ObjectsTest, WideLinesAreWidenedForDriversThatCannot)
{
    struct Seen {
        ULONG index;
        FLONG options = 0;
        ULONG color = 0;
        // Starts inside out, with the largest values at left and top and the smallest at right and
        // bottom, so the first point sets all four edges.
        RECTL bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};  // pixels
        size_t figures = 0;
    };
    std::vector<Seen> calls;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index != INDEX_DrvStrokePath && c.index != INDEX_DrvFillPath) {
            return;
        }
        Seen s{c.index, c.flOptions, c.pbo->iSolidColor};
        for (const Record& r : Records(c.ppo)) {
            // A figure may span several records but begins in just one, so counting
            // PD_BEGINSUBPATH counts figures.
            s.figures += (r.flags & PD_BEGINSUBPATH) ? 1 : 0;
            for (auto [x, y] : r.points) {
                s.bounds = RECTL{std::min(s.bounds.left, x / 16), std::min(s.bounds.top, y / 16),
                                 std::max(s.bounds.right, x / 16), std::max(s.bounds.bottom, y / 16)};
            }
        }
        calls.push_back(s);
    });
    // The segment is 40 long and 6 wide, so the outline reaches 3 to each side, y 17 to 23. Round
    // and square caps add 3 at each end, x 7 to 53. Dashes of 10 with gaps of 5 start at 10, 25
    // and 40, which makes three figures. Dashes of 18 with gaps of 6 start at 10 and 34, the
    // second cut off at 50, which makes two. A `figures` of 0 skips the count.
    struct Case {
        const char* name;
        std::function<HPEN()> pen;
        RECTL bounds;  // of the outline of the segment (10,20)-(50,20)
        size_t figures;
        ULONG color = 0x008000;  // the brush's iSolidColor
    };
    const LOGBRUSH green{BS_SOLID, RGB(0, 128, 0), 0}, hatched{BS_HATCHED, RGB(0, 128, 0), HS_CROSS};
    const DWORD dashes[] = {10, 5};
    // clang-format off
    const std::vector<Case> cases = {
        {"CreatePen: round caps whatever the style bits say",
         [] { return CreatePen(PS_SOLID | PS_ENDCAP_FLAT, 6, RGB(0, 128, 0)); }, RECTL{7, 17, 53, 23}, 0},
        {"flat caps", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 6, &green, 0, nullptr); },
         RECTL{10, 17, 50, 23}, 1},
        {"square caps", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 6, &green, 0, nullptr); },
         RECTL{7, 17, 53, 23}, 1},
        {"user style: dashes of 10 with gaps of 5",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 6, &green, 2, dashes); },
         RECTL{10, 17, 50, 23}, 3},
        {"PS_DASH: dashes of three widths (18) with gaps of one (6)",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 6, &green, 0, nullptr); },
         RECTL{10, 17, 50, 23}, 2},
        {"a hatched brush fills the outline",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 6, &hatched, 0, nullptr); },
         RECTL{10, 17, 50, 23}, 1, 0xFFFFFFFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook stays installed for all cases and appends to `calls`, so the list must be
        // emptied before each page for calls[0] to belong to the current case.
        calls.clear();
        OnPage([&](HDC dc) {
            HPEN pen = c.pen();
            ASSERT_NE(pen, nullptr);
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, 10, 20, nullptr);
            EXPECT_TRUE(LineTo(dc, 50, 20));
            SelectObject(dc, old);
            DeleteObject(pen);
        });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].index, static_cast<ULONG>(INDEX_DrvFillPath)) << "no DrvStrokePath";
        EXPECT_EQ(calls[0].options, static_cast<FLONG>(FP_WINDINGMODE));
        EXPECT_EQ(calls[0].color, c.color);
        EXPECT_TRUE(calls[0].bounds == c.bounds) << calls[0].bounds.left << "," << calls[0].bounds.top << ","
                                                 << calls[0].bounds.right << "," << calls[0].bounds.bottom;
        if (c.figures) {
            EXPECT_EQ(calls[0].figures, c.figures) << "one quadrilateral a dash";
        }
    }
    // Cosmetic lines still go to DrvStrokePath.
    calls.clear();
    OnPage([](HDC dc) {
        const POINT pts[3] = {{5, 5}, {20, 5}, {20, 20}};
        EXPECT_TRUE(Polyline(dc, pts, 3));
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].index, static_cast<ULONG>(INDEX_DrvStrokePath));
}

// ExtCreatePen's styles reach the driver as LINEATTRS: PS_ALTERNATE as LA_ALTERNATE, a cosmetic
// user style in style steps, a geometric one in world units with the caps and joins.
TEST_F(ObjectsTest, ExtCreatePenStylesBecomeLineAttributes)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.graphicsCaps |= GCAPS_GEOMETRICWIDE; });
    struct Seen {
        FLONG fl;
        ULONG join, cap;
        std::vector<float> style;
    };
    std::vector<Seen> seen;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvStrokePath) {
            Seen s{c.pla->fl, c.pla->iJoin, c.pla->iEndCap, {}};
            for (ULONG i = 0; i < c.pla->cstyle; ++i) {
                // Style lengths sit in a union: floats for geometric lines, integers for cosmetic
                // ones. Reading the wrong member would give meaningless numbers, so LA_GEOMETRIC
                // decides, and both kinds end up as float for one comparison.
                s.style.push_back((c.pla->fl & LA_GEOMETRIC) ? c.pla->pstyle[i].e
                                                             : static_cast<float>(c.pla->pstyle[i].l));
            }
            seen.push_back(s);
        }
    });
    OnPage([](HDC dc) {
        const LOGBRUSH black{BS_SOLID, 0, 0};
        const DWORD user[] = {4, 2, 1};
        // The order matters: seen[0] to seen[3] below are the strokes of these pens in turn.
        HPEN pens[] = {
            ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &black, 0, nullptr),
            ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &black, 3, user),
            ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 4, &black, 3, user),
            ExtCreatePen(PS_GEOMETRIC | PS_DASHDOT, 4, &black, 0, nullptr),
        };
        const POINT pts[3] = {{5, 5}, {20, 5}, {20, 20}};
        for (HPEN p : pens) {
            ASSERT_NE(p, nullptr);
            HGDIOBJ old = SelectObject(dc, p);
            EXPECT_TRUE(Polyline(dc, pts, 3));
            SelectObject(dc, old);
            DeleteObject(p);
        }
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].fl, static_cast<FLONG>(LA_ALTERNATE));
    EXPECT_EQ(seen[1].fl, static_cast<FLONG>(LA_STYLED));
    EXPECT_EQ(seen[1].style, (std::vector<float>{4, 2, 1}));
    EXPECT_EQ(seen[2].fl, static_cast<FLONG>(LA_GEOMETRIC | LA_STYLED));
    // User style lengths are absolute and are not multiplied by the pen width of 4. The predefined
    // PS_DASHDOT below does scale with it: 3 x 4 = 12 for the dash and 4 for the dot and each gap.
    EXPECT_EQ(seen[2].style, (std::vector<float>{4, 2, 1}));
    EXPECT_EQ(seen[2].cap, static_cast<ULONG>(ENDCAP_SQUARE));
    EXPECT_EQ(seen[2].join, static_cast<ULONG>(JOIN_BEVEL));
    EXPECT_EQ(seen[3].fl, static_cast<FLONG>(LA_GEOMETRIC | LA_STYLED));
    EXPECT_EQ(seen[3].style, (std::vector<float>{12, 4, 4, 4})) << "dash 3 widths, dot and gaps 1";
}

TEST_F(ObjectsTest, GradientVerticesArriveInDevicePixels)
{
    std::vector<TRIVERTEX> vertices;
    std::vector<ULONG> mesh;
    RECTL extents{};
    ULONG red = 0;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvGradientFill) {
            vertices.assign(c.pVertex, c.pVertex + c.nVertex);
            const auto* m = static_cast<const ULONG*>(c.pMesh);
            // A triangle mesh has three vertex indices per element, so the copy takes 3 * nMesh
            // ULONGs. This holds for GRADIENT_FILL_TRIANGLE, the mode drawn here; a rectangle
            // element has only two.
            mesh.assign(m, m + 3 * c.nMesh);
            extents = *c.prclDst;
            red = XLATEOBJ_iXlate(c.pxlo, RGB(255, 0, 0));
        }
    });
    OnPage([](HDC dc) {
        // The origin moves every vertex by (10,20): (40,0) arrives as (50,20) and (0,30) as
        // (10,50). The extents {10, 20, 50, 50} enclose the moved triangle.
        SetViewportOrgEx(dc, 10, 20, nullptr);
        TRIVERTEX v[3] = {{0, 0, 0xFF00, 0, 0, 0}, {40, 0, 0, 0xFF00, 0, 0}, {0, 30, 0, 0, 0xFF00, 0}};
        GRADIENT_TRIANGLE t{0, 1, 2};
        EXPECT_TRUE(GradientFill(dc, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE));
    });
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0].x, 10);
    EXPECT_EQ(vertices[0].y, 20);
    EXPECT_EQ(vertices[1].x, 50);
    EXPECT_EQ(vertices[1].Green, 0xFF00);
    EXPECT_EQ(mesh, (std::vector<ULONG>{0, 1, 2}));
    EXPECT_TRUE(extents == (RECTL{10, 20, 50, 50}));
    EXPECT_EQ(red, 0x0000FFu);
}

// Hands the engine functions zeroed structs from the stack, which the engine did not create. Each
// call has to report its own failure value and not work on the object.
TEST_F(ObjectsTest, ForeignPointersAreRefused)
{
    PATHOBJ fakePath{};
    PATHDATA pd{};
    EXPECT_FALSE(PATHOBJ_bEnum(&fakePath, &pd));
    CLIPOBJ fakeClip{};
    // Zero is the refusal here; 0xFFFFFFFF would mean a clip with more rectangles than the limit.
    EXPECT_EQ(CLIPOBJ_cEnumStart(&fakeClip, TRUE, CT_RECTANGLES, CD_ANY, 0), 0u);
    EXPECT_EQ(CLIPOBJ_ppoGetPath(&fakeClip), nullptr);
    BRUSHOBJ fakeBrush{};
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&fakeBrush), nullptr);
    EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&fakeBrush, 16), nullptr);
    XLATEOBJ fakeXlate{};
    // XLATEOBJ_iXlate has no failure value, so without a usable translation, null included, it
    // gives the colour back unchanged.
    EXPECT_EQ(XLATEOBJ_iXlate(&fakeXlate, 5u), 5u);
    EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 7u), 7u);
    FONTOBJ fakeFont{};
    EXPECT_EQ(FONTOBJ_pifi(&fakeFont), nullptr);
    XFORMOBJ fakeXform{};
    EXPECT_EQ(XFORMOBJ_iGetXform(&fakeXform, nullptr), DDI_ERROR);
    SURFOBJ fakeSurface{};
    RECTL r{0, 0, 1, 1};
    EXPECT_FALSE(EngEraseSurface(&fakeSurface, &r, 0));
    EXPECT_FALSE(EngPaint(&fakeSurface, nullptr, nullptr, nullptr, R2_COPYPEN));
}

}  // namespace
