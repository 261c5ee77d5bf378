// A stand-in for ZUNTAR_U that exports only the nine page procedures and the three steps of a
// printer's first-time initialization. Each page records, for the tests, the page context it finds
// at WM_INITDIALOG (whether DWLP_USER already holds it, the sheet kind and size of its instance) and
// every property-sheet notification it hears; each step records its name and printer.
#include <cstring>
#include <string>
#include <vector>

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

namespace {

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

const char* NotifyText(UINT code)
{
    switch (code) {
    case PSN_SETACTIVE:
        return "PSN_SETACTIVE";
    case PSN_KILLACTIVE:
        return "PSN_KILLACTIVE";
    case PSN_APPLY:
        return "PSN_APPLY";
    case PSN_RESET:
        return "PSN_RESET";
    case PSN_QUERYCANCEL:
        return "PSN_QUERYCANCEL";
    default:
        return nullptr;
    }
}

INT_PTR Page(const char* name, HWND hwnd, UINT msg, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        const auto* inst = reinterpret_cast<const SHEETINSTANCE*>(page->lParam);
        const bool kept = GetWindowLongPtrW(hwnd, DWLP_USER) == lParam;
        DWORD size = 0;
        LONG kind = 0;
        std::memcpy(&size, &inst->dwSize, sizeof size);
        std::memcpy(&kind, &inst->nSheetKind, sizeof kind);
        Log().push_back(std::string(name) + " init" + (kept ? " kept" : "") + " kind " + std::to_string(kind) +
                        " size " + std::to_string(size));
        return TRUE;
    }
    if (msg == WM_NOTIFY) {
        if (const char* text = NotifyText(reinterpret_cast<const NMHDR*>(lParam)->code)) {
            Log().push_back(std::string(name) + " " + text);
        }
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

#define FAKE_PAGE(NAME)                                                                                                \
    DLLEXPORT INT_PTR CALLBACK NAME(HWND hwnd, UINT msg, WPARAM, LPARAM lParam)                                        \
    {                                                                                                                  \
        return Page(#NAME, hwnd, msg, lParam);                                                                         \
    }

FAKE_PAGE(Prc_DocPaper1Proc)
FAKE_PAGE(Prc_DocPaper2Proc)
FAKE_PAGE(Prc_DocQualityProc)
FAKE_PAGE(Prc_DocFinishingProc_T2)
FAKE_PAGE(Prc_DocCoverPageProc_T2)
FAKE_PAGE(Prc_DocWOProc)
FAKE_PAGE(Prc_DocOtherProc)
FAKE_PAGE(Prc_PrnDeviceOptionProc)
FAKE_PAGE(Prc_PrnSettingsProc)

namespace {
std::string Narrow(LPCWSTR text)
{
    std::string s;
    for (; text && *text; ++text) {
        s += static_cast<char>(*text);
    }
    return s;
}
}  // namespace

DLLEXPORT LONG WINAPI Prc_RegDefWMarkW(LPCWSTR printerName)
{
    Log().push_back("Prc_RegDefWMarkW " + Narrow(printerName));
    return 1;
}
DLLEXPORT LONG WINAPI SetEasySetPreset(LPCWSTR printerName)
{
    Log().push_back("SetEasySetPreset " + Narrow(printerName));
    return 1;
}
DLLEXPORT DWORD WINAPI SetUIAesKeyInfo(HANDLE printer)
{
    Log().push_back(std::string("SetUIAesKeyInfo") + (printer ? " printer" : " none"));
    return 0;
}

// The recorded lines, and clearing them.
DLLEXPORT ULONG WINAPI FakePages_Count() { return static_cast<ULONG>(Log().size()); }
DLLEXPORT const char* WINAPI FakePages_Line(ULONG i) { return i < Log().size() ? Log()[i].c_str() : ""; }
DLLEXPORT void WINAPI FakePages_Clear() { Log().clear(); }
