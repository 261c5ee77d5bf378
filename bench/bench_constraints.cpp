// The constraint engine on the sample model with its full rule set: one DoConstraints call after a
// change of the media type (the rules re-bind every feature and evaluate every group), one set-up
// call (control 0), and the rule file's load and cross-reference at start-up. Reported in
// microseconds per call. The calls run on a sheet with the sample printer open on it, as every real
// sheet has (printer:1), and on one without a printer (printer:0). The state folder is a fresh
// temporary one holding that printer; the driver folder is the build's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_xref.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/exports.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/ui_startup.h"
#include "platctl/control.h"
#include "winplat/windows.h"

namespace {

INT_PTR CALLBACK QuietProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

constexpr char16_t kPrinter[] = u"Bench printer";

// The library's start-up run in this program on the build's driver folder, a bundle of default
// settings and a page whose context holds it, with the sample printer open on the sheet when asked.
class Sheet {
public:
    explicit Sheet(bool withPrinter)
    {
        anchor_ = LoadLibraryExW(DriverFile("ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!anchor_) {
            return;
        }
        UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr);
        bundle_ = std::make_unique<SELFDMODE>();
        bundle_->docDMode.oemDev = *GetSettingsTemplate();
        Prc_ResetDevDMode(&bundle_->devDMode);
        bundle_->devDMode.DevOption.DisplayConstMsg = 0;
        session_ = std::make_unique<SHEETINSTANCE>();
        session_->pCurBundle = bundle_.get();
        if (withPrinter) {
            std::u16string name = kPrinter;
            if (!OpenPrinterW(name.data(), &printer_, nullptr)) {
                return;
            }
            session_->hPrinter = printer_;
        }
        ctx_.lParam = reinterpret_cast<LPARAM>(session_.get());
        alignas(4) static const WORD kTemplate[12] = {
            LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0};
        window_ =
            CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(kTemplate), nullptr, QuietProc, 0);
        if (window_) {
            SetWindowLongPtrW(window_, DWLP_USER, reinterpret_cast<LONG_PTR>(&ctx_));
            SetWindowLongPtrW(window_, GWLP_ID, 100);
        }
    }
    ~Sheet()
    {
        if (window_) {
            DestroyWindow(window_);
        }
        if (printer_) {
            ClosePrinter(printer_);
        }
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
    }
    bool Ready() const { return window_ != nullptr && GetCstRuleCount() > 0; }
    HWND Window() const { return window_; }
    OEMDEV& Oem() { return bundle_->docDMode.oemDev; }
    HMODULE Anchor() const { return anchor_; }

private:
    HMODULE anchor_ = nullptr;
    HANDLE printer_ = nullptr;
    std::unique_ptr<SELFDMODE> bundle_;
    std::unique_ptr<SHEETINSTANCE> session_;
    UICONTEXT ctx_{};
    HWND window_ = nullptr;
};

// One call after the media type changed, alternating between plain paper and transparencies so
// that every other call forces stapling off.
void BM_DoConstraintsAfterChange(benchmark::State& state)
{
    Sheet sheet(state.range(0) != 0);
    if (!sheet.Ready()) {
        state.SkipWithError("the sheet could not be set up (the sample model's rules, the printer)");
        return;
    }
    bool ohp = false;
    for (auto _ : state) {
        ohp = !ohp;
        sheet.Oem().PTInfoAuto.nPaperType2 = ohp ? 270 : 256;
        sheet.Oem().nStapleMode = 3;
        benchmark::DoNotOptimize(DoConstraints(FALSE, sheet.Window(), nullptr, 1003, -1));
    }
}
BENCHMARK(BM_DoConstraintsAfterChange)->ArgName("printer")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The set-up call a page makes when it is shown.
void BM_DoConstraintsSetUp(benchmark::State& state)
{
    Sheet sheet(state.range(0) != 0);
    if (!sheet.Ready()) {
        state.SkipWithError("the sheet could not be set up (the sample model's rules, the printer)");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DoConstraints(FALSE, sheet.Window(), nullptr, 0, -1));
    }
}
BENCHMARK(BM_DoConstraintsSetUp)->ArgName("printer")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The rule file's load at start-up and its cross-reference with the feature table.
void BM_RuleFileLoad(benchmark::State& state)
{
    Sheet sheet(false);
    if (!sheet.Ready()) {
        state.SkipWithError("the sheet could not be set up (the sample model's rules, the printer)");
        return;
    }
    for (auto _ : state) {
        LoadCstFile(sheet.Anchor());
        BuildCstXref(GetCstRules(), GetCstRuleCount(), GetFeatureItemTbl(), GetModelInfo());
    }
}
BENCHMARK(BM_RuleFileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithTempState(
        argc, argv, [](const char* dir) { return AddSamplePrinter(kPrinter, std::string(dir) + "/bench.prn"); });
}
