// Raster operations. A ROP3 code is its own truth table: with pattern bits 11110000, source bits
// 11001100 and destination bits 10101010 across eight pixels, the result bits spell the code.
#include <vector>

#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

class RopTest : public testkit::PlatformTest {};

HBITMAP Mono8(BYTE bits)
{
    WORD row = bits;  // rows of a device bitmap are word aligned
    return CreateBitmap(8, 1, 1, 1, &row);
}

TEST_F(RopTest, AllTernaryOperationsFollowTheirTruthTable)
{
    HDC dst = CreateCompatibleDC(nullptr);
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP s = Mono8(0xCC);
    HBITMAP pat = Mono8(0xF0);
    HBRUSH brush = CreatePatternBrush(pat);
    SelectObject(src, s);
    SelectObject(dst, brush);
    for (int rop = 0; rop < 256; ++rop) {
        HBITMAP d = Mono8(0xAA);
        HGDIOBJ old = SelectObject(dst, d);
        ASSERT_TRUE(BitBlt(dst, 0, 0, 8, 1, src, 0, 0, static_cast<DWORD>(rop) << 16));
        SelectObject(dst, old);
        BYTE out[2] = {};
        ASSERT_EQ(GetBitmapBits(d, 2, out), 2);
        EXPECT_EQ(out[0], rop) << "ROP3 0x" << std::hex << rop;
        DeleteObject(d);
    }
    SelectObject(dst, GetStockObject(WHITE_BRUSH));
    DeleteDC(dst);
    DeleteDC(src);
    DeleteObject(brush);
    DeleteObject(pat);
    DeleteObject(s);
}

TEST_F(RopTest, BinaryOperationsOfPensFollowTheirTruthTable)
{
    // R2 codes: the result for (pen, destination) = (0,0), (0,1), (1,0), (1,1) is bit 0..3 of
    // code - 1.
    for (int r2 = R2_BLACK; r2 <= R2_WHITE; ++r2) {
        HDC dc = CreateCompatibleDC(nullptr);
        WORD rows[2] = {0x0040, 0x0040};  // destination: pixel 1 set in both rows
        HBITMAP d = CreateBitmap(2, 2, 1, 1, rows);
        SelectObject(dc, d);
        SetROP2(dc, r2);
        SelectObject(dc, GetStockObject(BLACK_PEN));  // pen 0 on row 0
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 2, 0);
        SelectObject(dc, GetStockObject(WHITE_PEN));  // pen 1 on row 1
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, 2, 1);
        BYTE out[4] = {};
        GetBitmapBits(d, 4, out);
        int f = r2 - 1;
        int expect0 = ((f >> 0) & 1) << 7 | ((f >> 1) & 1) << 6;  // pen 0: dest 0, dest 1
        int expect1 = ((f >> 2) & 1) << 7 | ((f >> 3) & 1) << 6;  // pen 1
        EXPECT_EQ(out[0] & 0xC0, expect0) << "R2 " << r2;
        EXPECT_EQ(out[2] & 0xC0, expect1) << "R2 " << r2;
        DeleteDC(dc);
        DeleteObject(d);
    }
}

// The named operations on colours, two by two: each pixel of the result is worked out by hand
// from the operation's meaning.
TEST_F(RopTest, NamedOperationsOnColours)
{
    const COLORREF S[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255)};
    const COLORREF D[4] = {RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
    const COLORREF P = RGB(0, 255, 255);
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected[4];
    } cases[] = {
        {"SRCCOPY", SRCCOPY, {S[0], S[1], S[2], S[3]}},
        {"SRCAND", SRCAND, {RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}},
        {"SRCINVERT", SRCINVERT, {RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
        {"SRCPAINT", SRCPAINT, {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
        {"NOTSRCCOPY", NOTSRCCOPY, {RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)}},
        {"MERGECOPY", MERGECOPY, {RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 0, 0), RGB(0, 255, 255)}},
        {"PATCOPY", PATCOPY, {P, P, P, P}},
        {"PATINVERT", PATINVERT, {RGB(255, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}},
        {"DSTINVERT", DSTINVERT, {RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255)}},
        {"BLACKNESS", BLACKNESS, {0, 0, 0, 0}},
        {"WHITENESS", WHITENESS, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
    };
    for (const Case& c : cases) {
        testkit::Canvas src(2, 2), dst(2, 2);
        for (int i = 0; i < 4; ++i) {
            SetPixel(src.dc(), i % 2, i / 2, S[i]);
            SetPixel(dst.dc(), i % 2, i / 2, D[i]);
        }
        HBRUSH b = CreateSolidBrush(P);
        SelectObject(dst.dc(), b);
        ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, src.dc(), 0, 0, c.rop)) << c.name;
        SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(GetPixel(dst.dc(), i % 2, i / 2), c.expected[i]) << c.name << " pixel " << i;
        }
    }
}

TEST_F(RopTest, ColourToMonochromeUsesTheSourceBackground)
{
    testkit::Canvas src(3, 1);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 255));
    SetPixel(src.dc(), 1, 0, RGB(255, 0, 0));
    SetPixel(src.dc(), 2, 0, RGB(0, 0, 255));
    SetBkColor(src.dc(), RGB(0, 0, 255));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 3, 1);  // a new memory DC holds a 1-bit bitmap
    BITMAP bm{};
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    SelectObject(dc, mono);
    BitBlt(dc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
    BYTE out[2] = {};
    GetBitmapBits(mono, 2, out);
    EXPECT_EQ(out[0] & 0xE0, 0xA0);  // background-coloured pixels become white (1)
    DeleteDC(dc);
    DeleteObject(mono);
}

TEST_F(RopTest, StretchModesCombineShrunkPixels)
{
    // Two source pixels, black and white, shrunk into one.
    struct Case {
        int mode;
        COLORREF expected;
    } cases[] = {
        {BLACKONWHITE, RGB(0, 0, 0)},        // AND keeps black
        {WHITEONBLACK, RGB(255, 255, 255)},  // OR keeps white
        {HALFTONE, RGB(127, 127, 127)},      // the average
    };
    testkit::Canvas src(2, 1);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    for (const Case& c : cases) {
        testkit::Canvas dst(1, 1);
        EXPECT_EQ(SetStretchBltMode(dst.dc(), c.mode), BLACKONWHITE);
        StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(GetPixel(dst.dc(), 0, 0), c.expected) << c.mode;
    }
    testkit::Canvas dst(1, 1);
    EXPECT_EQ(SetStretchBltMode(dst.dc(), 9), 0);
}

// COLORONCOLOR stretching with the operations that copy a row at a time, from sources of 32, 24
// and 16 bits onto 32 and 24 bits: enlarged, mirrored, shrunk, and from a rectangle reaching left
// of the source (its columns keep the destination's colour). Red, green and blue source columns;
// the shrunk source is seven columns of which 0, 2 and 5 are taken.
TEST_F(RopTest, StretchedRowsTakeTheCentrePixels)
{
    constexpr COLORREF R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255), K = RGB(0, 0, 0);
    constexpr COLORREF W = RGB(255, 255, 255), Y = RGB(255, 255, 0), C = RGB(0, 255, 255), M = RGB(255, 0, 255);
    constexpr COLORREF bg = RGB(0x0F, 0xF0, 0xFF);
    struct Case {
        const char* what;
        int xDest, wDest, xSrc, wSrc;
        DWORD rop;
        std::vector<COLORREF> row;  // both destination rows
    } cases[] = {
        {"enlarged", 0, 7, 0, 3, SRCCOPY, {R, R, G, G, G, B, B}},
        {"mirrored", 7, -7, 0, 3, SRCCOPY, {B, B, G, G, G, R, R}},
        {"from left of the source", 0, 7, -1, 4, SRCCOPY, {bg, bg, R, G, G, B, B}},
        {"and",
         0,
         7,
         0,
         3,
         SRCAND,
         {RGB(0x0F, 0, 0), RGB(0x0F, 0, 0), RGB(0, 0xF0, 0), RGB(0, 0xF0, 0), RGB(0, 0xF0, 0), RGB(0, 0, 0xFF),
          RGB(0, 0, 0xFF)}},
        {"xor",
         0,
         7,
         0,
         3,
         SRCINVERT,
         {RGB(0xF0, 0xF0, 0xFF), RGB(0xF0, 0xF0, 0xFF), RGB(0x0F, 0x0F, 0xFF), RGB(0x0F, 0x0F, 0xFF),
          RGB(0x0F, 0x0F, 0xFF), RGB(0x0F, 0xF0, 0), RGB(0x0F, 0xF0, 0)}},
        {"or",
         0,
         7,
         0,
         3,
         SRCPAINT,
         {RGB(0xFF, 0xF0, 0xFF), RGB(0xFF, 0xF0, 0xFF), RGB(0x0F, 0xFF, 0xFF), RGB(0x0F, 0xFF, 0xFF),
          RGB(0x0F, 0xFF, 0xFF), RGB(0x0F, 0xF0, 0xFF), RGB(0x0F, 0xF0, 0xFF)}},
        {"shrunk", 0, 3, 0, 7, SRCCOPY, {R, Y, M}},
    };
    const COLORREF source[7] = {R, G, Y, K, W, M, C};
    for (int srcBpp : {32, 24, 16}) {
        for (int dstBpp : {32, 24}) {
            for (const Case& c : cases) {
                testkit::Canvas src(7, 1, srcBpp);
                const bool shrunk = c.wSrc == 7;
                for (int x = 0; x < 3; ++x) {
                    SetPixel(src.dc(), x, 0, x == 0 ? R : x == 1 ? G : B);
                }
                for (int x = 0; shrunk && x < 7; ++x) {
                    SetPixel(src.dc(), x, 0, source[x]);
                }
                testkit::Canvas dst(7, 2, dstBpp);
                RECT all{0, 0, 7, 2};
                HBRUSH fill = CreateSolidBrush(bg);
                FillRect(dst.dc(), &all, fill);
                DeleteObject(fill);
                SetStretchBltMode(dst.dc(), COLORONCOLOR);
                ASSERT_TRUE(StretchBlt(dst.dc(), c.xDest, 0, c.wDest, 2, src.dc(), c.xSrc, 0, c.wSrc, 1, c.rop));
                for (int y = 0; y < 2; ++y) {
                    for (int x = 0; x < 7; ++x) {
                        const COLORREF want = x < static_cast<int>(c.row.size()) ? c.row[x] : bg;
                        EXPECT_EQ(GetPixel(dst.dc(), x, y), want)
                            << c.what << " from " << srcBpp << " to " << dstBpp << " bits, pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(RopTest, PatBltRefusesOperationsWithASource)
{
    testkit::Canvas c(2, 2);
    EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(0, 0, 0));
}

// MaskBlt: the foreground ROP where the mask's bits are 1, the background ROP where they are 0. On
// monochrome bitmaps of eight pixels: destination 10101010, source 11001100, mask 11110000.
TEST_F(RopTest, MaskBltTakesTheForegroundRopWhereTheMaskIsSet)
{
    constexpr DWORD kDest = 0x00AA0029;  // D: the destination as it is
    struct Case {
        const char* what;
        DWORD rop;
        bool withMask;
        int scale;  // device pixels a logical unit
        std::vector<BYTE> expected;
    };
    const std::vector<Case> cases = {
        {"source in the mask, destination outside", MAKEROP4(SRCCOPY, kDest), true, 1, {0xCA}},
        {"destination in the mask, source outside", MAKEROP4(kDest, SRCCOPY), true, 1, {0xAC}},
        {"black in the mask, white outside", MAKEROP4(BLACKNESS, WHITENESS), true, 1, {0x0F}},
        {"no mask: the foreground ROP alone", MAKEROP4(SRCCOPY, kDest), false, 1, {0xCC}},
        {"twice the size: source and mask stretched", MAKEROP4(SRCCOPY, kDest), true, 2, {0xF0, 0xAA}},
    };
    HDC src = CreateCompatibleDC(nullptr);
    HBITMAP s = Mono8(0xCC);
    HBITMAP mask = Mono8(0xF0);
    HGDIOBJ oldSrc = SelectObject(src, s);
    for (const auto& c : cases) {
        HDC dst = CreateCompatibleDC(nullptr);
        const WORD rows = 0xAAAA;  // sixteen pixels of destination
        HBITMAP d = CreateBitmap(16, 1, 1, 1, &rows);
        HGDIOBJ old = SelectObject(dst, d);
        SetMapMode(dst, MM_ANISOTROPIC);
        SetWindowExtEx(dst, 1, 1, nullptr);
        SetViewportExtEx(dst, c.scale, c.scale, nullptr);
        ASSERT_TRUE(MaskBlt(dst, 0, 0, 8, 1, src, 0, 0, c.withMask ? mask : nullptr, 0, 0, c.rop)) << c.what;
        SelectObject(dst, old);
        BYTE out[2] = {};
        ASSERT_EQ(GetBitmapBits(d, 2, out), 2);
        EXPECT_EQ(std::vector<BYTE>(out, out + c.expected.size()), c.expected) << c.what;
        DeleteObject(d);
        DeleteDC(dst);
    }

    // A colour mask, and a mask that does not cover the source, are refused.
    testkit::Canvas canvas(8, 1);
    HBITMAP colour = CreateCompatibleBitmap(canvas.dc(), 8, 1);
    EXPECT_FALSE(MaskBlt(canvas.dc(), 0, 0, 8, 1, src, 0, 0, colour, 0, 0, MAKEROP4(SRCCOPY, kDest)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(MaskBlt(canvas.dc(), 0, 0, 8, 1, src, 0, 0, mask, 1, 0, MAKEROP4(SRCCOPY, kDest)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DeleteObject(colour);
    SelectObject(src, oldSrc);
    DeleteDC(src);
    DeleteObject(s);
    DeleteObject(mask);
}

}  // namespace
