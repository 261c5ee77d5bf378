// The pictures of ZUNTAR_R: every pair of pictures.list is in the module with its size, the mask
// is monochrome and the image is black wherever the mask lets the background through, so that
// drawing the mask with SRCAND and the image with SRCINVERT leaves the background there.
#include <fstream>
#include <sstream>

#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

struct PictureRow {
    int image, mask, width, height;
    COLORREF colour;
};

std::vector<PictureRow> ReadList()
{
    std::vector<PictureRow> rows;
    std::ifstream f(PICTURE_LIST);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] < '0' || line[0] > '9') {
            continue;
        }
        std::istringstream s(line);
        PictureRow r{};
        std::string hex;
        s >> r.image >> r.mask >> r.width >> r.height >> hex;
        const unsigned long v = std::stoul(hex, nullptr, 16);
        r.colour = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        rows.push_back(r);
    }
    return rows;
}

class PictureLibraryTest : public testkit::PlatformTest {};

TEST_F(PictureLibraryTest, EveryListedPairIsThereAndDrawsOverABackground)
{
    HMODULE mod = testkit::LoadDriverModule(u"ZUNTAR_R.DLL");
    ASSERT_NE(mod, nullptr);
    const auto rows = ReadList();
    ASSERT_GT(rows.size(), 10u);
    for (const PictureRow& r : rows) {
        SCOPED_TRACE(r.image);
        HBITMAP image = LoadBitmapW(mod, MAKEINTRESOURCEW(r.image));
        HBITMAP mask = LoadBitmapW(mod, MAKEINTRESOURCEW(r.mask));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(mask, nullptr);
        BITMAP bi{}, bm{};
        GetObjectW(image, sizeof bi, &bi);
        GetObjectW(mask, sizeof bm, &bm);
        EXPECT_EQ(bi.bmWidth, r.width);
        EXPECT_EQ(bi.bmHeight, r.height);
        EXPECT_EQ(bm.bmWidth, r.width);
        EXPECT_EQ(bm.bmBitsPixel, 1) << "masks stay monochrome";

        // Drawn as the pages draw them onto a grey background.
        testkit::Canvas c(r.width, r.height);
        RECT all{0, 0, r.width, r.height};
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(c.dc(), &all, grey);
        DeleteObject(grey);
        HDC mem = CreateCompatibleDC(c.dc());
        HGDIOBJ old = SelectObject(mem, mask);
        SetTextColor(c.dc(), RGB(0, 0, 0));
        SetBkColor(c.dc(), RGB(255, 255, 255));
        BitBlt(c.dc(), 0, 0, r.width, r.height, mem, 0, 0, SRCAND);
        SelectObject(mem, image);
        BitBlt(c.dc(), 0, 0, r.width, r.height, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
        DeleteDC(mem);
        testkit::Picture p = c.Pixels();
        EXPECT_EQ(p.At(0, 0), RGB(128, 128, 128)) << "the cut corner shows the background";
        EXPECT_EQ(p.At(r.width / 2, 1), r.colour) << "the plate, above its label";
        EXPECT_NE(p.At(r.width / 2, 0), RGB(128, 128, 128)) << "the rim";
        DeleteObject(image);
        DeleteObject(mask);
    }
    WCHAR text[64];
    EXPECT_GT(LoadStringW(mod, 1, text, 64), 0);
    FreeLibrary(mod);
}

}  // namespace
