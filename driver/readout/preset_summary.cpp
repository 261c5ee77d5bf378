// A printer's presets, and what one of them sets: the preset list the document sheet builds (the
// built-in Default, the shared presets, the user's personal ones), and the summary of the seven tabs
// through the summary's text sink.
#include <memory>
#include <string>

#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_oemdev.h"
#include "dproc/presets/summary/easyset_summary.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/startup/ui_startup.h"
#include "readout/readout.h"

namespace readout {

namespace {

std::string Utf8Of(const WCHAR* text)
{
    std::u16string s(text);
    const int need =
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(need > 0 ? need : 0), '\0');
    if (need > 0) {
        WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), need, nullptr, nullptr);
    }
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';  // a preset name is shown on its line
        }
    }
    return out;
}

const char* KindOf(const EASYSETNODE* n) { return n->bBuiltIn ? "built-in" : n->bPersonal ? "personal" : "shared"; }

PresetsResult Run(HANDLE printer, const std::u16string* show, std::string& out)
{
    // A sheet's context of the printer's own settings: the list, and the settings a preset is read over.
    auto bundle = std::make_unique<SELFDMODE>();
    auto session = std::make_unique<SHEETINSTANCE>();
    session->hPrinter = printer;
    session->pCurBundle = bundle.get();
    UICONTEXT ctx{};
    ctx.dwSize = kUiContextSize;
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());
    GetSheetDefaultOEMDev(&ctx, &bundle->docDMode.oemDev);
    EASYSETLIST* list = LoadEasySetList(&ctx, GetVendorName());
    if (!list) {
        return PresetsResult::CannotRead;
    }
    PresetsResult status = PresetsResult::Shown;
    if (!show) {
        for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
            std::string line = KindOf(n);
            line.resize(10, ' ');
            line += Utf8Of(n->hdr.szName);
            if (n->hdr.wProtected) {
                line += "  (protected)";
            }
            out += line + "\n";
        }
    } else {
        const EASYSETNODE* found = nullptr;
        for (const EASYSETNODE* n = GetFirstEasySet(list); n && !found; n = GetNextEasySet(n)) {
            if (*show == n->hdr.szName) {
                found = n;
            }
        }
        // A preset whose values its settings cannot take is not summarised: the refused values are
        // shown instead, as a settings file's are.
        const std::vector<std::string> refused =
            found ? JudgeEasySetText(found, bundle->docDMode.oemDev) : std::vector<std::string>();
        SETTINGREC* rec =
            found && refused.empty() ? BuildEasySetSummaryRec(printer, found, &bundle->docDMode.oemDev) : nullptr;
        if (!found) {
            status = PresetsResult::NoSuchPreset;
        } else if (!refused.empty()) {
            status = PresetsResult::Refused;
            for (const std::string& line : refused) {
                out += line + "\n";
            }
        } else if (!rec) {
            status = PresetsResult::CannotRead;
        } else {
            LoadEasyShowSetting();
            EasySummaryEnv env = EasySummaryEnvOf(&ctx);
            out += EasySummaryText(env, rec);
            FreeEasyShowSetting();
        }
        FreeEasySummaryRec(rec);
    }
    FreeEasySetList(list);
    return status;
}

}  // namespace

PresetsResult ShowPresets(LPCWSTR uiModulePath, const std::u16string& printerName, const std::u16string* show,
                          std::string& out)
{
    HANDLE printer = nullptr;
    std::u16string name = printerName;
    if (!OpenPrinterW(name.data(), &printer, nullptr)) {
        return PresetsResult::NoSuchPrinter;
    }
    HMODULE anchor = LoadLibraryExW(uiModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!anchor) {
        ClosePrinter(printer);
        return PresetsResult::CannotOpen;
    }
    UiProcDllMain(anchor, DLL_PROCESS_ATTACH, nullptr);
    const PresetsResult status = Run(printer, show, out);
    UiProcDllMain(anchor, DLL_PROCESS_DETACH, nullptr);
    FreeLibrary(anchor);
    ClosePrinter(printer);
    return status;
}

}  // namespace readout
