// The Other page as users meet it: the enable rule of its two switches, the Default button in a
// sheet opened from the printer folder and from an application, the per-user job-control value
// written at apply only, a model without that feature; and the version texts the dialog and the
// Version page show.
#include <cstring>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/version/version_ids.h"
#include "dproc/dialogs/version/version_info.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/pages/version/version_page_ids.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/tests/page_fixture.h"
#include "platctl/control.h"
#include "testkit/pictures.h"

namespace {

// Lies outside the values the tests store, 0 and 1, so a read that returns it means nothing was
// stored. A default of 0 could not be told from a stored 0.
constexpr DWORD kNoValue = 77;

class OtherPageTest : public dproctest::PageTest {
protected:
    void TearDown() override
    {
        // gtest runs this even after a failed ASSERT has ended the test body, so a host path set
        // in the middle of a test does not carry over into the next one.
        ZPlat_SetHostProgramPath(nullptr);
        PageTest::TearDown();
    }
    HWND OpenOtherPage()
    {
        // A failed creation returns null without sending the notification, and the caller's
        // ASSERT_NE reports it.
        HWND page = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
        if (page) {
            Notify(page, PSN_SETACTIVE);
        }
        return page;
    }
    // Sends a property sheet notification as the sheet would and returns what the page left in
    // DWLP_MSGRESULT, which is where a dialog procedure puts its answer to WM_NOTIFY.
    LONG_PTR Notify(HWND page, UINT code)
    {
        PSHNOTIFY n{};
        n.hdr.hwndFrom = sheet_;
        n.hdr.code = code;
        // PSNRET_NOERROR is 0, so the slot is first filled with a value that is no valid answer. A
        // page that sets no result then returns -7 and cannot pass for one that accepted the
        // apply.
        SetWindowLongPtrW(page, DWLP_MSGRESULT, -7);
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        return GetWindowLongPtrW(page, DWLP_MSGRESULT);
    }
    LONG JobControl() const
    {
        // Copied as bytes, so the read does not depend on how the field is aligned inside its
        // structure.
        LONG v = 0;
        std::memcpy(&v, &session_->Work.nExcelJobCtrl, sizeof v);
        return v;
    }
    void SetJobControl(LONG v) { std::memcpy(&session_->Work.nExcelJobCtrl, &v, sizeof v); }
    // The user's stored value, kNoValue when there is none.
    DWORD StoredJobControl() const
    {
        DWORD v = kNoValue;
        // The variable starts at the same value that is passed as the default, so the answer is
        // kNoValue whether the call writes the default or leaves the variable alone.
        ReadExcelJobCtrl(printer_, &v, GetVendorName(), kNoValue);
        return v;
    }
    static bool Visible(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
};

// Each switch is enabled when its feature is present and document changes are allowed; a model
// without the job-control feature hides that switch and its stop icon.
struct SwitchCase {
    const char* name;
    bool withJobControl;
    // Goes unchanged into the session's dwPermission; the cases use 1 for changes allowed and 0
    // for none.
    DWORD permission;
    bool whiteEnabled;
    bool jobShown;
    bool jobEnabled;
};
class OtherPageSwitchTest : public OtherPageTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(OtherPageSwitchTest, SwitchesFollowTheirFeatureAndThePermission)
{
    const SwitchCase& c = GetParam();
    // An empty edit list keeps the model as it is. The other list replaces the feature's line with
    // nothing, so its text has to match the model's line exactly, blanks and line end included.
    StartPages(nullptr, c.withJobControl ? dproctest::Edits{}
                                         : dproctest::Edits{{"    ExcelJobCtrl            \"Enable\"\n", ""}});
    // Set before the page is opened, so that its creation and its PSN_SETACTIVE already see the
    // permission under test.
    session_->dwPermission = c.permission;
    HWND page = OpenOtherPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Visible(page, IDC_OTHER_REMOVE_WHITE));
    EXPECT_EQ(Enabled(page, IDC_OTHER_REMOVE_WHITE), c.whiteEnabled);
    EXPECT_EQ(Visible(page, IDC_OTHER_JOB_CONTROL), c.jobShown);
    EXPECT_EQ(Visible(page, IDC_OTHER_JOB_CONTROL_STOP), c.jobShown);
    EXPECT_EQ(Enabled(page, IDC_OTHER_JOB_CONTROL), c.jobEnabled);
    // Clicked twice to see both directions, 0 to 1 and back to 0. Each value must be in the
    // DEVMODE right after the click, with no apply in between.
    if (c.whiteEnabled) {
        ASSERT_TRUE(ui_->Click(page, IDC_OTHER_REMOVE_WHITE));
        EXPECT_EQ(Oem().bPPTRmvWhiteBkg, 1u);
        ASSERT_TRUE(ui_->Click(page, IDC_OTHER_REMOVE_WHITE));
        EXPECT_EQ(Oem().bPPTRmvWhiteBkg, 0u);
    }
    DestroyWindow(page);
}

// The generated test names use the index, because the case names hold blanks and commas, which
// gtest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Cases, OtherPageSwitchTest,
                         testing::Values(SwitchCase{"both features, changes allowed", true, 1, true, true, true},
                                         SwitchCase{"both features, no changes", true, 0, false, true, false},
                                         SwitchCase{"no job control", false, 1, true, false, false}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::to_string(info.index); });

// The job-control value: ticked on the page it is written to the user's key at apply only; Default
// takes the model's value only in a sheet opened from the printer folder.
TEST_F(OtherPageTest, JobControlWrittenAtApplyAndDefaultOnlyFromTheShell)
{
    StartPages(nullptr);
    HWND page = OpenOtherPage();
    ASSERT_NE(page, nullptr);
    // The click below toggles, so the value has to start at 0 for the 1 that follows to mean
    // ticked.
    ASSERT_EQ(JobControl(), 0);
    ASSERT_TRUE(ui_->Click(page, IDC_OTHER_JOB_CONTROL));
    EXPECT_EQ(JobControl(), 1);
    EXPECT_EQ(StoredJobControl(), kNoValue) << "nothing is written before apply";
    EXPECT_EQ(Notify(page, PSN_APPLY), PSNRET_NOERROR);
    EXPECT_EQ(StoredJobControl(), 1u) << "apply writes the user's value, making the user's key";

    const MODELINFO* mi = GetModelInfo();
    ASSERT_NE(mi, nullptr);
    LONG modelDefault = 0;
    std::memcpy(&modelDefault, &mi->nExcelJobCtrl, sizeof modelDefault);
    // The cases start from 1 and tell a taken default by the change to 0. With a model default of
    // 1 both hosts would give the same result and the test would prove nothing.
    ASSERT_EQ(modelDefault, 0);
    struct Case {
        const char16_t* host;
        LONG after;
    };
    // The order matters: the Explorer case comes last and leaves 0 in the session, which the apply
    // after the loop is expected to write.
    const Case cases[] = {
        {u"C:\\Program Files\\Office\\excel.exe", 1},
        {u"C:\\Windows\\Explorer.EXE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testkit::U8(c.host));
        ZPlat_SetHostProgramPath(c.host);
        // Put straight into the session, since the previous round may have left another value. The
        // page is then activated again before Default is clicked.
        SetJobControl(1);
        Notify(page, PSN_SETACTIVE);
        ASSERT_TRUE(ui_->Click(page, IDC_PAGE_DEFAULT));
        EXPECT_EQ(JobControl(), c.after);
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_OTHER_JOB_CONTROL), c.after ? BST_CHECKED : BST_UNCHECKED);
    }
    // The stored 1 comes from the apply before the loop. The session already holds 0 here, so a
    // write by the Default button would show.
    EXPECT_EQ(StoredJobControl(), 1u) << "Default writes nothing";
    Notify(page, PSN_APPLY);
    EXPECT_EQ(StoredJobControl(), 0u) << "after Default, apply writes the model's value";
    DestroyWindow(page);
}

// The version texts: a line for each part row the table has, the tab stop behind the longest
// label, the driver's version after its caption, and the notice lines.
TEST_F(OtherPageTest, VersionTextsFollowTheTableRows)
{
    StartPages(nullptr);
    // Static, as is the saved procedure below, because the lambda used as a window procedure must
    // convert to a plain function pointer and so cannot capture anything.
    static std::vector<int> stops;
    static WNDPROC edit = nullptr;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char16_t*>> rows;
        std::u16string text;
        // Four dialog units for each character of the longest label, plus four: "Model data" has
        // 10 characters and gives 44, "Core" and "Data" have 4 and give 20, no label gives 4.
        int stop;
    };
    // Asked of the formatter itself, so the expected lines follow the model's data version instead
    // of repeating it.
    WCHAR data[200] = {};
    FormatDataVersion(data, 200);
    const std::u16string vpd = data;
    const Case cases[] = {
        {"three rows",
         {{"Version_Core", u"Core"}, {"Version_Sub", u"Module"}, {"Version_VPD", u"Model data"}},
         u"Core\t: 2.02.05-0.11c\r\nModule\t: 1.0.0\r\nModel data\t: " + vpd,
         4 * 10 + 4},
        {"no Version_Sub row",
         {{"Version_Core", u"Core"}, {"Version_VPD", u"Data"}},
         u"Core\t: 2.02.05-0.11c\r\nData\t: " + vpd,
         4 * 4 + 4},
        {"no rows", {}, u"", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry more than there are rows. FillVersionInfo gets no count, so the zeroed last
        // entry marks the end of the table.
        std::vector<DISPSTRING> table(c.rows.size() + 1);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            table[i].anCtrlId[0] = kDispTextOnly;
            std::strcpy(table[i].szKey, c.rows[i].first);
            std::memcpy(table[i].szText, c.rows[i].second,
                        (std::char_traits<char16_t>::length(c.rows[i].second) + 1) * sizeof(WCHAR));
        }
        // The dialog procedure does nothing, so what the controls show afterwards comes from the
        // template and from the FillVersionInfo call below.
        HWND dialog = CreateDialogParamW(
            GetDlgResInst(), MAKEINTRESOURCEW(IDD_VERSION_INFO), sheet_,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr);
        // The empty procedure stores no context, so it is put into DWLP_USER here, before the
        // fill.
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
        // The vector outlives a round, and the stop of the previous case would otherwise be
        // counted again.
        stops.clear();
        // The edit control is subclassed before the fill, since its tab stops can be set but not
        // read back; the message has to be caught on its way in.
        edit = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(GetDlgItem(dialog, IDC_VERSION_PARTS), GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                  // For EM_SETTABSTOPS wParam is the number of stops and lParam
                                  // points to that many integers.
                                  if (m == EM_SETTABSTOPS && lp) {
                                      for (WPARAM i = 0; i < wp; ++i) {
                                          stops.push_back(reinterpret_cast<const int*>(lp)[i]);
                                      }
                                  }
                                  // Passed on to the saved procedure, so the control still works
                                  // and its text can be read below.
                                  return CallWindowProcW(edit, w, m, wp, lp);
                              })));
        FillVersionInfo(dialog, table.data());
        WCHAR text[400] = {};
        GetDlgItemTextW(dialog, IDC_VERSION_PARTS, text, 400);
        EXPECT_EQ(std::u16string(text), c.text);
        // Compares the whole list, so a second stop or a second message fails as well as a wrong
        // distance.
        EXPECT_EQ(stops, std::vector<int>{c.stop});
        GetDlgItemTextW(dialog, IDC_VERSION_DRIVER_VERSION, text, 400);
        EXPECT_EQ(std::u16string(text), std::u16string(u"Version ") + GetVersionText(VT_Driver));
        GetDlgItemTextW(dialog, IDC_VERSION_NOTICE2, text, 400);
        EXPECT_EQ(std::u16string(text), u"Copyright (C) 2026 VORANTHEX");
        DestroyWindow(dialog);
    }
}

// The version dialog opened from the page, closed with its button; the Version page alone.
TEST_F(OtherPageTest, VersionDialogAndPage)
{
    StartPages(nullptr);
    HWND page = OpenOtherPage();
    ASSERT_NE(page, nullptr);
    std::u16string parts;
    // Registered before the click, because the click runs the modal dialog and returns after it
    // has closed. The text is copied out here, as the control goes with the dialog.
    ui_->AnswerDialog(IDD_VERSION_INFO, [&](HWND dialog) {
        WCHAR text[400] = {};
        GetDlgItemTextW(dialog, IDC_VERSION_PARTS, text, 400);
        parts = text;
        testkit::SaveWindowPicture(dialog, "dialogs", "version-info");
        ui_->Click(dialog, IDC_VERSION_CLOSE);
    });
    ASSERT_TRUE(ui_->Click(page, IDC_OTHER_VERSION));
    EXPECT_NE(parts.find(u"Core\t: 2.02.05-0.11c"), std::u16string::npos) << testkit::U8(parts);
    // Just the start of the model data version is compared, so the rest of the number may differ.
    EXPECT_NE(parts.find(u"Model data\t: 7.4.2."), std::u16string::npos) << testkit::U8(parts);
    DestroyWindow(page);

    // Unlike the Other page, this one is sent no PSN_SETACTIVE by the test before its texts are
    // read.
    HWND version = OpenPage(IDD_VERSION_PAGE, Prc_DocVersionProc);
    ASSERT_NE(version, nullptr);
    WCHAR text[400] = {};
    GetDlgItemTextW(version, IDC_VERSION_PARTS, text, 400);
    EXPECT_NE(std::u16string(text).find(u"Module\t: 1.0.0"), std::u16string::npos) << testkit::U8(text);
    GetDlgItemTextW(version, IDC_VERSION_INFO_LABEL, text, 400);
    EXPECT_EQ(std::u16string(text), u"Driver information");
    testkit::SaveWindowPicture(version, "pages", "version");
    DestroyWindow(version);
}

}  // namespace
