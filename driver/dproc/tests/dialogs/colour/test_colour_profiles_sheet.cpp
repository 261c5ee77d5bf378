// The printer-resident profiles from end to end with the real modules: the document sheet opened
// as an application opens it, the Quality page's custom colour setting, the colour profile
// settings dialog and the profile manager, which asks the device's SNMP agent (net-snmp's agent
// behind the printer's TCP/IP port, three profile rows) through ZUNTAR_D. One profile is taken per
// list; OK stores the three lists in the user's registry, Cancel stores nothing.
#include <functional>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "common/sheet/color_setting_dlg_ids.h"
#include "common/system/field_text.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/store/res_profiles.h"
#include "dproc/tests/attached_sheet.h"
#include "dproc/tests/dialogs/overlay/ovl_test_files.h"
#include "snmpd/snmpd_agent.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

std::string Prof(int column, int row)
{
    return ".1.3.6.1.4.1.47163.1.1.1.1.6.13.1.1." + std::to_string(column) + ".1." + std::to_string(row);
}

// Column 5 names the lists (2 RGB source, 3 simulation and destination), column 2 the location
// (4 hard disk, 5 flash, 3 RAM). (The agent's configuration keeps a text up to its first blank.)
// clang-format off
const std::vector<SnmpdAgent::Override> kDevice = {
    {Prof(4, 1), "octet_str", "office.icc"}, {Prof(5, 1), "integer", "2"}, {Prof(3, 1), "octet_str", "Office_RGB"},
    {Prof(2, 1), "integer", "4"},
    {Prof(4, 2), "octet_str", "press.icc"},  {Prof(5, 2), "integer", "3"}, {Prof(3, 2), "octet_str", "Press_CMYK"},
    {Prof(2, 2), "integer", "5"},
    {Prof(4, 3), "octet_str", "photo.icc"},  {Prof(5, 3), "integer", "2"}, {Prof(3, 3), "octet_str", "Photo_RGB"},
    {Prof(2, 3), "integer", "3"},
};
// clang-format on

class ColourProfilesSheetTest : public dproctest::AttachedSheetTest {
protected:
    void SetUp() override
    {
        AttachedSheetTest::SetUp();
        ASSERT_TRUE(agent_.Start("kestra", ".1.3.6.1.4.1.47163.1.2.720", kDevice)) << agent_.Error();
        if (behindAgent_) {
            ASSERT_TRUE(ovltest::PutPrinterBehindAgent(printer_, agent_.Port()));
        }
    }
    std::vector<std::u16string> Stored(ProfKind kind)
    {
        RESPROFILE* block = nullptr;
        DWORD count = 0;
        GetProfList(printer_, kind, &block, &count);
        std::vector<std::u16string> out;
        for (DWORD i = 0; block && i < count; ++i) {
            WCHAR file[41];
            WCHAR name[41];
            GetFieldTextW(block[i].szDownloadName, sizeof block[i].szDownloadName, file, 41);
            GetFieldTextW(block[i].szProfileName, sizeof block[i].szProfileName, name, 41);
            out.push_back(std::u16string(file) + u"/" + name + u"/" + char16_t(u'0' + block[i].dwSrcType));
        }
        LocalFree(block);
        return out;
    }
    bool ClickItem(sheettest::SheetSession& s, HWND d, int id, int index)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        HWND list = GetDlgItem(d, id);
        return SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) &&
               s.Ui().ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
    }
    bool PickTab(sheettest::SheetSession& s, HWND d, int index)
    {
        HWND tab = GetDlgItem(d, IDC_PROF_TAB);
        RECT r = {};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return s.Ui().ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Opens the manager from the Quality page's custom colour setting and runs `manage` in it;
    // `afterManager` runs when the manager has ended, then the colour profile settings dialog ends
    // with OK and the sheet with `end`.
    void Run(const std::function<void(sheettest::SheetSession&, HWND)>& manage,
             const std::function<void()>& afterManager = nullptr, int end = PSBTN_OK)
    {
        RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(IDD_QUALITY_PAGE);
                ASSERT_NE(page, nullptr);
                HWND match = GetDlgItem(page, IDC_QUALITY_COLOR_MATCH);
                int custom = -1;
                for (int i = 0, n = static_cast<int>(SendMessageW(match, LB_GETCOUNT, 0, 0)); i < n; ++i) {
                    const auto* row = reinterpret_cast<const OPTIONHEAD*>(
                        SendMessageW(match, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
                    if (row && row->nId == 8) {
                        custom = i;
                    }
                }
                ASSERT_GE(custom, 0);
                ASSERT_TRUE(s.Ui().Select(match, custom));
                bool seen = false;
                s.Ui().AnswerDialog(IDD_COLOR_SETTING_OWN13, [&](HWND d) {
                    s.Ui().AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND m) {
                        seen = true;
                        manage(s, m);
                    });
                    EXPECT_TRUE(s.Ui().Click(d, IDC_COLSET_MANAGE_PROFILE));
                    if (afterManager) {
                        afterManager();
                    }
                    EXPECT_TRUE(s.Ui().Click(d, IDOK));
                });
                ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_COLOR_DETAIL));
                EXPECT_TRUE(seen);
            },
            end);
    }
    // Empties the three stored lists, as another sheet of the user might.
    void EmptyStore()
    {
        for (int k = 0; k < ProfKindCount; ++k) {
            ASSERT_TRUE(SetProfList(printer_, static_cast<ProfKind>(k), nullptr, 0));
        }
    }
    SnmpdAgent agent_;
    bool behindAgent_ = true;
};

TEST_F(ColourProfilesSheetTest, OneProfilePerListStoredForTheUser)
{
    Run([&](sheettest::SheetSession& s, HWND m) {
        // RGB source: office.icc (hard disk) and photo.icc (RAM); simulation and destination: press.icc.
        EXPECT_EQ(SendDlgItemMessageW(m, IDC_PROF_DEVICE_LIST, LVM_GETITEMCOUNT, 0, 0), 2);
        ASSERT_TRUE(ClickItem(s, m, IDC_PROF_DEVICE_LIST, 1));
        ASSERT_TRUE(s.Ui().Click(m, IDC_PROF_ADD));
        for (int tab : {1, 2}) {
            ASSERT_TRUE(PickTab(s, m, tab));
            ASSERT_EQ(SendDlgItemMessageW(m, IDC_PROF_DEVICE_LIST, LVM_GETITEMCOUNT, 0, 0), 1);
            ASSERT_TRUE(ClickItem(s, m, IDC_PROF_DEVICE_LIST, 0));
            ASSERT_TRUE(s.Ui().Click(m, IDC_PROF_ADD));
        }
        testkit::SaveWindowPicture(m, "dialogs", "manage_profile_sheet");
        EXPECT_TRUE(s.Ui().Click(m, IDOK));
    });
    EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{u"photo.icc/Photo_RGB/2"});
    EXPECT_EQ(Stored(ProfKindSim), std::vector<std::u16string>{u"press.icc/Press_CMYK/1"});
    EXPECT_EQ(Stored(ProfKindDest), std::vector<std::u16string>{u"press.icc/Press_CMYK/1"});
}

TEST_F(ColourProfilesSheetTest, CancelStoresNothing)
{
    Run([&](sheettest::SheetSession& s, HWND m) {
        EXPECT_TRUE(s.Ui().Click(m, IDC_PROF_ADD_ALL));
        EXPECT_TRUE(s.Ui().Click(m, IDCANCEL));
    });
    for (int k = 0; k < ProfKindCount; ++k) {
        EXPECT_TRUE(Stored(static_cast<ProfKind>(k)).empty()) << k;
    }
}

// The sheet's apply writes its lists again: after the manager's OK the store is emptied behind the
// sheet's back; the sheet's OK stores the sheet's lists, its Cancel stores nothing.
TEST_F(ColourProfilesSheetTest, SheetApplyStoresTheSheetsLists)
{
    for (int end : {PSBTN_OK, PSBTN_CANCEL}) {
        SCOPED_TRACE(end == PSBTN_OK ? "sheet OK" : "sheet Cancel");
        Run(
            [&](sheettest::SheetSession& s, HWND m) {
                ASSERT_TRUE(ClickItem(s, m, IDC_PROF_DEVICE_LIST, 0));
                ASSERT_TRUE(s.Ui().Click(m, IDC_PROF_ADD));
                EXPECT_TRUE(s.Ui().Click(m, IDOK));
            },
            [&] {
                ASSERT_EQ(Stored(ProfKindRGBSrc).size(), 1u) << "the manager's OK stored it";
                EmptyStore();
            },
            end);
        if (end == PSBTN_OK) {
            EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{u"office.icc/Office_RGB/0"});
        } else {
            EXPECT_TRUE(Stored(ProfKindRGBSrc).empty());
        }
        EXPECT_TRUE(Stored(ProfKindSim).empty());
        EmptyStore();
    }
}

// The SNMP route with the printer on a local port: there is no device address to ask, so the
// manager opens with empty device lists and no message.
class LocalPortProfilesTest : public ColourProfilesSheetTest {
protected:
    LocalPortProfilesTest() { behindAgent_ = false; }
};

TEST_F(LocalPortProfilesTest, NoDeviceProfilesAndNoMessage)
{
    Run([&](sheettest::SheetSession& s, HWND m) {
        for (int tab : {0, 1, 2}) {
            ASSERT_TRUE(PickTab(s, m, tab));
            EXPECT_EQ(SendDlgItemMessageW(m, IDC_PROF_DEVICE_LIST, LVM_GETITEMCOUNT, 0, 0), 0) << tab;
        }
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m, IDC_PROF_NEW))) << "hand entries can still be made";
        EXPECT_TRUE(s.Ui().MessageBoxes().empty());
        EXPECT_TRUE(s.Ui().Click(m, IDCANCEL));
    });
}

}  // namespace
