// The property sheets: the document sheet (printing preferences, the per-user defaults, the advanced
// sheet) and the device sheet (printer properties), as the common property-sheet host asks for
// them, and the entry points that open them through that host.
#include <cstring>

#include "common/system/printer_info.h"
#include "duicore/devmode/devmode_bundle.h"
#include "duicore/events/printer_event.h"
#include "duicore/exports.h"
#include "duicore/sheet/property_sheets.h"
#include "duicore/sheet/sheet_instance.h"
#include "duicore/startup/uicore_startup.h"

namespace {

constexpr ULONG_PTR kSheetIconId = 64062;
constexpr WORD kPrinterTitleId = 64717;  // the host's own "Printer"
constexpr WORD kHeaderFlags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
constexpr DWORD kFModeAdvanced = DM_COPY | DM_PROMPT | DM_ADVANCED;

WCHAR g_emptyTitle[] = u"";

// The library of the page templates beside this module; null when it cannot be loaded.
HMODULE LoadTemplateLibrary()
{
    HMODULE s = LoadSiblingLibrary(u"ZUNTAR_S.DLL");
    if (s && reinterpret_cast<ULONG_PTR>(s) <= 32) {
        return nullptr;
    }
    return s;
}

// The template library the sheet loaded for its pages (kept in the rows), or null.
HMODULE TemplateLibraryOf(const SHEETINSTANCE* inst)
{
    if (inst->nPageCount > 0 && (inst->aPage[0].dwFlags & kPageOwnTemplates)) {
        return inst->aPage[0].hTemplateLib;
    }
    return nullptr;
}

// Tells the applications that the printer's settings changed.
void AnnounceDevModeChange(LPCWSTR printerName)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(printerName), SMTO_NORMAL, 1000,
                        &answer);
}

// The device's installed options and tray media into the sheet's acquired device information, when
// the bundle asks for automatic acquisition; the bundle itself is left as it is. The device sheet
// also keeps a changed configuration at once, and the device's passphrase in the bundle.
void AcquireForSheet(SHEETINSTANCE* inst, bool deviceSheet)
{
    std::memset(&inst->AcqDevInfo, 0, sizeof inst->AcqDevInfo);
    SELFDMODE* b = inst->pCurBundle;
    DEVOPTION& opt = b->devDMode.DevOption;
    if (!opt.AutoAcquisition) {
        return;
    }
    HMODULE d = LoadDevProcLibrary();
    if (!d) {
        return;
    }
    DEVOPTION copy = opt;
    LONG changed = 0;
    if (AcquireDeviceOptions(d, inst->szPrinterName, GetUiCoreDevOptions(), GetUiCoreModel(), GetUiCoreMediaLists(),
                             &copy, &changed)) {
        ACQDEVINFO acq{};
        acq.bValid = 1;
        const DWORD n = copy.OptionCount < DWORD(kDevOptionValues) ? copy.OptionCount : DWORD(kDevOptionValues);
        acq.nOptionCount = static_cast<LONG>(n);
        std::memcpy(acq.adwOptionValue, copy.OptionValue, n * sizeof(DWORD));
        std::memcpy(acq.SourceTray, copy.SourceTray, sizeof acq.SourceTray);
        std::memcpy(&inst->AcqDevInfo, &acq, sizeof acq);
        if (deviceSheet && changed) {
            opt = copy;
            UdcUpdateCmnDModeArea(b, inst->hPrinter, inst->szPrinterName);
            if (SaveDevDMode(b, inst->hPrinter, inst->szPrinterName)) {
                AnnounceDevModeChange(inst->szPrinterName);
            }
        }
        if (deviceSheet) {
            UpdateDevicePassphrase(inst->hPrinter, b);
        }
    }
    FreeLibrary(d);
}

// Makes the sheet's pages and hands them to the host. False when a page cannot be made or added.
bool AddPages(SHEETINSTANCE* inst, const PROPSHEETUI_INFO* info, HMODULE templates)
{
    for (LONG i = 0; i < inst->nPageCount; ++i) {
        SHEETPAGEROW row;
        std::memcpy(&row, &inst->aPage[i], sizeof row);
        PROPSHEETPAGEW page{};
        page.dwSize = kUiContextSize;
        page.dwFlags =
            ((row.dwFlags & kPageHasHelp) ? PSP_HASHELP : 0) | ((row.dwFlags & kPageUseIconId) ? PSP_USEICONID : 0);
        page.hInstance = (row.dwFlags & kPageOwnTemplates) ? row.hTemplateLib : templates;
        page.pszTemplate = MAKEINTRESOURCEW(row.nPageId);
        page.pszIcon = MAKEINTRESOURCEW(row.wIconId);
        if (row.szTitle[0]) {
            page.dwFlags |= PSP_USETITLE;
            page.pszTitle = inst->aPage[i].szTitle;
        }
        page.pfnDlgProc = row.pfnDlgProc;
        page.lParam = reinterpret_cast<LPARAM>(inst);
        HPROPSHEETPAGE h = CreatePropertySheetPageW(&page);
        if (!h) {
            return false;
        }
        const LONG_PTR added =
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(h), 0);
        if (!added) {
            DestroyPropertySheetPage(h);
            return false;
        }
        HANDLE handle = reinterpret_cast<HANDLE>(added);
        std::memcpy(&inst->aPageRec[i].hPage, &handle, sizeof handle);
    }
    return true;
}

// What both sheets do at PROPSHEETUI_REASON_INIT once their instance exists.
LONG InitSheet(PROPSHEETUI_INFO* info, SHEETINSTANCE* inst, bool deviceSheet)
{
    HMODULE templates = LoadTemplateLibrary();
    for (LONG i = 0; templates && i < inst->nPageCount; ++i) {
        inst->aPage[i].dwFlags |= kPageOwnTemplates;
        inst->aPage[i].hTemplateLib = templates;
    }
    AcquireForSheet(inst, deviceSheet);
    inst->pfnComPropSheet = reinterpret_cast<void*>(info->pfnComPropSheet);
    inst->hComPropSheet = info->hComPropSheet;
    if (!AddPages(inst, info, templates)) {
        DestroySheetInstance(inst);
        if (templates) {
            FreeLibrary(templates);
        }
        return -1;
    }
    info->UserData = reinterpret_cast<ULONG_PTR>(inst);
    info->Result = 0;
    return 1;
}

void FillInfoHeader(LPARAM lParam, LPWSTR title)
{
    auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
    if (!h) {
        return;
    }
    h->Flags = kHeaderFlags;
    h->pTitle = title;
    h->hInst = GetUiCoreModule();
    h->IconID = kSheetIconId;
}

void EndSheet(SHEETINSTANCE* inst)
{
    HMODULE templates = TemplateLibraryOf(inst);
    DestroySheetInstance(inst);
    if (templates) {
        FreeLibrary(templates);
    }
}

// The reasons both sheets answer alike: the header (with the sheet's title), the end of the sheet,
// and -1 for a reason they do not know. False for PROPSHEETUI_REASON_SET_RESULT, which each sheet
// answers itself.
bool AnswerCommonReason(PROPSHEETUI_INFO* info, SHEETINSTANCE* inst, LPARAM lParam, LPWSTR title, LONG* answer)
{
    switch (info->Reason) {
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        FillInfoHeader(lParam, title);
        *answer = 1;
        return true;
    case PROPSHEETUI_REASON_DESTROY:
        EndSheet(inst);
        info->UserData = 0;
        *answer = 1;
        return true;
    case PROPSHEETUI_REASON_SET_RESULT:
        return false;
    default:
        *answer = -1;
        return true;
    }
}

// The instance of a reason other than INIT: the one the host keeps for us, when it is ours.
SHEETINSTANCE* InstanceOf(const PROPSHEETUI_INFO* info)
{
    auto* inst = reinterpret_cast<SHEETINSTANCE*>(info->UserData);
    return IsValidSheetInstance(inst) ? inst : nullptr;
}

LRESULT ResultOf(LPARAM lParam)
{
    const auto* sr = reinterpret_cast<const SETRESULT_INFO*>(lParam);
    return sr ? sr->Result : CPSUI_CANCEL;
}

// Gives a printer that has no DEVMODE the sheet's (PRINTER_INFO_2 on Windows NT 4, else
// PRINTER_INFO_8); the spooler keeps a copy.
void GiveDefaultDevMode(HANDLE printer, SELFDMODE* bundle)
{
    const DWORD level = GetOsVersionClass() == kOsNt4 ? 2 : 8;
    DWORD needed = 0;
    GetPrinterW(printer, level, nullptr, 0, &needed);
    if (needed == 0) {
        return;
    }
    LPBYTE buf = static_cast<LPBYTE>(LocalAlloc(LPTR, needed));
    if (!buf) {
        return;
    }
    if (GetPrinterW(printer, level, buf, needed, &needed)) {
        DEVMODEW** dm = level == 2 ? &reinterpret_cast<PRINTER_INFO_2W*>(buf)->pDevMode
                                   : &reinterpret_cast<PRINTER_INFO_8W*>(buf)->pDevMode;
        if (!*dm) {
            *dm = &bundle->docDMode.dmPublic;
            SetPrinterW(printer, level, buf, 0);
        }
    }
    LocalFree(buf);
}

// Runs the first-time initialization for a printer that has not had it.
void InitializeOnce(const DEVICEPROPERTYHEADER& header)
{
    WCHAR name[MAX_PATH] = {};
    if (!GetPrinterNameByHandle(header.hPrinter, name, MAX_PATH) && header.pszPrinterName) {
        lstrcpynW(name, header.pszPrinterName, MAX_PATH);
    }
    if (name[0] && !IsPrinterInitialized(name)) {
        InitializePrinter(name);
        SetPrinterInitialized(name, true);
    }
}

// Shows a sheet of `fn` through the common property-sheet host, loaded by its full path from the
// system folder: what CommonPropertySheetUIW answers, with *result the sheet's result; -1 (and
// ERROR_NOT_SUPPORTED) when the host or its function is missing.
LONG RunHostSheet(HWND hwnd, PFNPROPSHEETUI fn, LPARAM lParam, DWORD* result)
{
    *result = CPSUI_CANCEL;
    WCHAR path[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    HMODULE host = n > 0 && n + 14 < MAX_PATH && lstrcatW(path, u"\\compstui.dll") ? LoadLibraryW(path) : nullptr;
    using PfnCommonPropertySheetUI = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);
    auto show =
        host ? reinterpret_cast<PfnCommonPropertySheetUI>(GetProcAddress(host, "CommonPropertySheetUIW")) : nullptr;
    LONG shown = -1;
    if (show) {
        shown = show(hwnd, fn, lParam, result);
    }
    if (host) {
        FreeLibrary(host);
    }
    if (!show) {
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return shown;
}

}  // namespace

LONG WINAPI DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    if (!info) {
        auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
        if (!header) {
            return -1;
        }
        header->cbOut = kDocDModeSize;
        if (header->fMode == 0 || !header->pdmOut) {
            return kDocDModeSize;
        }
        if (header->fMode & (DM_UPDATE | DM_COPY)) {
            UdcBuildSelfDMode(header->pdmOut, header->pdmIn, header->hPrinter, header->pszPrinterName,
                              kBuildCopy | kBuildModify);
        }
        return 1;
    }
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!header) {
        return -1;
    }
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        SHEETINSTANCE* inst = CreateSheetInstance(header, nullptr);
        return inst ? InitSheet(info, inst, false) : -1;
    }
    SHEETINSTANCE* inst = InstanceOf(info);
    if (!inst) {
        return -1;
    }
    LONG answer = -1;
    if (AnswerCommonReason(info, inst, lParam, g_emptyTitle, &answer)) {
        return answer;
    }
    const LRESULT result = ResultOf(lParam);
    if (header->pdmOut && result == CPSUI_OK && (header->fMode & (DM_UPDATE | DM_COPY))) {
        SELFDMODE* b = inst->pCurBundle;
        UdcUpdateCmnDModeArea(b, inst->hPrinter, header->pszPrinterName);
        std::memcpy(header->pdmOut, &b->docDMode, sizeof(DOCDMODE));
    }
    info->Result = static_cast<ULONG_PTR>(result);
    return 1;
}

LONG WINAPI DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    auto* header = info ? reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit) : nullptr;
    if (!header) {
        return -1;
    }
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        SHEETINSTANCE* inst = CreateSheetInstance(nullptr, header);
        if (header->hPrinter) {
            if (inst) {
                GiveDefaultDevMode(header->hPrinter, inst->pCurBundle);
            }
            InitializeOnce(*header);
        }
        return inst ? InitSheet(info, inst, true) : -1;
    }
    SHEETINSTANCE* inst = InstanceOf(info);
    if (!inst) {
        return -1;
    }
    LONG answer = -1;
    if (AnswerCommonReason(info, inst, lParam, MAKEINTRESOURCEW(kPrinterTitleId), &answer)) {
        return answer;
    }
    const LRESULT result = ResultOf(lParam);
    if (result == CPSUI_OK) {
        SELFDMODE* b = inst->pCurBundle;
        LPCWSTR name = header->pszPrinterName ? header->pszPrinterName : inst->szPrinterName;
        UdcUpdateCmnDModeArea(b, header->hPrinter, name);
        if (SaveDevDMode(b, header->hPrinter, name)) {
            AnnounceDevModeChange(name);
            PRINTER_INFO_7W publish{nullptr, DSPRINT_UPDATE};
            SetPrinterW(header->hPrinter, 7, reinterpret_cast<LPBYTE>(&publish), 0);
        }
    }
    info->Result = static_cast<ULONG_PTR>(result);
    return 1;
}

LONG ShowDocumentSheet(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput, PDEVMODEW pdmInput,
                       DWORD fMode)
{
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    header.pszPrinterName = pDeviceName;
    header.pdmIn = pdmInput;
    header.pdmOut = pdmOutput;
    header.fMode = fMode;
    DWORD result = CPSUI_CANCEL;
    if (RunHostSheet(hwnd, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) {
        return -1;
    }
    return result == CPSUI_OK ? IDOK : IDCANCEL;
}

LONG WINAPI DrvAdvancedDocumentProperties(HWND hwnd, HANDLE hPrinter, PWSTR pDeviceName, PDEVMODEW pdmOutput,
                                          PDEVMODEW pdmInput)
{
    if (!pdmOutput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return ShowDocumentSheet(hwnd, hPrinter, pDeviceName, pdmOutput, pdmInput, kFModeAdvanced);
}

BOOL WINAPI PrinterProperties(HWND hwnd, HANDLE hPrinter)
{
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = hPrinter;
    // The user may change the printer's settings when the printer takes a write.
    WCHAR probe[] = u"Permission";
    DWORD one = 1;
    if (SetPrinterDataW(hPrinter, probe, REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one) != ERROR_SUCCESS) {
        header.Flags |= DPS_NOPERMISSION;
    }
    DWORD result = CPSUI_CANCEL;
    RunHostSheet(hwnd, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result);
    return result != 0;
}
