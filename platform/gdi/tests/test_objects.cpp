// Objects and handles: stock objects, selection, deletion, bad handles and arguments, saved
// states, regions, palettes, device capabilities and the call recorder.
#include <cstring>

#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

class ObjectTest : public testkit::PlatformTest {};

TEST_F(ObjectTest, BadHandlesFailWithGdiResults)
{
    HDC bogus = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x12345678));
    struct Call {
        const char* name;
        bool failed;
    } calls[] = {
        {"Rectangle", Rectangle(nullptr, 0, 0, 1, 1) == FALSE},
        {"LineTo", LineTo(bogus, 1, 1) == FALSE},
        {"BitBlt", BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY) == FALSE},
        {"SelectObject", SelectObject(nullptr, GetStockObject(BLACK_PEN)) == nullptr},
        {"SetBkColor", SetBkColor(bogus, 0) == CLR_INVALID},
        {"GetPixel", GetPixel(nullptr, 0, 0) == CLR_INVALID},
        {"GetDeviceCaps", GetDeviceCaps(nullptr, LOGPIXELSX) == 0},
        {"SaveDC", SaveDC(bogus) == 0},
        {"TextOutW", TextOutW(nullptr, 0, 0, u"x", 1) == FALSE},
        {"DeleteObject", DeleteObject(bogus) == FALSE},
        {"GetObjectW", GetObjectW(bogus, 0, nullptr) == 0},
        {"CombineRgn", CombineRgn(nullptr, nullptr, nullptr, RGN_OR) == ERROR},
        {"DeleteDC", DeleteDC(bogus) == FALSE},
    };
    for (const Call& c : calls) {
        EXPECT_TRUE(c.failed) << c.name;
    }
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Extreme coordinates and sizes are drawn as far as they reach the bitmap, never overflowing.
TEST_F(ObjectTest, ExtremeArgumentsAreSafe)
{
    testkit::Canvas c(16, 16);
    const int lo = INT32_MIN, hi = INT32_MAX;
    HDC dc = c.dc();
    EXPECT_TRUE(Rectangle(dc, lo, lo, hi, hi));
    EXPECT_TRUE(Ellipse(dc, lo, 0, hi, 8));
    MoveToEx(dc, lo, lo, nullptr);
    EXPECT_TRUE(LineTo(dc, hi, hi));
    HPEN pen = CreatePen(PS_SOLID, lo, RGB(0, 0, 255));
    SelectObject(dc, pen);
    EXPECT_TRUE(LineTo(dc, 3, 3));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    testkit::Canvas src(4, 4);
    EXPECT_TRUE(StretchBlt(dc, lo, lo, hi, hi, src.dc(), lo, lo, hi, hi, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 16, 16, src.dc(), 0, 0, hi, 3, SRCCOPY));
    EXPECT_TRUE(BitBlt(dc, hi - 2, hi - 2, hi, hi, src.dc(), lo, lo, SRCINVERT));
    HFONT font = CreateFontW(lo, lo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    SelectObject(dc, font);
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, u"ab", 2, &sz));
    EXPECT_TRUE(TextOutW(dc, hi, hi, u"ab", 2));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    EXPECT_TRUE(TextOutW(dc, lo, hi, u"ab", 2));
    HRGN r = CreateRectRgn(lo, lo, hi, hi);
    EXPECT_NE(OffsetRgn(r, hi, hi), ERROR);
    EXPECT_NE(CreateRoundRectRgn(0, 0, 10, 10, lo, lo), nullptr);
    DeleteObject(r);
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_TRUE(SetWindowExtEx(dc, lo, 1, nullptr));
    EXPECT_TRUE(SetViewportExtEx(dc, hi, lo, nullptr));
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));
    POINT p{hi, lo};
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    RECT huge{lo, lo, hi, hi};
    DrawTextW(dc, u"&a\nb", -1, &huge, DT_CENTER | DT_VCENTER | DT_WORDBREAK);  // what it draws is moot here
    DrawTextW(dc, u"ab", -1, &huge, DT_CALCRECT);
    EXPECT_TRUE(FrameRect(dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    DWORD pixel = 0xFF;
    EXPECT_NE(StretchDIBits(dc, 0, 0, 4, 4, hi, hi, hi, lo, &pixel, &bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    TRIVERTEX v[2] = {{lo, lo, 0, 0, 0, 0}, {hi, hi, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT g{0, 1};
    EXPECT_TRUE(GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H));
}

TEST_F(ObjectTest, DeletedObjectsAreGoneButDrawingGoesOn)
{
    testkit::Canvas c(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc(), red);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));  // still selected: the DC keeps using it
    EXPECT_EQ(GetObjectType(red), 0u);
    EXPECT_EQ(SelectObject(c.dc(), red), nullptr);
    PatBlt(c.dc(), 0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(255, 0, 0));
    // A pen handle is no brush.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(pen, sizeof lb, &lb), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_FALSE(FillRect(c.dc(), nullptr, reinterpret_cast<HBRUSH>(pen)));
    DeleteObject(pen);
    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
}

TEST_F(ObjectTest, BitmapsBelongToOneDcAtATime)
{
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(a, 8, 8);
    ASSERT_NE(SelectObject(a, bm), nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr);
    EXPECT_FALSE(DeleteObject(bm));  // selected
    SelectObject(a, GetStockObject(DEFAULT_GUI_FONT));
    DeleteDC(a);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_EQ(GetObjectType(a), 0u);
    EXPECT_FALSE(Rectangle(a, 0, 0, 1, 1));
    DeleteDC(b);
}

TEST_F(ObjectTest, HugeAndBadBitmapsAreRefused)
{
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(CreateCompatibleBitmap(screen, -5, 5), nullptr);
    EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 0x7FFFFFF;
    bmi.bmiHeader.biHeight = 0x7FFFFFF;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // A zero size gives a 1 x 1 monochrome bitmap.
    HBITMAP one = CreateCompatibleBitmap(screen, 0, 0);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(one, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(one);
    DeleteDC(screen);
}

TEST_F(ObjectTest, GetObjectDescribesEachKind)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(9, 9, 9));
    LOGBRUSH lb{};
    GetObjectW(hatch, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
    LOGFONTW in{};
    in.lfHeight = -17;
    std::memcpy(in.lfFaceName, u"Arial", 12);
    HFONT font = CreateFontIndirectW(&in);
    LOGFONTW out{};
    EXPECT_EQ(GetObjectW(font, sizeof out, &out), static_cast<int>(sizeof out));
    EXPECT_EQ(out.lfHeight, -17);
    EXPECT_EQ(std::u16string(out.lfFaceName), u"Arial");
    BITMAPINFO bmi{};
    bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    DIBSECTION ds{};
    EXPECT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    EXPECT_EQ(GetObjectW(dib, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(font),
                      static_cast<HGDIOBJ>(dib)}) {
        EXPECT_TRUE(DeleteObject(h));
    }
}

TEST_F(ObjectTest, DeviceCapabilitiesOfTheDisplay)
{
    ZPlat_GdiSetDisplay(800, 600, 120);
    HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 169);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHDIB);
    HDC mem = CreateCompatibleDC(dc);
    EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 120);
    DeleteDC(mem);
    DeleteDC(dc);
    EXPECT_EQ(CreateDCW(u"NO SUCH DRIVER", nullptr, nullptr, nullptr), nullptr);
    // Windows do not exist yet: GetDC of a window fails, GetDC(NULL) is the screen.
    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234))), nullptr);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST_F(ObjectTest, RegionsCombineAndAnswer)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        int mode, kind;
        RECT box;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
        RECT box{};
        GetRgnBox(r, &box);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
    }
    CombineRgn(r, a, b, RGN_AND);
    HRGN same = CreateRectRgn(5, 5, 10, 10);
    EXPECT_TRUE(EqualRgn(r, same));
    EXPECT_EQ(OffsetRgn(same, 1, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(r, same));
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    HRGN ell = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ell, 10, 5));
    EXPECT_FALSE(PtInRegion(ell, 0, 0));
    for (HRGN h : {a, b, r, same, ell}) {
        DeleteObject(h);
    }
}

TEST_F(ObjectTest, PalettesResolvePaletteIndexColours)
{
    struct {
        WORD version, count;
        PALETTEENTRY e[3];
    } lp{0x300, 3, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(10, 240, 5)), 1u);
    testkit::Canvas c(2, 1);
    HPALETTE old = SelectPalette(c.dc(), pal, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(c.dc()), 3u);
    SetPixel(c.dc(), 0, 0, PALETTEINDEX(2));
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0, 0, 255));
    PALETTEENTRY got[3];
    EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
    EXPECT_EQ(got[0].peGreen, 255);
    SelectPalette(c.dc(), old, TRUE);
    DeleteObject(pal);
    LOGPALETTE bad{0x200, 1, {}};
    EXPECT_EQ(CreatePalette(&bad), nullptr);
}

TEST_F(ObjectTest, RecorderKeepsWhatWasDrawn)
{
    testkit::Canvas c(40, 40);
    testkit::Canvas src(8, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(c.dc(), red);
    Rectangle(c.dc(), 0, 0, 4, 4);  // before recording
    ASSERT_TRUE(ZPlat_GdiRecord(c.dc(), TRUE));
    SetROP2(c.dc(), R2_NOTXORPEN);
    Rectangle(c.dc(), 1, 2, 11, 12);
    BitBlt(c.dc(), 20, 20, 8, 8, src.dc(), 0, 0, SRCAND);
    TextOutW(c.dc(), 5, 30, u"Hi", 2);
    ASSERT_EQ(ZPlat_GdiRecordCount(c.dc()), 3);
    ZPLAT_GDI_RECORD r{};
    ASSERT_TRUE(ZPlat_GdiGetRecord(c.dc(), 0, &r));
    EXPECT_STREQ(r.call, "Rectangle");
    EXPECT_EQ(r.bounds.left, 1);
    EXPECT_EQ(r.bounds.top, 2);
    EXPECT_EQ(r.bounds.right, 11);
    EXPECT_EQ(r.bounds.bottom, 12);
    EXPECT_EQ(r.rop, static_cast<DWORD>(R2_NOTXORPEN));
    EXPECT_EQ(r.brush, red);
    EXPECT_EQ(r.pen, GetStockObject(BLACK_PEN));
    ASSERT_TRUE(ZPlat_GdiGetRecord(c.dc(), 1, &r));
    EXPECT_STREQ(r.call, "BitBlt");
    EXPECT_EQ(r.rop, SRCAND);
    EXPECT_EQ(r.source, src.bitmap());
    EXPECT_EQ(r.bounds.left, 20);
    EXPECT_EQ(r.bounds.right, 28);
    ASSERT_TRUE(ZPlat_GdiGetRecord(c.dc(), 2, &r));
    EXPECT_STREQ(r.call, "TextOutW");
    EXPECT_EQ(std::u16string(r.text), u"Hi");
    EXPECT_EQ(r.count, 2);
    EXPECT_FALSE(ZPlat_GdiGetRecord(c.dc(), 3, &r));
    ZPlat_GdiRecord(c.dc(), FALSE);
    Rectangle(c.dc(), 0, 0, 2, 2);
    EXPECT_EQ(ZPlat_GdiRecordCount(c.dc()), 0);
    EXPECT_EQ(ZPlat_GdiRecordCount(nullptr), -1);
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

}  // namespace
