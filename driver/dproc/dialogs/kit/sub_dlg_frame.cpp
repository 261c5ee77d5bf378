#include "dproc/dialogs/kit/sub_dlg_frame.h"

#include "common/sheet/common_ids.h"
#include "ddproc/exports.h"
#include "dproc/dialogs/kit/edit_spin_rows.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/startup/devproc_binding.h"

namespace {

// The device-dependent hook (DDProc_DlgProc of ZUNTAR_D, when bound) for template `templateId`:
// TRUE, with its result in `result`, when it handled the message. The first step of the frame.
BOOL RunDlgDevHook(UINT templateId, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    auto hook = GetDevProcFn<PfnDDProc_DlgProc>(DPS_DDProc_DlgProc);
    if (!hook) {
        return FALSE;
    }
    BOOL handled = FALSE;
    const INT_PTR r = hook(templateId, dialog, message, wParam, lParam, &handled);
    if (handled) {
        *result = r;
    }
    return handled;
}

// The start of a sub-dialog procedure: the device-dependent hook, the combo-item tips, commands
// (and drawing, when asked) ignored until WM_INITDIALOG stored the context, the clean-up at WM_DESTROY, then the backup hook
// (WM_INITDIALOG pushes, IDCANCEL restores, WM_DESTROY drops). TRUE, with the procedure's result in
// `result`, when the message is done.
BOOL EnterSubDlgProc(const SubDlgFrame& frame, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (frame.stepsBeforeHook) {
        if (frame.comboTips) {
            ComboTipsDlgHook(dialog, message, wParam, lParam);
        }
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        }
    }
    const bool destroyFirst = message == WM_DESTROY && frame.onDestroy && frame.destroyBeforeHook;
    if (destroyFirst) {
        frame.onDestroy(dialog);
    }
    const UINT hookTemplate = frame.hookTemplate ? frame.hookTemplate() : frame.templateId;
    if (hookTemplate != 0 && RunDlgDevHook(hookTemplate, dialog, message, wParam, lParam, result)) {
        return TRUE;
    }
    if (frame.editsNoSettings) {
        if (message == WM_DESTROY && frame.onDestroy && !destroyFirst) {
            frame.onDestroy(dialog);
        }
        return FALSE;
    }
    if (frame.comboTips && !frame.stepsBeforeHook) {
        ComboTipsDlgHook(dialog, message, wParam, lParam);
    }
    // Before WM_INITDIALOG no context is stored: commands are ignored.
    const bool waits = frame.idleUntilInit
                           ? message != WM_INITDIALOG && (message != WM_MEASUREITEM || frame.measureAfterInit)
                           : (message == WM_COMMAND && !frame.ownReadyState) ||
                                 (frame.drawAfterInit && message == WM_DRAWITEM) ||
                                 (frame.notifyAfterInit && message == WM_NOTIFY) ||
                                 (frame.measureAfterInit && message == WM_MEASUREITEM);
    if (waits && GetWindowLongPtrW(dialog, DWLP_USER) == 0) {
        *result = FALSE;
        return TRUE;
    }
    if (message == WM_DESTROY && frame.onDestroy && !destroyFirst) {
        frame.onDestroy(dialog);
    }
    if (frame.onCancel && message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        frame.onCancel(dialog);
        *result = TRUE;
        return TRUE;
    }
    if (!frame.keepsOwnBackup && !(frame.pushesOwnBackup && message == WM_INITDIALOG) &&
        SubDlgBackupHook(dialog, message, wParam, lParam)) {
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void EndDlgCancel(HWND dialog, WORD) { EndDialog(dialog, IDCANCEL); }

namespace {

// Runs the first row of `rows` that `id` and `code` match; FALSE when none does.
BOOL RunDlgCommandRow(HWND dialog, const DlgCommandRow* rows, size_t count, WORD id, WORD code)
{
    for (size_t i = 0; i < count; ++i) {
        if (rows[i].id == id && (rows[i].code == kAnyNotification || rows[i].code == code)) {
            rows[i].run(dialog, id);
            return TRUE;
        }
    }
    return FALSE;
}

// WM_DRAWITEM (`lParam` its DRAWITEMSTRUCT): the dialog's own items through `own` (none when null)
// first, then its stop icon `stopIconId` (0 for none) and the hint icon (unless `hintIcon` is false).
// FALSE for no item and for an item nobody draws.
BOOL DrawSubDlgItem(HWND dialog, LPARAM lParam, int stopIconId, DrawOwnItemFn own, bool hintIcon)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item) {
        return FALSE;
    }
    if (own && own(dialog, item)) {
        return TRUE;
    }
    if (stopIconId != 0 && static_cast<int>(item->CtlID) == stopIconId) {
        ReqDrawStopInfoIcon(dialog, stopIconId, item, GetStopIconTbl());
        return TRUE;
    }
    if (hintIcon && item->CtlID == IDC_PAGE_HINT_ICON) {
        DrawHintIcon(dialog, item);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR AnswerSubDlgHelp(const DWORD* helpMap, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto map = reinterpret_cast<ULONG_PTR>(helpMap);
    if (message == WM_HELP) {
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam)) {
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, map);
        } else if (wParam != 0) {
            ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_WM_HELP, map);
        }
        return TRUE;
    }
    if (message == WM_CONTEXTMENU) {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, map);
        return TRUE;
    }
    return FALSE;
}

namespace {

// WM_MEASUREITEM (`lParam` its MEASUREITEMSTRUCT) of owner-drawn rows `height` pixels high; FALSE
// without the structure.
INT_PTR MeasureSubDlgRows(LPARAM lParam, UINT height)
{
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!m) {
        return FALSE;
    }
    m->itemHeight = height;
    return TRUE;
}

// Whether WM_MEASUREITEM's item is one of the owner-drawn combo boxes `combos` (ended by 0).
bool IsRowCombo(const int* combos, LPARAM lParam)
{
    const auto* m = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
    if (!m || m->CtlType != ODT_COMBOBOX) {
        return false;
    }
    for (const int* id = combos; *id; ++id) {
        if (static_cast<int>(m->CtlID) == *id) {
            return true;
        }
    }
    return false;
}

// IDOK of a dialog with its own check and store: ended when accepted; else the message named, the
// focus on the control named, the dialog kept open.
void AnswerOk(const SubDlgClass& dlg, HWND dialog)
{
    const OkRefusal refusal = dlg.onOk(dialog);
    if (refusal.control == 0 && refusal.messageEntry == 0) {
        ConfirmSubDlg(dialog);
        return;
    }
    if (refusal.messageEntry != 0) {
        ShowMsgBoxNum(dialog, 1, refusal.messageEntry, 0, MB_OK | MB_ICONWARNING, 0, 0);
    }
    if (refusal.control != 0) {
        SetFocusToDlgItem(dialog, refusal.control);
    }
}

// The Default button: the focus on it, then the dialog's settings from the sheet's defaults.
void AnswerDefault(const SubDlgClass& dlg, HWND dialog)
{
    OEMDEV defaults;
    if (GetSheetDefaultOEMDev(GetDlgUIContext(dialog), &defaults)) {
        SetFocusToDlgItem(dialog, dlg.defaultId);
        dlg.onDefault(dialog, defaults);
    }
}

}  // namespace

INT_PTR RunSubDlgProc(const SubDlgClass& dlg, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (EnterSubDlgProc(dlg.frame, dialog, message, wParam, lParam, &result)) {
        return result;
    }
    switch (message) {
    case WM_INITDIALOG:
        return dlg.onInit ? dlg.onInit(dialog, reinterpret_cast<const UICONTEXT*>(lParam))
                          : dlg.onInitParam(dialog, lParam);
    case WM_COMMAND:
        if (dlg.isReady && !dlg.isReady(dialog)) {
            return FALSE;
        }
        if (!dlg.frame.editsNoSettings && !dlg.frame.keepsOwnBackup && !dlg.commandsWithoutSettings &&
            !GetSheetOEMDev(GetDlgUIContext(dialog))) {
            return dlg.onCommandWithoutSettings ? dlg.onCommandWithoutSettings(dialog, LOWORD(wParam), HIWORD(wParam))
                                                : FALSE;
        }
        if (LOWORD(wParam) == IDHELP && !dlg.ownHelpButton) {
            ShowDriverHelp(dialog, HELP_CONTEXT, dlg.helpContext);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK && dlg.onOk) {
            AnswerOk(dlg, dialog);
            return TRUE;
        }
        if (dlg.defaultId != 0 && LOWORD(wParam) == dlg.defaultId && dlg.onDefault) {
            AnswerDefault(dlg, dialog);
            return TRUE;
        }
        if (RunDlgCommandRow(dialog, dlg.commands, dlg.commandCount, LOWORD(wParam), HIWORD(wParam))) {
            return TRUE;
        }
        return dlg.onCommand ? dlg.onCommand(dialog, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case WM_NOTIFY:
        if (dlg.isReady && !dlg.isReady(dialog)) {
            return FALSE;
        }
        if (dlg.spins) {
            RouteSpinStep(dialog, lParam, dlg.spins, dlg.onSpin);
        }
        return dlg.onNotify ? dlg.onNotify(dialog, reinterpret_cast<const NMHDR*>(lParam)) : FALSE;
    case WM_MEASUREITEM:
        if (dlg.onMeasure) {
            return dlg.onMeasure(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        }
        if (dlg.rowHeight != 0 && (!dlg.rowCombos || IsRowCombo(dlg.rowCombos, lParam))) {
            return MeasureSubDlgRows(lParam, dlg.rowHeight);
        }
        return FALSE;
    case WM_DRAWITEM:
        return DrawSubDlgItem(dialog, lParam, dlg.stopIconId, dlg.drawOwn, !dlg.noHintIcon);
    default:
        if (dlg.onMessage && dlg.onMessage(dialog, message, wParam, lParam, &result)) {
            return result;
        }
        return AnswerSubDlgHelp(dlg.helpMap, message, wParam, lParam);
    }
}
