// The quality view and the function-icon panel: which pictures they draw for the settings (read
// back from the DC's recorded calls: the test's picture source tells each picture by its size or
// handle), the checks a raw bitmap passes before it is drawn, and the panel's cells, icons and tips.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/model/model_info.h"
#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/exports.h"
#include "dproc/preview/quality/quality_view.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"
#include "testsupport/gdi_records.h"

namespace {

using dproctest::PageTest;

// Raw bitmaps of 8 bits whose width tells the id (id - 300) and height 40; bitmaps by handle.
std::map<int, std::vector<BYTE>> g_dibs;
std::map<HGDIOBJ, int> g_bitmaps;
int g_iconSide = 10;

std::vector<BYTE> MakeDib(LONG width, LONG height, WORD bits, DWORD colours)
{
    const DWORD stride = ((static_cast<DWORD>(width) * bits + 31) / 32) * 4;
    const DWORD table = bits <= 8 ? (1u << bits) : 0;
    // A top-down bitmap (negative height) holds as many rows as a bottom-up one.
    const DWORD rows = static_cast<DWORD>(height < 0 ? -height : height);
    std::vector<BYTE> d(sizeof(BITMAPINFOHEADER) + table * 4 + stride * rows);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = bits;
    h->biClrUsed = colours;
    return d;
}

const void* TestDib(int id, DWORD* size)
{
    auto& d = g_dibs[id];
    if (d.empty()) {
        d = MakeDib(id - 300, 40, 8, 0);
    }
    *size = static_cast<DWORD>(d.size());
    return d.data();
}

HBITMAP TestBitmap(int id)
{
    HBITMAP b = CreateBitmap(g_iconSide, g_iconSide, 1, 32, nullptr);
    g_bitmaps[b] = id;
    return b;
}

const PreviewPictureSource kTestSource{TestBitmap, TestDib};

struct Call {
    std::string name;
    int id;  // bitmaps: the id by handle; DIBs: by width
    DWORD rop;
    RECT at;
};

class QualityPanelTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        SetPreviewPictureSource(&kTestSource);
    }
    void TearDown() override
    {
        SetPreviewPictureSource(nullptr);
        PageTest::TearDown();
    }
    // The calls `draw` makes on the canvas, each picture told by its id.
    std::vector<Call> Recorded(const std::function<void()>& draw)
    {
        std::vector<Call> calls;
        for (const ZPLAT_GDI_RECORD& r : gditest::RecordCalls(canvas_.dc(), draw)) {
            const std::string name = r.call;
            const int id = name == "StretchDIBits" ? r.bounds.right - r.bounds.left + 300
                                                   : (g_bitmaps.count(r.source) ? g_bitmaps[r.source] : 0);
            calls.push_back({name, id, r.rop, r.bounds});
        }
        return calls;
    }
    HDC dc() const { return canvas_.dc(); }
    testkit::Canvas canvas_{300, 200};
};

// The picture by colour mode and colour matching: mask with AND, then image with XOR, centred; the
// two-colour badge only in two-colour mode, 17 pixels into the picture for matching 3 and 6.
TEST_F(QualityPanelTest, QualityPictureAndBadge)
{
    StartPages();
    const struct {
        int mode, match, twoColours;
        int image, mask;
        int badge;  // 0: none
        int badgeDown;
    } cases[] = {
        {1, 4, 0, 383, 384, 0, 0},     {0, 0, 0, 369, 370, 0, 0},     {0, 1, 0, 369, 370, 0, 0},
        {2, 3, 0, 391, 392, 9956, 17}, {2, 6, 5, 373, 374, 9958, 17}, {2, 1, 1, 369, 370, 9964, 3},
        {1, 7, 0, 371, 372, 0, 0},     {0, 99, 0, 369, 370, 0, 0},    {2, 0, 6, 369, 370, 0, 0},
    };
    const RECT rect{0, 0, 200, 160};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.match));
        Oem().nColorMode = static_cast<BYTE>(c.mode);
        Oem().nColorMatch = static_cast<BYTE>(c.match);
        Oem().nSelectTwoColors = static_cast<BYTE>(c.twoColours);
        HPALETTE pal = nullptr;
        const auto calls = Recorded([&] {
            pal = DrawQualityPicture(dc(), Oem(), 100, 80);
            DrawQualityBadge(dc(), rect, Oem());
        });
        EXPECT_NE(pal, nullptr) << "an 8-bit picture comes with its palette";
        DeleteObject(pal);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0].id, c.mask);
        EXPECT_EQ(calls[0].rop, static_cast<DWORD>(SRCAND));
        EXPECT_EQ(calls[1].id, c.image);
        EXPECT_EQ(calls[1].rop, static_cast<DWORD>(SRCINVERT));
        EXPECT_EQ(calls[1].at.left, 100 - (c.image - 300) / 2);
        EXPECT_EQ(calls[1].at.top, 60);
        std::vector<Call> badge(calls.begin() + 2, calls.end());
        if (!c.badge) {
            EXPECT_TRUE(badge.empty());
            continue;
        }
        ASSERT_EQ(badge.size(), 2u);
        EXPECT_EQ(badge[0].id, c.badge + 1);
        EXPECT_EQ(badge[1].id, c.badge);
        EXPECT_EQ(badge[1].at.left, 15);
        EXPECT_EQ(badge[1].at.top, 80 - 20 + c.badgeDown);
    }
}

// A raw bitmap is drawn only when its header fits: size, depth, colours, bits inside the resource.
TEST_F(QualityPanelTest, RawBitmapChecks)
{
    const struct {
        const char* name;
        LONG width, height;
        WORD bits;
        DWORD colours;
        int cut;  // bytes taken off the end
        bool ok;
    } cases[] = {
        {"8 bits", 30, 20, 8, 0, 0, true},
        {"4 bits, 16 colours", 30, 20, 4, 16, 0, true},
        {"24 bits", 30, 20, 24, 0, 0, true},
        {"1 bit, top-down", 30, -20, 1, 2, 0, true},
        {"bits cut short", 30, 20, 8, 0, 1, false},
        {"16 bits", 30, 20, 16, 0, 0, false},
        {"more colours than bits hold", 30, 20, 4, 17, 0, false},
        {"no width", 0, 20, 8, 0, 0, false},
        {"huge height", 30, 1 << 20, 8, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> d =
            MakeDib(c.width > 0 ? c.width : 1, c.height == (1 << 20) ? 1 : c.height, c.bits, c.colours);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(d.data());
        h->biWidth = c.width;
        h->biHeight = c.height;
        CheckedDib dib;
        EXPECT_EQ(CheckDib(d.data(), static_cast<DWORD>(d.size() - static_cast<size_t>(c.cut)), &dib), c.ok);
    }
    std::vector<BYTE> d = MakeDib(8, 8, 8, 0);
    reinterpret_cast<BITMAPINFOHEADER*>(d.data())->biSize = 12;
    CheckedDib dib;
    EXPECT_FALSE(CheckDib(d.data(), static_cast<DWORD>(d.size()), &dib)) << "a header smaller than 40 bytes";
    EXPECT_FALSE(CheckDib(d.data(), 20, &dib));
    EXPECT_FALSE(CheckDib(nullptr, 100, &dib));
}

// The cells: gated cells are left out (no icon, no tip), row 2 column 1 never shows; the output
// method on a tandem model gives the method's tip, then the tandem tip.
TEST_F(QualityPanelTest, PanelCellsAndTips)
{
    StartPages();
    MODELINFO* mi = GetModelInfo();
    ASSERT_NE(mi, nullptr);
    const auto feature = [mi](ModelFeature f, LONG on) { mi->aFeature[f] = on; };
    for (ModelFeature f : {MF_ImageShift, MF_Chapter, MF_DivideOutput, MF_OHP_Interleave, MF_CopyProtect,
                           MF_UserAuthentication, MF_AccountTrackSetting, MF_HeaderFooter}) {
        feature(f, 0);
    }
    feature(MF_Tandem, 1);
    Oem().bCreateForm = 0;
    Oem().bTandem = 1;
    Oem().nOutputMethod = 3;
    Oem().nColorMode = 1;
    Oem().nColorMatch = 4;
    auto cells = PanelCellsOf(&ctx_);
    std::vector<std::pair<int, int>> where;
    for (const PanelCell& c : cells) {
        where.push_back({c.row, c.column});
    }
    EXPECT_EQ(where, (std::vector<std::pair<int, int>>{{1, 0}, {1, 4}, {2, 0}, {2, 3}, {3, 0}, {3, 3}}));
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].tips, (std::vector<int>{4, 7}));
    ASSERT_EQ(cells[0].icons.size(), 3u);
    EXPECT_EQ(cells[0].icons[0].image, 813);
    EXPECT_EQ(cells[0].icons[1].image, 803);
    EXPECT_EQ(cells[0].icons[2].image, 811);
    EXPECT_EQ(cells[0].icons[2].mask, 812);
    EXPECT_EQ(cells[4].icons[0].image, 938) << "grayscale, matching 4";
    EXPECT_EQ(cells[4].tips, (std::vector<int>{184}));

    for (ModelFeature f : {MF_ImageShift, MF_Chapter, MF_DivideOutput, MF_OHP_Interleave, MF_CopyProtect,
                           MF_UserAuthentication, MF_AccountTrackSetting, MF_HeaderFooter}) {
        feature(f, 1);
    }
    Oem().bOHP = 1;
    Oem().nOHPMode = 2;
    Oem().bHeadFooter = 1;
    cells = PanelCellsOf(&ctx_);
    ASSERT_EQ(cells.size(), 14u);
    for (const PanelCell& c : cells) {
        EXPECT_FALSE(c.row == 2 && c.column == 1);
        EXPECT_FALSE(c.tips.empty()) << c.row << "," << c.column;
    }
    EXPECT_EQ(cells[6].icons[0].image, 900);
    EXPECT_EQ(cells[6].icons[0].mask, 898) << "the OHP icons share one mask";
    EXPECT_EQ(cells[13].icons[0].image, 11138) << "header/footer on, presets not fetched";
    EXPECT_EQ(cells[13].tips, (std::vector<int>{234}));
}

// The header/footer cell by the device's presets: not fetched, fetched without presets, a preset
// that prints a header (first), one that prints a footer, or neither.
TEST_F(QualityPanelTest, HeaderFooterCellFollowsTheDevicePresets)
{
    StartPages();
    GetModelInfo()->aFeature[MF_HeaderFooter] = 1;
    struct Case {
        const char* what;
        BOOL fetched, none;
        BYTE on, printHeader, printFooter;
        const char16_t* header;  // of preset 2 (preset 1 is on without texts)
        const char16_t* footer;
        int icon, tip;
    };
    const Case cases[] = {
        {"not fetched, on", FALSE, FALSE, 1, 1, 1, u"H", u"F", 11138, 234},
        {"not fetched, off", FALSE, FALSE, 0, 1, 1, u"H", u"F", 11132, 233},
        {"fetched, the device has none", TRUE, TRUE, 1, 1, 1, u"H", u"F", 11132, 229},
        {"a preset prints a header", TRUE, FALSE, 1, 1, 1, u"H", u"F", 11136, 236},
        {"header off: its footer", TRUE, FALSE, 1, 0, 1, u"H", u"F", 11134, 235},
        {"no preset text to print", TRUE, FALSE, 1, 1, 1, u"", u"", 11132, 233},
        {"header and footer off", TRUE, FALSE, 1, 0, 0, u"H", u"F", 11132, 233},
        {"fetched, header/footer off", TRUE, FALSE, 0, 1, 1, u"H", u"F", 11132, 233},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kHFDevPresets; ++i) {
            *GetHFDevPreset(i) = HFDEVPRESET{};
        }
        GetHFDevPreset(0)->bOn = 1;
        HFDEVPRESET& p = *GetHFDevPreset(1);
        p.bOn = 1;
        std::char_traits<char16_t>::copy(p.szHeader, c.header, std::char_traits<char16_t>::length(c.header));
        std::char_traits<char16_t>::copy(p.szFooter, c.footer, std::char_traits<char16_t>::length(c.footer));
        SetHFDevQueryState(c.fetched, c.none);
        Oem().bHeadFooter = c.on;
        Oem().bHFE_PrintHeader = c.printHeader;
        Oem().bHFE_PrintFooter = c.printFooter;
        const auto cells = PanelCellsOf(&ctx_);
        ASSERT_FALSE(cells.empty());
        const PanelCell& cell = cells.back();
        EXPECT_EQ(std::make_pair(cell.row, cell.column), std::make_pair(3, 4));
        ASSERT_EQ(cell.icons.size(), 1u);
        EXPECT_EQ(cell.icons[0].image, c.icon);
        EXPECT_EQ(cell.tips, (std::vector<int>{c.tip}));
    }
    SetHFDevQueryState(FALSE, FALSE);
    for (int i = 0; i < kHFDevPresets; ++i) {
        *GetHFDevPreset(i) = HFDEVPRESET{};
    }
}

// An icon larger than its cell is shrunk with its proportions kept and centred; a smaller one sits
// at the cell's top-left corner. Mask with AND, image with XOR.
TEST_F(QualityPanelTest, PanelIconScaling)
{
    const RECT cell{10, 20, 50, 40};  // 40 x 20
    const struct {
        int side;
        RECT at;
    } cases[] = {
        {10, {10, 20, 20, 30}},
        {20, {10, 20, 30, 40}},
        {40, {20, 20, 40, 40}},  // scaled by 20 / 40: 20 x 20, centred across
        {80, {20, 20, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        g_iconSide = c.side;
        HBITMAP image = TestBitmap(1);
        HBITMAP mask = TestBitmap(2);
        const auto calls = Recorded([&] { DrawPanelIcon(dc(), cell, image, mask); });
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].id, 2);
        EXPECT_EQ(calls[0].rop, static_cast<DWORD>(SRCAND));
        EXPECT_EQ(calls[1].id, 1);
        EXPECT_EQ(calls[1].rop, static_cast<DWORD>(SRCINVERT));
        EXPECT_EQ(calls[1].at.left, c.at.left);
        EXPECT_EQ(calls[1].at.top, c.at.top);
        EXPECT_EQ(calls[1].at.right, c.at.right);
        EXPECT_EQ(calls[1].at.bottom, c.at.bottom);
        DeleteObject(image);
        DeleteObject(mask);
    }
    g_iconSide = 10;
}

// The panel on a page: each shown cell registers one tool in the page's tip window; the whole panel
// is copied once.
TEST_F(QualityPanelTest, PanelRegistersOneToolPerShownCell)
{
    StartPages();
    MODELINFO* mi = GetModelInfo();
    for (ModelFeature f : {MF_ImageShift, MF_Chapter, MF_DivideOutput, MF_OHP_Interleave, MF_CopyProtect,
                           MF_UserAuthentication, MF_AccountTrackSetting, MF_HeaderFooter}) {
        mi->aFeature[f] = 0;
    }
    HWND page = OpenPage(105, Prc_DocQualityProc);
    ASSERT_NE(page, nullptr);
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, page, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    const LRESULT before = SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
    const auto calls = Recorded([&] { DrawFunctionPanel(dc(), RECT{0, 0, 200, 90}, page, tip); });
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) - before, 6);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "BitBlt");
    DestroyWindow(tip);
    DestroyWindow(page);
}

// The pictures of the picture library: every quality picture is a raw bitmap with its whole colour
// table that passes the checks, the images at 8 bits, the masks at 1; the panel's icons load, the
// OHP icons with their shared mask.
TEST_F(QualityPanelTest, LibraryPicturesLoad)
{
    HMODULE lib = LoadLibraryExW((testkit::DriverDirW() + u"ZUNTAR_R.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(lib, nullptr);
    for (int id = 369; id <= 402; ++id) {
        SCOPED_TRACE(id);
        HRSRC res = FindResourceW(lib, MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(res, nullptr);
        CheckedDib dib;
        ASSERT_TRUE(CheckDib(LockResource(LoadResource(lib, res)), SizeofResource(lib, res), &dib));
        EXPECT_EQ(dib.info->bmiHeader.biBitCount, id % 2 ? 8 : 1);
        EXPECT_TRUE(dib.fullTable);
    }
    for (int id : {801, 802, 813, 896, 897, 898, 899, 900, 910, 957, 11108, 11139}) {
        HBITMAP b = LoadBitmapW(lib, MAKEINTRESOURCEW(id));
        EXPECT_NE(b, nullptr) << id;
        DeleteObject(b);
    }
    FreeLibrary(lib);
}

}  // namespace
