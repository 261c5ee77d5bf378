// Engine services: surfaces of every format, palettes, modules mapped for their resources, and
// the engine's own rendering: calls a driver did not hook, and calls a driver punts back.
#include <cstring>

#include "ddi/tests/ddi_test.h"
#include "testkit/pictures.h"

using namespace ddi_test;

namespace {

// A pixel of a 24-bit surface as its three bytes (byte 0 first).
uint32_t Bytes24(const SURFOBJ* so, int x, int y)
{
    // pvScan0 is the top row and lDelta the signed step to the next one down, so the same sum
    // works for bottom-up surfaces, whose lDelta is negative. Byte 0 ends up in the highest place:
    // a surface that stores red first gives 0xFF0000 for red.
    const uint8_t* p = static_cast<const uint8_t*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta + 3 * x;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

class EngineTest : public testkit::PlatformTest {};

// Creates a 13 x 5 bitmap in each format and both row orders, checks the SURFOBJ that locking
// returns, and follows the handle until it is deleted. The live object count taken first must be
// reached again at the end, so a bitmap that stays behind fails the test.
TEST_F(EngineTest, BitmapsOfEveryFormatDescribeTheirBits)
{
    struct Row {
        ULONG format;
        int bpp;
    } rows[] = {{BMF_1BPP, 1}, {BMF_4BPP, 4}, {BMF_8BPP, 8}, {BMF_16BPP, 16}, {BMF_24BPP, 24}, {BMF_32BPP, 32}};
    const ULONG before = ZPlat_DdiLiveObjects();
    for (const Row& r : rows) {
        for (FLONG fl : {FLONG(0), FLONG(BMF_TOPDOWN)}) {
            // A row width of 0 leaves the stride to the engine, and null bits leave the memory to
            // it.
            HBITMAP hbm = EngCreateBitmap(SIZEL{13, 5}, 0, r.format, fl, nullptr);
            ASSERT_NE(hbm, nullptr) << r.format;
            SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
            ASSERT_NE(so, nullptr);
            // Rows are padded to whole 32-bit words. At 24 bits, 13 pixels are 312 bits, (312 +
            // 31) / 32 is 10 words, so 40 bytes; at 1 bit the row still takes 4 bytes.
            const LONG stride = static_cast<LONG>(((13 * r.bpp + 31) / 32) * 4);
            EXPECT_EQ(so->iType, STYPE_BITMAP);
            EXPECT_EQ(so->iBitmapFormat, r.format);
            EXPECT_EQ(so->sizlBitmap.cx, 13);
            EXPECT_EQ(so->sizlBitmap.cy, 5);
            EXPECT_EQ(so->cjBits, static_cast<ULONG>(stride * 5));
            EXPECT_EQ(so->hsurf, reinterpret_cast<HSURF>(hbm));
            if (fl & BMF_TOPDOWN) {
                EXPECT_EQ(so->lDelta, stride);
                EXPECT_EQ(so->pvScan0, so->pvBits);
                EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, BMF_TOPDOWN);
            } else {
                // Bottom-up rows put the top row last in memory, four strides after pvBits, and
                // walk backwards from there.
                EXPECT_EQ(so->lDelta, -stride);
                EXPECT_EQ(static_cast<uint8_t*>(so->pvScan0), static_cast<uint8_t*>(so->pvBits) + stride * 4);
                EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, 0);
            }
            // Erasing the top-left 2 x 1 pixels writes the top row, whichever way the rows lie.
            RECTL r2{0, 0, 2, 1};
            // iUniq has to change when the engine writes to the surface; by how much is left open.
            const ULONG before2 = so->iUniq;
            EXPECT_TRUE(EngEraseSurface(so, &r2, 1));
            EXPECT_NE(so->iUniq, before2);
            // Colour value 1 leaves byte 0 of the top row nonzero in all six formats: at 1 bit the
            // two pixels set its two highest bits, at 4 bits they give 0x11, and from 8 bits up
            // the low byte of the first pixel is 1.
            const uint8_t* top = static_cast<const uint8_t*>(so->pvScan0);
            EXPECT_NE(top[0], 0) << r.format << " " << fl;
            EngUnlockSurface(so);
            EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(hbm)));
            // A deleted handle must no longer lock.
            EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(hbm)), nullptr);
        }
    }
    EXPECT_EQ(ZPlat_DdiLiveObjects(), before);
}

TEST_F(EngineTest, BadBitmapRequestsAreRefused)
{
    EXPECT_EQ(EngCreateBitmap(SIZEL{0, 5}, 0, BMF_24BPP, 0, nullptr), nullptr);
    EXPECT_EQ(EngCreateBitmap(SIZEL{5, 5}, 0, BMF_JPEG, 0, nullptr), nullptr);
    // 100 pixels of 3 bytes need 300 bytes a row, and the caller offers 10.
    EXPECT_EQ(EngCreateBitmap(SIZEL{100, 5}, 10, BMF_24BPP, 0, nullptr), nullptr) << "rows shorter than the pixels";
    // 2^20 x 2^20 pixels of 4 bytes are 2^42 bytes, more than the 32-bit cjBits can hold. The last
    // error is read directly afterwards, before another call can change it.
    EXPECT_EQ(EngCreateBitmap(SIZEL{1 << 20, 1 << 20}, 0, BMF_32BPP, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(EngCreateDeviceSurface(nullptr, SIZEL{-1, 5}, BMF_24BPP), nullptr);
    // The caller's own memory, with a row width of its choice.
    std::vector<uint8_t> mem(40 * 3);
    // The 10 pixels need 30 bytes, which the engine's own padding would make 32, so an lDelta of
    // 40 shows that the caller's width was kept. The vector has to outlive the surface, which
    // draws straight into it.
    HBITMAP own = EngCreateBitmap(SIZEL{10, 3}, 40, BMF_24BPP, BMF_TOPDOWN, mem.data());
    ASSERT_NE(own, nullptr);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(own));
    EXPECT_EQ(so->pvBits, mem.data());
    EXPECT_EQ(so->lDelta, 40);
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(own));
}

TEST_F(EngineTest, PalettesAreMadeAndDeleted)
{
    ULONG colors[2] = {0x000000, 0xFFFFFF};
    HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
    // The three masks describe 5-6-5 pixels. A bit field palette takes its layout from the masks
    // and needs no colour entries, while an indexed one is refused without entries.
    HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
    EXPECT_NE(indexed, nullptr);
    EXPECT_NE(fields, nullptr);
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_TRUE(EngDeletePalette(indexed));
    // Deleting the same handle twice must report failure the second time.
    EXPECT_FALSE(EngDeletePalette(indexed));
    EXPECT_TRUE(EngDeletePalette(fields));
}

TEST_F(EngineTest, ModuleResourcesAreFoundThroughTheEngine)
{
    // Kept in a named string because EngLoadModule is given a writable pointer to the characters.
    std::u16string file = testkit::TestDriverFileW(RECDRV_FILE);
    HANDLE m = EngLoadModule(file.data());
    ASSERT_NE(m, nullptr);
    ULONG size = 0;
    auto* data = static_cast<const char*>(EngFindResource(m, 7, 300, &size));
    ASSERT_NE(data, nullptr);
    // The length is passed explicitly on both sides, so all six bytes count: 1, 2, 3, 4, 'R', 'D'.
    // The data is compared before EngFreeModule, as it belongs to the loaded module.
    EXPECT_EQ(std::string(data, size), std::string("\x01\x02\x03\x04RD", 6));
    EXPECT_EQ(EngFindResource(m, 8, 300, &size), nullptr);
    // `size` still holds 6 from the lookup before, so this shows that a failed lookup sets it to
    // zero.
    EXPECT_EQ(size, 0u);
    EngFreeModule(m);
    std::u16string missing = u"C:\\no\\such\\module.dll";
    EXPECT_EQ(EngLoadModule(missing.data()), nullptr);
}

// Rendering of calls the driver does not hook, and of calls it hands back.
class EngineRenderTest : public PrinterTest {};

// With no hooks the engine has to draw a fill, a blit, a line and a stretched DIB itself. The hook
// notes iUniq at the start of the page and samples the finished pixels when the page is sent, so
// the checks run after EndPage.
TEST_F(EngineRenderTest, UnhookedCallsAreRasterisedIntoTheSurface)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.hooks = 0; });
    std::vector<uint32_t> pixels;
    ULONG uniqAtStart = 0, uniqAtEnd = 0;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvStartPage) {
            uniqAtStart = c.pso->iUniq;
        } else if (c.index == INDEX_DrvSendPage) {
            uniqAtEnd = c.pso->iUniq;
            // The order of these points is the order of the pixels[i] checks below; a new point
            // also changes the expected count of 7.
            for (POINT p : {POINT{15, 15}, POINT{10, 10}, POINT{28, 28}, POINT{29, 29}, POINT{55, 15}, POINT{70, 100},
                            POINT{5, 60}}) {
                pixels.push_back(Bytes24(c.pso, p.x, p.y));
            }
        }
    });
    HDC dc = OpenPage();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen the fill ends one pixel earlier than the exclusive edge at 30: it covers 10
    // to 28, so (28, 28) is red and (29, 29) keeps the untouched value 0.
    EXPECT_TRUE(Rectangle(dc, 10, 10, 30, 30));          // EngFillPath
    EXPECT_TRUE(PatBlt(dc, 50, 10, 10, 10, WHITENESS));  // EngBitBlt
    SelectObject(dc, GetStockObject(BLACK_PEN));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(dc, blue);
    MoveToEx(dc, 60, 100, nullptr);
    EXPECT_TRUE(LineTo(dc, 90, 100));  // EngStrokePath
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // A DIB pixel is stored blue, green, red, and the fourth byte pads the row to 32 bits.
    const uint8_t green[4] = {0x00, 0xFF, 0x00, 0};
    // The single pixel is stretched over x 0 to 9 and y 50 to 69, where (5, 60) is sampled. The
    // return value counts source scan lines, hence 1.
    EXPECT_EQ(StretchDIBits(dc, 0, 50, 10, 20, 0, 0, 1, 1, green, &bi, DIB_RGB_COLORS, SRCCOPY), 1);  // stretched
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    // The DC goes first because the brush and the pen are still selected into it.
    DeleteDC(dc);
    DeleteObject(red);
    DeleteObject(blue);
    EXPECT_TRUE(DrawingCalls().empty()) << "the driver hooked nothing";
    ASSERT_EQ(pixels.size(), 7u);
    EXPECT_EQ(pixels[0], 0xFF0000u) << "red in the surface's byte order: red first (PAL_RGB)";
    EXPECT_EQ(pixels[1], 0xFF0000u) << "top-left corner";
    EXPECT_EQ(pixels[2], 0xFF0000u) << "bottom-right corner";
    EXPECT_EQ(pixels[3], 0x000000u) << "a null pen leaves the shape one pixel smaller";
    EXPECT_EQ(pixels[4], 0xFFFFFFu);
    EXPECT_EQ(pixels[5], 0x0000FFu) << "blue";
    EXPECT_EQ(pixels[6], 0x00FF00u) << "green";
    EXPECT_NE(uniqAtEnd, uniqAtStart);
}

TEST_F(EngineRenderTest, UnhookedTextDrawsItsGlyphs)
{
    // The blit hook stays so that PatBlt reaches the driver, while text is left to the engine. The
    // call list at the end shows that the text did not arrive as some other drawing call.
    SetOptions([](RECDRV_OPTIONS& o) { o.hooks = HOOK_BITBLT; });
    int inked = 0;
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvSendPage) {
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 60; ++x) {
                    // Counts only pixels of exactly the text colour; blended edge pixels would not
                    // match, which is one reason to ask for a minimum and not for an exact number.
                    inked += Bytes24(c.pso, x, y) == 0x0000FFu;
                }
            }
        }
    });
    OnPage([](HDC dc) {
        PatBlt(dc, 0, 0, 200, 150, WHITENESS);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        testkit::UseFont font(dc, testkit::Font(u"Arial", -24, FW_BOLD, 0, ANSI_CHARSET));
        EXPECT_TRUE(TextOutW(dc, 2, 2, u"IM", 2));
    });
    EXPECT_GT(inked, 50);
    EXPECT_EQ(DrawingCalls(), std::vector<std::string>{"DrvBitBlt 1"});
}

// On a surface of type STYPE_DEVICE the engine has no bits to draw into, so it fetches the area
// through DrvCopyBits, draws in a bitmap and copies that back. These are the two calls expected,
// and the hook inspects the second, the one whose destination is the device.
TEST_F(EngineRenderTest, SurfaceTheDriverManagesIsDrawnThroughItsCopyBits)
{
    SetOptions([](RECDRV_OPTIONS& o) {
        o.deviceSurface = TRUE;
        o.hooks = HOOK_COPYBITS;
    });
    std::vector<uint32_t> written;
    RECTL where{};
    driver.SetHook([&](RECDRV_CALL& c) {
        // The engine reads the area (the driver answers white), draws, and writes it back.
        if (c.index == INDEX_DrvCopyBits && c.pso->iType == STYPE_DEVICE) {
            where = *c.prclDst;
            // The source bitmap holds just the copied area, so page coordinates are shifted by its
            // corner: if the area began at 16, page pixel 20 would be at 4.
            const int dx = 20 - where.left, dy = 20 - where.top;
            written = {Bytes24(c.psoSrc, dx - 1, dy - 1), Bytes24(c.psoSrc, dx, dy), Bytes24(c.psoSrc, dx + 9, dy + 9)};
        }
    });
    OnPage([](HDC dc) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        // The null pen makes the fill cover 20 to 29, so dx + 9 is its last pixel and the area
        // must reach at least to the exclusive edge 30.
        EXPECT_TRUE(Rectangle(dc, 20, 20, 31, 31));
    });
    EXPECT_EQ(DrawingCalls(), (std::vector<std::string>{"DrvCopyBits 1", "DrvCopyBits 1"}));
    // The area around the rectangle: white from the device, the rectangle black on it.
    EXPECT_LE(where.left, 20);
    EXPECT_LE(where.top, 20);
    EXPECT_GE(where.right, 30);
    EXPECT_GE(where.bottom, 30);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], 0xFFFFFFu) << "outside the rectangle";
    EXPECT_EQ(written[1], 0u) << "its top-left corner";
    EXPECT_EQ(written[2], 0u) << "its bottom-right corner";
}

// The driver calls the engine from inside its own hooks: once with the very objects it was handed,
// and once with a bitmap it made itself. Both results are read back in the byte order of the
// device.
TEST_F(EngineRenderTest, DriverPuntsTransfersAndGradientsBackToTheEngine)
{
    std::vector<uint32_t> copied;
    uint8_t gradient[4] = {};
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvCopyBits) {
            // Back to the engine with GDI's own objects.
            EXPECT_TRUE(EngCopyBits(c.pso, c.psoSrc, c.pco, c.pxlo, c.prclDst, c.pptlSrc));
            copied = {Bytes24(c.pso, 10, 10), Bytes24(c.pso, 11, 10)};
        } else if (c.index == INDEX_DrvGradientFill) {
            // A bitmap of the driver's own, of the device's format, as a driver renders a gradient.
            HBITMAP h = EngCreateBitmap(SIZEL{4, 1}, 16, BMF_32BPP, BMF_TOPDOWN, nullptr);
            // Ties the bitmap to the device before it is locked and drawn on, so that the device's
            // colour translation in c.pxlo fits it.
            ASSERT_TRUE(EngAssociateSurface(reinterpret_cast<HSURF>(h), c.pso->hdev, 0));
            SURFOBJ* tmp = EngLockSurface(reinterpret_cast<HSURF>(h));
            // Both ends are the same red, so interpolation cannot affect the result. Channels are
            // 16 bits wide, and 0xFF00 becomes 0xFF in the pixel.
            TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0}, {4, 1, 0xFF00, 0, 0, 0}};
            GRADIENT_RECT r{0, 1};
            RECTL ext{0, 0, 4, 1};
            EXPECT_TRUE(EngGradientFill(tmp, nullptr, c.pxlo, v, 2, &r, 1, &ext, nullptr, GRADIENT_FILL_RECT_H));
            // The first pixel is copied out while the surface is still locked; its memory goes
            // away with the delete below.
            std::memcpy(gradient, tmp->pvScan0, 4);
            EngUnlockSurface(tmp);
            EngDeleteSurface(reinterpret_cast<HSURF>(h));
            // Answers the call for the driver, so that GradientFill on the page succeeds although
            // nothing was drawn there.
            c.result = TRUE;
        }
    });
    OnPage([](HDC dc) {
        BITMAPINFO bi{};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        const uint8_t bits[8] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0};  // red, blue
        EXPECT_EQ(StretchDIBits(dc, 10, 10, 2, 1, 0, 0, 2, 1, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
        TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}};
        GRADIENT_RECT r{0, 1};
        // These vertices are black, so the red found in `gradient` can only come from the driver's
        // own EngGradientFill call.
        EXPECT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    });
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0], 0xFF0000u) << "red first in the device's byte order";
    EXPECT_EQ(copied[1], 0x0000FFu) << "blue last";
    EXPECT_EQ(gradient[0], 0xFF) << "the red channel in byte 0 of a PAL_RGB pixel";
    EXPECT_EQ(gradient[2], 0x00);
}

}  // namespace
