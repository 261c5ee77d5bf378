// The pictures of ZUNTAR_R: every picture of the picture lists is in the module with its size; a
// pair's mask is monochrome and its image is black wherever the mask lets the background through,
// so that drawing the mask with SRCAND and the image with SRCINVERT leaves the background there,
// and every picture draws something.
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
        // Where a pair's mask lets the background through the picture shows it; the picture
        // draws something.
        const testkit::Picture m = mask ? testkit::Capture(mask) : testkit::Picture{};
        bool drawn = false;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                if (mask && m.At(x, y) == RGB(255, 255, 255)) {
                    ASSERT_EQ(p.At(x, y), RGB(128, 128, 128)) << x << "," << y;
                } else {
                    drawn = drawn || p.At(x, y) != RGB(128, 128, 128);
                }
            }
        }
        EXPECT_TRUE(drawn);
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
