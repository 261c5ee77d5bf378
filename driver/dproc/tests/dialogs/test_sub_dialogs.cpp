// The sub-dialog service: the launcher table, the colour-setting template choice, and the settings
// backups: a dialog opened from a page through MyDialogBox that edits the settings and is
// cancelled leaves them byte-identical, at any nesting depth, in the test's page and in the real
// sheet, whose OK then hands back the same DEVMODE as a sheet where no dialog was opened.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "dproc/dialogs/colour/colour_launchers.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/dialogs/version/version_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/tests/page_fixture.h"
#include "testsupport/sheet_session.h"

namespace {

// A dialog that edits the settings: it takes the backup convention, and its Close button (the
// version template's default button) confirms.
INT_PTR CALLBACK EditingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SubDlgBackupHook(dialog, message, wParam, lParam)) {
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDC_VERSION_CLOSE)) {
        ConfirmSubDlg(dialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// Two fields of the settings changed as a dialog changes them.
void EditTwoFields(OEMDEV* oem, BYTE mark)
{
    auto* bytes = reinterpret_cast<BYTE*>(oem);
    bytes[64] = mark;
    bytes[sizeof(OEMDEV) - 100] = static_cast<BYTE>(mark + 1);
}

TEST(SubDlgTable, TemplatesAndTheColourSettingChoice)
{
    struct Row {
        SubDlg dialog;
        const char* launcher;
        UINT templateId;
    } const rows[] = {
        {SubDlg::SaveEasySet, "PopupSaveEasySetDlg", 167},
        {SubDlg::PrintAuthenticSV, "PopupPrintAuthenticSVDlg", 2178},
        {SubDlg::CopyProtectEdit, "PopupCopyProtectEditDlg", 2124},
        {SubDlg::ColorSetting, "PopupColorSettingDlg", 0},
        {SubDlg::InitSub159, "PopupInitSubDlg159", 159},
        {SubDlg::Version, "PopupVersionDlg", 186},
    };
    for (const Row& r : rows) {
        const SUBDLGROW& row = GetSubDlgRow(r.dialog);
        EXPECT_STREQ(row.launcher, r.launcher);
        EXPECT_EQ(row.templateId, r.templateId) << r.launcher;
    }
    // The dialogs built so far have their procedures; every other row answers IDCANCEL.
    const SubDlg built[] = {SubDlg::UserPaper,
                            SubDlg::DateTimePageEdit,
                            SubDlg::HeaderFooterEdit,
                            SubDlg::DateTimeFormat,
                            SubDlg::DistributionNumEdit,
                            SubDlg::SetBindShift,
                            SubDlg::SetImgShiftMFP,
                            SubDlg::PrintPosition,
                            SubDlg::Consumables,
                            SubDlg::AcquisitionSetting,
                            SubDlg::OverlayInfo,
                            SubDlg::ManageOvlForm,
                            SubDlg::SetNupStyle,
                            SubDlg::SetBookletStyle,
                            SubDlg::UserSetting,
                            SubDlg::PrintAuthentic,
                            SubDlg::PrintAuthenticSV,
                            SubDlg::AuthenticationSetting,
                            SubDlg::AuthenticationSVSetting,
                            SubDlg::Watermark,
                            SubDlg::CustomPaper,
                            SubDlg::MediaType,
                            SubDlg::MediaTypeAuto,
                            SubDlg::CopyProtectEdit,
                            SubDlg::CPE_CP_ColorSetting,
                            SubDlg::CPE_SS_ColorSetting,
                            SubDlg::ICM,
                            SubDlg::FontSetting,
                            SubDlg::SaveEasySet,
                            SubDlg::EditEasySet,
                            SubDlg::EasySetOpt,
                            SubDlg::PerPageSetting,
                            SubDlg::PerPageEditListName,
                            SubDlg::PerPageStaple,
                            SubDlg::PerPagePunch,
                            SubDlg::TabPaperSettings,
                            SubDlg::TabTextDetails,
                            SubDlg::Version,
                            SubDlg::InitSub158,
                            SubDlg::InitSub159,
                            SubDlg::InitSub160,
                            SubDlg::ColorSetting,
                            SubDlg::ManageProfile,
                            SubDlg::ColorAdjust};
    for (SubDlg b : built) {
        EXPECT_NE(GetSubDlgRow(b).proc, nullptr) << GetSubDlgRow(b).launcher;
    }
    for (int i = 0; i < static_cast<int>(SubDlg::Count); ++i) {
        const SUBDLGROW& row = GetSubDlgRow(static_cast<SubDlg>(i));
        if (std::find(std::begin(built), std::end(built), static_cast<SubDlg>(i)) != std::end(built)) {
            continue;
        }
        EXPECT_EQ(row.proc, nullptr) << row.launcher;
        EXPECT_EQ(LaunchSubDlg(static_cast<SubDlg>(i), nullptr, 0), IDCANCEL) << row.launcher;
    }
    struct Choice {
        BOOL own;
        int colourClass;
        UINT templateId;
    } const choices[] = {
        {TRUE, 1, 123},  {TRUE, 3, 123},  {TRUE, 2, 125},  {TRUE, 0, 125},
        {FALSE, 1, 122}, {FALSE, 3, 128}, {FALSE, 2, 124}, {FALSE, 0, 124},
    };
    for (const Choice& c : choices) {
        EXPECT_EQ(ColorSettingTemplateFor(c.own, c.colourClass), c.templateId) << c.own << " " << c.colourClass;
    }
}

class SubDlgBackupTest : public dproctest::PageTest {
protected:
    INT_PTR Open(HWND owner) { return MyDialogBox(GetDlgResInst(), owner, IDD_VERSION_INFO, EditingDlgProc, Ctx()); }
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    bool SameAs(const OEMDEV& expected) { return std::memcmp(&expected, &Oem(), sizeof(OEMDEV)) == 0; }
};

TEST_F(SubDlgBackupTest, EachCancelRestoresItsOwnDialogsState)
{
    StartPages();
    HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
    ASSERT_NE(page, nullptr);
    const OEMDEV opened = Oem();

    // One dialog: two fields changed, then Esc.
    ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND) {
        EditTwoFields(&Oem(), 0x11);
        EXPECT_EQ(CountSubDlgBackups(&ctx_), 1u);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(Open(page), IDCANCEL);
    EXPECT_TRUE(SameAs(opened));
    EXPECT_EQ(CountSubDlgBackups(&ctx_), 0u);
    EXPECT_TRUE(Work().pDlgBackups == nullptr);

    // Nested: the inner Cancel restores the state at the inner opening (the outer edit stays), the
    // outer Cancel the state at the outer opening.
    OEMDEV outerEdited{};
    ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND outer) {
        EditTwoFields(&Oem(), 0x22);
        outerEdited = Oem();
        ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND) {
            EditTwoFields(&Oem(), 0x33);
            EXPECT_EQ(CountSubDlgBackups(&ctx_), 2u);
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(Open(outer), IDCANCEL);
        EXPECT_TRUE(SameAs(outerEdited)) << "inner Cancel";
        EXPECT_EQ(CountSubDlgBackups(&ctx_), 1u);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(Open(page), IDCANCEL);
    EXPECT_TRUE(SameAs(opened)) << "outer Cancel";

    // Nested: the inner OK keeps its edit until the outer Cancel puts the outer opening back.
    ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND outer) {
        EditTwoFields(&Oem(), 0x44);
        ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND inner) {
            EditTwoFields(&Oem(), 0x55);
            EXPECT_TRUE(ui_->Click(inner, IDC_VERSION_CLOSE));
        });
        EXPECT_EQ(Open(outer), IDOK);
        EXPECT_EQ(reinterpret_cast<BYTE*>(&Oem())[64], 0x55) << "inner OK";
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(Open(page), IDCANCEL);
    EXPECT_TRUE(SameAs(opened)) << "outer Cancel after inner OK";
    EXPECT_TRUE(Work().pDlgBackups == nullptr);

    // OK keeps the edit.
    ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND d) {
        EditTwoFields(&Oem(), 0x66);
        EXPECT_TRUE(ui_->Click(d, IDC_VERSION_CLOSE));
    });
    EXPECT_EQ(Open(page), IDOK);
    EXPECT_EQ(reinterpret_cast<BYTE*>(&Oem())[64], 0x66);
    DestroyWindow(page);
}

class SubDlgSheetTest : public sheettest::SheetSessionTest {
protected:
    // Opens the version template from the page in front through ZUNTAR_U's MyDialogBox; the dialog
    // edits two fields of the sheet's settings and is then cancelled (or confirmed).
    INT_PTR OpenFromPage(sheettest::SheetSession& s, bool confirm)
    {
        HWND page = s.Page(IDD_OTHER_PAGE);
        EXPECT_NE(page, nullptr);
        auto* ctx = reinterpret_cast<const UICONTEXT*>(GetWindowLongPtrW(page, DWLP_USER));
        auto open =
            reinterpret_cast<decltype(&MyDialogBox)>(GetProcAddress(GetModuleHandleW(u"ZUNTAR_U.DLL"), "MyDialogBox"));
        EXPECT_NE(open, nullptr);
        if (!open || !ctx) {
            return -1;
        }
        s.Ui().AnswerDialog(IDD_VERSION_INFO, [&](HWND d) {
            EditTwoFields(GetSheetOEMDev(ctx), 0x5A);
            if (confirm) {
                s.Ui().Click(d, IDC_VERSION_CLOSE);
            } else {
                s.Ui().Press(VK_ESCAPE);
            }
        });
        return open(GetModuleHandleW(u"ZUNTAR_S.DLL"), page, IDD_VERSION_INFO, EditingDlgProc,
                    reinterpret_cast<LPARAM>(ctx));
    }
};

TEST_F(SubDlgSheetTest, ACancelledDialogLeavesTheSheetsDevmodeAsItWas)
{
    const sheettest::SheetResult plain = RunSheet(sheettest::SheetKind::Document, nullptr, PSBTN_OK);
    ASSERT_EQ(plain.result, IDOK);
    ASSERT_FALSE(plain.devMode.empty());

    INT_PTR result = 0;
    const sheettest::SheetResult cancelled = RunSheet(
        sheettest::SheetKind::Document, [&](sheettest::SheetSession& s) { result = OpenFromPage(s, false); }, PSBTN_OK);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(cancelled.result, IDOK);
    EXPECT_EQ(cancelled.devMode, plain.devMode);

    // The same edit confirmed shows in the DEVMODE: the comparison above sees changes.
    const sheettest::SheetResult confirmed = RunSheet(
        sheettest::SheetKind::Document, [&](sheettest::SheetSession& s) { result = OpenFromPage(s, true); }, PSBTN_OK);
    EXPECT_EQ(result, IDOK);
    EXPECT_NE(confirmed.devMode, plain.devMode);
}

}  // namespace
