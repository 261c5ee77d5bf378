// The page thunks: every page of both sheets reaches its page procedure in ZUNTAR_U, with the page
// context kept in DWLP_USER before the procedure first runs; a page whose procedure ZUNTAR_U does
// not export (or a missing ZUNTAR_U) answers for itself, and the sheet still works.
#include <functional>
#include <string>
#include <vector>

#include "duicore/startup/page_thunks.h"
#include "duicore/tests/uicore_fixture.h"
#include "testkit/ui.h"

namespace {

using uicoretest::kPrinter;
using uicoretest::UiCoreTest;

using PageThunkTest = uicoretest::FakeUiProcTest;

// One user action per row: what the page procedures hear, in order.
TEST_F(PageThunkTest, EveryPageReachesItsProcedure)
{
    LoadWithFakePages();
    std::u16string name = kPrinter;
    const struct {
        const char* what;
        bool device;
        std::function<void(testkit::UiScript&, HWND)> act;
        std::vector<std::string> heard;
    } cases[] = {
        {"document sheet, OK",
         false,
         [](testkit::UiScript& ui, HWND sheet) { ui.PressSheetButton(sheet, PSBTN_OK); },
         {"Prc_DocPaper1Proc init kept kind 0 size 48328", "Prc_DocPaper1Proc PSN_SETACTIVE",
          "Prc_DocPaper1Proc PSN_KILLACTIVE", "Prc_DocPaper1Proc PSN_APPLY"}},
        {"document sheet, the third tab, then Cancel",
         false,
         [](testkit::UiScript& ui, HWND sheet) {
             ui.PickTab(sheet, 2);
             ui.PressSheetButton(sheet, PSBTN_CANCEL);
         },
         {"Prc_DocPaper1Proc init kept kind 0 size 48328", "Prc_DocPaper1Proc PSN_SETACTIVE",
          "Prc_DocPaper1Proc PSN_KILLACTIVE", "Prc_DocFinishingProc_T2 init kept kind 0 size 48328",
          "Prc_DocFinishingProc_T2 PSN_SETACTIVE", "Prc_DocFinishingProc_T2 PSN_QUERYCANCEL",
          "Prc_DocPaper1Proc PSN_RESET", "Prc_DocFinishingProc_T2 PSN_RESET"}},
        {"document sheet, every tab",
         false,
         [](testkit::UiScript& ui, HWND sheet) {
             for (int i = 1; i < 7; ++i) {
                 ui.PickTab(sheet, i);
             }
             ui.PressSheetButton(sheet, PSBTN_CANCEL);
         },
         {}},
        {"device sheet, the second tab, then OK",
         true,
         [](testkit::UiScript& ui, HWND sheet) {
             ui.PickTab(sheet, 1);
             ui.PressSheetButton(sheet, PSBTN_OK);
         },
         {"Prc_PrnDeviceOptionProc init kept kind 3 size 48328", "Prc_PrnDeviceOptionProc PSN_SETACTIVE",
          "Prc_PrnDeviceOptionProc PSN_KILLACTIVE", "Prc_PrnSettingsProc init kept kind 3 size 48328",
          "Prc_PrnSettingsProc PSN_SETACTIVE", "Prc_PrnSettingsProc PSN_KILLACTIVE",
          "Prc_PrnDeviceOptionProc PSN_APPLY", "Prc_PrnSettingsProc PSN_APPLY"}},
    };
    DWORD one = 1;
    ASSERT_EQ(SetData(u"InitializeData", REG_DWORD, &one, sizeof one), DWORD(ERROR_SUCCESS));
    auto sheets = Bind<LONG(WINAPI*)(HWND, HANDLE)>("PrinterProperties");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_();
        ui_->AnswerPropertySheet([&](HWND sheet) { c.act(*ui_, sheet); });
        if (c.device) {
            sheets(nullptr, printer_);
        } else {
            DOCDMODE out{};
            docProps_(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY | DM_PROMPT);
        }
        if (!c.heard.empty()) {
            EXPECT_EQ(Heard(), c.heard);
            continue;
        }
        // Every procedure of the document sheet heard its page's WM_INITDIALOG once.
        const char* procs[] = {"Prc_DocPaper1Proc",       "Prc_DocPaper2Proc", "Prc_DocFinishingProc_T2",
                               "Prc_DocCoverPageProc_T2", "Prc_DocWOProc",     "Prc_DocQualityProc",
                               "Prc_DocOtherProc"};
        const std::vector<std::string> heard = Heard();
        for (const char* p : procs) {
            EXPECT_EQ(std::count(heard.begin(), heard.end(), std::string(p) + " init kept kind 0 size 48328"), 1) << p;
        }
    }
    CloseFakePages();
}

// Without ZUNTAR_U, or with a ZUNTAR_U that lacks a page's procedure, the thunk answers TRUE and
// the sheets open and close as usual.
TEST_F(PageThunkTest, MissingProceduresAnswerForThemselves)
{
    Load({}, {"ZUNTAR_U.DLL"});
    std::u16string name = kPrinter;
    for (int button : {PSBTN_OK, PSBTN_CANCEL}) {
        ui_->AnswerPropertySheet([&](HWND sheet) {
            ui_->PickTab(sheet, 6);
            ui_->PressSheetButton(sheet, button);
        });
        DOCDMODE out{};
        EXPECT_EQ(docProps_(nullptr, printer_, name.data(), &out.dmPublic, nullptr, DM_COPY | DM_PROMPT),
                  button == PSBTN_OK ? IDOK : IDCANCEL);
    }
    const LONG ids[] = {100, 101, 105, 110, 113, 104, 187, 156, 157};
    for (LONG id : ids) {
        SCOPED_TRACE(id);
        DLGPROC thunk = FindPageThunk(id);
        ASSERT_NE(thunk, nullptr);
        EXPECT_EQ(thunk(nullptr, WM_COMMAND, 0, 0), TRUE) << "no ZUNTAR_U beside the test program";
    }
    for (LONG id : {0L, 102L, 107L, 161L, 186L}) {
        EXPECT_EQ(FindPageThunk(id), nullptr) << id;
    }
}

}  // namespace
