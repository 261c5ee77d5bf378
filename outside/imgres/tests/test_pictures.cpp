// The pictures of ZUNTAR_R: every picture of the picture lists is in the module with its size; a
// pair's mask is monochrome and its image is black wherever the mask lets the background through,
// so that drawing the mask with SRCAND and the image with SRCINVERT leaves the background there.
#include <sstream>

#include "bmpgen/picture_list.h"
#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

// Every picture of the lists the build drew (PICTURE_LISTS: their paths, separated by '|').
std::vector<bmpgen::ListedPicture> ReadLists()
{
    std::vector<std::string> paths;
    std::istringstream all(PICTURE_LISTS);
    for (std::string path; std::getline(all, path, '|');) {
        paths.push_back(path);
    }
    std::vector<std::string> errors;
    auto pictures = bmpgen::ReadPictureLists(paths, errors);
    for (const auto& e : errors) {
        ADD_FAILURE() << e;
    }
    return pictures;
}

class PictureLibraryTest : public testkit::PlatformTest {};

TEST_F(PictureLibraryTest, EveryListedPictureIsThereAndPairsDrawOverABackground)
{
    HMODULE mod = testkit::LoadDriverModule(u"ZUNTAR_R.DLL");
    ASSERT_NE(mod, nullptr);
    const auto rows = ReadLists();
    ASSERT_GT(rows.size(), 10u);
    for (const bmpgen::ListedPicture& r : rows) {
        SCOPED_TRACE(r.where);
        const COLORREF colour = RGB((r.colour >> 16) & 0xFF, (r.colour >> 8) & 0xFF, r.colour & 0xFF);
        HBITMAP image = LoadBitmapW(mod, MAKEINTRESOURCEW(r.image));
        ASSERT_NE(image, nullptr);
        BITMAP bi{};
        GetObjectW(image, sizeof bi, &bi);
        EXPECT_EQ(bi.bmWidth, r.width);
        EXPECT_EQ(bi.bmHeight, r.height);
        HBITMAP mask = r.mask ? LoadBitmapW(mod, MAKEINTRESOURCEW(r.mask)) : nullptr;
        if (r.mask) {
            ASSERT_NE(mask, nullptr);
            BITMAP bm{};
            GetObjectW(mask, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, r.width);
            EXPECT_EQ(bm.bmBitsPixel, 1) << "masks stay monochrome";
        }

        // Drawn as the pages draw them onto a grey background: a pair's mask with SRCAND and its
        // image with SRCINVERT, a single picture as it is.
        testkit::Canvas c(r.width, r.height);
        RECT all{0, 0, r.width, r.height};
        HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
        FillRect(c.dc(), &all, grey);
        DeleteObject(grey);
        HDC mem = CreateCompatibleDC(c.dc());
        HGDIOBJ old = SelectObject(mem, image);
        if (mask) {
            SelectObject(mem, mask);
            SetTextColor(c.dc(), RGB(0, 0, 0));
            SetBkColor(c.dc(), RGB(255, 255, 255));
            BitBlt(c.dc(), 0, 0, r.width, r.height, mem, 0, 0, SRCAND);
            SelectObject(mem, image);
            BitBlt(c.dc(), 0, 0, r.width, r.height, mem, 0, 0, SRCINVERT);
        } else {
            BitBlt(c.dc(), 0, 0, r.width, r.height, mem, 0, 0, SRCCOPY);
        }
        SelectObject(mem, old);
        DeleteDC(mem);
        testkit::Picture p = c.Pixels();
        EXPECT_EQ(p.At(0, 0), mask ? RGB(128, 128, 128) : RGB(0, 0, 0)) << "the cut corner";
        if (!r.spectrum) {
            EXPECT_EQ(p.At(r.width / 2, 1), colour) << "the plate, above its label";
        }
        EXPECT_NE(p.At(r.width / 2, 0), RGB(128, 128, 128)) << "the rim";
        DeleteObject(image);
        if (mask) {
            DeleteObject(mask);
        }
    }
    WCHAR text[64];
    EXPECT_GT(LoadStringW(mod, 1, text, 64), 0);
    FreeLibrary(mod);
}

}  // namespace
