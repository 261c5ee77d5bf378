// Owner-drawn items: the background and text colours by the item's state and kind, and the palette
// of a picture's colour table.
#include <string>
#include <vector>

#include "dproc/sheet/owner_draw.h"
#include "testkit/testkit.h"

namespace {

// Checks owner-drawn item colours by drawing into an off-screen 32-bit bitmap and reading back
// pixels and device context state, and checks palettes built from in-memory bitmap headers. The
// fixture gives each test its own memory context and bitmap. The previously selected bitmap is
// kept so that teardown can put it back before the test bitmap and the context are deleted.
class OwnerDrawTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        dc_ = CreateCompatibleDC(nullptr);
        bmp_ = CreateBitmap(40, 20, 1, 32, nullptr);
        old_ = SelectObject(dc_, bmp_);
    }
    void TearDown() override
    {
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
        testkit::PlatformTest::TearDown();
    }
    DRAWITEMSTRUCT Item(UINT ctlType, UINT state) const
    {
        DRAWITEMSTRUCT d{};
        d.CtlType = ctlType;
        d.itemState = state;
        d.hDC = dc_;
        d.rcItem = {4, 4, 36, 16};
        return d;
    }
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(OwnerDrawTest, BackgroundAndTextColoursByState)
{
    // The disabled state depends on the control kind: a list box keeps the window background, a
    // combo box takes the button face. Disabled and selected together give a combo box the
    // inactive caption colour with highlight text, not grey text.
    const struct {
        UINT ctlType, state;
        int background, text;
    } cases[] = {
        {ODT_LISTBOX, 0, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {ODT_LISTBOX, ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
        {ODT_LISTBOX, ODS_DISABLED, COLOR_WINDOW, COLOR_GRAYTEXT},
        {ODT_COMBOBOX, ODS_DISABLED, COLOR_BTNFACE, COLOR_GRAYTEXT},
        {ODT_COMBOBOX, ODS_DISABLED | ODS_SELECTED, COLOR_INACTIVECAPTION, COLOR_HIGHLIGHTTEXT},
        {ODT_LISTVIEW, ODS_SELECTED, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ctlType) + " " + std::to_string(c.state));
        // Black is repainted for each case so that pixels left by the previous one cannot satisfy
        // the checks. The item rectangle 4,4–36,16 grown by 2 becomes 2,2–38,18, so pixel 2,2 is
        // filled and 1,1 stays black.
        PatBlt(dc_, 0, 0, 40, 20, BLACKNESS);
        const DRAWITEMSTRUCT item = Item(c.ctlType, c.state);
        FillItemBackground(&item, 2);
        EXPECT_EQ(GetPixel(dc_, 2, 2), GetSysColor(c.background)) << "inflated by 2";
        EXPECT_EQ(GetPixel(dc_, 20, 10), GetSysColor(c.background));
        EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(0, 0, 0)) << "nothing outside";
        DrawItemIconText(&item, 0, u"A");
        // The text colour and background mode are read from the context, so the drawing call must
        // leave them set when it returns.
        EXPECT_EQ(GetTextColor(dc_), GetSysColor(c.text));
        EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    }
}

TEST_F(OwnerDrawTest, PaletteOfTheColourTable)
{
    for (WORD bits : {WORD(1), WORD(4), WORD(8), WORD(24)}) {
        SCOPED_TRACE(bits);
        // The buffer is zero-filled, so biClrUsed is 0 and the palette size has to follow from the
        // bit count.
        std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biBitCount = bits;
        auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < 256; ++i) {
            // The channels differ so that a swap shows: entry 15 has blue 15, green 240 and red 7.
            table[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
        }
        HPALETTE pal = CreateDibPalette(header);
        if (bits == 24) {
            EXPECT_EQ(pal, nullptr);
            continue;
        }
        ASSERT_NE(pal, nullptr);
        const UINT entries = bits == 1 ? 2 : bits == 4 ? 16 : 256;
        // With a null buffer the call returns the number of entries.
        EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), entries);
        PALETTEENTRY last{};
        ASSERT_EQ(GetPaletteEntries(pal, entries - 1, 1, &last), 1u);
        // RGBQUAD is blue, green, red: the entry's red is the table's third byte.
        EXPECT_EQ(last.peRed, (entries - 1) / 2);
        EXPECT_EQ(last.peGreen, 255 - (entries - 1));
        EXPECT_EQ(last.peBlue, entries - 1);
        EXPECT_EQ(last.peFlags, 0);
        DeleteObject(pal);
    }
    EXPECT_EQ(CreateDibPalette(nullptr), nullptr);
}

}  // namespace
