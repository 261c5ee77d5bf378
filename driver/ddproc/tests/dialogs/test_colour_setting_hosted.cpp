// The colour-setting procedures on a hosted sheet (a session of an outside host, which owns the
// private settings): this library attached on the driver folder, the dialog made from ZUNTAR_S's
// template with a procedure that offers every message to the colour-setting procedure, the user's
// actions played by the test script. Hosted sheets list the printer-resident RGB source profiles
// behind the model's full RGB source list; stored ids are outside input.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/settings_defaults.h"
#include "ddproc/dialogs/colour/colour_setting_dlg.h"
#include "ddproc/dialogs/colour/colour_setting_ids.h"
#include "ddproc/startup/dd_startup.h"
#include "dproc/sheet/sheet_host.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/colour_combo_items.h"

namespace {

constexpr int kBlockEntries = 12;

using colourtest::Entry;
using colourtest::IndexOf;
using colourtest::ItemData;
using colourtest::ItemText;

using Proc = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM, BOOL*);
Proc g_proc = nullptr;

INT_PTR CALLBACK Thunk(HWND d, UINT m, WPARAM w, LPARAM l)
{
    BOOL handled = FALSE;
    const INT_PTR r = g_proc(d, m, w, l, &handled);
    return handled ? r : (m == WM_INITDIALOG ? TRUE : FALSE);
}

class HostedColourSettingTest : public testkit::PlatformTest {
protected:
    // The folder this library is attached in ("this library's folder"): the driver folder.
    virtual std::u16string Folder() { return testkit::DriverDirW(); }
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        module_ = LoadLibraryW((Folder() + u"ZUNTAR_F.DLL").c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
        // The dialog procedures are reached through DDProc_DlgProc, whose dispatch reads the model
        // data first; here they are called directly.
        EnsureDDProcModelData();
        std::memcpy(&oem_, GetSettingsTemplate(), sizeof oem_);
        param_.cbSize = sizeof param_;
        param_.pOEMDM = &oem_;
        session_ = std::make_unique<HostedSheet>();
        session_->byForm = 1;
        session_->byKind = kHostPlugIn;
        session_->record.pParam = &param_;
        rgb_[0] = Entry(u"office.icc", u"Office_RGB", 0);
        rgb_[1] = Entry(u"photo.icc", u"", 2);
        SHEETWORK& work = session_->record.work;
        work.pRGBSrcProfList = rgb_;
        work.nRGBSrcProfCount = 2;
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
    }
    void TearDown() override
    {
        DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr);
        FreeLibrary(module_);
        if (!dir_.empty()) {
            testkit::RemoveTree(dir_);
        }
        testkit::PlatformTest::TearDown();
    }
    HWND Open(UINT templateId, Proc proc)
    {
        g_proc = proc;
        HWND d = CreateDialogParamW(GetDDProcDlgResInst(), MAKEINTRESOURCEW(templateId), nullptr, &Thunk,
                                    reinterpret_cast<LPARAM>(&ctx_));
        if (d) {
            ShowWindow(d, SW_SHOW);  // as the user meets it
        }
        return d;
    }

    std::string dir_;
    HMODULE module_ = nullptr;
    OEMDEV oem_{};
    OEMCUIPPARAM param_{};
    std::unique_ptr<HostedSheet> session_;
    PROFREF rgb_[kBlockEntries] = {};
    UICONTEXT ctx_{};
    testkit::UiScript ui_;
};

// In a hosted sheet the RGB source combos list the model's full list (the sample's image list:
// Device RGB, sRGB, Adobe RGB, Apple RGB) and then the resident RGB source profiles (256 + k),
// shown as download name, profile name and location.
TEST_F(HostedColourSettingTest, RgbSourceCombosCarryTheResidentProfiles)
{
    HWND d = Open(122, &ColorSettingDlgProc122);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ItemData(d, IDC_CS_IMG_RGB), (std::vector<LONG>{0, 1, 128, 129, 256, 257}));
    EXPECT_EQ(ItemText(d, IDC_CS_IMG_RGB, 4), u"office.icc (Office_RGB) Hard Disk");
    EXPECT_EQ(ItemText(d, IDC_CS_IMG_RGB, 5), u"photo.icc Memory");
    DestroyWindow(d);
}

// The user's choices: a resident profile copies its entry into the record, a list row writes its
// text as profile name; Cancel restores every byte; OK keeps them.
TEST_F(HostedColourSettingTest, RgbSourceChoicesAndCancel)
{
    const OEMDEV before = oem_;
    HWND d = Open(122, &ColorSettingDlgProc122);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ui_.Choose(d, IDC_CS_IMG_RGB, IndexOf(d, IDC_CS_IMG_RGB, 257)));
    EXPECT_EQ(oem_.nImageRGBColor, 257);
    EXPECT_EQ(std::memcmp(&oem_.ImageRGBSc, &rgb_[1], sizeof(PROFREF)), 0);
    ASSERT_TRUE(ui_.Choose(d, IDC_CS_TEXT_RGB, IndexOf(d, IDC_CS_TEXT_RGB, 128)));
    EXPECT_EQ(oem_.nCharRGBColor, 128);
    EXPECT_EQ(colourtest::ProfileName(oem_.CharRGBSc), u"Adobe RGB (1998)");
    ASSERT_TRUE(ui_.Click(d, IDCANCEL));
    EXPECT_EQ(std::memcmp(&oem_, &before, sizeof oem_), 0);
    DestroyWindow(d);
}

// Stored ids from outside: an RGB source id beyond the resident list selects position 0 and
// stores it; a count above the 12 entries of a stored block shows 12 entries at most.
TEST_F(HostedColourSettingTest, StoredIdsAndCountsAreChecked)
{
    oem_.nImageRGBColor = 256 + 40;
    oem_.ImageRGBSc = Entry(u"gone.icc", u"Gone", 0);
    session_->record.work.nRGBSrcProfCount = 500;
    HWND d = Open(128, &ColorSettingDlgProc128);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(d, IDC_CS_IMG_RGB, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(oem_.nImageRGBColor, 0);
    EXPECT_EQ(colourtest::ProfileName(oem_.ImageRGBSc), u"Device RGB");
    const auto data = ItemData(d, IDC_CS_GRAPH_RGB);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), 256 + kBlockEntries - 1);
    DestroyWindow(d);
}

// ZUNTAR_U is held while the dialog is open and released when it is destroyed, whatever ended it.
TEST_F(HostedColourSettingTest, UiLibraryReleasedOnDestroy)
{
    const std::u16string ui = testkit::DriverDirW() + u"ZUNTAR_U.DLL";
    ASSERT_EQ(GetModuleHandleW(ui.c_str()), nullptr) << "another test left ZUNTAR_U loaded";
    HWND d = Open(124, &ColorSettingDlgProc124);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(GetModuleHandleW(ui.c_str()), nullptr);
    DestroyWindow(d);  // neither OK nor Cancel
    EXPECT_EQ(GetModuleHandleW(ui.c_str()), nullptr);
}

// A folder with this library, its templates and model beside a ZUNTAR_U whose constraint check
// refuses every change of the common destination.
class RefusingHostedColourSettingTest : public HostedColourSettingTest {
protected:
    std::u16string Folder() override
    {
        dir_ = testkit::MakeTempDir("cs_refusing");
        for (const char* file : {"ZUNTAR_F.DLL", "ZUNTAR_S.DLL", "ZUNTAR_D.VPD"}) {
            testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + file, dir_ + "/" + file);
        }
        testkit::LinkOrCopyFile(std::string(UI_REFUSING_DIR) + "/ZUNTAR_U.DLL", dir_ + "/ZUNTAR_U.DLL");
        WCHAR win[MAX_PATH];
        const DWORD n = ZPlat_ToWindowsPath((dir_ + "/").c_str(), win, MAX_PATH);
        return std::u16string(win, n);
    }
};

// A refused change from resident destination 2 to 3 keeps mode 128 and entry 2's record, and the
// combo shows entry 2 again; the download-manager button stays on where the manager is installed.
TEST_F(RefusingHostedColourSettingTest, RefusedDestinationChangeKeepsModeAndRecord)
{
    PROFREF dest[kBlockEntries] = {Entry(u"d0.icc", u"", 0), Entry(u"d1.icc", u"", 0), Entry(u"d2.icc", u"Two", 1),
                                   Entry(u"d3.icc", u"Three", 1)};
    session_->record.work.pDestProfList = dest;
    session_->record.work.nDestProfCount = 4;
    oem_.nDestProfileMode = 128;
    oem_.DestProfile = dest[2];
    HWND d = Open(122, &ColorSettingDlgProc122);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1393)));
    ASSERT_EQ(SendDlgItemMessageW(d, IDC_CS_COMMON_DEST, CB_GETCURSEL, 0, 0), 3);
    ASSERT_TRUE(ui_.Choose(d, IDC_CS_COMMON_DEST, IndexOf(d, IDC_CS_COMMON_DEST, 128 + 3)));
    EXPECT_EQ(oem_.nDestProfileMode, 128);
    EXPECT_EQ(std::memcmp(&oem_.DestProfile, &dest[2], sizeof(PROFREF)), 0);
    EXPECT_EQ(SendDlgItemMessageW(d, IDC_CS_COMMON_DEST, CB_GETCURSEL, 0, 0), 3);
    // A change the check lets stand.
    ASSERT_TRUE(ui_.Choose(d, IDC_CS_SIMULATION, 0));
    EXPECT_EQ(oem_.nSimProfileMode, 0);
    DestroyWindow(d);
}

}  // namespace
