// Bitmaps and DIBs: memory layout of every depth, DIB transfers both ways, resources, palettes
// of DIB sections, and PNG files written and read back.
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platctl/gdi_control.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

using testkit::Canvas;

class BitmapTest : public testkit::PlatformTest {};

struct Dib {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
};

Dib Header(int w, int h, int bpp)
{
    Dib d{};
    d.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    return d;
}

// The first row in memory of a bottom-up DIB section is the bottom row of the picture.
TEST_F(BitmapTest, DibSectionLayoutOfEveryDepth)
{
    struct Case {
        int bpp;
        std::vector<BYTE> bottomRow;  // bytes of a red pixel at x = 0 on the bottom row
    } cases[] = {
        {1, {0x80}},
        {4, {0x90}},               // entry 9 of the VGA colours is red
        {8, {249}},                // the last ten of the default colours: red is the fourth
        {16, {0x00, 0x7C}},        // 5-5-5: red 0x7C00
        {24, {0x00, 0x00, 0xFF}},  // blue, green, red
        {32, {0x00, 0x00, 0xFF, 0x00}},
    };
    for (const Case& k : cases) {
        Dib d = Header(3, 2, k.bpp);
        if (k.bpp == 1) {
            d.colors[0] = RGBQUAD{255, 255, 255, 0};
            d.colors[1] = RGBQUAD{0, 0, 255, 0};  // white and red
        } else if (k.bpp == 4) {
            HDC probe = CreateCompatibleDC(nullptr);
            static const COLORREF vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                             0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                             0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
            for (int i = 0; i < 16; ++i) {
                d.colors[i] = RGBQUAD{GetBValue(vga[i]), GetGValue(vga[i]), GetRValue(vga[i]), 0};
            }
            DeleteDC(probe);
        } else if (k.bpp == 8) {
            d.colors[249] = RGBQUAD{0, 0, 255, 0};
        }
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bm, nullptr) << k.bpp;
        SelectObject(dc, bm);
        SetPixel(dc, 0, 1, RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0)) << k.bpp;
        EXPECT_EQ(std::memcmp(bits, k.bottomRow.data(), k.bottomRow.size()), 0) << k.bpp << " bits";
        // GetDIBits gives the same picture as 32-bit pixels, top row first when asked.
        testkit::Picture p = testkit::Capture(bm);
        EXPECT_EQ(p.At(0, 1), RGB(255, 0, 0)) << k.bpp;
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DeleteDC(dc);
        DeleteObject(bm);
    }
}

TEST_F(BitmapTest, DibRoundTripThroughABitmap)
{
    // True-colour DIBs through a device bitmap, palette DIBs through a DIB section with the same
    // colour table: the bits come back as they went in.
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        Dib d = Header(5, 4, bpp);
        if (bpp == 1) {
            d.colors[1] = RGBQUAD{255, 255, 255, 0};
        }
        if (bpp == 4 || bpp == 8) {
            for (int i = 0; i < (1 << bpp); ++i) {
                d.colors[i] = RGBQUAD{BYTE(i * 7), BYTE(i * 13), BYTE(255 - i), 0};
            }
        }
        const size_t stride = ((5 * bpp + 31) / 32) * 4, used = (5 * static_cast<size_t>(bpp) + 7) / 8;
        std::vector<BYTE> in(stride * 4, 0);
        for (size_t y = 0; y < 4; ++y) {
            for (size_t x = 0; x < used; ++x) {
                in[y * stride + x] = static_cast<BYTE>(((y * stride + x) * 37 + 11) & 0xFF);
            }
            if ((5 * bpp) % 8) {
                in[y * stride + used - 1] &= static_cast<BYTE>(0xFF << (8 - (5 * bpp) % 8));  // padding bits
            }
            for (size_t x = 0; bpp == 16 && x < 5; ++x) {
                in[y * stride + 2 * x + 1] &= 0x7F;  // 5-5-5 pixels leave the top bit unused
            }
            for (size_t x = 0; bpp == 32 && x < 5; ++x) {
                in[y * stride + 4 * x + 3] = 0;  // the fourth byte is not colour
            }
        }
        HBITMAP bm =
            bpp <= 8 ? CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, nullptr, nullptr, 0)
                     : CreateCompatibleBitmap(screen, 5, 4);
        ASSERT_EQ(SetDIBits(screen, bm, 0, 4, in.data(), reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS), 4);
        std::vector<BYTE> out(in.size());
        Dib back = Header(5, 4, bpp);
        ASSERT_EQ(GetDIBits(screen, bm, 0, 4, out.data(), reinterpret_cast<BITMAPINFO*>(&back), DIB_RGB_COLORS), 4);
        EXPECT_EQ(in, out) << bpp;
        if (bpp <= 8) {
            EXPECT_EQ(std::memcmp(back.colors, d.colors, sizeof(RGBQUAD) << bpp), 0) << bpp;
        }
        DeleteObject(bm);
    }
    DeleteDC(screen);
}

TEST_F(BitmapTest, GetDIBitsDescribesTheBitmap)
{
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 7, 3);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_NE(GetDIBits(screen, bm, 0, 0, nullptr, &bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bmi.bmiHeader.biWidth, 7);
    EXPECT_EQ(bmi.bmiHeader.biHeight, 3);
    EXPECT_EQ(bmi.bmiHeader.biBitCount, 32);
    EXPECT_EQ(bmi.bmiHeader.biSizeImage, 7u * 4 * 3);
    BYTE bytes[64];
    EXPECT_EQ(GetBitmapBits(bm, sizeof bytes, bytes), 64);  // only what fits
    EXPECT_EQ(GetBitmapBits(bm, 0, nullptr), 7 * 4 * 3);
    DeleteObject(bm);
    HBITMAP mono = CreateBitmap(9, 2, 1, 1, nullptr);
    EXPECT_EQ(GetBitmapBits(mono, 0, nullptr), 2 * 2);  // 9 pixels: rows of one word
    DeleteObject(mono);
    DeleteDC(screen);
}

TEST_F(BitmapTest, StretchDIBitsCountsSourceRowsFromTheBottom)
{
    // A bottom-up 24-bit DIB of 2 x 3: rows in memory bottom first: blue, green, red.
    Dib d = Header(2, 3, 24);
    BYTE bits[3][8] = {{255, 0, 0, 255, 0, 0, 0, 0}, {0, 255, 0, 0, 255, 0, 0, 0}, {0, 0, 255, 0, 0, 255, 0, 0}};
    Canvas c(2, 3);
    // Source rectangle y = 0, height 1 is the bottom row (blue); drawn at the top.
    EXPECT_EQ(
        StretchDIBits(c.dc(), 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, SRCCOPY),
        1);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0, 0, 255));
    // The whole picture, upright.
    StretchDIBits(c.dc(), 0, 0, 2, 3, 0, 0, 2, 3, bits, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(c.dc(), 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc(), 1, 2), RGB(0, 0, 255));
    // SetDIBitsToDevice of the middle scan line only.
    Canvas e(2, 3);
    EXPECT_EQ(
        SetDIBitsToDevice(e.dc(), 0, 0, 2, 3, 0, 0, 1, 1, bits[1], reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS),
        1);
    EXPECT_EQ(GetPixel(e.dc(), 0, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(e.dc(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(e.dc(), 0, 2), RGB(255, 255, 255));
}

TEST_F(BitmapTest, OneBitDibsKeepTheirOwnColours)
{
    // A 1-bit DIB drawn with StretchDIBits uses its colour table, not the text colours.
    Dib d = Header(2, 1, 1);
    d.colors[0] = RGBQUAD{0, 255, 0, 0};  // green
    d.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
    DWORD row = 0x40;                     // pixel 1 set
    Canvas c(2, 1);
    SetTextColor(c.dc(), RGB(255, 0, 0));
    StretchDIBits(c.dc(), 0, 0, 2, 1, 0, 0, 2, 1, &row, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(c.dc(), 1, 0), RGB(0, 0, 255));
}

TEST_F(BitmapTest, EightBitDibSectionUsesNearestTableEntries)
{
    Dib d = Header(4, 1, 8);
    d.h.biClrUsed = 3;
    d.colors[0] = RGBQUAD{0, 0, 0, 0};
    d.colors[1] = RGBQUAD{0, 0, 200, 0};
    d.colors[2] = RGBQUAD{200, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&d), DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bm);
    SetPixel(dc, 0, 0, RGB(250, 10, 10));
    SetPixel(dc, 1, 0, RGB(0, 0, 255));
    EXPECT_EQ(static_cast<BYTE*>(bits)[0], 1);
    EXPECT_EQ(static_cast<BYTE*>(bits)[1], 2);
    RGBQUAD table[4];
    EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), 4u);
    RGBQUAD green{0, 255, 0, 0};
    EXPECT_EQ(SetDIBColorTable(dc, 2, 1, &green), 1u);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    DeleteDC(dc);
    DeleteObject(bm);
}

TEST_F(BitmapTest, LoadBitmapFromAModuleResource)
{
    HMODULE mod = LoadLibraryW((testkit::W(ZTEST_MODULE_DIR) + u"/ZTEST__B.DLL").c_str());
    ASSERT_NE(mod, nullptr);
    HBITMAP bm = LoadBitmapW(mod, MAKEINTRESOURCEW(300));
    ASSERT_NE(bm, nullptr);
    // The test picture: 5 x 3, fill 0x204080 with a red frame and a red diagonal from the top
    // left corner.
    testkit::Picture p = testkit::Capture(bm);
    ASSERT_EQ(p.width, 5);
    ASSERT_EQ(p.height, 3);
    const COLORREF red = RGB(255, 0, 0), fill = RGB(0x20, 0x40, 0x80);
    EXPECT_EQ(p.At(0, 0), red);
    EXPECT_EQ(p.At(4, 2), red);
    EXPECT_EQ(p.At(1, 1), red);
    EXPECT_EQ(p.At(2, 1), fill);
    EXPECT_EQ(p.At(3, 1), fill);
    EXPECT_EQ(LoadBitmapW(mod, MAKEINTRESOURCEW(301)), nullptr);
    DeleteObject(bm);
    FreeLibrary(mod);
}

TEST_F(BitmapTest, PngWrittenAndReadBack)
{
    Canvas c(7, 5);
    HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
    RECT r{1, 1, 6, 4};
    FillRect(c.dc(), &r, b);
    DeleteObject(b);
    SetPixel(c.dc(), 6, 4, RGB(1, 2, 3));
    std::string dir = testkit::MakeTempDir("zuntar-png-");
    std::string path = dir + "/out.png";
    ASSERT_TRUE(ZPlat_GdiSavePng(c.dc(), path.c_str()));
    std::string bytes = testkit::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 33u);
    // The PNG signature, then the IHDR chunk: width 7, height 5, 8-bit RGB (colour type 2).
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0\x07\0\0\0\x05", 8));
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    EXPECT_TRUE(testkit::SamePicture(testkit::LoadPicture(path), c.Pixels()));
    // Not a PNG: refused, nothing made.
    testkit::WriteFileBytes(dir + "/bad.png", "not a picture");
    EXPECT_EQ(ZPlat_GdiLoadPng((dir + "/bad.png").c_str()), nullptr);
    EXPECT_FALSE(ZPlat_GdiSavePng(c.dc(), (dir + "/no/such/folder/x.png").c_str()));
    EXPECT_FALSE(ZPlat_GdiSavePng(nullptr, path.c_str()));
    testkit::RemoveTree(dir);
}

// A PNG file read from anywhere: a chunk that declares more data than the file holds (a text chunk
// of 2 GiB in 44 bytes) is refused without taking memory for its declared length, and a FIFO is
// refused without waiting for a writer or reading it.
TEST_F(BitmapTest, APngChunkLongerThanItsFileIsRefused)
{
    const std::string dir = testkit::MakeTempDir("zuntar-png-");
    std::string file("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90\x77\x53\xde", 33);
    file += std::string("\x7f\xff\xff\xf0tEXtabc", 11);
    ASSERT_EQ(file.size(), 44u);
    testkit::WriteFileBytes(dir + "/long-chunk.png", file);
    EXPECT_TRUE(testkit::RunsWithinMemory(
        size_t(512) << 20, [&] { return ZPlat_GdiLoadPng((dir + "/long-chunk.png").c_str()) == nullptr; }));

    // A FIFO whose writer offers a sound PNG to whoever opens it (so that a reader would neither
    // wait for ever nor fail): refused all the same.
    Canvas c(1, 1);
    ASSERT_TRUE(ZPlat_GdiSavePng(c.dc(), (dir + "/sound.png").c_str()));
    const std::string sound = testkit::ReadFileBytes(dir + "/sound.png");
    const std::string fifo = dir + "/fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = write(fd, sound.data(), sound.size());
            close(fd);
        }
    });
    HBITMAP read = ZPlat_GdiLoadPng(fifo.c_str());
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // lets the writer go
    writer.join();
    if (reader >= 0) {
        close(reader);
    }
    EXPECT_EQ(read, nullptr);
    if (read) {
        DeleteObject(read);
    }
    testkit::RemoveTree(dir);
}

}  // namespace
