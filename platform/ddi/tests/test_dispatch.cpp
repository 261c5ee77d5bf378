// Which DDI call a GDI call becomes, with the driver's hooks as they are or with some of them
// missing (the engine then takes over, or another hooked call).
#include "ddi/tests/ddi_test.h"

using namespace ddi_test;

namespace {

using Lines = std::vector<std::string>;

// One row of the dispatch table. An empty `calls` list expects the engine to render the call
// alone, with no drawing call reaching the driver.
struct DispatchCase {
    const char* name;
    FLONG unhook;  // hooks the driver leaves out
    void (*draw)(HDC dc);
    Lines calls;  // the drawing calls the driver sees
    ULONG rop4;   // the ROP4 or MIX of the first call, 0: not checked
};

// These are globals because `draw` is a plain function pointer and cannot capture. The test sets
// both before it calls `draw` and destroys them right after, so the draw functions may use g_mem
// only within that call.
HBITMAP g_bitmap;  // an 8 x 8 bitmap selected into g_mem during a case
HDC g_mem;

void Copy(HDC dc) { BitBlt(dc, 0, 0, 8, 8, g_mem, 0, 0, SRCCOPY); }
void And(HDC dc) { BitBlt(dc, 0, 0, 8, 8, g_mem, 0, 0, SRCAND); }
void Stretch(HDC dc) { StretchBlt(dc, 0, 0, 16, 16, g_mem, 0, 0, 8, 8, SRCCOPY); }
void StretchAnd(HDC dc) { StretchBlt(dc, 0, 0, 16, 16, g_mem, 0, 0, 8, 8, SRCAND); }
void Pattern(HDC dc) { PatBlt(dc, 0, 0, 20, 20, PATCOPY); }
void Invert(HDC dc)
{
    HRGN r = CreateRectRgn(0, 0, 10, 10);
    InvertRgn(dc, r);
    DeleteObject(r);
}
void Shape(HDC dc) { Rectangle(dc, 0, 0, 20, 20); }
void Outline(HDC dc)
{
    // Without a brush the rectangle has only its outline left, so a stroke call is expected where
    // Shape gets stroke and fill.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 20, 20);
}
void Line(HDC dc)
{
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 20, 20);
}
void Gradient(HDC dc)
{
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {10, 10, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_V);
}

// A ROP4 carries a ROP3 in each of its two bytes, the same one twice here: SRCAND is 0x88, hence
// 0x8888. Inverting is R2_NOT in both bytes of a MIX for DrvPaint, but 0x55 twice as a blit.
// Stretch moves on to DrvStretchBltROP when only its first hook is gone, so StretchByEngine has to
// leave out both.
const DispatchCase kCases[] = {
    {"CopyBits", 0, Copy, {"DrvCopyBits 1"}, 0},
    {"CopyAsBitBlt", HOOK_COPYBITS, Copy, {"DrvBitBlt 1"}, 0xCCCC},
    {"RopBitBlt", 0, And, {"DrvBitBlt 1"}, 0x8888},
    {"StretchBlt", 0, Stretch, {"DrvStretchBlt 1"}, 0},
    {"StretchAsRop", HOOK_STRETCHBLT, Stretch, {"DrvStretchBltROP 1"}, 0xCCCC},
    {"StretchRop", 0, StretchAnd, {"DrvStretchBltROP 1"}, 0x8888},
    {"StretchByEngine", HOOK_STRETCHBLT | HOOK_STRETCHBLTROP, Stretch, {}, 0},
    {"PatBlt", 0, Pattern, {"DrvBitBlt 1"}, 0xF0F0},
    {"Paint", 0, Invert, {"DrvPaint 1"}, R2_NOT | (R2_NOT << 8)},
    {"PaintAsBitBlt", HOOK_PAINT, Invert, {"DrvBitBlt 1"}, 0x5555},
    {"StrokeAndFill", 0, Shape, {"DrvStrokeAndFillPath 1"}, 0},
    {"FillThenStroke", HOOK_STROKEANDFILLPATH, Shape, {"DrvFillPath 1", "DrvStrokePath 1"}, 0},
    {"StrokeOnly", 0, Outline, {"DrvStrokePath 1"}, 0},
    {"LineTo", 0, Line, {"DrvLineTo 1"}, 0},
    {"LineAsStroke", HOOK_LINETO, Line, {"DrvStrokePath 1"}, 0},
    {"Gradient", 0, Gradient, {"DrvGradientFill 1"}, 0},
    {"GradientByEngine", HOOK_GRADIENTFILL, Gradient, {}, 0},
};

class DispatchTest : public PrinterTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, GdiCallBecomesItsDdiCall)
{
    const DispatchCase& dc = GetParam();
    SetOptions([&dc](RECDRV_OPTIONS& o) { o.hooks &= ~dc.unhook; });
    std::vector<ULONG> mixes;
    driver.SetHook([&](RECDRV_CALL& c) {
        // Calls without a surface or with a zero mix are skipped, so mixes[0] is the first drawing
        // call that carries a ROP4 or MIX.
        if (c.index != RECDRV_EVENT && c.pso && c.mix) {
            mixes.push_back(c.mix);
        }
    });
    OnPage([&](HDC page) {
        g_mem = CreateCompatibleDC(page);
        g_bitmap = CreateCompatibleBitmap(page, 8, 8);
        HGDIOBJ old = SelectObject(g_mem, g_bitmap);
        dc.draw(page);
        // The bitmap has to leave the DC before DeleteObject, which fails on a bitmap that is
        // still selected.
        SelectObject(g_mem, old);
        DeleteObject(g_bitmap);
        DeleteDC(g_mem);
    });
    EXPECT_EQ(DrawingCalls(), dc.calls);
    if (dc.rop4) {
        ASSERT_FALSE(mixes.empty());
        EXPECT_EQ(mixes[0], dc.rop4);
    }
}

// The row's name becomes part of the gtest name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Calls, DispatchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& p) { return std::string(p.param.name); });

}  // namespace
