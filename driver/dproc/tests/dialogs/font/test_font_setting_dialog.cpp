// The font settings dialog (template 121) through its launcher: the download methods of each sheet
// kind and the hosted sheet's shorter dialog, the faces the list takes, the resident fonts from
// ZUNTAR_F (a stand-in whose second name fills its 64 bytes; none when ZUNTAR_F is missing), the
// table OK rebuilds, and Cancel after Default.
#include <cstring>
#include <memory>
#include <string>

#include "dproc/dialogs/font/font_launchers.h"
#include "dproc/dialogs/font/font_setting_dlg.h"
#include "dproc/dialogs/font/font_setting_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/font_name_list.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/combo_items.h"
#include "dproc/tests/hosted_sheet.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"

namespace {

std::u16string ComboText(HWND dialog, int id, int index)
{
    WCHAR text[80] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

LONG ByteSum(const CHAR (&field)[32])
{
    LONG sum = 0;
    for (CHAR c : field) {
        sum += static_cast<BYTE>(c);
    }
    return sum;
}

class FontSettingTest : public dproctest::PageTest {
protected:
    // The sheet with the stand-in ZUNTAR_F beside the library.
    void StartWithStub()
    {
        StartPages(nullptr);
        Remove("ZUNTAR_F.DLL");
        CopyIn(XLFONT_STUB_PATH, "ZUNTAR_F.DLL");
    }
    INT_PTR Open(const std::function<void(HWND)>& drive, const UICONTEXT* ctx = nullptr)
    {
        ui_->AnswerDialog(IDD_FONT_SETTING, [&](HWND d) { drive(d); });
        return PopupFontSettingDlg(sheet_, reinterpret_cast<LPARAM>(ctx ? ctx : &ctx_));
    }
    static int FaceIndex(HWND d, const std::u16string& face)
    {
        return static_cast<int>(SendDlgItemMessageW(d, IDC_FONTSET_FACES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(face.c_str())));
    }
};

TEST(FontSettingRules, FacesTheListTakes)
{
    struct Case {
        const char16_t* face;
        DWORD type;
        bool listed;
    } const cases[] = {
        {u"Courier New", TRUETYPE_FONTTYPE, true}, {u"@MS Gothic", TRUETYPE_FONTTYPE, false},
        {u"&Symbol", TRUETYPE_FONTTYPE, false},    {u"$Dollar", TRUETYPE_FONTTYPE, false},
        {u"Courier", RASTER_FONTTYPE, false},      {u"Printer Font", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, false},
        {u"", TRUETYPE_FONTTYPE, false},
    };
    for (const Case& c : cases) {
        LOGFONTW lf{};
        std::memcpy(lf.lfFaceName, c.face, std::char_traits<char16_t>::length(c.face) * 2);
        EXPECT_EQ(IsListedTrueTypeFace(lf, c.type), c.listed) << testkit::U8(c.face);
    }
}

// The table OK writes: in list order, at most 27 rows, each face once, no row for a face without a
// resident font or with one the list lacks; names cleared first, the byte sum and the family number
// of the first entry of that name.
TEST(FontSettingRules, RebuildTheTable)
{
    XLFONTNAME* t = GetXLFontNameTbl();
    std::memset(t, 0, sizeof(XLFONTNAME) * kXLFontNameRows);
    std::memcpy(t[0].name, u"Courier", 16);
    t[0].family = 5;
    std::memcpy(t[1].name, u"Times", 12);
    t[1].family = 9;
    std::memcpy(t[2].name, u"Courier", 16);  // a second entry of the same name
    t[2].family = 11;
    std::vector<std::u16string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back(u"Face " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    std::vector<FontSubChoice> faces = {{u"Courier New", 2}, {u"Arial", -1}, {u"Courier New", 1}, {u"Lost", 7}};
    for (const std::u16string& n : names) {
        faces.push_back({n.c_str(), 1});
    }
    OEMDEV oem{};
    std::memset(oem.SubTTFontName, 'x', sizeof oem.SubTTFontName);
    std::memset(oem.SubPrnFontName, 'y', sizeof oem.SubPrnFontName);
    RebuildFontSubTable(oem, faces.data(), static_cast<int>(faces.size()));
    EXPECT_EQ(oem.SubFontEntryNum, 27);
    EXPECT_STREQ(oem.SubTTFontName[0], "Courier New");
    EXPECT_STREQ(oem.SubPrnFontName[0], "Courier");
    EXPECT_EQ(oem.bySubPrnFontIndex[0], 5) << "the first entry of the name";
    EXPECT_EQ(oem.SubTTFontNameNumber[0], ByteSum(oem.SubTTFontName[0]));
    EXPECT_EQ(oem.SubTTFontName[0][31], 0) << "cleared before it is written";
    EXPECT_STREQ(oem.SubTTFontName[1], "Face A") << "Arial has none, the second Courier New and Lost are dropped";
    EXPECT_STREQ(oem.SubPrnFontName[1], "Times");
    EXPECT_EQ(oem.bySubPrnFontIndex[1], 9);
    EXPECT_STREQ(oem.SubTTFontName[26], "Face Z");
    std::memset(t, 0, sizeof(XLFONTNAME) * kXLFontNameRows);
}

// The download methods: outline and bitmap in the own sheet, all four in a hosted one, which also
// hides the table and is shorter by the table's height.
TEST_F(FontSettingTest, DownloadListsAndTheHostedDialog)
{
    StartWithStub();
    auto hosted = std::make_unique<dproctest::HostedContext>(printer_, &Oem(), &Dm());
    int ownHeight = 0;
    Open([&](HWND d) {
        EXPECT_EQ(dproctest::ComboItemIds(d, IDC_FONTSET_DOWNLOAD), (std::vector<LONG>{1, 2}));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_FONTSET_FACES)));
        RECT r{};
        GetWindowRect(d, &r);
        ownHeight = r.bottom - r.top;
        testkit::SaveWindowPicture(d, "dialogs", "font-setting");
        ui_->Click(d, IDCANCEL);
    });
    Open(
        [&](HWND d) {
            EXPECT_EQ(dproctest::ComboItemIds(d, IDC_FONTSET_DOWNLOAD), (std::vector<LONG>{0, 1, 2, 3}));
            for (int id : {IDC_FONTSET_TABLE_GROUP, IDC_FONTSET_FACES, IDC_FONTSET_PRN_FONT, IDC_FONTSET_EDIT_GROUP}) {
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, id))) << id;
            }
            RECT r{};
            GetWindowRect(d, &r);
            EXPECT_LT(r.bottom - r.top, ownHeight - 100);
            RECT ok{};
            RECT frame{};
            GetWindowRect(GetDlgItem(d, IDOK), &ok);
            GetClientRect(d, &frame);
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&ok), 2);
            EXPECT_LE(ok.bottom, frame.bottom) << "the buttons moved up with the bottom edge";
            testkit::SaveWindowPicture(d, "dialogs", "font-setting-hosted");
            ui_->Click(d, IDCANCEL);
        },
        &hosted->ctx);
}

// The resident fonts from the stand-in: at most 50, the 64-byte name terminated, "<Not use>" first;
// without ZUNTAR_F only "<Not use>".
TEST_F(FontSettingTest, ResidentFontsFromTheFontLibrary)
{
    StartWithStub();
    Open([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FONTSET_PRN_FONT, CB_GETCOUNT, 0, 0), 51);
        EXPECT_EQ(ComboText(d, IDC_FONTSET_PRN_FONT, 0), u"<Do not use>");
        EXPECT_EQ(ComboText(d, IDC_FONTSET_PRN_FONT, 2), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
        ui_->Click(d, IDCANCEL);
    });
    EXPECT_EQ(std::u16string(GetXLFontNameTbl()[1].name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    EXPECT_EQ(GetXLFontNameTbl()[1].family, 5);
    Remove("ZUNTAR_F.DLL");
    Open([&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_FONTSET_PRN_FONT, CB_GETCOUNT, 0, 0), 1);
        ui_->Click(d, IDOK);
    });
    EXPECT_EQ(Oem().SubFontEntryNum, 0) << "no resident fonts: OK writes no rows";
}

// A face given a resident font in the row editor is written on OK with its byte sum and family;
// Cancel after Default puts every byte back.
TEST_F(FontSettingTest, OkWritesTheChosenRowAndCancelRestores)
{
    StartWithStub();
    INT_PTR result = Open([&](HWND d) {
        const int face = FaceIndex(d, u"Courier New");
        ASSERT_GE(face, 0);
        ui_->Select(GetDlgItem(d, IDC_FONTSET_FACES), face);
        ui_->Choose(d, IDC_FONTSET_PRN_FONT, 3);  // "Stub Mono", family 8
        ui_->Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    int row = -1;
    for (int r = 0; r < Oem().SubFontEntryNum; ++r) {
        if (std::strcmp(Oem().SubTTFontName[r], "Courier New") == 0) {
            row = r;
        }
    }
    ASSERT_GE(row, 0);
    EXPECT_STREQ(Oem().SubPrnFontName[row], "Stub Mono");
    EXPECT_EQ(Oem().bySubPrnFontIndex[row], 8);
    EXPECT_EQ(Oem().SubTTFontNameNumber[row], ByteSum(Oem().SubTTFontName[row]));

    const OEMDEV before = Oem();
    result = Open([&](HWND d) {
        ui_->Click(d, IDC_FONTSET_SUBSTITUTE);
        ui_->Click(d, IDC_FONTSET_DEFAULT);
        ui_->Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof before), 0);
}

}  // namespace
