#include "dproc/dialogs/sub_dialogs.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/model/model_info.h"
#include "dproc/exports.h"
#include "dproc/library/module_handles.h"
#include "dproc/sheet/my_dialog_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/startup/model_loader.h"

// The stack of one sheet: the copies of the open dialogs, the most recent last.
struct SubDlgBackups {
    struct Level {
        HWND dialog;
        BYTE settings[sizeof(OEMDEV)];
    };
    std::vector<std::unique_ptr<Level>> levels;
};

namespace {

SHEETWORK* WorkOf(HWND dialog) { return GetSheetWork(GetDlgUIContext(dialog)); }

// The level of `dialog` in the sheet's stack, or -1.
ptrdiff_t FindLevel(const SubDlgBackups* stack, HWND dialog)
{
    if (!stack) {
        return -1;
    }
    for (ptrdiff_t i = static_cast<ptrdiff_t>(stack->levels.size()) - 1; i >= 0; --i) {
        if (stack->levels[static_cast<size_t>(i)]->dialog == dialog) {
            return i;
        }
    }
    return -1;
}

// Drops the levels from `from` up; frees the stack when it is empty.
void DropFrom(SHEETWORK* work, ptrdiff_t from)
{
    SubDlgBackups* stack = work->pDlgBackups;
    stack->levels.resize(static_cast<size_t>(from));
    if (stack->levels.empty()) {
        delete stack;
        work->pDlgBackups = nullptr;
    }
}

}  // namespace

BOOL PushSubDlgBackup(HWND dialog, const UICONTEXT* ctx)
{
    if (!dialog || !ctx) {
        return FALSE;
    }
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    SHEETWORK* work = GetSheetWork(ctx);
    const OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!work || !oem) {
        return FALSE;
    }
    auto level = std::unique_ptr<SubDlgBackups::Level>(new (std::nothrow) SubDlgBackups::Level{});
    if (!level) {
        return FALSE;
    }
    level->dialog = dialog;
    std::memcpy(level->settings, oem, sizeof(OEMDEV));
    if (void* single = GetSheetOEMDevBackup(ctx)) {
        std::memcpy(single, oem, sizeof(OEMDEV));
    }
    if (!work->pDlgBackups) {
        work->pDlgBackups = new (std::nothrow) SubDlgBackups;
        if (!work->pDlgBackups) {
            return FALSE;
        }
    }
    // A dialog pushed twice keeps only its newest copy.
    if (const ptrdiff_t at = FindLevel(work->pDlgBackups, dialog); at >= 0) {
        work->pDlgBackups->levels.erase(work->pDlgBackups->levels.begin() + at);
    }
    work->pDlgBackups->levels.push_back(std::move(level));
    return TRUE;
}

void CancelSubDlg(HWND dialog)
{
    const UICONTEXT* ctx = GetDlgUIContext(dialog);
    SHEETWORK* work = GetSheetWork(ctx);
    const ptrdiff_t at = work ? FindLevel(work->pDlgBackups, dialog) : -1;
    if (at >= 0) {
        if (OEMDEV* oem = GetSheetOEMDev(ctx)) {
            std::memcpy(static_cast<void*>(oem), work->pDlgBackups->levels[static_cast<size_t>(at)]->settings,
                        sizeof(OEMDEV));
        }
        DropFrom(work, at);
    }
    EndDialog(dialog, IDCANCEL);
}

void ConfirmSubDlg(HWND dialog)
{
    DropSubDlgBackup(dialog);
    EndDialog(dialog, IDOK);
}

void DropSubDlgBackup(HWND dialog)
{
    SHEETWORK* work = WorkOf(dialog);
    if (const ptrdiff_t at = work ? FindLevel(work->pDlgBackups, dialog) : -1; at >= 0) {
        DropFrom(work, at);
    }
}

size_t CountSubDlgBackups(const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    return work && work->pDlgBackups ? work->pDlgBackups->levels.size() : 0;
}

BOOL SubDlgBackupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        PushSubDlgBackup(dialog, reinterpret_cast<const UICONTEXT*>(lParam));
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            CancelSubDlg(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        DropSubDlgBackup(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- the launchers

namespace {

// The launcher table, given by sub_dlg_rows.cpp (which knows every family's procedure) as the
// library loads: SubDlg::Count rows in SubDlg order.
const SUBDLGROW* g_rows = nullptr;
const SUBDLGROW kNoRow{};

}  // namespace

void SetSubDlgRows(const SUBDLGROW* rows) { g_rows = rows; }

const SUBDLGROW& GetSubDlgRow(SubDlg dialog)
{
    const auto i = static_cast<size_t>(dialog);
    if (!g_rows) {
        return kNoRow;
    }
    return g_rows[i < static_cast<size_t>(SubDlg::Count) ? i : 0];
}

UINT ColorSettingTemplateFor(BOOL ownSheet, int colourClass)
{
    if (ownSheet) {
        return colourClass == 1 || colourClass == 3 ? 123 : 125;
    }
    return colourClass == 1 ? 122 : colourClass == 3 ? 128 : 124;
}

UINT ColorSettingTemplate(const UICONTEXT* ctx)
{
    const MODELINFO* mi = GetModelInfo();
    return ColorSettingTemplateFor(IsUICoreInstance(ctx), mi ? mi->aFeature[MF_ColorSetting] : 0);
}

INT_PTR LaunchSubDlg(SubDlg dialog, HWND owner, LPARAM param)
{
    if (static_cast<size_t>(dialog) >= static_cast<size_t>(SubDlg::Count)) {
        return IDCANCEL;
    }
    const SUBDLGROW& row = GetSubDlgRow(dialog);
    if (!row.proc) {
        return IDCANCEL;
    }
    const UINT tpl = row.templateId ? row.templateId : ColorSettingTemplate(reinterpret_cast<const UICONTEXT*>(param));
    return MyDialogBox(GetDlgResInst(), owner, tpl, row.proc, param);
}

HWND CreateChildDlg(HWND owner, UINT templateId, DLGPROC proc, LPARAM param)
{
    HINSTANCE lib = GetDlgResInst();
    const TemplateIdScope scope(templateId, proc);
    proc = scope.Proc();
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (GetVersionExW(&vi) && vi.dwPlatformId != VER_PLATFORM_WIN32_NT) {
        if (const UINT needed = LoadDlgTemplate(lib, templateId, nullptr, 0); needed != 0) {
            std::vector<DWORD> buffer((needed + 3) / 4);
            if (LoadDlgTemplate(lib, templateId, buffer.data(), static_cast<UINT>(buffer.size() * 4)) != 0) {
                return CreateDialogIndirectParamW(lib, reinterpret_cast<LPCDLGTEMPLATEW>(buffer.data()), owner, proc,
                                                  param);
            }
        }
    }
    return CreateDialogParamW(lib, MAKEINTRESOURCEW(templateId), owner, proc, param);
}

int WINAPI FaxCoverSheet_PopupDialog() { return -1; }

int WINAPI Popup_FaxSendToDlg() { return IDCANCEL; }
