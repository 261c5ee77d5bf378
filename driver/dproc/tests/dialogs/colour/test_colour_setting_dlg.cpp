// The colour-setting dialog of ZUNTAR_D in the real document sheet: the Quality page's custom
// colour setting opens it through the user-interface library (template 123 or 125 by the model's
// colour class), and the layouts the library never opens itself (122, 124, 128) are opened here on
// the same sheet with a procedure that offers every message to ZUNTAR_D's DDProc_DlgProc, as any
// caller may. Each case is the user's actions in order; what the dialog shows and what it leaves in
// the sheet's live settings is checked. The printer-resident lists come from the user's stored
// lists, which the sheet reads when its pages open.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/sheet/color_setting_dlg_ids.h"
#include "common/system/field_text.h"
#include "ddproc/dialogs/colour/colour_setting_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/store/res_profiles.h"
#include "testkit/ui.h"
#include "testsupport/colour_combo_items.h"
#include "testsupport/layout_check.h"
#include "testsupport/sample_model_edits.h"
#include "testsupport/sheet_session.h"

namespace {

constexpr LONG kCustomColour = 8;
constexpr SHORT kResidentMode = 128;

using colourtest::Entry;
using colourtest::ItemData;
using colourtest::ItemText;
std::u16string Download(const PROFREF& e) { return colourtest::DownloadName(e); }
std::u16string Name(const PROFREF& e) { return colourtest::ProfileName(e); }

const std::vector<PROFREF> kRgbEntries = {Entry(u"office.icc", u"Office_RGB", 0), Entry(u"photo.icc", u"", 2)};
const std::vector<PROFREF> kSimEntries = {Entry(u"swop.icc", u"SWOP_Coated", 0), Entry(u"fogra.icc", u"Fogra39", 1),
                                          Entry(u"press.icc", u"Press_CMYK", 1)};
const std::vector<PROFREF> kDestEntries = {Entry(u"dest1.icc", u"Plain", 0), Entry(u"dest2.icc", u"Gloss", 1),
                                           Entry(u"dest3.icc", u"", 2)};

int Sel(HWND d, int id) { return static_cast<int>(SendDlgItemMessageW(d, id, CB_GETCURSEL, 0, 0)); }
LONG SelData(HWND d, int id)
{
    const int at = Sel(d, id);
    return at < 0 ? -1 : static_cast<LONG>(SendDlgItemMessageW(d, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }

// One action of the user in the dialog.
struct Step {
    enum Kind { Choose, Click, Send1124 } kind;
    int id;
    LONG data;  // Choose: the item whose data this is
};

// The caller of the hook ids the user-interface library does not pass.
using PfnDDProcDlgProc = INT_PTR(WINAPI*)(UINT, HWND, UINT, WPARAM, LPARAM, BOOL*);
using PfnMyDialogBox = INT_PTR(WINAPI*)(HINSTANCE, HWND, UINT, DLGPROC, LPARAM);
PfnDDProcDlgProc g_hook = nullptr;
UINT g_hookId = 0;
INT_PTR g_lastHookResult = 0;
BOOL g_lastHandled = FALSE;

INT_PTR CALLBACK HookingDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(d, DWLP_USER, l);
    }
    BOOL handled = FALSE;
    const INT_PTR r = g_hook(g_hookId, d, m, w, l, &handled);
    if (m == WM_CS_PROFILES_CHANGED) {
        g_lastHookResult = r;
        g_lastHandled = handled;
    }
    if (handled) {
        return r;
    }
    if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
        EndDialog(d, static_cast<INT_PTR>(w));
        return TRUE;
    }
    return m == WM_INITDIALOG;
}

class ColourSettingDlgTest : public sheettest::SheetSessionTest {
protected:
    // The sample model is of colour class 1; other classes edit it.
    virtual int ColourClass() const { return 1; }
    virtual sampletest::Edits ModelEdits() const
    {
        if (ColourClass() == 1) {
            return {};
        }
        const std::string type = "\"TYPE" + std::to_string(ColourClass()) + "\"";
        return {{"ColorSetting            \"TYPE1\"", "ColorSetting            " + type}};
    }
    void SetUp() override
    {
        const sampletest::Edits edits = ModelEdits();
        if (edits.empty()) {
            sheettest::SheetSessionTest::SetUp();
            driverDir_ = testkit::DriverDir();
        } else {
            SetUpOnModel("colour_model_driver",
                         [&](const std::string& vpd) { sampletest::WriteSampleModel(edits, vpd); });
            driverDir_ = StateDir() + "/colour_model_driver";
        }
        // This program's copy of the UI library names the user's key of the stored lists.
        anchor_ = LoadLibraryExW(DriverFile("ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(anchor_, nullptr);
        ASSERT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
        ASSERT_TRUE(SetProfList(printer_, ProfKindRGBSrc, kRgbEntries.data(), 2));
        ASSERT_TRUE(SetProfList(printer_, ProfKindSim, kSimEntries.data(), 3));
        ASSERT_TRUE(SetProfList(printer_, ProfKindDest, kDestEntries.data(), 3));
    }

    void TearDown() override
    {
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
        sheettest::SheetSessionTest::TearDown();
    }
    // A file of the sheet's driver folder, as a Windows path.
    std::u16string DriverFile(const std::string& name) const
    {
        WCHAR wide[1024];
        const DWORD n = ZPlat_ToWindowsPath((driverDir_ + "/" + name).c_str(), wide, 1024);
        return std::u16string(wide, n);
    }
    HMODULE Module(const std::string& name) const { return GetModuleHandleW(DriverFile(name).c_str()); }

    std::string driverDir_;
    HMODULE anchor_ = nullptr;

    struct Outcome {
        OEMDEV before{};
        OEMDEV after{};
        INT_PTR result = -1;
        UINT shownTemplate = 0;
        sheettest::SheetResult sheet;
    };

    // Opens the document sheet, sets the custom colour setting on the Quality page, lets `prepare`
    // edit the live settings and `lock` take the permission away, opens the colour-setting dialog
    // (hookId 0: through the page's button, as the user does; else template `templateId` with
    // that hook id), plays `steps`, lets `look` see the dialog and ends it with `end` (IDOK,
    // IDCANCEL). The sheet ends with `sheetEnd`.
    Outcome Run(UINT templateId, UINT hookId, const std::function<void(OEMDEV&)>& prepare,
                const std::vector<Step>& steps, const std::function<void(HWND)>& look, int end = IDOK,
                bool lock = false, int sheetEnd = PSBTN_CANCEL)
    {
        Outcome out;
        out.sheet = RunSheet(
            sheettest::SheetKind::Document,
            [&](sheettest::SheetSession& s) {
                HWND page = s.Page(IDD_QUALITY_PAGE);
                ASSERT_NE(page, nullptr);
                const auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
                OEMDEV* oem = GetSheetOEMDev(ctx);
                ASSERT_NE(oem, nullptr);
                SelectCustom(s, page);
                if (prepare) {
                    prepare(*oem);
                }
                auto* session = reinterpret_cast<SHEETINSTANCE*>(ctx->lParam);
                const DWORD permission = session->dwPermission;
                if (lock) {
                    session->dwPermission = 0;
                }
                out.before = *oem;
                s.Ui().AnswerDialog(templateId, [&](HWND d) {
                    for (const Step& step : steps) {
                        Play(s, d, step);
                    }
                    if (look) {
                        look(d);
                    }
                    s.Ui().Click(d, end);
                });
                if (hookId == 0) {
                    ASSERT_TRUE(s.Ui().Click(page, IDC_QUALITY_COLOR_DETAIL));
                } else {
                    g_hook =
                        reinterpret_cast<PfnDDProcDlgProc>(GetProcAddress(Module("ZUNTAR_D.DLL"), "DDProc_DlgProc"));
                    auto open = reinterpret_cast<PfnMyDialogBox>(GetProcAddress(Module("ZUNTAR_U.DLL"), "MyDialogBox"));
                    ASSERT_NE(g_hook, nullptr);
                    ASSERT_NE(open, nullptr);
                    g_hookId = hookId;
                    open(Module("ZUNTAR_S.DLL"), page, templateId, &HookingDlgProc, reinterpret_cast<LPARAM>(ctx));
                }
                const auto dialogs = s.Ui().Dialogs();
                ASSERT_FALSE(dialogs.empty());
                out.shownTemplate = dialogs.back().templateId;
                out.result = dialogs.back().result;
                out.after = *oem;
                session->dwPermission = permission;
            },
            sheetEnd);
        return out;
    }

    static void SelectCustom(sheettest::SheetSession& s, HWND page)
    {
        HWND match = GetDlgItem(page, IDC_QUALITY_COLOR_MATCH);
        for (int i = 0, n = static_cast<int>(SendMessageW(match, LB_GETCOUNT, 0, 0)); i < n; ++i) {
            const auto* row =
                reinterpret_cast<const OPTIONHEAD*>(SendMessageW(match, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            if (row && row->nId == kCustomColour) {
                ASSERT_TRUE(s.Ui().Select(match, i));
                return;
            }
        }
        FAIL() << "no custom colour setting";
    }

    static void Play(sheettest::SheetSession& s, HWND d, const Step& step)
    {
        switch (step.kind) {
        case Step::Choose: {
            const int at = colourtest::IndexOf(d, step.id, step.data);
            ASSERT_GE(at, 0) << step.id << " " << step.data;
            EXPECT_TRUE(s.Ui().Choose(d, step.id, at)) << step.id;
            break;
        }
        case Step::Click:
            EXPECT_TRUE(s.Ui().Click(d, step.id)) << step.id;
            break;
        case Step::Send1124:
            SendMessageW(d, WM_CS_PROFILES_CHANGED, 0, 0);
            break;
        }
    }
};

class ColourClass2Test : public ColourSettingDlgTest {
    int ColourClass() const override { return 2; }
};
class ColourClass3Test : public ColourSettingDlgTest {
    int ColourClass() const override { return 3; }
};
// A simulation list of four rows.
class ColourSim4Test : public ColourSettingDlgTest {
    sampletest::Edits ModelEdits() const override
    {
        return {{"    Simu_Euroscale      \"Euroscale\"\n",
                 "    Simu_Euroscale      \"Euroscale\"\n    Simu_CommercialPress \"Commercial Press\"\n"}};
    }
};

// ---------------------------------------------------------------- routing and help

// The page opens template 123 for classes 1 and 3 and 125 otherwise; the Help button shows the
// context of the procedure that runs (123: 6600, 123 on class 3: 6621, 125: 6620).
TEST_F(ColourSettingDlgTest, Class1OpensTemplate123WithItsProcedure)
{
    const Outcome o = Run(IDD_COLOR_SETTING_OWN13, 0, nullptr, {{Step::Click, 9, 0}},
                          [](HWND d) { testkit::SaveWindowPicture(d, "dialogs", "colour-setting-123"); });
    EXPECT_EQ(o.shownTemplate, static_cast<UINT>(IDD_COLOR_SETTING_OWN13));
    const auto help = ui_->HelpCalls();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back().context, 6600);
}
TEST_F(ColourClass3Test, Class3RunsTheClass3Procedure)
{
    const Outcome o = Run(IDD_COLOR_SETTING_OWN13, 0, nullptr, {{Step::Click, 9, 0}}, nullptr);
    EXPECT_EQ(o.shownTemplate, static_cast<UINT>(IDD_COLOR_SETTING_OWN13));
    ASSERT_FALSE(ui_->HelpCalls().empty());
    EXPECT_EQ(ui_->HelpCalls().back().context, 6621);
}
TEST_F(ColourClass2Test, Class2OpensTemplate125)
{
    std::vector<LONG> common;
    const Outcome o = Run(IDD_COLOR_SETTING_OWN, 0, nullptr, {{Step::Click, 9, 0}}, [&](HWND d) {
        common = ItemData(d, IDC_CS_COMMON_RGB);
        testkit::SaveWindowPicture(d, "dialogs", "colour-setting-125");
    });
    EXPECT_EQ(o.shownTemplate, static_cast<UINT>(IDD_COLOR_SETTING_OWN));
    EXPECT_EQ(common, (std::vector<LONG>{0, 1}));  // "RGBProf": Device RGB, sRGB
    ASSERT_FALSE(ui_->HelpCalls().empty());
    EXPECT_EQ(ui_->HelpCalls().back().context, 6620);
}

// ---------------------------------------------------------------- OK, Cancel, the store rules

// Several changes, then Cancel: the live settings are byte for byte those the dialog opened on.
TEST_F(ColourSettingDlgTest, CancelRestoresEveryByte)
{
    const Outcome o = Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr,
                          {{Step::Choose, IDC_CS_TEXT_MATCH, 2},
                           {Step::Choose, IDC_CS_SIMULATION, 129},
                           {Step::Choose, IDC_CS_COMMON_DEST, 130},
                           {Step::Click, IDC_CS_MATCH_PAPER, 0},
                           {Step::Click, IDC_CS_GRAPH_FOLLOW_TEXT, 0}},
                          nullptr, IDCANCEL);
    EXPECT_EQ(o.result, IDCANCEL);
    EXPECT_EQ(std::memcmp(&o.before, &o.after, sizeof(OEMDEV)), 0);
}

// The user's choices in 122, then OK: option ids, the resident simulation and destination
// entries by their item data (the sample's simulation list has 3 rows, not 6), and graphics
// derived from the text when 1475 is chosen.
TEST_F(ColourSettingDlgTest, OkStoresChoicesAndResidentProfiles)
{
    std::vector<LONG> sim;
    std::vector<LONG> dest;
    std::vector<LONG> rgb;
    std::u16string destText;
    const Outcome o = Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr,
                          {{Step::Choose, IDC_CS_TEXT_MATCH, 2},
                           {Step::Choose, IDC_CS_TEXT_HALFTONE, 2},
                           {Step::Choose, IDC_CS_SIMULATION, 129},
                           {Step::Choose, IDC_CS_COMMON_DEST, 130},
                           {Step::Click, IDC_CS_GRAPH_FOLLOW_TEXT, 0}},
                          [&](HWND d) {
                              sim = ItemData(d, IDC_CS_SIMULATION);
                              dest = ItemData(d, IDC_CS_COMMON_DEST);
                              rgb = ItemData(d, IDC_CS_TEXT_RGB);
                              destText = ItemText(d, IDC_CS_COMMON_DEST, 3);
                              testkit::SaveWindowPicture(d, "dialogs", "colour-setting-122");
                          });
    EXPECT_EQ(o.result, IDOK);
    EXPECT_EQ(sim, (std::vector<LONG>{0, 1, 2, 128, 129, 130}));
    EXPECT_EQ(dest, (std::vector<LONG>{0, 128, 129, 130}));
    // The printer interface's own sheet: the short RGB list, no resident RGB source profiles.
    EXPECT_EQ(rgb, (std::vector<LONG>{0, 1}));
    EXPECT_EQ(destText, u"dest3.icc Memory");  // no profile name: download name and location
    EXPECT_EQ(o.after.ColorChar.nColorChg, 2);
    EXPECT_EQ(o.after.ColorChar.nScreen, 2);
    EXPECT_EQ(o.after.nSimProfileMode, kResidentMode);
    EXPECT_EQ(Download(o.after.SimProfile), u"fogra.icc");
    EXPECT_EQ(o.after.nDestProfileMode, kResidentMode);
    EXPECT_EQ(Download(o.after.DestProfile), u"dest3.icc");
    EXPECT_EQ(o.after.nColorGraphics, 0);
    EXPECT_EQ(o.after.ColorGraphics.nColorChg, 2);
    EXPECT_EQ(o.after.ColorGraphics.nScreen, 2);
    EXPECT_EQ(o.after.nGraphicsRGBColor, o.after.nCharRGBColor);
    EXPECT_EQ(Name(o.after.GraphRGBSc), Name(o.after.CharRGBSc));
}

// Stored values the lists do not hold. A u8 option without a row leaves its combo without a
// selection and OK keeps the value (never the 0xFF of "no selection"); a simulation naming resident
// entry 2 of 3 shows it and keeps it; RGB source and destination ids out of range fall back to
// position 0 and store it (zero record).
TEST_F(ColourSettingDlgTest, StoredValuesOutsideTheLists)
{
    int halftoneSel = 0;
    LONG simSel = 0;
    LONG rgbSel = 0;
    LONG destSel = 0;
    const Outcome o = Run(
        IDD_COLOR_SETTING_HOSTED1, 122,
        [](OEMDEV& s) {
            s.ColorChar.nScreen = 7;
            s.nSimProfileMode = kResidentMode;
            s.SimProfile = Entry(u"PRESS.ICC", u"Press_CMYK", 1);  // case ignored
            s.nImageRGBColor = 256 + 40;
            s.ImageRGBSc = Entry(u"gone.icc", u"Gone", 0);
            s.nDestProfileMode = kResidentMode;
            s.DestProfile = Entry(u"unknown.icc", u"x", 0);
        },
        {},
        [&](HWND d) {
            halftoneSel = Sel(d, IDC_CS_TEXT_HALFTONE);
            simSel = SelData(d, IDC_CS_SIMULATION);
            rgbSel = SelData(d, IDC_CS_IMG_RGB);
            destSel = SelData(d, IDC_CS_COMMON_DEST);
        });
    EXPECT_EQ(halftoneSel, -1);
    EXPECT_EQ(o.after.ColorChar.nScreen, 7);
    EXPECT_EQ(simSel, 130);
    EXPECT_EQ(o.after.nSimProfileMode, kResidentMode);
    EXPECT_EQ(Download(o.after.SimProfile), u"press.icc");
    EXPECT_EQ(rgbSel, 0);
    EXPECT_EQ(o.after.nImageRGBColor, 0);
    EXPECT_EQ(Download(o.after.ImageRGBSc), u"");
    EXPECT_EQ(Name(o.after.ImageRGBSc), u"Device RGB");  // the row's text
    EXPECT_EQ(destSel, 0);
    EXPECT_EQ(o.after.nDestProfileMode, 0);
    EXPECT_EQ(Download(o.after.DestProfile), u"");
}

// ---------------------------------------------------------------- Default

// Default copies each layout's own fields from the sheet's default settings: 124 keeps the common
// destination, 122 resets it; 125 resets the common RGB source only.
TEST_F(ColourSettingDlgTest, DefaultIn122ResetsTheDestinationAnd124KeepsIt)
{
    const auto prepare = [](OEMDEV& s) {
        s.nDestProfileMode = kResidentMode;
        s.DestProfile = kDestEntries[1];
        s.nSimCMYKGray = 1;
    };
    OEMDEV after122{};
    OEMDEV after124{};
    Run(IDD_COLOR_SETTING_HOSTED1, 122, prepare, {{Step::Click, IDC_CS_DEFAULT, 0}},
        [&](HWND d) { after122 = *GetSheetOEMDev(GetDlgUIContext(d)); });
    Run(IDD_COLOR_SETTING_HOSTED, 124, prepare, {{Step::Click, IDC_CS_DEFAULT, 0}},
        [&](HWND d) { after124 = *GetSheetOEMDev(GetDlgUIContext(d)); });
    EXPECT_EQ(after122.nDestProfileMode, 0);
    EXPECT_EQ(Download(after122.DestProfile), u"");
    EXPECT_EQ(after122.nSimCMYKGray, 0);
    EXPECT_EQ(after124.nDestProfileMode, kResidentMode);
    EXPECT_EQ(Download(after124.DestProfile), u"dest2.icc");
    EXPECT_EQ(after124.nSimCMYKGray, 0);
}

TEST_F(ColourClass2Test, DefaultIn125ResetsOnlyTheCommonRgbSource)
{
    OEMDEV seen{};
    Run(
        IDD_COLOR_SETTING_OWN, 0,
        [](OEMDEV& s) {
            s.nCommonRGBColor = 0;
            s.nImageRGBColor = 0;
            s.nCharRGBColor = 0;
        },
        {{Step::Click, IDC_CS_DEFAULT, 0}}, [&](HWND d) { seen = *GetSheetOEMDev(GetDlgUIContext(d)); });
    EXPECT_EQ(seen.nCommonRGBColor, 1);  // the sample's default: sRGB
    EXPECT_EQ(seen.nImageRGBColor, 0);
    EXPECT_EQ(seen.nCharRGBColor, 0);
}

// In 124 (no image RGB gray) following the image sets the graphics RGB gray to 0 and leaves the
// image's own value.
TEST_F(ColourSettingDlgTest, OkIn124DerivesGraphicsFromTheImage)
{
    const Outcome o = Run(
        IDD_COLOR_SETTING_HOSTED, 124,
        [](OEMDEV& s) {
            s.ColorImage.nMkBlack = 2;
            s.ColorGraphics.nMkBlack = 1;
            s.nColorGraphics = 0;
        },
        {{Step::Click, IDC_CS_GRAPH_FOLLOW_IMAGE, 0}},
        [](HWND d) { testkit::SaveWindowPicture(d, "dialogs", "colour-setting-124"); });
    EXPECT_EQ(o.after.nColorGraphics, 1);
    EXPECT_EQ(o.after.ColorGraphics.nMkBlack, 0);
    EXPECT_EQ(o.after.ColorImage.nMkBlack, 2);
    EXPECT_EQ(o.after.nGraphicsRGBColor, o.after.nImageRGBColor);
}

// ---------------------------------------------------------------- permission, 1393, 1124

// Without permission each procedure disables its own list: 123 on class 1 its labels too, 123 on
// class 3 its inputs only; the download-manager button is off in 122 when no manager is installed.
TEST_F(ColourSettingDlgTest, LockedDialogDisablesLabelsIn123)
{
    bool label = true;
    bool input = true;
    Run(
        IDD_COLOR_SETTING_OWN13, 0, nullptr, {},
        [&](HWND d) {
            label = Enabled(d, IDC_CS_IMG_GROUP);
            input = Enabled(d, IDC_CS_IMG_RGB);
        },
        IDCANCEL, true);
    EXPECT_FALSE(label);
    EXPECT_FALSE(input);
}
TEST_F(ColourClass3Test, LockedClass3DialogDisablesInputsOnly)
{
    bool label = false;
    bool input = true;
    bool def = true;
    Run(
        IDD_COLOR_SETTING_OWN13, 0, nullptr, {},
        [&](HWND d) {
            label = Enabled(d, IDC_CS_IMG_GROUP);
            input = Enabled(d, IDC_CS_TEXT_HALFTONE);
            def = Enabled(d, IDC_CS_DEFAULT);
        },
        IDCANCEL, true);
    EXPECT_TRUE(label);
    EXPECT_FALSE(input);
    EXPECT_FALSE(def);
}
TEST_F(ColourSettingDlgTest, DownloadManagerButtonOffWithoutTheManager)
{
    bool in122 = true;
    bool in123 = false;
    Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr, {}, [&](HWND d) { in122 = Enabled(d, IDC_COLSET_DL_MANAGER); });
    Run(IDD_COLOR_SETTING_OWN13, 0, nullptr, {}, [&](HWND d) { in123 = Enabled(d, IDC_COLSET_DL_MANAGER); });
    EXPECT_FALSE(in122);
    EXPECT_TRUE(in123);
}

// Message 1124: 122 refills with the sheet's lists as they are now and answers 1; 123 leaves it.
TEST_F(ColourSettingDlgTest, ProfilesChangedRefills122Only)
{
    std::vector<LONG> before;
    std::vector<LONG> after;
    Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr, {}, [&](HWND d) {
        before = ItemData(d, IDC_CS_SIMULATION);
        SHEETWORK* work = GetSheetWork(GetDlgUIContext(d));
        work->nSimProfCount = 1;
        SendMessageW(d, WM_CS_PROFILES_CHANGED, 0, 0);
        after = ItemData(d, IDC_CS_SIMULATION);
        work->nSimProfCount = 3;
    });
    EXPECT_EQ(before.size(), 6u);
    EXPECT_EQ(after, (std::vector<LONG>{0, 1, 2, 128}));
    EXPECT_TRUE(g_lastHandled);
    EXPECT_EQ(g_lastHookResult, 1);
    g_lastHandled = TRUE;
    Run(IDD_COLOR_SETTING_OWN13, 123, nullptr, {}, [&](HWND d) { SendMessageW(d, WM_CS_PROFILES_CHANGED, 0, 0); });
    EXPECT_FALSE(g_lastHandled);
}

// 128: three destinations and graphics of its own; the simulation CMYK gray and the graphics RGB
// source fall back to position 0 when their stored ids are unknown.
TEST_F(ColourClass3Test, Layout128StoresEachObjectsDestination)
{
    const Outcome o = Run(
        IDD_COLOR_SETTING_HOSTED3, 128, [](OEMDEV& s) { s.nGraphicsRGBColor = 77; },
        {{Step::Choose, IDC_CS_IMG_DEST, 128},
         {Step::Choose, IDC_CS_GRAPH_DEST, 130},
         {Step::Choose, IDC_CS_GRAPH_MATCH, 3}},
        [](HWND d) { testkit::SaveWindowPicture(d, "dialogs", "colour-setting-128"); });
    EXPECT_EQ(o.after.nImageDestColor, kResidentMode);
    EXPECT_EQ(Download(o.after.ImageDestSc), u"dest1.icc");
    EXPECT_EQ(o.after.nGraphDestColor, kResidentMode);
    EXPECT_EQ(Download(o.after.GraphDestSc), u"dest3.icc");
    EXPECT_EQ(o.after.nCharDestColor, 0);
    EXPECT_EQ(o.after.ColorGraphics.nColorChg, 3);
    EXPECT_EQ(o.after.nGraphicsRGBColor, 0);  // Graph_DeviceRGB at position 0
}

// ---------------------------------------------------------------- the open lists

// Every colour combo of dialog `d` opened in turn: each entry, as the dialog draws it, fits the open
// list (the resident entries name profiles of any length: "press.icc (Press_CMYK) Flash Memory" is
// wider than its combo box). Answers the faults, one a line; the open list of `pictured` is written
// as <build>/pictures/dialogs/<name>.png.
std::string EntriesCutInOpenLists(HWND d, int pictured, const std::string& name)
{
    std::string faults;
    int combos = 0;
    for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (std::u16string(cls) != u"ComboBox" || !IsWindowVisible(c) || !IsWindowEnabled(c)) {
            continue;
        }
        ++combos;
        SendMessageW(c, CB_SHOWDROPDOWN, TRUE, 0);
        HWND open = FindWindowW(u"ComboLBox", nullptr);
        if (!open) {
            faults += std::to_string(GetDlgCtrlID(c)) + ": no open list\n";
            continue;
        }
        RECT room{};
        GetClientRect(open, &room);
        const int height = static_cast<int>(SendMessageW(c, CB_GETITEMHEIGHT, 0, 0));
        for (int i = 0, n = static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0)); i < n; ++i) {
            const int need = uilayout::layout_detail::InkedWidth(c, i, height);
            if (need > room.right) {
                faults += std::to_string(GetDlgCtrlID(c)) + " entry " + std::to_string(i) + ": " +
                          std::to_string(need) + " px, open list " + std::to_string(room.right) + " px\n";
            }
        }
        if (GetDlgCtrlID(c) == pictured) {
            testkit::SaveWindowPicture(open, "dialogs", name);
        }
        SendMessageW(c, CB_SHOWDROPDOWN, FALSE, 0);
    }
    return combos > 0 ? faults : "no combo box\n";
}

TEST_F(ColourSettingDlgTest, OpenListsShowLongProfileEntriesWhole)
{
    const struct {
        UINT tmpl;
        int dialog;
        int pictured;
        const char* picture;
    } cases[] = {
        {IDD_COLOR_SETTING_HOSTED1, 122, IDC_CS_SIMULATION, "colour-setting-122-simulation-open"},
        {IDD_COLOR_SETTING_HOSTED, 124, IDC_CS_SIMULATION, "colour-setting-124-simulation-open"},
    };
    for (const auto& c : cases) {
        std::string faults = "not shown";
        Run(c.tmpl, c.dialog, nullptr, {}, [&](HWND d) { faults = EntriesCutInOpenLists(d, c.pictured, c.picture); });
        EXPECT_EQ(faults, "") << c.dialog;
    }
}

TEST_F(ColourClass3Test, OpenListsShowLongProfileEntriesWhole)
{
    std::string faults = "not shown";
    Run(IDD_COLOR_SETTING_HOSTED3, 128, nullptr, {},
        [&](HWND d) { faults = EntriesCutInOpenLists(d, IDC_CS_IMG_DEST, "colour-setting-128-destination-open"); });
    EXPECT_EQ(faults, "");
}

// ---------------------------------------------------------------- end to end

// The document sheet as an application opens it: custom colour setting on the Quality page, the
// colour-setting dialog with the common destination, a printer-resident destination profile chosen,
// OK, sheet OK. The DEVMODE handed back holds mode 128 and the entry's 168 bytes, and the job
// printed with it names the profile in its PJL colour commands.
TEST_F(ColourSettingDlgTest, ResidentDestinationReachesThePrintedJob)
{
    const Outcome o = Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr, {{Step::Choose, IDC_CS_COMMON_DEST, 129}}, nullptr,
                          IDOK, false, PSBTN_OK);
    ASSERT_EQ(o.result, IDOK);
    ASSERT_EQ(o.sheet.result, IDOK);
    ASSERT_GE(o.sheet.devMode.size(), sizeof(DOCDMODE));
    const OEMDEV& oem = reinterpret_cast<const DOCDMODE*>(o.sheet.devMode.data())->oemDev;
    EXPECT_EQ(oem.nColorMatch, kCustomColour);
    EXPECT_EQ(oem.nDestProfileMode, kResidentMode);
    EXPECT_EQ(std::memcmp(&oem.DestProfile, &kDestEntries[1], sizeof(PROFREF)), 0);

    const std::string listing = PrintTwoPages(o.sheet.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(listing.find("@PJL SET DESTINATIONPROFILE=\"dest2.icc\""), std::string::npos) << listing;
    EXPECT_EQ(listing.find("SIMULATIONPROFILE"), std::string::npos) << listing;
}

// A profile the profile manager took with names in other scripts reaches the job's line as the
// UTF-8 of its download name, exactly.
TEST_F(ColourSettingDlgTest, ResidentProfileOfAnotherScriptReachesTheJobExactly)
{
    const std::vector<PROFREF> dest = {Entry(u"dest1.icc", u"Plain", 0),
                                       Entry(u"\u5370\u5237 \u00E9t\u00E9.icc", u"\u5149\u6CA2", 1),
                                       Entry(u"dest3.icc", u"", 2)};
    ASSERT_TRUE(SetProfList(printer_, ProfKindDest, dest.data(), 3));
    const Outcome o = Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr, {{Step::Choose, IDC_CS_COMMON_DEST, 129}}, nullptr,
                          IDOK, false, PSBTN_OK);
    ASSERT_EQ(o.sheet.result, IDOK);
    const std::string listing = PrintTwoPages(o.sheet.devMode, ZUNTAR_EXE, PXLDUMP_EXE);
    EXPECT_NE(listing.find("@PJL SET DESTINATIONPROFILE=\"\xE5\x8D\xB0\xE5\x88\xB7 \xC3\xA9t\xC3\xA9.icc\""),
              std::string::npos)
        << listing;
}

// A simulation section of four rows moves the resident entries to positions 4 to 6; the entry the
// user picks is still the one stored.
TEST_F(ColourSim4Test, ResidentSimulationStoredWhateverTheListLength)
{
    std::vector<LONG> sim;
    const Outcome o = Run(IDD_COLOR_SETTING_HOSTED1, 122, nullptr, {{Step::Choose, IDC_CS_SIMULATION, 129}},
                          [&](HWND d) { sim = ItemData(d, IDC_CS_SIMULATION); });
    EXPECT_EQ(sim, (std::vector<LONG>{0, 1, 2, 3, 128, 129, 130}));
    EXPECT_EQ(o.after.nSimProfileMode, kResidentMode);
    EXPECT_EQ(std::memcmp(&o.after.SimProfile, &kSimEntries[1], sizeof(PROFREF)), 0);
}

}  // namespace
