// The profile manager (126) and the colour profile settings dialog through their launchers, on a
// model that asks the device simulator ZUNTAR_O for the profiles ("ColorProfileSource" "Velnet"),
// driven as the user drives them; each case ends in the sheet's lists and the user's registry.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/sheet/color_setting_dlg_ids.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/colour/colour_procs.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/store/res_profiles.h"
#include "dproc/tests/auth/vlnt_fixture.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/store_control.h"
#include "testkit/environment.h"
#include "testkit/ui.h"
#include "testsupport/layout_check.h"
#include "winplat/commctrl.h"

namespace {

const char kFeatureLine[] = "    ColorSetting            \"TYPE1\"";

std::string Profile(const std::string& download, const std::string& cls, const std::string& space,
                    const std::string& storage = "DownloadHdd", const std::string& state = "On")
{
    return "profile = state=" + state + " name=" + download + "-name download=" + download + " storage=" + storage +
           " class=" + cls + " space=" + space + "\n";
}

bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
int Items(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, LVM_GETITEMCOUNT, 0, 0)); }
std::u16string Cell(HWND d, int id, int row, int column)
{
    WCHAR text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendDlgItemMessageW(d, id, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}
bool Marked(HWND d, int id, int row)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendDlgItemMessageW(d, id, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam != 0;
}

RESPROFILE Entry(const char16_t* download, DWORD location)
{
    RESPROFILE e = {};
    SetFieldTextW(e.szDownloadName, sizeof e.szDownloadName, download);
    SetFieldTextW(e.szProfileName, sizeof e.szProfileName, u"Mine");
    e.dwSrcType = location;
    return e;
}

class ManageProfileDlgTest : public dproctest::PageTest {
protected:
    void TearDown() override
    {
        fixtureEnv_.reset();
        PageTest::TearDown();
    }
    // The model (colour class `colourClass`) asking ZUNTAR_O, whose device holds `profiles`.
    void Start(const std::string& profiles, int colourClass = 1)
    {
        const std::string classLine = "    ColorSetting            \"TYPE" + std::to_string(colourClass) + "\"";
        StartPages(nullptr, {{kFeatureLine, classLine + "\n    ColorProfileSource \"Velnet\""}});
        CopyIn(testkit::DriverDir() + "/ZUNTAR_O.DLL", "ZUNTAR_O.DLL");
        const std::string fixture = Path("device.txt");
        testkit::WriteFileBytes(fixture, std::string("[") + dproctest::kDeviceAddress + "]\n" + profiles);
        fixtureEnv_ = std::make_unique<testkit::ScopedEnvironment>("ZUNTAR_DEVIF_FIXTURE", fixture);
        DEVOPTION& opt = bundle_->devDMode.DevOption;
        opt.CustomAcquisition = 2;
        std::memset(opt.IPAddress, 0, sizeof opt.IPAddress);
        for (size_t i = 0; dproctest::kDeviceAddress[i]; ++i) {
            opt.IPAddress[i] = static_cast<WCHAR>(dproctest::kDeviceAddress[i]);
        }
        LoadSheetProfLists(&Work(), printer_);
    }
    // The sheet's lists read again from the store.
    void Reload()
    {
        FreeSheetProfLists(&Work());
        LoadSheetProfLists(&Work(), printer_);
    }
    INT_PTR Open(const std::function<void(HWND)>& drive)
    {
        ui_->AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND d) { drive(d); });
        return PopupManageProfileDlg(sheet_, reinterpret_cast<LPARAM>(&ctx_));
    }
    bool ClickItem(HWND d, int id, int index)
    {
        RECT r{};
        r.left = LVIR_BOUNDS;
        HWND list = GetDlgItem(d, id);
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
            return false;
        }
        return ui_->ClickAt(list, r.left + 30, (r.top + r.bottom) / 2);
    }
    bool PickTab(HWND d, int index)
    {
        HWND tab = GetDlgItem(d, IDC_PROF_TAB);
        RECT r = {};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return ui_->ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<std::u16string> Stored(ProfKind kind)
    {
        RESPROFILE* block = nullptr;
        DWORD count = 0;
        GetProfList(printer_, kind, &block, &count);
        std::vector<std::u16string> out;
        for (DWORD i = 0; block && i < count; ++i) {
            WCHAR text[41];
            GetFieldTextW(block[i].szDownloadName, sizeof block[i].szDownloadName, text, 41);
            out.push_back(text);
        }
        LocalFree(block);
        return out;
    }
    // The hint line of the dialog as it opens (then cancelled).
    std::u16string HintShown()
    {
        std::u16string shown;
        Open([&](HWND d) {
            WCHAR text[256] = {};
            GetDlgItemTextW(d, IDC_PAGE_HINT_TEXT, text, 256);
            shown = text;
            EXPECT_TRUE(ui_->Click(d, IDCANCEL));
        });
        return shown;
    }
    std::unique_ptr<testkit::ScopedEnvironment> fixtureEnv_;
};

// One profile per kind taken from the device; a stored one that the device holds in another letter
// case is not offered again and carries the mark, its file name locked. OK stores the three lists.
TEST_F(ManageProfileDlgTest, TakenProfilesAreStoredPerKind)
{
    Start(Profile("mntr.icc", "Mntr", "RGB") + Profile("scan.icc", "Scnr", "RGB", "DownloadRam") +
          Profile("press.icc", "Prtr", "CMYK", "DownloadFlashRom") +
          Profile("off.icc", "Prtr", "CMYK", "DownloadHdd", "Off"));
    const RESPROFILE mine = Entry(u"MNTR.ICC", 0);
    ASSERT_TRUE(SetRGBSrcProfList(printer_, &mine, 1));
    Reload();
    Oem().dwProfSrcType = 2;
    const INT_PTR result = Open([&](HWND d) {
        EXPECT_EQ(LONG{Oem().dwProfSrcType}, 0) << "new entries get the model's default location";
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_PROF_TAB, TCM_GETITEMCOUNT, 0, 0), 3);
        ASSERT_EQ(Items(d, IDC_PROF_DEVICE_LIST), 1);
        EXPECT_EQ(Cell(d, IDC_PROF_DEVICE_LIST, 0, 0), u"scan.icc");
        EXPECT_EQ(Cell(d, IDC_PROF_DEVICE_LIST, 0, 2), u"Memory");
        ASSERT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 1);
        EXPECT_TRUE(Marked(d, IDC_PROF_DRIVER_LIST, 0)) << "same download name in another case, same location";
        EXPECT_TRUE(ClickItem(d, IDC_PROF_DRIVER_LIST, 0));
        EXPECT_FALSE(Enabled(d, IDC_PROF_FILE_NAME));
        EXPECT_TRUE(Enabled(d, IDC_PROF_PROF_NAME));
        EXPECT_TRUE(ClickItem(d, IDC_PROF_DEVICE_LIST, 0));
        EXPECT_TRUE(ui_->Click(d, IDC_PROF_ADD));
        EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 2);
        for (int tab : {1, 2}) {
            ASSERT_TRUE(PickTab(d, tab));
            ASSERT_EQ(Items(d, IDC_PROF_DEVICE_LIST), 1) << tab;
            EXPECT_EQ(Cell(d, IDC_PROF_DEVICE_LIST, 0, 0), u"press.icc");
            EXPECT_EQ(Cell(d, IDC_PROF_DEVICE_LIST, 0, 2), u"Flash Memory");
            EXPECT_TRUE(ui_->Click(d, IDC_PROF_ADD_ALL));
            EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 1);
        }
        EXPECT_TRUE(uilayout::WholeLayout(d));
        testkit::SaveWindowPicture(d, "dialogs", "manage_profile");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(ProfKindRGBSrc), (std::vector<std::u16string>{u"MNTR.ICC", u"scan.icc"}));
    EXPECT_EQ(Stored(ProfKindSim), std::vector<std::u16string>{u"press.icc"});
    EXPECT_EQ(Stored(ProfKindDest), std::vector<std::u16string>{u"press.icc"});
    EXPECT_EQ(LONG{Work().nRGBSrcProfCount}, 2);
    EXPECT_EQ(LONG{Work().nDestProfCount}, 1);
    EXPECT_EQ(static_cast<PROFREF*>(Work().DevProfLists[ProfKindSim].pItems), nullptr) << "freed with the dialog";
    EXPECT_EQ(static_cast<PROFREF*>(Work().EditProfLists[ProfKindSim].pItems), nullptr);
}

// The hint says what the dialog does with the printer's profiles: it lists them, nothing is
// downloaded; without any it says how to enter one.
TEST_F(ManageProfileDlgTest, HintWithProfilesOnThePrinter)
{
    Start(Profile("scan.icc", "Scnr", "RGB"));
    EXPECT_EQ(HintShown(), u"Add the profiles stored on the printer that you use to your list.");
}

TEST_F(ManageProfileDlgTest, HintWithoutProfilesOnThePrinter)
{
    Start("");
    EXPECT_EQ(HintShown(), u"The printer reports no stored profiles: enter yours with New.");
}

// The limit of 10 for Add, Add all and New; New leaves OK impossible until a name is typed.
TEST_F(ManageProfileDlgTest, TenEntriesAtMostAndNewNeedsAName)
{
    std::string device;
    for (int i = 0; i < 12; ++i) {
        device += Profile("p" + std::to_string(i) + ".icc", "Scnr", "RGB");
    }
    Start(device);
    const INT_PTR result = Open([&](HWND d) {
        EXPECT_EQ(Items(d, IDC_PROF_DEVICE_LIST), 12);
        EXPECT_FALSE(Enabled(d, IDC_PROF_ADD_ALL)) << "12 would pass the limit";
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(ClickItem(d, IDC_PROF_DEVICE_LIST, 0));
            ASSERT_TRUE(ui_->Click(d, IDC_PROF_ADD)) << i;
        }
        EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 9);
        // New: an empty entry; OK and the lists stay unavailable until its file name is typed.
        EXPECT_TRUE(ui_->Click(d, IDC_PROF_NEW));
        EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 10);
        EXPECT_FALSE(Enabled(d, IDOK));
        EXPECT_FALSE(Enabled(d, IDC_PROF_TAB));
        EXPECT_TRUE(ui_->Type(d, IDC_PROF_FILE_NAME, u"p0.icc"));
        EXPECT_FALSE(Enabled(d, IDOK)) << "repeats a taken entry at the same location";
        EXPECT_TRUE(ui_->Type(d, IDC_PROF_FILE_NAME, u"hand.icc"));
        EXPECT_TRUE(ui_->Type(d, IDC_PROF_PROF_NAME, u"By hand"));
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_EQ(Cell(d, IDC_PROF_DRIVER_LIST, 9, 0), u"hand.icc");
        // At 10: Add, Add all and New are off.
        EXPECT_TRUE(ClickItem(d, IDC_PROF_DEVICE_LIST, 0));
        EXPECT_FALSE(Enabled(d, IDC_PROF_ADD));
        EXPECT_FALSE(Enabled(d, IDC_PROF_ADD_ALL));
        EXPECT_FALSE(Enabled(d, IDC_PROF_NEW));
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PROF_ADD, BN_CLICKED), 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_PROF_NEW, BN_CLICKED), 0);
        EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 10);
        // Removing the typed one (not on the device) deletes it.
        ASSERT_TRUE(ClickItem(d, IDC_PROF_DRIVER_LIST, 9));
        ui_->AnswerMessageBox(u"hand.icc", IDYES);
        EXPECT_TRUE(ui_->Click(d, IDC_PROF_REMOVE));
        EXPECT_EQ(Items(d, IDC_PROF_DRIVER_LIST), 9);
        EXPECT_EQ(Items(d, IDC_PROF_DEVICE_LIST), 3);
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(ProfKindRGBSrc).size(), 9u);
}

// A typed entry's file name names the profile in the job's line and its profile name stands beside
// it: a quotation mark or a control character in either is refused at OK with the reason (MessageStr
// 286), the entry cannot be left and nothing is stored; accented and CJK names are stored and shown
// as typed.
TEST_F(ManageProfileDlgTest, TypedNamesAreTakenAsTypedOrRefused)
{
    Start(Profile("scan.icc", "Scnr", "RGB"));
    const struct {
        const char* what;
        std::u16string file, name;
        const char16_t* reason;  // null: stored
    } cases[] = {
        {"a quote in the file name", u"a\"b.icc", u"Mine", u"a quotation mark (\")"},
        {"a tab in the file name", u"a\tb.icc", u"Mine", u"the control character U+0009"},
        {"a quote in the profile name", u"ok.icc", u"say \"hi\"", u"a quotation mark (\")"},
        {"a next-line character in the profile name", u"ok.icc", u"a\u0085b", u"the control character U+0085"},
        {"accented and CJK", u"B\u00FCro.icc", u"\u65E5\u672C \u30D7\u30ED", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->Forget();
        std::vector<testkit::MessageBoxRecord> boxes;
        std::u16string shown[2];
        const INT_PTR result = Open([&](HWND d) {
            ASSERT_TRUE(ui_->Click(d, IDC_PROF_NEW));
            // Typed, or pasted where a control character cannot be typed.
            SetDlgItemTextW(d, IDC_PROF_FILE_NAME, c.file.c_str());
            SetDlgItemTextW(d, IDC_PROF_PROF_NAME, c.name.c_str());
            shown[0] = Cell(d, IDC_PROF_DRIVER_LIST, 0, 0);
            shown[1] = Cell(d, IDC_PROF_DRIVER_LIST, 0, 1);
            EXPECT_TRUE(Enabled(d, IDOK));
            EXPECT_EQ(Enabled(d, IDC_PROF_TAB), c.reason == nullptr) << "a refused entry is not left";
            ui_->AnswerMessageBox(u"", IDOK);
            EXPECT_TRUE(ui_->Click(d, IDOK));
            boxes = ui_->MessageBoxes();
            if (c.reason) {
                const int edit =
                    c.file.find_first_of(u"\"\t") != std::u16string::npos ? IDC_PROF_FILE_NAME : IDC_PROF_PROF_NAME;
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), edit);
                EXPECT_TRUE(ui_->Click(d, IDCANCEL));
            }
        });
        EXPECT_EQ(shown[0], c.file);
        EXPECT_EQ(shown[1], c.name);
        if (c.reason) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(std::u16string(u"it holds ") + c.reason), std::u16string::npos)
                << testkit::U8(boxes[0].text);
            EXPECT_EQ(boxes[0].text.find(c.file), std::u16string::npos);
            EXPECT_TRUE(Stored(ProfKindRGBSrc).empty());
            continue;
        }
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{c.file});
        RESPROFILE* block = nullptr;
        DWORD count = 0;
        GetProfList(printer_, ProfKindRGBSrc, &block, &count);
        ASSERT_NE(block, nullptr);
        WCHAR name[41] = {};
        GetFieldTextW(block[0].szProfileName, sizeof block[0].szProfileName, name, 41);
        LocalFree(block);
        EXPECT_EQ(std::u16string(name), c.name);
    }
}

// The device's profiles are offered as the device names them or not at all: one whose file name or
// profile name holds a quotation mark or a control character is left out of the device's list.
TEST_F(ManageProfileDlgTest, DeviceProfilesTheJobCannotNameAreNotOffered)
{
    Start(Profile("ok.icc", "Scnr", "RGB") +
          "profile = state=On name=\"say \\\"hi\\\"\" download=q.icc storage=DownloadHdd class=Scnr space=RGB\n"
          "profile = state=On name=tabbed download=\"t\tb.icc\" storage=DownloadHdd class=Scnr space=RGB\n"
          "profile = state=On name=\"a\\\"b\" download=\"a\\\"b.icc\" storage=DownloadHdd class=Scnr space=RGB\n");
    std::vector<std::u16string> offered;
    Open([&](HWND d) {
        for (int i = 0; i < Items(d, IDC_PROF_DEVICE_LIST); ++i) {
            offered.push_back(Cell(d, IDC_PROF_DEVICE_LIST, i, 0));
        }
        EXPECT_TRUE(ui_->Click(d, IDCANCEL));
    });
    EXPECT_EQ(offered, std::vector<std::u16string>{u"ok.icc"});
}

// Colour class 2: two tabs; the destination list is written back as it was. Cancel after changes
// leaves the registry and the sheet's lists and puts the location of new entries back.
TEST_F(ManageProfileDlgTest, ClassTwoKeepsDestinationAndCancelChangesNothing)
{
    Start(Profile("scan.icc", "Scnr", "RGB"), 2);
    const RESPROFILE dest = Entry(u"dest.icc", 1);
    ASSERT_TRUE(SetDestProfList(printer_, &dest, 1));
    Reload();
    Oem().dwProfSrcType = 2;
    EXPECT_EQ(Open([&](HWND d) {
                  EXPECT_EQ(SendDlgItemMessageW(d, IDC_PROF_TAB, TCM_GETITEMCOUNT, 0, 0), 2);
                  EXPECT_TRUE(ui_->Click(d, IDC_PROF_ADD_ALL));
                  EXPECT_TRUE(ui_->Click(d, IDCANCEL));
              }),
              IDCANCEL);
    EXPECT_EQ(LONG{Oem().dwProfSrcType}, 2);
    EXPECT_TRUE(Stored(ProfKindRGBSrc).empty());
    EXPECT_EQ(LONG{Work().nRGBSrcProfCount}, 0);
    EXPECT_EQ(Open([&](HWND d) {
                  EXPECT_TRUE(ui_->Click(d, IDC_PROF_ADD_ALL));
                  EXPECT_TRUE(ui_->Click(d, IDOK));
              }),
              IDOK);
    EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{u"scan.icc"});
    EXPECT_EQ(Stored(ProfKindDest), std::vector<std::u16string>{u"dest.icc"});
}

// OK writes the three lists all or none: when the last write fails (the destination list's count)
// the message says so, the dialog stays open and neither the store nor the sheet holds any of the
// new lists; OK again writes all three.
TEST_F(ManageProfileDlgTest, AFailedWriteAtOkStoresNoList)
{
    Start(Profile("scan.icc", "Scnr", "RGB") + Profile("press.icc", "Prtr", "CMYK"));
    const RESPROFILE old = Entry(u"old.icc", 0);
    ASSERT_TRUE(SetRGBSrcProfList(printer_, &old, 1));
    Reload();
    std::vector<testkit::MessageBoxRecord> boxes;
    const INT_PTR result = Open([&](HWND d) {
        for (int tab : {0, 1, 2}) {
            ASSERT_TRUE(PickTab(d, tab));
            EXPECT_TRUE(ui_->Click(d, IDC_PROF_ADD_ALL)) << tab;
        }
        ZPlat_FailNextRegistryWrite(u"DESTiNum", ERROR_DISK_FULL);
        ui_->AnswerMessageBox(u"", IDOK);
        EXPECT_TRUE(ui_->Click(d, IDOK));
        boxes = ui_->MessageBoxes();
        EXPECT_TRUE(IsWindow(d)) << "the dialog stays open";
        EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{u"old.icc"});
        EXPECT_TRUE(Stored(ProfKindSim).empty());
        EXPECT_TRUE(Stored(ProfKindDest).empty());
        EXPECT_EQ(LONG{Work().nRGBSrcProfCount}, 1);
        EXPECT_EQ(LONG{Work().nSimProfCount}, 0);
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    ZPlat_FailNextRegistryWrite(nullptr, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The profile lists could not be saved.");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored(ProfKindRGBSrc), (std::vector<std::u16string>{u"old.icc", u"scan.icc"}));
    EXPECT_EQ(Stored(ProfKindSim), std::vector<std::u16string>{u"press.icc"});
    EXPECT_EQ(Stored(ProfKindDest), std::vector<std::u16string>{u"press.icc"});
    EXPECT_EQ(LONG{Work().nSimProfCount}, 1);
}

// The colour profile settings dialog: template and hook id by sheet and class; the profile
// manager's OK sends 1124 once, its Cancel none; a download manager that is not installed gives
// the warning; without a hook ending it, OK ends the dialog as Cancel.
TEST_F(ManageProfileDlgTest, ColourSettingsDialog)
{
    struct {
        int colourClass;
        UINT own, hosted, hook;
    } const ids[] = {{1, 123, 122, 123}, {2, 125, 124, 125}, {3, 123, 128, 123}, {0, 125, 124, 125}};
    for (const auto& c : ids) {
        EXPECT_EQ(ColorSettingTemplateFor(TRUE, c.colourClass), c.own);
        EXPECT_EQ(ColorSettingTemplateFor(FALSE, c.colourClass), c.hosted);
        EXPECT_EQ(ColorSettingHookId(c.colourClass), c.hook);
    }
    Start(Profile("scan.icc", "Scnr", "RGB"));
    Oem().nColorMatch = 8;
    const SELFDMODE before = *bundle_;
    int changed = -1;
    const INT_PTR result = [&] {
        ui_->AnswerDialog(IDD_COLOR_SETTING_OWN13, [&](HWND d) {
            testkit::MessageLog log(d);
            ui_->AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND m) { ui_->Click(m, IDCANCEL); });
            EXPECT_TRUE(ui_->Click(d, IDC_COLSET_MANAGE_PROFILE));
            EXPECT_TRUE(log.Only({WM_COLSET_PROFILES_CHANGED}).empty());
            ui_->AnswerDialog(IDD_MANAGE_PROFILE, [&](HWND m) {
                ui_->Click(m, IDC_PROF_ADD_ALL);
                ui_->Click(m, IDOK);
            });
            EXPECT_TRUE(ui_->Click(d, IDC_COLSET_MANAGE_PROFILE));
            changed = static_cast<int>(log.Only({WM_COLSET_PROFILES_CHANGED}).size());
            ui_->AnswerMessageBox(u"", IDOK);
            EXPECT_TRUE(ui_->Click(d, IDC_COLSET_DL_MANAGER));
            testkit::SaveWindowPicture(d, "dialogs", "colour_setting");
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        return PopupColorSettingDlg(sheet_, reinterpret_cast<LPARAM>(&ctx_));
    }();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(changed, 1);
    const auto boxes = ui_->MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Profile Download");
    EXPECT_EQ(boxes[0].text, u"The profile download manager could not be started.\n Check that it is installed.");
    EXPECT_EQ(std::memcmp(&before, bundle_.get(), sizeof before), 0);
    EXPECT_EQ(Stored(ProfKindRGBSrc), std::vector<std::u16string>{u"scan.icc"});
}

}  // namespace
