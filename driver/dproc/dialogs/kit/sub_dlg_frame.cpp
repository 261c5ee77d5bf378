#include "dproc/dialogs/kit/sub_dlg_frame.h"

#include "common/sheet/common_ids.h"
#include "dproc/dialogs/kit/edit_spin_rows.h"
#include "dproc/dialogs/layout/layout_dialog_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"

BOOL EnterSubDlgProc(const SubDlgFrame& frame, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    if (RunLayoutDlgDevHook(frame.templateId, dialog, message, wParam, lParam, result)) {
        return TRUE;
    }
    if (frame.editsNoSettings) {
        return FALSE;
    }
    if (frame.comboTips) {
        ComboTipsDlgHook(dialog, message, wParam, lParam);
    }
    // Before WM_INITDIALOG no context is stored: commands are ignored.
    const bool waits = frame.idleUntilInit ? message != WM_INITDIALOG && message != WM_MEASUREITEM
                                           : message == WM_COMMAND || (frame.drawAfterInit && message == WM_DRAWITEM);
    if (waits && GetWindowLongPtrW(dialog, DWLP_USER) == 0) {
        *result = FALSE;
        return TRUE;
    }
    if (message == WM_DESTROY && frame.onDestroy) {
        frame.onDestroy(dialog);
    }
    if (!frame.keepsOwnBackup && SubDlgBackupHook(dialog, message, wParam, lParam)) {
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

void EndDlgCancel(HWND dialog, WORD) { EndDialog(dialog, IDCANCEL); }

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

BOOL DrawSubDlgItem(HWND dialog, LPARAM lParam, int stopIconId, DrawOwnItemFn own)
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
    if (item->CtlID == IDC_PAGE_HINT_ICON) {
        DrawHintIcon(dialog, item);
        return TRUE;
    }
    return FALSE;
}

INT_PTR AnswerSubDlgHelp(const DWORD* helpMap, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return FALSE;
    }
    ShowLayoutDlgHelp(helpMap, message, wParam, lParam);
    return TRUE;
}

INT_PTR AnswerDlgHelpOrWindow(const DWORD* helpMap, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_HELP && message != WM_CONTEXTMENU) {
        return FALSE;
    }
    const auto* info = message == WM_HELP ? reinterpret_cast<const HELPINFO*>(lParam) : nullptr;
    const HWND target = info ? static_cast<HWND>(info->hItemHandle) : reinterpret_cast<HWND>(wParam);
    ShowDriverHelp(target, message == WM_HELP ? HELP_WM_HELP : HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(helpMap));
    return TRUE;
}

INT_PTR MeasureSubDlgRows(LPARAM lParam, UINT height)
{
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!m) {
        return FALSE;
    }
    m->itemHeight = height;
    return TRUE;
}

namespace {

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
        if (!dlg.frame.editsNoSettings && !dlg.frame.keepsOwnBackup && !GetSheetOEMDev(GetDlgUIContext(dialog))) {
            return FALSE;
        }
        if (LOWORD(wParam) == IDHELP) {
            ShowDriverHelp(dialog, HELP_CONTEXT, dlg.helpContext);
            return TRUE;
        }
        if (RunDlgCommandRow(dialog, dlg.commands, dlg.commandCount, LOWORD(wParam), HIWORD(wParam))) {
            return TRUE;
        }
        return dlg.onCommand ? dlg.onCommand(dialog, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case WM_NOTIFY:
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
        return DrawSubDlgItem(dialog, lParam, dlg.stopIconId, dlg.drawOwn);
    default:
        return AnswerSubDlgHelp(dlg.helpMap, message, wParam, lParam);
    }
}
