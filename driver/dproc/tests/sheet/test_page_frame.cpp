// The page procedure framework on the pages of the template library: the prologue of each page's
// chain in its fixed order and what a message the device-dependent hook consumes skips (one table,
// one message per case), the pages without ZUNTAR_D, a command before WM_INITDIALOG, one sheet per
// process, help, the lock list, the logo and the Default button.
#include <algorithm>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/pages/cover_page/cover_page_ids.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/finishing/finishing_ids.h"
#include "dproc/pages/initialize/initialize_ids.h"
#include "dproc/pages/layout/layout_ids.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/pages/printer_settings/printer_settings_ids.h"
#include "dproc/pages/quality/quality_ids.h"
#include "dproc/pages/version/version_page_ids.h"
#include "dproc/pages/watermarks_forms/watermarks_forms_ids.h"
#include "dproc/tests/page_fixture.h"
#include "testkit/pictures.h"

namespace {

using dproctest::PageTest;

// The steps the observer heard for the message it watches, in order.
struct StepLog {
    UINT watched = 0;
    std::vector<PageStep> steps;
};
StepLog g_log;

void RecordStep(PageStep step, LONG, UINT message)
{
    if (message == g_log.watched) {
        g_log.steps.push_back(step);
    }
}

std::string Describe(const std::vector<PageStep>& steps)
{
    static const char* const kNames[] = {"TabToolTips", "EasySet",   "PageView",  "PaperList",
                                         "DevHook",     "ComboTips", "AuthCheck", "Page"};
    std::string s;
    for (PageStep p : steps) {
        s += std::string(s.empty() ? "" : ", ") + kNames[p];
    }
    return s;
}

struct PageOfTable {
    LONG id;
    DLGPROC proc;
};

class PageFrameTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        g_log = {};
        SetPageStepObserver(&RecordStep);
    }
    // The steps `message` passes on its way through the page procedure.
    std::vector<PageStep> Steps(DLGPROC proc, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                                INT_PTR* result = nullptr)
    {
        g_log = {message, {}};
        const INT_PTR r = proc(page, message, wParam, lParam);
        if (result) {
            *result = r;
        }
        return g_log.steps;
    }
};

constexpr WPARAM kDefaultClick = MAKEWPARAM(IDC_PAGE_DEFAULT, BN_CLICKED);
// A command no page acts on (a click on the hint text): a page with its own Default button would
// refill its controls, whose notifications run the prologue again.
constexpr WPARAM kQuietCommand = MAKEWPARAM(IDC_PAGE_HINT_TEXT, STN_CLICKED);

// Every page procedure runs its chain's steps in their fixed order before its own switch; a message
// the hook consumes has passed the steps before the hook and none after it, and the page procedure
// answers with the hook's result.
TEST_F(PageFrameTest, PrologueOrderAndWhatAConsumedMessageSkips)
{
    StartPages();
    const std::vector<PageStep> docViewFirst = {PS_TabToolTips, PS_EasySet,   PS_PageView,  PS_PaperList,
                                                PS_DevHook,     PS_ComboTips, PS_AuthCheck, PS_Page};
    const std::vector<PageStep> docPaperFirst = {PS_TabToolTips, PS_EasySet,   PS_PaperList, PS_PageView,
                                                 PS_DevHook,     PS_ComboTips, PS_AuthCheck, PS_Page};
    struct Case {
        const char* name;
        PageOfTable page;
        bool consumed;
        std::vector<PageStep> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Basic: the preview before the paper lists", {IDD_BASIC_PAGE, Prc_DocPaper1Proc}, false, docViewFirst},
        {"Other: the preview before the paper lists", {IDD_OTHER_PAGE, Prc_DocOtherProc}, false, docViewFirst},
        {"Layout: the paper lists first", {IDD_LAYOUT_PAGE, Prc_DocPaper2Proc}, false, docPaperFirst},
        {"Watermarks/Forms", {IDD_WATERMARKS_FORMS_PAGE, Prc_DocWOProc}, false, docPaperFirst},
        {"Quality", {IDD_QUALITY_PAGE, Prc_DocQualityProc}, false, docPaperFirst},
        {"Finishing", {IDD_FINISHING_PAGE, Prc_DocFinishingProc_T2}, false, docPaperFirst},
        {"Cover Page", {IDD_COVER_PAGE, Prc_DocCoverPageProc_T2}, false, docPaperFirst},
        {"Initialize: no combo-item tips", {IDD_INITIALIZE_PAGE, Prc_DocInitializeProc}, false,
         {PS_TabToolTips, PS_EasySet, PS_PaperList, PS_PageView, PS_DevHook, PS_AuthCheck, PS_Page}},
        {"Device Options: the hook and the combo-item tips", {IDD_DEVICE_OPTIONS_PAGE, Prc_PrnDeviceOptionProc},
         false, {PS_DevHook, PS_ComboTips, PS_Page}},
        {"Printer Settings: the hook only", {IDD_PRINTER_SETTINGS_PAGE, Prc_PrnSettingsProc}, false,
         {PS_DevHook, PS_Page}},
        {"Version: tab tips, hook, credential check", {IDD_VERSION_PAGE, Prc_DocVersionProc}, false,
         {PS_TabToolTips, PS_DevHook, PS_AuthCheck, PS_Page}},
        {"Basic, consumed by the hook", {IDD_BASIC_PAGE, Prc_DocPaper1Proc}, true,
         {PS_TabToolTips, PS_EasySet, PS_PageView, PS_PaperList, PS_DevHook}},
        {"Layout, consumed by the hook", {IDD_LAYOUT_PAGE, Prc_DocPaper2Proc}, true,
         {PS_TabToolTips, PS_EasySet, PS_PaperList, PS_PageView, PS_DevHook}},
        {"Device Options, consumed by the hook", {IDD_DEVICE_OPTIONS_PAGE, Prc_PrnDeviceOptionProc}, true,
         {PS_DevHook}},
    };
    // clang-format on
    constexpr INT_PTR kHookResult = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND page = OpenPage(c.page.id, c.page.proc);
        ASSERT_NE(page, nullptr);
        ConsumeInHook(c.consumed ? WM_COMMAND : 0, kHookResult);
        INT_PTR result = -1;
        const std::vector<PageStep> got = Steps(c.page.proc, page, WM_COMMAND, kQuietCommand, 0, &result);
        EXPECT_EQ(Describe(got), Describe(c.expected));
        if (c.consumed) {
            EXPECT_EQ(result, kHookResult);
        }
        ConsumeInHook(0, 0);
        DestroyWindow(page);
    }
}

// Without ZUNTAR_D the hook step is skipped, every message reaches the page's own switch and the
// page paints nothing but its background; with it, WM_PAINT draws ZUNTAR_D's logo (a red square
// from the stand-in).
TEST_F(PageFrameTest, WithAndWithoutTheDeviceLibrary)
{
    const COLORREF kLogo = RGB(255, 0, 0);
    struct Case {
        const char* name;
        const char* devProcDir;
        bool hook;
    };
    const Case cases[] = {{"with ZUNTAR_D", DDHOOK_DIR, true}, {"without ZUNTAR_D", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPages(c.devProcDir);
        HWND page = OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
        ASSERT_NE(page, nullptr);
        const std::vector<PageStep> got = Steps(Prc_DocPaper2Proc, page, WM_COMMAND, kDefaultClick, 0);
        EXPECT_EQ(std::count(got.begin(), got.end(), PS_DevHook), c.hook ? 1 : 0) << Describe(got);
        EXPECT_EQ(got.back(), PS_Page);
        const testkit::Picture picture = testkit::SnapshotWindow(page);
        EXPECT_EQ(std::find(picture.px.begin(), picture.px.end(), kLogo) != picture.px.end(), c.hook);
        testkit::SaveWindowPicture(page, "pages", c.hook ? "layout_with_logo" : "layout_without_device_library");
        DestroyWindow(sheet_);
        sheet_ = nullptr;
        Detach();
    }
}

// A command that reaches a page before its WM_INITDIALOG (no page context yet) is ignored: the
// Default button's handler does not run.
TEST_F(PageFrameTest, CommandBeforeInitDialogIsIgnored)
{
    StartPages();
    HWND first = OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
    ASSERT_NE(first, nullptr);
    // A second page of the same sheet whose template is made without running the page procedure.
    HWND early = CreateDialogParamW(
        GetDlgResInst(), MAKEINTRESOURCEW(IDD_FINISHING_PAGE), sheet_,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(early, nullptr);
    ASSERT_EQ(GetWindowLongPtrW(early, DWLP_USER), 0);
    SetFocus(first);
    INT_PTR result = -1;
    const std::vector<PageStep> got = Steps(Prc_DocFinishingProc_T2, early, WM_COMMAND, kDefaultClick, 0, &result);
    EXPECT_EQ(result, FALSE);
    EXPECT_NE(GetFocus(), GetDlgItem(early, IDC_PAGE_DEFAULT));
    // The same command after WM_INITDIALOG moves the focus to the button.
    HWND later = OpenPage(IDD_FINISHING_PAGE, Prc_DocFinishingProc_T2);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Prc_DocFinishingProc_T2(later, WM_COMMAND, kDefaultClick, 0), TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(later, IDC_PAGE_DEFAULT));
}

// One property sheet per process: while a sheet's page lives, a page of a second sheet is a fault
// (a debug build stops; a release build cancels the second sheet and its page takes part in
// nothing). Once the first sheet's pages are gone, the next sheet is served.
TEST_F(PageFrameTest, OneSheetPerProcess)
{
    StartPages();
    HWND page = OpenPage(IDD_LAYOUT_PAGE, Prc_DocPaper2Proc);
    ASSERT_NE(page, nullptr);
    HWND second = NewSheetWindow();
#ifdef NDEBUG
    testkit::MessageLog log(second);
    g_log = {WM_INITDIALOG, {}};
    HWND refused = OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc, second);
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(g_log.steps.empty()) << Describe(g_log.steps);
    ui_->Pump();
    const auto presses = log.Only({PSM_PRESSBUTTON});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].wParam, static_cast<WPARAM>(PSBTN_CANCEL));
#else
    EXPECT_DEATH(OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc, second), "one property sheet per process");
#endif
    DestroyWindow(second);
    DestroyWindow(sheet_);
    sheet_ = NewSheetWindow();
    g_log = {WM_INITDIALOG, {}};
    ASSERT_NE(OpenPage(IDD_BASIC_PAGE, Prc_DocPaper1Proc), nullptr);
    EXPECT_EQ(g_log.steps.back(), PS_Page);
}

// Help: PSN_HELP shows the page's help context; WM_HELP and WM_CONTEXTMENU go to the driver's help
// file with the page's help-id map, which gives the control's topic.
TEST_F(PageFrameTest, HelpThroughTheDriverHelpFile)
{
    StartPages();
    struct Case {
        const char* name;
        PageOfTable page;
        UINT message;  // WM_NOTIFY is PSN_HELP
        int ctrl;
        UINT command;
        INT_PTR context;
    };
    // clang-format off
    const Case cases[] = {
        {"PSN_HELP of Layout", {IDD_LAYOUT_PAGE, Prc_DocPaper2Proc}, WM_NOTIFY, 0, HELP_CONTEXT, 2000},
        {"PSN_HELP of Finishing", {IDD_FINISHING_PAGE, Prc_DocFinishingProc_T2}, WM_NOTIFY, 0, HELP_CONTEXT, 12001},
        {"PSN_HELP of Printer Settings", {IDD_PRINTER_SETTINGS_PAGE, Prc_PrnSettingsProc}, WM_NOTIFY, 0,
         HELP_CONTEXT, 8000},
        {"WM_HELP on Default", {IDD_OTHER_PAGE, Prc_DocOtherProc}, WM_HELP, IDC_PAGE_DEFAULT, HELP_WM_HELP, 9510},
        {"WM_CONTEXTMENU on the view button", {IDD_QUALITY_PAGE, Prc_DocQualityProc},
         WM_CONTEXTMENU, IDC_PAGE_VIEW, HELP_CONTEXTMENU, 11000},
        {"WM_HELP on the hint text: no topic", {IDD_COVER_PAGE, Prc_DocCoverPageProc_T2}, WM_HELP,
         IDC_PAGE_HINT_TEXT, HELP_WM_HELP, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND page = OpenPage(c.page.id, c.page.proc);
        ASSERT_NE(page, nullptr);
        ui_->Forget();
        HWND control = c.ctrl ? GetDlgItem(page, c.ctrl) : nullptr;
        if (c.message == WM_NOTIFY) {
            PSHNOTIFY n{};
            n.hdr.hwndFrom = sheet_;
            n.hdr.code = PSN_HELP;
            SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
        } else if (c.message == WM_HELP) {
            ASSERT_NE(control, nullptr);
            HELPINFO info{};
            info.cbSize = sizeof info;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = c.ctrl;
            info.hItemHandle = control;
            SendMessageW(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        } else {
            ASSERT_NE(control, nullptr);
            SendMessageW(page, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), 0);
        }
        const auto calls = ui_->HelpCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].command, c.command);
        EXPECT_EQ(calls[0].context, c.context);
        EXPECT_NE(testkit::U8(calls[0].file).find("ZUNTAR__.HLP"), std::string::npos);
        DestroyWindow(page);
    }
}

// When the user may not change the settings, each page's lock list is disabled at WM_INITDIALOG and
// after every refresh; the device pages follow the device permission, the document pages the
// document permission.
TEST_F(PageFrameTest, LockListWithoutPermission)
{
    StartPages();
    session_->dwPermission = 0;
    struct Case {
        const char* name;
        PageOfTable page;
        std::vector<int> locked;
        std::vector<int> free;
    };
    const Case cases[] = {
        {"Layout",
         {IDD_LAYOUT_PAGE, Prc_DocPaper2Proc},
         {IDC_PAGE_PREVIEW, IDC_PAGE_FUNCTION_ICONS, IDC_PAGE_VIEW, IDC_PRESET_LIST, IDC_PRESET_SAVE, IDC_PRESET_EDIT,
          IDC_PRESET_SUMMARY, IDC_PAGE_DEFAULT},
         {IDC_PAGE_DEVICE_WEB_PAGE}},
        {"Quality: its own preview",
         {IDD_QUALITY_PAGE, Prc_DocQualityProc},
         {IDC_PAGE_QUALITY_PREVIEW, IDC_PAGE_VIEW, IDC_PAGE_DEFAULT},
         {IDC_PAGE_DEVICE_WEB_PAGE}},
        {"Initialize: the web-page button instead of the preset list",
         {IDD_INITIALIZE_PAGE, Prc_DocInitializeProc},
         {IDC_PAGE_DEVICE_WEB_PAGE, IDC_PRESET_SAVE, IDC_PAGE_DEFAULT},
         {IDC_PRESET_LIST}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND page = OpenPage(c.page.id, c.page.proc);
        ASSERT_NE(page, nullptr);
        for (int id : c.locked) {
            ASSERT_NE(GetDlgItem(page, id), nullptr) << id;
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        }
        for (int id : c.free) {
            ASSERT_NE(GetDlgItem(page, id), nullptr) << id;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, id))) << id;
        }
        DestroyWindow(page);
    }
}

// Every page of both sheets, activated as the sheet activates it: relabelled from the common table
// (the view button, the device web-page button), the hint line shown only on the Watermarks/Forms
// page (its fixed hint, while the page leaves it on) and the Finishing page (the installed options'
// hints), and a picture of it for people to look at
// (<build>/pictures/pages/page-<id>.png).
TEST_F(PageFrameTest, EveryPageActivatedAndPainted)
{
    StartPages();
    struct Case {
        PageOfTable page;
        bool document;
    };
    const Case cases[] = {
        {{IDD_BASIC_PAGE, Prc_DocPaper1Proc}, true},
        {{IDD_LAYOUT_PAGE, Prc_DocPaper2Proc}, true},
        {{IDD_FINISHING_PAGE, Prc_DocFinishingProc_T2}, true},
        {{IDD_COVER_PAGE, Prc_DocCoverPageProc_T2}, true},
        {{IDD_WATERMARKS_FORMS_PAGE, Prc_DocWOProc}, true},
        {{IDD_QUALITY_PAGE, Prc_DocQualityProc}, true},
        {{IDD_OTHER_PAGE, Prc_DocOtherProc}, true},
        {{IDD_INITIALIZE_PAGE, Prc_DocInitializeProc}, true},
        {{IDD_VERSION_PAGE, Prc_DocVersionProc}, false},
        {{IDD_DEVICE_OPTIONS_PAGE, Prc_PrnDeviceOptionProc}, false},
        {{IDD_PRINTER_SETTINGS_PAGE, Prc_PrnSettingsProc}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.id);
        HWND page = OpenPage(c.page.id, c.page.proc);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(GetWindowLongPtrW(page, GWLP_ID), c.page.id);
        PSHNOTIFY active{};
        active.hdr.hwndFrom = sheet_;
        active.hdr.code = PSN_SETACTIVE;
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&active));
        if (c.document) {
            WCHAR text[64] = {};
            GetDlgItemTextW(page, IDC_PAGE_VIEW, text, 64);
            EXPECT_EQ(std::u16string(text), u"Printer View");
            GetDlgItemTextW(page, IDC_PAGE_DEVICE_WEB_PAGE, text, 64);
            EXPECT_EQ(std::u16string(text), u"Printer Information...");
        }
        if (HWND hint = GetDlgItem(page, IDC_PAGE_HINT_TEXT)) {
            RECT r{};
            GetWindowRect(hint, &r);
            // The Finishing page's hints say that the sample printer has no finisher.
            EXPECT_EQ(IsRectEmpty(&r), c.page.id != IDD_WATERMARKS_FORMS_PAGE && c.page.id != IDD_FINISHING_PAGE);
        }
        EXPECT_FALSE(testkit::SaveWindowPicture(page, "pages", "page-" + std::to_string(c.page.id)).empty());
        DestroyWindow(page);
    }
}

}  // namespace
