// Pages of the template library run by this test program's copy of the library: a driver folder
// with the sample model (or a variant of its source) attached, a printer, a sheet session of the
// printer interface's own kind around a settings bundle, and a stand-in sheet window that the pages
// are made in, one after another, as a property sheet makes them.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/sheet/sheet_instance.h"
#include "dproc/auth/sheet_login.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/devmode_fixture.h"
#include "testkit/ui.h"
#include "vpdc/vpdc.h"

namespace dproctest {

class PageTest : public DevModeTest {
protected:
    void TearDown() override
    {
        SetPageStepObserver(nullptr);
        if (sheet_) {
            DestroyWindow(sheet_);
        }
        // What the sheet's end frees when its last page goes (a dialog opened alone has none).
        FreeSheetDeviceLogin(&ctx_);
        ui_.reset();
        DevModeTest::TearDown();
    }

    // Attaches on the sample model with `edits` (and `rules` as its rule file, when given), with
    // ZUNTAR_D from `devProcDir` (null: none), and makes the session and the sheet window.
    // A rule file compiled from the rules of `body` (the rule language of models/README.md).
    static std::vector<uint8_t> CompileRules(const std::string& body)
    {
        vpdc::CompileResult r = vpdc::CompileText("container rules\nversion \"7\"\n" + body, "rules.vpds");
        for (const auto& e : r.errors) {
            ADD_FAILURE() << e.Text();
        }
        return r.bytes;
    }

    void StartPages(const char* devProcDir = DDHOOK_DIR, const Edits& edits = {},
                    const std::vector<uint8_t>& rules = {})
    {
        // The built model as it is, or the sample's source with the edits compiled.
        Populate(edits.empty() ? std::set<std::string>{} : std::set<std::string>{"ZUNTAR_D.VPD"}, devProcDir);
        if (!devProcDir) {
            Remove("ZUNTAR_D.DLL");
        }
        if (!edits.empty()) {
            Write("ZUNTAR_D.VPD", CompileSampleModel(edits));
        }
        if (!rules.empty()) {
            Write("ZUNTAR_C.VPD", rules);
        }
        Attach();
        bundle_ = NewBundle();
        session_ = std::make_unique<SHEETINSTANCE>();
        session_->pCurBundle = bundle_.get();
        session_->hPrinter = printer_;
        session_->dwPermission = 1;
        ctx_.dwSize = kUiContextSize;
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
        sheet_ = NewSheetWindow();
        ui_ = std::make_unique<testkit::UiScript>();
    }

    // A top-level window standing for a property sheet.
    static HWND NewSheetWindow()
    {
        return CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", u"Printing Preferences",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 480, 540, nullptr, nullptr, nullptr, nullptr);
    }

    // Page `pageId` of the template library with the page procedure `proc`, in `sheet` (the test's
    // sheet window by default), shown.
    HWND OpenPage(LONG pageId, DLGPROC proc, HWND sheet = nullptr)
    {
        HWND page = CreateDialogParamW(GetDlgResInst(), MAKEINTRESOURCEW(pageId), sheet ? sheet : sheet_, proc,
                                       reinterpret_cast<LPARAM>(&ctx_));
        if (page) {
            ShowWindow(page, SW_SHOW);
        }
        return page;
    }

    // The stand-in ZUNTAR_D's hook consumes `message` from now on, answering `result` (0: none).
    static void ConsumeInHook(UINT message, INT_PTR result)
    {
        using ConsumeFn = void(WINAPI*)(UINT, INT_PTR);
        auto consume = reinterpret_cast<ConsumeFn>(GetProcAddress(GetDevProcModule(), "DdHook_Consume"));
        ASSERT_NE(consume, nullptr);
        consume(message, result);
    }

    OEMDEV& Oem() { return bundle_->docDMode.oemDev; }
    DEVMODEW& Dm() { return bundle_->docDMode.dmPublic; }
    SHEETWORK& Work() { return session_->Work; }

    std::unique_ptr<SELFDMODE> bundle_;
    std::unique_ptr<SHEETINSTANCE> session_;
    UICONTEXT ctx_{};
    HWND sheet_ = nullptr;
    std::unique_ptr<testkit::UiScript> ui_;
};

// The user asks for help on control `ctrl` of `dialog`: F1 (WM_HELP with the control's HELPINFO) or
// its context menu (WM_CONTEXTMENU with the control).
inline void AskHelp(HWND dialog, UINT message, int ctrl)
{
    HWND control = GetDlgItem(dialog, ctrl);
    if (message == WM_HELP) {
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = ctrl;
        info.hItemHandle = control;
        SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    } else {
        SendMessageW(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), 0);
    }
}

}  // namespace dproctest
