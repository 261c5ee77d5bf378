// The stamp dialogs as the user meets them: opened through their launchers from a page of the
// sheet, one user action per step, ending in the settings they leave.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dproc/dialogs/stamps/copy_protect_ids.h"
#include "dproc/dialogs/stamps/date_time_format_ids.h"
#include "dproc/dialogs/stamps/date_time_page_edit_ids.h"
#include "dproc/dialogs/stamps/distribution_num_ids.h"
#include "dproc/dialogs/stamps/header_footer_edit_ids.h"
#include "dproc/dialogs/stamps/hf_dev_presets.h"
#include "dproc/dialogs/stamps/stamps_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/store/stamp_formats.h"
#include "dproc/tests/dialogs/stamps/stamp_test_reading.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"

namespace {

using dproctest::Cell;

using dproctest::HasFocus;
using dproctest::Text;

// Gives the tests a window of the sheet to open the dialogs from: the launchers take page_ as
// owner and the fixture's ctx_ as their LPARAM.
class StampDlgTest : public dproctest::PageTest {
protected:
    // The order matters: the base fixture first, then the sheet's pages, then the one page the
    // launchers need. OpenPage can return null, so the assertion stops a test before it launches a
    // dialog without an owner.
    void SetUp() override
    {
        PageTest::SetUp();
        StartPages();
        page_ = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
        ASSERT_NE(page_, nullptr);
    }
    // The launchers take their context as a bare LPARAM, so the fixture's ctx_ goes in by address
    // and has to outlive the launcher call, which it does as a member.
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    HWND page_ = nullptr;
};

// Runs the same steps for two targets whose digit switch differs in width. The settings are read
// back through GetStartNumber and, for the switch, as raw bytes, so a write to the wrong block or
// of the wrong width shows.
TEST_F(StampDlgTest, DistributionNumberPerTarget)
{
    // digitAt is the byte offset of the digit switch within the settings block and digitBytes its
    // width: one byte at 1980 for the stamp, four at 2060 for copy protection.
    struct Case {
        BYTE target;
        size_t digitAt, digitBytes, numberAt;
    } const cases[] = {
        {kTargetStamp, 1980, 1, 1976},
        {kTargetCopyProtect, 2060, 4, 2056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.target));
        Work().nStartNumberTarget = c.target;
        auto* bytes = reinterpret_cast<BYTE*>(&Oem());
        // The fill has to come before SetStartDigitMode, which then writes 0 into the switch. For
        // the stamp only byte 1980 may change, so 1981 must still read 0xEE at the end.
        std::memset(bytes + c.digitAt, 0xEE, 4);  // the neighbours of the one-byte field too
        SetStartNumber(Oem(), c.target, 5);
        SetStartDigitMode(Oem(), c.target, 0);
        // The handler is registered before the launcher is called and runs while the dialog is
        // open. The launcher returns its result after the handler has closed the dialog, so what
        // the settings hold is checked below that call.
        ui_->AnswerDialog(IDD_DISTRIBUTION_NUM, [&](HWND d) {
            EXPECT_EQ(Text(d, IDC_DN_PREVIEW), u"00000005");
            EXPECT_TRUE(ui_->Type(d, IDC_DN_START_EDIT, u"123"));
            EXPECT_EQ(Text(d, IDC_DN_PREVIEW), u"00000123");
            // The switch goes from padded to plain: 123 shows as 00000123 while the mode is 0 and
            // as 123 once it is 1.
            EXPECT_TRUE(ui_->Click(d, IDC_DN_REQUIRED));
            EXPECT_EQ(Text(d, IDC_DN_PREVIEW), u"123");
            EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "distribution_number").empty());
            // 0 keeps the stored number; OK then refuses with the focus on the edit.
            EXPECT_TRUE(ui_->Type(d, IDC_DN_START_EDIT, u"0"));
            EXPECT_EQ(Text(d, IDC_DN_PREVIEW), u"123");
            EXPECT_TRUE(ui_->Click(d, IDOK));
            // A refused OK leaves the window alive. The handler needs it open to type a valid
            // number and press OK again.
            EXPECT_TRUE(IsWindow(d));
            EXPECT_TRUE(HasFocus(d, IDC_DN_START_EDIT));
            EXPECT_TRUE(ui_->Type(d, IDC_DN_START_EDIT, u"456"));
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        EXPECT_EQ(PopupDistributionNumEditDlg(page_, Ctx()), IDOK);
        EXPECT_EQ(GetStartNumber(Oem(), c.target), 456);
        // The value 1 as it lies in memory, lowest byte first. Comparing digitBytes of it checks
        // one byte for the stamp and the whole four-byte field for copy protection.
        const BYTE one[4] = {1, 0, 0, 0};
        EXPECT_EQ(std::memcmp(bytes + c.digitAt, one, c.digitBytes), 0);
        if (c.digitBytes == 1) {
            EXPECT_EQ(bytes[c.digitAt + 1], 0xEE) << "a one-byte field written wider";
        }

        // Cancel after typing puts the opening number back.
        ui_->AnswerDialog(IDD_DISTRIBUTION_NUM, [&](HWND d) {
            EXPECT_TRUE(ui_->Type(d, IDC_DN_START_EDIT, u"789"));
            // Typing writes through to the settings at once, so 789 is already stored here. Cancel
            // therefore has to write the opening 456 back and cannot just close.
            EXPECT_EQ(GetStartNumber(Oem(), c.target), 789);
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(PopupDistributionNumEditDlg(page_, Ctx()), IDCANCEL);
        EXPECT_EQ(GetStartNumber(Oem(), c.target), 456);
    }
}

// The two format blocks start with different time codes, 1 for the stamp and 2 for copy
// protection, so an edit that lands in the wrong block is visible afterwards.
TEST_F(StampDlgTest, DateTimeFormatEditsItsTargetOnly)
{
    // The dialog has no parameter for the block it edits. It goes by this work field, which must
    // be set before the launcher runs.
    Work().nDateTimeFormatTarget = kTargetCopyProtect;
    Oem().DPE_DateTime = {0, 0, 1};
    Oem().CP_DateTime = {0, 1, 2};
    ui_->AnswerDialog(IDD_DATE_TIME_FORMAT, [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_DTF_PREVIEW), u"YY/MM/DD HH:MM");
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "date_time_format").empty());
        // Choose takes the position in the list, not the stored code: position 2 stores code 1,
        // and further below position 4 stores code 2.
        EXPECT_TRUE(ui_->Choose(d, IDC_DTF_DATE, 2));  // "DateFormat_MDDYYYY" = 1
        EXPECT_TRUE(ui_->Click(d, IDC_DTF_TIME_ON));   // the time off: the list is disabled at once
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_DTF_TIME)));
        EXPECT_EQ(Text(d, IDC_DTF_PREVIEW), u"MMM/DD/YYYY");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupDateTimeFormatDlg(page_, Ctx()), IDOK);
    // The unary plus hands EXPECT_EQ a promoted copy rather than a reference to the field itself,
    // and makes a byte field print as a number when the check fails.
    EXPECT_EQ(+Oem().CP_DateTime.wDateFormat, 1);
    EXPECT_EQ(+Oem().CP_DateTime.bTimeFormat, 0);
    EXPECT_EQ(+Oem().CP_DateTime.wTimeFormat, 2);  // kept while the time is off
    // The stamp's block was not the target, so its time code is still the 1 set at the start.
    EXPECT_EQ(+Oem().DPE_DateTime.wTimeFormat, 1);

    // A stored code no row has: no selection, and OK insists on one.
    Work().nDateTimeFormatTarget = kTargetStamp;
    // With no matching row the list cannot show the stored 9. Cancel must leave it as it was, not
    // replace it with a code the list does have.
    Oem().DPE_DateTime.wTimeFormat = 9;
    ui_->AnswerDialog(IDD_DATE_TIME_FORMAT, [&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDOK));
        EXPECT_TRUE(HasFocus(d, IDC_DTF_TIME));
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupDateTimeFormatDlg(page_, Ctx()), IDCANCEL);
    EXPECT_EQ(+Oem().DPE_DateTime.wTimeFormat, 9);
}

// Spoils one field at a time and looks where OK puts the focus. The order itself is tested by the
// date position case, which spoils a later list as well.
TEST_F(StampDlgTest, DateTimePageOkChecksInOrder)
{
    // A set of values that passes OK. Its single 0 leaves the covers' switch off, which is why the
    // covers case can show that the list is checked regardless of the switch.
    auto valid = [](DATETIMEPAGENO& d) { d = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}; };
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // do their work through the reference they are given.
        void (*spoil)(DATETIMEPAGENO&);
        int focus;  // 0: OK closes
    } const cases[] = {
        {"pages", [](DATETIMEPAGENO& d) { d.nDT_PagetoPrint = 9; }, IDC_DPE_DT_PAGES},
        {"date colour", [](DATETIMEPAGENO& d) { d.nDT_Color = 0; }, IDC_DPE_DT_COLOR},
        {"date position, with the later lists spoilt too",
         [](DATETIMEPAGENO& d) {
             // Both positions are out of range, yet the focus is expected on the date's list. If
             // OK checked the page number's position first, it would land there instead.
             d.nDT_Position = 10;
             d.nPN_PrintNumPos = 10;
         },
         IDC_DPE_DT_POS},
        {"start page", [](DATETIMEPAGENO& d) { d.nPN_StartPage = 0; }, IDC_DPE_START_PAGE},
        {"start number", [](DATETIMEPAGENO& d) { d.nPN_StartNum = 100000; }, IDC_DPE_START_NUM},
        {"covers, even with their switch off", [](DATETIMEPAGENO& d) { d.nPN_PrintCover = 3; }, IDC_DPE_COVER_LIST},
        {"page number colour", [](DATETIMEPAGENO& d) { d.nPN_PrintNumColor = 8; }, IDC_DPE_PN_COLOR},
        {"page number position", [](DATETIMEPAGENO& d) { d.nPN_PrintNumPos = 0; }, IDC_DPE_PN_POS},
        {"all valid", [](DATETIMEPAGENO&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts every case from valid values. Cancel puts back what the dialog opened with, which
        // is the spoilt value, so without this line one case's error would carry into the next.
        valid(Oem().DateTimePageNo);
        c.spoil(Oem().DateTimePageNo);
        ui_->AnswerDialog(IDD_DATE_TIME_PAGE_EDIT, [&](HWND d) {
            EXPECT_TRUE(ui_->Click(d, IDOK));
            // With focus 0 the OK above has already closed the dialog, so there is no window left
            // to check or to cancel. In the other cases Escape is needed for the launcher to
            // return.
            if (c.focus) {
                EXPECT_TRUE(IsWindow(d));
                EXPECT_TRUE(HasFocus(d, c.focus));
                ui_->Press(VK_ESCAPE);
            }
        });
        EXPECT_EQ(PopupDateTimePageEditDlg(page_, Ctx()), c.focus ? IDCANCEL : IDOK);
    }
}

// Follows one long session in the stamp dialog that ends in Cancel, then a short one with Default.
// The second starts from the values Cancel restored, so the two depend on their order.
TEST_F(StampDlgTest, DateTimePageTypingAndNestedCancel)
{
    Oem().DateTimePageNo = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    Oem().DPE_DateTime = {0, 1, 2};
    // A copy of the whole settings block, not just of the stamp fields, because the nested dialog
    // writes to the format block as well.
    const OEMDEV opened = Oem();
    ui_->AnswerDialog(IDD_DATE_TIME_PAGE_EDIT, [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_DPE_FORMAT), u"YY/MM/DD HH:MM");
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "date_time_page").empty());
        // Page numbers bottom-right from page 2.
        EXPECT_TRUE(ui_->Type(d, IDC_DPE_START_PAGE, u"2"));
        EXPECT_EQ(+Oem().DateTimePageNo.nPN_StartPage, 2);
        // 0 keeps the value.
        EXPECT_TRUE(ui_->Type(d, IDC_DPE_START_PAGE, u"0"));
        EXPECT_EQ(+Oem().DateTimePageNo.nPN_StartPage, 2);
        // The engine's own write (bit 0x80) is taken without a constraint run, once.
        Work().bEditState |= 0x80;
        EXPECT_TRUE(ui_->Type(d, IDC_DPE_START_NUM, u"7"));
        // One write uses the bit up. If it stayed set, the next number the user types would pass
        // for the engine's own write too.
        EXPECT_EQ(Work().bEditState & 0x80, 0);
        EXPECT_EQ(+Oem().DateTimePageNo.nPN_StartNum, 7);
        // In the colour lists the position runs one behind the code: position 1 is red, code 2.
        EXPECT_TRUE(ui_->Choose(d, IDC_DPE_DT_COLOR, 1));  // red
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 2);
        // Unchecking the date/time switch disables its group, the values stay.
        EXPECT_TRUE(ui_->Click(d, IDC_DPE_DATETIME));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_DPE_DT_COLOR)));
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 2);
        // Switched back on so that the remaining steps run with the date/time group enabled.
        EXPECT_TRUE(ui_->Click(d, IDC_DPE_DATETIME));
        // The nested format dialog: OK there, Cancel here.
        ui_->AnswerDialog(IDD_DATE_TIME_FORMAT, [&](HWND f) {
            // This handler is registered from inside the outer dialog's handler, just before the
            // click that opens the format dialog. The click returns once that dialog is closed, so
            // the lines after it see its result.
            EXPECT_TRUE(ui_->Choose(f, IDC_DTF_DATE, 4));  // "DateFormat_MMDDYY" = 2
            EXPECT_TRUE(ui_->Click(f, IDOK));
        });
        EXPECT_TRUE(ui_->Click(d, IDC_DPE_FORMAT_EDIT));
        // The format dialog chooses its block by this field, so the stamp dialog's edit button
        // must leave it at the stamp target for DPE_DateTime to be the block that changes.
        EXPECT_EQ(Work().nDateTimeFormatTarget, kTargetStamp);
        // OK in the nested dialog has already stored the new code in the settings. The outer
        // Cancel still has to undo it, which the comparison below the launcher checks.
        EXPECT_EQ(+Oem().DPE_DateTime.wDateFormat, 2);
        EXPECT_EQ(Text(d, IDC_DPE_FORMAT), u"MM/DD/YY HH:MM");
        EXPECT_TRUE(ui_->Type(d, IDC_DPE_START_PAGE, u"0"));
        EXPECT_TRUE(ui_->Click(d, IDOK));
        // The stored start page is still the valid 2, since typing 0 keeps it. OK refuses all the
        // same, so it must judge the text in the edit and not just the setting.
        EXPECT_TRUE(HasFocus(d, IDC_DPE_START_PAGE));
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupDateTimePageEditDlg(page_, Ctx()), IDCANCEL);
    EXPECT_EQ(std::memcmp(&opened, &Oem(), sizeof(OEMDEV)), 0) << "Cancel restores every field, formats included";

    // Default copies the eleven stamp fields only: the formats stay.
    Oem().DateTimePageNo.nPN_StartPage = 77;
    ui_->AnswerDialog(IDD_DATE_TIME_PAGE_EDIT, [&](HWND d) {
        EXPECT_TRUE(ui_->Click(d, IDC_DPE_DEFAULT));
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupDateTimePageEditDlg(page_, Ctx()), IDOK);
    EXPECT_NE(+Oem().DateTimePageNo.nPN_StartPage, 77);
    // This is the 2 from the start of the test: Cancel restored it and Default left it alone.
    EXPECT_EQ(+Oem().DPE_DateTime.wTimeFormat, 2);
}

// No device has been read here, so the detail cells must say so instead of showing OFF or nothing.
// Editing the settings has to work without that answer.
TEST_F(StampDlgTest, HeaderFooterWithoutTheDeviceShowsUnknown)
{
    Oem().nHFE_DevSetting = 2;
    Oem().nHFE_PagetoPrint = 0;
    Oem().nHFE_TextColor = 1;
    // Start number 42 with the digit switch at 0 gives the padded 00000042 when the dialog opens.
    // The nested number dialog turns the switch to 1, and the text becomes 42.
    Oem().dwHFE_StartNumber = 42;
    Oem().bHFE_Digit = 0;
    Oem().bHFE_PrintHeader = 0;
    ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_HFE_START), u"00000042");
        HWND list = GetDlgItem(d, IDC_HFE_DETAILS);
        // One row per detail: text, date and time, serial number, job number and user name. Column
        // 0 is the label, 1 the header and 2 the footer.
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5);
        EXPECT_EQ(Cell(list, 0, 0), u"Text");
        EXPECT_EQ(Cell(list, 0, 1), u"Unknown");
        EXPECT_EQ(Cell(list, 4, 2), u"Unknown");
        EXPECT_FALSE(testkit::SaveWindowPicture(d, "stamps", "header_footer").empty());
        EXPECT_TRUE(ui_->Choose(d, IDC_HFE_DEV, 4));  // "HFE_DevSetting05"
        EXPECT_TRUE(ui_->Click(d, IDC_HFE_PRINT_HEADER));
        // The number dialog serves the header and footer as a third target. Its OK changes the
        // digit switch in the settings, and this dialog must then rewrite its own start text.
        ui_->AnswerDialog(IDD_DISTRIBUTION_NUM, [&](HWND n) {
            EXPECT_TRUE(ui_->Click(n, IDC_DN_REQUIRED));
            EXPECT_TRUE(ui_->Click(n, IDOK));
        });
        EXPECT_TRUE(ui_->Click(d, IDC_HFE_START_EDIT));
        EXPECT_EQ(Text(d, IDC_HFE_START), u"42");
        EXPECT_TRUE(ui_->Click(d, IDOK));
    });
    EXPECT_EQ(PopupHeaderFooterEditDlg(page_, Ctx()), IDOK);
    EXPECT_EQ(+Oem().nHFE_DevSetting, 5);
    EXPECT_EQ(+Oem().bHFE_PrintHeader, 1);
    EXPECT_EQ(+Oem().bHFE_Digit, 1);
    // Choosing a preset and pressing OK must not mark the device's presets as read, or the details
    // would no longer show as unknown.
    EXPECT_FALSE(IsHFDevFetched());

    // A stored preset outside 1-20: no selection, and OK insists on one.
    Oem().nHFE_DevSetting = 21;
    ui_->AnswerDialog(IDD_HEADER_FOOTER_EDIT, [&](HWND d) {
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_HFE_DEV, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_TRUE(ui_->Click(d, IDOK));
        EXPECT_TRUE(HasFocus(d, IDC_HFE_DEV));
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupHeaderFooterEditDlg(page_, Ctx()), IDCANCEL);
    EXPECT_EQ(+Oem().nHFE_DevSetting, 21);
}

using Launcher = INT_PTR (*)(HWND, LPARAM);

// Ties a dialog's template to the launcher that opens it, so a table can run the same checks on
// several dialogs. The name only labels failures. templateId must be the template the launcher
// really opens, as the handler is registered under it.
struct DialogOfTest {
    const char* name;
    UINT templateId;
    Launcher launcher;
};
const DialogOfTest kDateTimePage = {"date/time/page number", IDD_DATE_TIME_PAGE_EDIT, PopupDateTimePageEditDlg};
const DialogOfTest kDistribution = {"distribution number", IDD_DISTRIBUTION_NUM, PopupDistributionNumEditDlg};
const DialogOfTest kFormat = {"date/time format", IDD_DATE_TIME_FORMAT, PopupDateTimeFormatDlg};
const DialogOfTest kHeaderFooter = {"header/footer", IDD_HEADER_FOOTER_EDIT, PopupHeaderFooterEditDlg};

// F1 on a control and the context menu of a control open the driver's help on the control's topic
// (-1: the control has none).
TEST_F(StampDlgTest, ContextHelpOfEachDialog)
{
    // message is both the way help is asked for and the key to the expected command: HELP_WM_HELP
    // for F1, HELP_CONTEXTMENU for the context menu.
    struct Case {
        DialogOfTest dialog;
        UINT message;
        int ctrl;
        INT_PTR context;
    } const cases[] = {
        {kDateTimePage, WM_HELP, IDC_DPE_DATETIME, 4410},
        {kDateTimePage, WM_HELP, IDC_DPE_START_PAGE_SPIN, 4510},
        {kDateTimePage, WM_HELP, IDC_DPE_DT_GROUP, -1},
        {kDateTimePage, WM_CONTEXTMENU, IDC_DPE_PN_POS, 4550},
        {kDateTimePage, WM_CONTEXTMENU, IDC_DPE_DEFAULT, 9510},
        {kDistribution, WM_HELP, IDC_DN_START_SPIN, 5950},
        {kDistribution, WM_CONTEXTMENU, IDC_DN_REQUIRED, 5970},
        {kFormat, WM_HELP, IDC_DTF_PREVIEW, 5930},
        {kFormat, WM_CONTEXTMENU, IDC_DTF_TIME_ON, 5920},
        {kHeaderFooter, WM_HELP, IDC_HFE_DETAILS, 4610},
        {kHeaderFooter, WM_HELP, IDC_HFE_STOP_COLOR, 4680},
        {kHeaderFooter, WM_CONTEXTMENU, IDC_HFE_DEV_LABEL, 4690},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog.name) + " " + std::to_string(c.ctrl));
        // Declared outside the handler so that the checks can run after the dialog has closed. If
        // the handler never ran, it stays empty and the size check fails.
        std::vector<testkit::HelpRecord> calls;
        ui_->AnswerDialog(c.dialog.templateId, [&](HWND d) {
            HWND control = GetDlgItem(d, c.ctrl);
            ASSERT_NE(control, nullptr);
            // HelpCalls reports what has been recorded so far. Clearing it right before the
            // request makes the count of one below belong to this case alone.
            ui_->Forget();
            dproctest::AskHelp(d, c.message, c.ctrl);
            calls = ui_->HelpCalls();
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(c.dialog.launcher(page_, Ctx()), IDCANCEL);
        // Asserted rather than expected, because the next lines read calls[0].
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].command, c.message == WM_HELP ? UINT(HELP_WM_HELP) : UINT(HELP_CONTEXTMENU));
        // A control without a topic still leads to one help call, with -1 as its context. It is
        // not a case of no call at all.
        EXPECT_EQ(calls[0].context, c.context);
    }
}

// The Help button of the copy protect dialog and of the six other stamp dialogs, below beside OK and
// Cancel, opens the dialog's own topic of the driver's help.
TEST_F(StampDlgTest, TheHelpButtonOfEachDialogOpensItsTopic)
{
    // Only a topic is needed per dialog, since the button is the same control, IDHELP, in each of
    // them.
    struct Case {
        DialogOfTest dialog;
        INT_PTR context;
    } const cases[] = {
        {kDateTimePage, 4400},
        {kDistribution, 5940},
        {kFormat, 5900},
        {kHeaderFooter, 4600},
        {{"copy protect", IDD_COPY_PROTECT_EDIT, PopupCopyProtectEditDlg}, 4700},
        {{"copy protect colour", IDD_CPE_CP_COLOR_SETTING, PopupCPE_CP_ColorSettingDlg}, 5800},
        {{"stamp colour", IDD_CPE_SS_COLOR_SETTING, PopupCPE_SS_ColorSettingDlg}, 5850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        std::vector<testkit::HelpRecord> calls;
        ui_->AnswerDialog(c.dialog.templateId, [&](HWND d) {
            HWND help = GetDlgItem(d, IDHELP);
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(IsWindowVisible(help));
            EXPECT_TRUE(IsWindowEnabled(help));
            // In the dialog, on the row of OK and Cancel, right of them and clear of every button.
            RECT client{}, r{}, ok{}, cancel{};
            // The four rectangles share the dialog's client coordinates, so they can be compared
            // directly.
            GetClientRect(d, &client);
            GetDlgItemClientRect(d, IDHELP, &r);
            GetDlgItemClientRect(d, IDOK, &ok);
            GetDlgItemClientRect(d, IDCANCEL, &cancel);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom);
            EXPECT_EQ(r.top, ok.top);
            // A rectangle's right edge is the first column outside it, so equal values mean that
            // the buttons touch without overlapping. Together the two checks fix the order OK,
            // Cancel, Help.
            EXPECT_GE(r.left, cancel.right);
            EXPECT_GE(cancel.left, ok.right);
            ui_->Forget();
            EXPECT_TRUE(ui_->Click(d, IDHELP));
            calls = ui_->HelpCalls();
            // Taken before Escape, while the window still exists. The template id in the name
            // keeps one dialog's picture from replacing another's.
            EXPECT_FALSE(
                testkit::SaveWindowPicture(d, "stamps", std::string("help-") + std::to_string(c.dialog.templateId))
                    .empty());
            ui_->Press(VK_ESCAPE);
        });
        EXPECT_EQ(c.dialog.launcher(page_, Ctx()), IDCANCEL);
        ASSERT_EQ(calls.size(), 1u);
        // The button asks for a topic by its number, so the command is HELP_CONTEXT and not one of
        // the two used for help on a control.
        EXPECT_EQ(calls[0].command, UINT(HELP_CONTEXT));
        EXPECT_EQ(calls[0].context, c.context);
    }
}

// A user who may not change the document's settings sees every setting of the four dialogs
// disabled, also after the dialog refreshed itself; OK still closes and changes nothing.
TEST_F(StampDlgTest, WithoutPermissionNothingCanBeChanged)
{
    // Has to be set before the dialogs are opened, as the first check already expects the controls
    // locked at opening.
    session_->dwPermission = 0;
    // OK must close the dialog in this test, and a user without permission could not correct a
    // refused value, so the date and page number fields start out valid.
    Oem().DateTimePageNo = {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
    Oem().DPE_DateTime = {0, 1, 1};
    const OEMDEV before = Oem();
    struct Case {
        DialogOfTest dialog;
        // Covers labels, group boxes and the Default button as well as the inputs. A control added
        // to one of these dialogs belongs in its list if it has to be locked.
        std::vector<int> locked;
    } const cases[] = {
        {kDateTimePage, {IDC_DPE_DT_GROUP,         IDC_DPE_DATETIME,        IDC_DPE_FORMAT_LABEL,
                         IDC_DPE_FORMAT,           IDC_DPE_DT_PAGES_LABEL,  IDC_DPE_DT_PAGES,
                         IDC_DPE_DT_COLOR_LABEL,   IDC_DPE_DT_COLOR,        IDC_DPE_DT_POS_LABEL,
                         IDC_DPE_DT_POS,           IDC_DPE_PN_GROUP,        IDC_DPE_PAGENO,
                         IDC_DPE_START_PAGE_LABEL, IDC_DPE_START_PAGE,      IDC_DPE_START_PAGE_SPIN,
                         IDC_DPE_START_PAGE_RANGE, IDC_DPE_START_NUM_LABEL, IDC_DPE_START_NUM,
                         IDC_DPE_START_NUM_SPIN,   IDC_DPE_START_NUM_RANGE, IDC_DPE_COVER,
                         IDC_DPE_COVER_LIST,       IDC_DPE_PN_COLOR_LABEL,  IDC_DPE_PN_COLOR,
                         IDC_DPE_PN_POS_LABEL,     IDC_DPE_PN_POS,          IDC_DPE_DEFAULT}},
        {kDistribution,
         {IDC_DN_START_LABEL, IDC_DN_START_EDIT, IDC_DN_START_SPIN, IDC_DN_RANGE_LABEL, IDC_DN_8DIGIT, IDC_DN_REQUIRED,
          IDC_DN_PREVIEW_LABEL, IDC_DN_PREVIEW, IDC_DN_DEFAULT}},
        {kFormat,
         {IDC_DTF_DATE_LABEL, IDC_DTF_DATE, IDC_DTF_TIME_ON, IDC_DTF_TIME, IDC_DTF_PREVIEW_LABEL, IDC_DTF_PREVIEW,
          IDC_DTF_DEFAULT}},
        {kHeaderFooter,
         {IDC_HFE_DEV_LABEL, IDC_HFE_DEV, IDC_HFE_DETAILS, IDC_HFE_NUMBER_GROUP, IDC_HFE_PRINT_HEADER,
          IDC_HFE_PRINT_FOOTER, IDC_HFE_START_LABEL, IDC_HFE_START, IDC_HFE_PAGES_LABEL, IDC_HFE_PAGES,
          IDC_HFE_COLOR_LABEL, IDC_HFE_COLOR, IDC_HFE_DEFAULT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        ui_->AnswerDialog(c.dialog.templateId, [&](HWND d) {
            // Called twice per dialog; the text passed in tells a control that was never locked
            // from one that came back to life later.
            auto lockedAll = [&](const char* when) {
                for (int id : c.locked) {
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, id))) << when << " " << id;
                }
            };
            lockedAll("at opening");
            // A refresh (the engine's own number write on the stamp dialog, a sample on the others)
            // keeps them locked.
            if (c.dialog.templateId == IDD_DATE_TIME_PAGE_EDIT) {
                // Marks the write that follows as the engine's own. Its text, 1, equals the start
                // number already stored, so the byte comparison at the end still holds.
                Work().bEditState |= 0x80;
                SetDlgItemTextW(d, IDC_DPE_START_NUM, u"1");
            }
            lockedAll("after a refresh");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
            EXPECT_TRUE(ui_->Click(d, IDOK));
        });
        EXPECT_EQ(c.dialog.launcher(page_, Ctx()), IDOK);
    }
    // Compared once, after all four dialogs, so a change made by any of their OK buttons shows up
    // here.
    EXPECT_EQ(std::memcmp(&before, &Oem(), sizeof(OEMDEV)), 0);
}

// The stamp dialog under rules of the model: a choice the rules refuse (a warning) and a change the
// user declines (No to the question of what else would change) both put the old value back in the
// settings and in the control; Cancel afterwards restores the settings as they were at opening.
class StampRulesTest : public dproctest::PageTest {
protected:
    // As in the plain dialog fixture, but the pages start with compiled rules. The second rule
    // needs both of its conditions, page numbers red and the date not black, so it has nothing
    // more to do once the date is black.
    void SetUp() override
    {
        PageTest::SetUp();
        // Red dates are refused with one copy; a red page number asks to turn the date black.
        StartPages(DDHOOK_DIR, {},
                   CompileRules("rule option\n"
                                "    target DPE_DateTimeColor DPE_DateTimeRed\n"
                                "    value DPE_DateTimeColor DPE_DateTimeRed\n"
                                "    if Copies 1 eq\n"
                                "    expr 0 end\n"
                                "    action constraint 5\n"
                                "rule control\n"
                                "    target DPE_DateTimeColor DPE_DateTimeBlack\n"
                                "    value DPE_DateTimeColor DPE_DateTimeBlack\n"
                                "    if DPE_PageNumColor DPE_PageNumRed eq\n"
                                "    if DPE_DateTimeColor DPE_DateTimeBlack ne\n"
                                "    expr 0 1 and end\n"
                                "    action guard\n"
                                "    action change 2\n"));
        // The test counts the warning and the question the rules bring up, so this is set before
        // the page is opened.
        bundle_->devDMode.DevOption.DisplayConstMsg = 1;
        page_ = OpenPage(IDD_OTHER_PAGE, Prc_DocOtherProc);
        ASSERT_NE(page_, nullptr);
    }
    LPARAM Ctx() { return reinterpret_cast<LPARAM>(&ctx_); }
    HWND page_ = nullptr;
};

// Reads the code the list really shows, which the setting alone cannot tell. Each item carries a
// pointer to its option row, and the row's nId is the code. Returns -1 when nothing is selected or
// the item has no row.
LONG SelectedId(HWND dialog, int id)
{
    const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL returns CB_ERR, a negative value, when nothing is selected. It must not be
    // passed on as an item index.
    if (at < 0) {
        return -1;
    }
    const auto* row =
        reinterpret_cast<const OPTIONHEAD*>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, WPARAM(at), 0));
    return row ? row->nId : -1;
}

// The steps build on each other: a refused change, an accepted one, then the same choice declined
// and confirmed. Each expectation starts from the values the step before left behind.
TEST_F(StampRulesTest, RefusedAndDeclinedChangesAreUndone)
{
    // One copy is the condition of the first rule. With another number the choice of red would
    // stand and no warning would come.
    Oem().nCopies = 1;
    Oem().DateTimePageNo = {1, 1, 6, 1, 1, 1, 1, 0, 1, 1, 1};  // date in magenta, page numbers black
    Oem().DPE_DateTime = {0, 1, 1};
    const OEMDEV opened = Oem();
    ui_->AnswerDialog(IDD_DATE_TIME_PAGE_EDIT, [&](HWND d) {
        // Red dates: refused with the rule's warning; green again in the settings and the list.
        ui_->Forget();
        ui_->AnswerMessageBox(u"", IDOK);
        // Choose reports that the entry could be picked, not that the choice stood, so it is true
        // here although the rule takes the change back.
        EXPECT_TRUE(ui_->Choose(d, IDC_DPE_DT_COLOR, 1));
        EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 6);
        // The list had already moved to red when the rule refused it. Checking the setting alone
        // would miss a list left on the wrong entry.
        EXPECT_EQ(SelectedId(d, IDC_DPE_DT_COLOR), 6);
        // Blue dates stand.
        ui_->Forget();
        EXPECT_TRUE(ui_->Choose(d, IDC_DPE_DT_COLOR, 3));
        // Neither rule applies: the first is about red dates only, and the page numbers are still
        // black. The new 4 becomes the old value for the steps below.
        EXPECT_TRUE(ui_->MessageBoxes().empty());
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 4);
        // Red page numbers would turn the date black: No keeps both as they were.
        ui_->Forget();
        ui_->AnswerMessageBox(u"", IDNO);
        EXPECT_TRUE(ui_->Choose(d, IDC_DPE_PN_COLOR, 1));
        EXPECT_EQ(ui_->MessageBoxes().size(), 1u);
        EXPECT_EQ(+Oem().DateTimePageNo.nPN_PrintNumColor, 1);
        EXPECT_EQ(SelectedId(d, IDC_DPE_PN_COLOR), 1);
        // The date was only going to change as a consequence, so a declined question must leave it
        // at 4 as well as undo the page number colour.
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 4);
        // Yes: the page numbers go red and the date black.
        ui_->Forget();
        ui_->AnswerMessageBox(u"", IDYES);
        // The same choice as before is possible again only because the declined one went back to
        // black in the list too.
        EXPECT_TRUE(ui_->Choose(d, IDC_DPE_PN_COLOR, 1));
        EXPECT_EQ(+Oem().DateTimePageNo.nPN_PrintNumColor, 2);
        EXPECT_EQ(+Oem().DateTimePageNo.nDT_Color, 1);
        ui_->Press(VK_ESCAPE);
    });
    EXPECT_EQ(PopupDateTimePageEditDlg(page_, Ctx()), IDCANCEL);
    // At this point the user's own change (page numbers 2) and the one made by the rule (date 1)
    // are both stored. Cancel must return them to 1 and 6.
    EXPECT_EQ(std::memcmp(&opened, &Oem(), sizeof(OEMDEV)), 0) << "Cancel puts back what the rules changed too";
}

}  // namespace
