// The common property-sheet UI host: found as "compstui.dll", the reasons its caller's function
// hears and their order, the host callback, results, failures, and a two-page sheet driven by the
// script and painted.
#include "comctl/tests/comctl_fixture.h"

namespace {

using namespace comctltest;

// What the caller's function saw and what it does; PROPSHEETUI_INFO.lParamInit points at it.
struct Caller {
    std::vector<std::string> heard;
    std::vector<LRESULT> results;  // SETRESULT_INFO.Result of each SET_RESULT
    std::vector<HPROPSHEETPAGE> pages;
    std::vector<LONG_PTR> added;  // what CPSFUNC_ADD_HPROPSHEETPAGE answered
    LONG initAnswer = 1;
    bool addPages = true;
    ULONG_PTR resultToReport = 0;  // put into Result at SET_RESULT (plus the result)
    HANDLE host = nullptr;
    PFNCOMPROPSHEET callback = nullptr;
    std::vector<std::string>* applied = nullptr;
};

const char* ReasonName(WORD r)
{
    switch (r) {
    case PROPSHEETUI_REASON_INIT:
        return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY:
        return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT:
        return "SET_RESULT";
    default:
        return "?";
    }
}

// A page that records PSN_APPLY in its caller's list.
INT_PTR CALLBACK ApplyPage(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(l)->lParam);
        return TRUE;
    }
    auto* caller = reinterpret_cast<Caller*>(GetWindowLongPtrW(h, DWLP_USER));
    if (m == WM_NOTIFY && caller && reinterpret_cast<NMHDR*>(l)->code == PSN_APPLY) {
        WCHAR title[64] = {};
        GetWindowTextW(h, title, 64);
        caller->applied->push_back(testkit::U8(title));
        return Answer(h, PSNRET_NOERROR);
    }
    return FALSE;
}

DialogTemplate& PageTemplate(int i)
{
    static std::unique_ptr<DialogTemplate> t[2];
    if (!t[i]) {
        t[i] = std::make_unique<DialogTemplate>(WS_CHILD | DS_CONTROL, 220, 140, i == 0 ? u"Basic" : u"Device");
        t[i]->Control(0x80, i == 0 ? u"Orientation" : u"Installed options", 60, WS_VISIBLE | BS_GROUPBOX, 7, 7, 206,
                      50);
        t[i]->Control(0x80, i == 0 ? u"&Portrait" : u"&Finisher", 61,
                      WS_VISIBLE | WS_TABSTOP | (i == 0 ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX), 15, 20, 80, 10);
        t[i]->Control(0x80, i == 0 ? u"&Landscape" : u"&Duplex unit", 62,
                      WS_VISIBLE | (i == 0 ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX | WS_TABSTOP), 15, 34, 80, 10);
        t[i]->Control(0x82, u"Copies:", 63, WS_VISIBLE | SS_LEFT, 7, 66, 40, 8);
        t[i]->Control(0x81, u"1", 64, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 50, 64, 40, 12);
        t[i]->Control(UPDOWN_CLASSW, u"", 65, WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 0, 0, 10,
                      12);
    }
    return *t[i];
}

LONG CALLBACK SheetUi(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    auto* c = reinterpret_cast<Caller*>(info->lParamInit);
    c->heard.push_back(ReasonName(info->Reason));
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        EXPECT_EQ(lParam, info->lParamInit);
        EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
        EXPECT_EQ(info->Version, PROPSHEETUI_INFO_VERSION);
        c->host = info->hComPropSheet;
        c->callback = info->pfnComPropSheet;
        if (c->addPages) {
            for (int i = 0; i < 2; ++i) {
                PROPSHEETPAGEW p{};
                p.dwSize = PROPSHEETPAGEW_V3_SIZE;
                p.dwFlags = PSP_DLGINDIRECT;
                p.pResource = PageTemplate(i).Get();
                p.pfnDlgProc = ApplyPage;
                p.lParam = reinterpret_cast<LPARAM>(c);
                HPROPSHEETPAGE page = CreatePropertySheetPageW(&p);
                c->pages.push_back(page);
                c->added.push_back(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                                         reinterpret_cast<LPARAM>(page), 0));
            }
        }
        info->UserData = 0x5EED;
        info->Result = 0;
        return c->initAnswer;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
        auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
        EXPECT_EQ(h->cbSize, sizeof(PROPSHEETUI_INFO_HEADER));
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = const_cast<LPWSTR>(u"VORANTHEX QLM720_2ND");
        return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
        auto* r = reinterpret_cast<SETRESULT_INFO*>(lParam);
        EXPECT_EQ(info->UserData, 0x5EEDu) << "the function's own state stays";
        c->results.push_back(r->Result);
        info->Result = c->resultToReport + static_cast<ULONG_PTR>(r->Result);
        return 1;
    }
    default:
        return 1;
    }
}

using CommonUi = LONG (*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

class CompstuiTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        caller_.applied = &applied_;
    }
    Caller caller_;
    std::vector<std::string> applied_;
};

TEST_F(CompstuiTest, TwoPagesThroughTheLibraryAppliedWithOkAndPainted)
{
    HMODULE lib = LoadLibraryW(u"compstui.dll");
    ASSERT_NE(lib, nullptr);
    auto common = reinterpret_cast<CommonUi>(GetProcAddress(lib, "CommonPropertySheetUIW"));
    ASSERT_NE(common, nullptr);
    std::string picture;
    ui().AnswerPropertySheet([&](HWND sheet) {
        WCHAR title[128] = {};
        GetWindowTextW(sheet, title, 128);
        EXPECT_EQ(std::u16string(title), u"VORANTHEX QLM720_2ND Properties");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ZPLAT_PSHEET_APPLY))) << "PSUIHDRF_NOAPPLYNOW";
        EXPECT_TRUE(ui().PickTab(sheet, 1));
        EXPECT_TRUE(ui().Click(UiScript::SheetPage(sheet), 61));
        EXPECT_TRUE(ui().PickTab(sheet, 0));
        CheckRadioButton(UiScript::SheetPage(sheet), 61, 62, 62);
        picture = testkit::SaveWindowPicture(sheet, "comctl", "compstui_sheet");
        EXPECT_TRUE(ui().PressSheetButton(sheet, PSBTN_OK));
    });
    DWORD reported = 0;
    caller_.resultToReport = 100;
    EXPECT_EQ(common(nullptr, SheetUi, reinterpret_cast<LPARAM>(&caller_), &reported), CPSUI_OK);
    EXPECT_EQ(caller_.heard, (std::vector<std::string>{"INIT", "GET_INFO_HEADER", "SET_RESULT", "DESTROY"}));
    EXPECT_EQ(caller_.results, (std::vector<LRESULT>{CPSUI_OK}));
    EXPECT_EQ(reported, 101u) << "the function's Result at the end";
    EXPECT_EQ(applied_, (std::vector<std::string>{"Basic", "Device"})) << "PSN_APPLY to both pages";
    EXPECT_NE(caller_.added[0], 0);
    EXPECT_NE(caller_.added[1], 0);
    EXPECT_FALSE(DestroyPropertySheetPage(caller_.pages[0])) << "the sheet destroyed the pages";
    ASSERT_FALSE(picture.empty());
    testkit::Picture p = testkit::LoadPicture(picture);
    EXPECT_GT(p.width, 300);
    EXPECT_GT(p.height, 200);
    FreeLibrary(lib);
}

TEST_F(CompstuiTest, ResultsOfEachEnding)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> drive;
        LONG result;
        std::vector<std::string> applied;
    };
    const std::vector<Case> cases = {
        {"OK", [&](HWND s) { ui().PressSheetButton(s, PSBTN_OK); }, CPSUI_OK, {"Basic"}},
        {"Cancel", [&](HWND s) { ui().PressSheetButton(s, PSBTN_CANCEL); }, CPSUI_CANCEL, {}},
        {"nobody answers", [](HWND) {}, CPSUI_CANCEL, {}},
        {"a page asks for a restart",
         [&](HWND s) {
             SendMessageW(s, PSM_RESTARTWINDOWS, 0, 0);
             ui().PressSheetButton(s, PSBTN_OK);
         },
         CPSUI_RESTARTWINDOWS,
         {"Basic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caller_ = Caller{};
        caller_.applied = &applied_;
        applied_.clear();
        ui().AnswerPropertySheet(c.drive);
        DWORD reported = 77;
        EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUi, reinterpret_cast<LPARAM>(&caller_), &reported), c.result);
        EXPECT_EQ(caller_.heard, (std::vector<std::string>{"INIT", "GET_INFO_HEADER", "SET_RESULT", "DESTROY"}));
        EXPECT_EQ(caller_.results, (std::vector<LRESULT>{c.result}));
        EXPECT_EQ(reported, static_cast<DWORD>(c.result));
        EXPECT_EQ(applied_, c.applied);
    }
}

TEST_F(CompstuiTest, FailuresShowNoSheet)
{
    caller_.initAnswer = -1;
    DWORD reported = 77;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUi, reinterpret_cast<LPARAM>(&caller_), &reported),
              ERR_CPSUI_GETLASTERROR);
    EXPECT_EQ(caller_.heard, (std::vector<std::string>{"INIT"})) << "a failed INIT hears nothing more";
    EXPECT_EQ(reported, 77u);
    EXPECT_FALSE(DestroyPropertySheetPage(caller_.pages[0])) << "the pages it added are gone";
    EXPECT_TRUE(ui().Dialogs().empty());

    caller_ = Caller{};
    caller_.addPages = false;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetUi, reinterpret_cast<LPARAM>(&caller_), nullptr),
              ERR_CPSUI_NO_PROPSHEETPAGE);
    EXPECT_EQ(caller_.heard, (std::vector<std::string>{"INIT", "DESTROY"}));
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), ERR_CPSUI_GETLASTERROR);
    EXPECT_TRUE(ui().Dialogs().empty());
}

// A nested function: it adds one page and reports a result to its parent.
LONG CALLBACK NestedUi(PROPSHEETUI_INFO* info, LPARAM)
{
    auto* c = reinterpret_cast<Caller*>(info->lParamInit);
    c->heard.push_back(std::string("nested ") + ReasonName(info->Reason));
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        PROPSHEETPAGEW p{};
        p.dwSize = PROPSHEETPAGEW_V3_SIZE;
        p.dwFlags = PSP_DLGINDIRECT;
        p.pResource = PageTemplate(1).Get();
        p.pfnDlgProc = ApplyPage;
        p.lParam = reinterpret_cast<LPARAM>(c);
        EXPECT_NE(
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0), 0);
        EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT,
                                        reinterpret_cast<LPARAM>(info->hComPropSheet), 42),
                  1);
    }
    return 1;
}

LONG CALLBACK ParentUi(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    auto* c = reinterpret_cast<Caller*>(info->lParamInit);
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        c->heard.push_back("INIT");
        const LONG_PTR child = info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                                     reinterpret_cast<LPARAM>(&NestedUi), info->lParamInit);
        EXPECT_NE(child, 0);
        EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 1);
        EXPECT_EQ(info->pfnComPropSheet(reinterpret_cast<HANDLE>(0x1234), CPSFUNC_GET_PAGECOUNT, 0, 0), 0)
            << "an unknown handle";
        EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, 999, 0, 0), 0) << "an unknown function";
        return 1;
    }
    if (info->Reason == PROPSHEETUI_REASON_SET_RESULT) {
        c->results.push_back(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result);
    }
    c->heard.push_back(ReasonName(info->Reason));
    return 1;
}

TEST_F(CompstuiTest, NestedFunctionsHearTheirReasonsBeforeTheirParent)
{
    ui().AnswerPropertySheet([&](HWND s) { ui().PressSheetButton(s, PSBTN_OK); });
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, ParentUi, reinterpret_cast<LPARAM>(&caller_), nullptr), CPSUI_OK);
    EXPECT_EQ(caller_.heard,
              (std::vector<std::string>{"INIT", "nested INIT", "SET_RESULT", "GET_INFO_HEADER", "nested SET_RESULT",
                                        "SET_RESULT", "nested DESTROY", "DESTROY"}));
    EXPECT_EQ(caller_.results, (std::vector<LRESULT>{42, CPSUI_OK})) << "the nested result, then the sheet's";
    EXPECT_EQ(applied_, (std::vector<std::string>{"Device"}));
}

TEST_F(CompstuiTest, TheLibraryCanBeMadeAbsent)
{
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"compstui.dll", nullptr, TRUE));
    EXPECT_EQ(LoadLibraryW(u"compstui.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"COMPSTUI", nullptr, FALSE));
    HMODULE lib = LoadLibraryW(u"COMPSTUI");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(GetModuleHandleW(u"compstui.dll"), lib);
    ZPlat_SetSystemModuleAbsent(u"compstui.dll", "CommonPropertySheetUIW", TRUE);
    EXPECT_EQ(GetProcAddress(lib, "CommonPropertySheetUIW"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    ZPlat_ResetSettings();
    EXPECT_NE(GetProcAddress(lib, "CommonPropertySheetUIW"), nullptr) << "present again after the reset";
    EXPECT_EQ(GetProcAddress(lib, "PropertySheetW"), nullptr) << "only the library's own exports";
    EXPECT_FALSE(ZPlat_SetSystemModuleAbsent(u"nosuch.dll", nullptr, TRUE));
    FreeLibrary(lib);
}

}  // namespace
