// The Other page of the document sheet: the switch that removes the white background of
// presentation pages (a setting of the job), the user's own spreadsheet job-control switch (kept
// per user and printer, written at apply), the Default button and the button of the version
// dialog.
//
// Each check box is enabled when its feature is present and the user may change document
// settings, and stays disabled otherwise (a rule that restricts it keeps it disabled too).
#include <cstring>

#include "common/sheet/common_ids.h"
#include "common/system/host_info.h"
#include "common/system/printer_info.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/dialogs/version/version_launchers.h"
#include "dproc/exports.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/pages/other/other_ids.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"

namespace {

HWND g_toolWnd = nullptr;

// The presentation switch is the page's one control of the settings; the job-control switch is the
// user's own (the sheet's work area, written to the user's key at apply).
constexpr BoundRow kRows[] = {
    {IDC_OTHER_REMOVE_WHITE, "bPPTRmvWhiteBkg", BoundKind::Check, 9220},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    DOC_PAGE_HELP_HEAD(IDC_PAGE_PREVIEW),
    IDC_PRESET_SEPARATOR, kNoHelpTopic, IDC_OTHER_VERSION, 9230, IDC_OTHER_JOB_CONTROL, 9210,
    IDC_PAGE_LOGO_LINE, kNoHelpTopic}, {DOC_PAGE_HELP_TAIL});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    DOC_PAGE_LOCK_HEAD(IDC_PAGE_PREVIEW), IDC_OTHER_JOB_CONTROL}, {IDC_PAGE_DEFAULT, 0});
// clang-format on

const PageDef kPage = {IDD_OTHER_PAGE, PageChain::DocViewFirst, DT_Property_Other,
                       IDH_OTHER_PAGE, kHelpMap.data(),         kLockList.data(),
                       FALSE,          IDC_PAGE_PREVIEW,        &g_toolWnd};

LONG JobControlOf(const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    LONG v = 0;
    if (work) {
        std::memcpy(&v, &work->nExcelJobCtrl, sizeof v);
    }
    return v;
}
void SetJobControl(const UICONTEXT* ctx, LONG v)
{
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        std::memcpy(&work->nExcelJobCtrl, &v, sizeof v);
    }
}

// The enable rules: the web-page button, then each check box enabled when its feature is present
// and the user may change document settings (a rule that restricts it keeps it disabled).
void RefreshOtherControls(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    EnableDlgItemIfVisible(page, IDC_PAGE_DEVICE_WEB_PAGE, work && work->szDevAddress[0] ? TRUE : FALSE);
    const BOOL allowed = IsDocChangeAllowed(ctx);
    EnableFeatureCtrl(page, IDD_OTHER_PAGE, IDC_OTHER_REMOVE_WHITE, GetFeatureItemTbl(), allowed);
    EnableDlgItemIfVisible(page, IDC_OTHER_JOB_CONTROL, allowed && ModelHas(MF_ExcelJobCtrl) ? TRUE : FALSE);
    ApplyLockList(kPage, page, ctx);
}

void ShowOtherSettings(HWND page, const UICONTEXT* ctx)
{
    if (const OEMDEV* oem = GetSheetOEMDev(ctx)) {
        ShowBoundRows(page, kRows, *oem);
    }
    SetBoxCheck(page, IDC_OTHER_JOB_CONTROL, JobControlOf(ctx) != 0);
}

}  // namespace

extern const KitPage kOtherKitPage = {kPage, kRows, &RefreshOtherControls};

namespace {

// The job-control switch is not part of the job's settings: no rules, no preset mark.
void OnJobControlCheck(HWND page, const UICONTEXT* ctx)
{
    const LONG on = IsDlgButtonChecked(page, IDC_OTHER_JOB_CONTROL) != BST_UNCHECKED ? 1 : 0;
    const bool changed = JobControlOf(ctx) != on;
    SetJobControl(ctx, on);
    ShowPageHint(kPage, page, ctx);
    if (changed) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    RefreshOtherControls(page, ctx);
    InvalidateDlgWnd(page);
}

// Default: the presentation switch from the default settings; the job-control switch from the
// model's default only in a sheet opened from the printer folder (an application's sheet leaves the
// user's choice alone).
void OtherDefault(HWND page, const UICONTEXT* ctx)
{
    OEMDEV d{};
    OEMDEV* oem = StartPageDefault(page, ctx, d);
    if (!oem) {
        return;
    }
    bool changed = !TakeBoundDefaults(kRows, *oem, d).empty();
    const MODELINFO* mi = GetModelInfo();
    if (IsExplorerHost() && mi && JobControlOf(ctx) != mi->nExcelJobCtrl) {
        SetJobControl(ctx, mi->nExcelJobCtrl);
        changed = true;
    }
    if (changed) {
        ShowOtherSettings(page, ctx);
        RecheckChangedPage(kPage, page, ctx);
    }
    RefreshOtherControls(page, ctx);
    InvalidateDlgWnd(page);
}

// Apply: the user's job-control value into the user's own key of the printer (made when it does
// not exist yet), and a hosted sheet's host told.
BOOL OtherApply(HWND page, const UICONTEXT* ctx)
{
    const HANDLE printer = GetSheetPrinter(ctx);
    const DWORD value = static_cast<DWORD>(JobControlOf(ctx));
    LPCWSTR vendor = GetVendorName();
    if (!WriteExcelJobCtrl(printer, value, vendor)) {
        WCHAR path[3 * MAX_PATH + 16] = {};
        HKEY key = nullptr;
        if (BuildUserPrinterKeyPath(printer, vendor, path, 3 * MAX_PATH + 16) &&
            RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
                ERROR_SUCCESS) {
            RegCloseKey(key);
            WriteExcelJobCtrl(printer, value, vendor);
        }
    }
    return static_cast<BOOL>(AnswerHostApply(page, ctx));
}

void OtherInitDialog(HWND page, const UICONTEXT*)
{
    if (!ModelHas(MF_ExcelJobCtrl)) {
        ShowAndEnableDlgItem(page, IDC_OTHER_JOB_CONTROL, FALSE);
        ShowAndEnableDlgItem(page, IDC_OTHER_JOB_CONTROL_STOP, FALSE);
    }
}

BOOL OnCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    if (!ctx || HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDC_OTHER_JOB_CONTROL:
        OnJobControlCheck(page, ctx);
        return TRUE;
    case IDC_OTHER_VERSION:
        PopupVersionDlg(page, reinterpret_cast<LPARAM>(ctx));
        RefreshOtherControls(page, ctx);
        InvalidateDlgWnd(page);
        return TRUE;
    case IDC_PAGE_DEFAULT:
        OtherDefault(page, ctx);
        return TRUE;
    default:
        return RunBoundCommand(kOtherKitPage, page, wParam);
    }
}

void OtherSetActive(HWND page, const UICONTEXT* ctx)
{
    ShowOtherSettings(page, ctx);
    RefreshOtherControls(page, ctx);
}

const PageHooks kHooks = {
    .init = &OtherInitDialog,
    .setActive = &OtherSetActive,
    .apply = &OtherApply,
    .command = &OnCommand,
};

}  // namespace

INT_PTR WINAPI Prc_DocOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
