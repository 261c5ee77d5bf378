/*
 * Runs a shift dialog from its ShiftDlgClass, with the ShiftDlgState it points to shared between
 * the procedure and the callbacks. StartShiftDlg resets that state and leaves `ready` false; until
 * it is set, commands and spin steps reach no callback. WM_DESTROY clears the state again.
 */
#include "dproc/dialogs/kit/shift_dlg_frame.h"

#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/dialogs/kit/sub_dlg_frame.h"
#include "dproc/dialogs/sub_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"

bool StartShiftDlg(ShiftDlgState& state, HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table)
{
    // Reset before the settings check, so a failed start leaves no old values behind, just the new
    // dialog and context with `ready` false.
    state = ShiftDlgState{};
    state.dialog = dialog;
    state.ctx = ctx;
    if (!GetSheetOEMDev(ctx)) {
        return false;
    }
    RelabelSubDlg(dialog, ctx, templateId, table);
    state.toolWnd = CreateToolWnd(dialog);
    StoreStopIconRect(dialog, GetStopIconTbl());
    return true;
}

INT_PTR RunShiftDlgProc(const ShiftDlgClass& cls, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR hooked = 0;
    // `ownReadyState` stops the entry step from holding back commands until a context is stored;
    // `open` below does that job instead.
    if (EnterSubDlgProc({.templateId = cls.templateId, .ownReadyState = true}, dialog, message, wParam, lParam,
                        &hooked)) {
        return hooked;
    }
    ShiftDlgState& state = *cls.state;
    // Comparing the window as well keeps a message of another dialog from acting on this state.
    const bool open = state.ready && state.dialog == dialog;
    switch (message) {
    case WM_INITDIALOG:
        return cls.onInit(dialog, reinterpret_cast<const UICONTEXT*>(lParam));
    case WM_COMMAND:
        if (!open) {
            return FALSE;
        }
        if (LOWORD(wParam) == IDHELP) {
            ShowDriverHelp(dialog, HELP_CONTEXT, cls.helpContext);
            return TRUE;
        }
        return cls.onCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (open && hdr && hdr->code == UDN_DELTAPOS) {
            cls.onSpin(reinterpret_cast<const NMUPDOWN*>(lParam));
        }
        // FALSE also after a handled step, since a nonzero answer to UDN_DELTAPOS would stop the
        // spin from moving.
        return FALSE;
    }
    case WM_DRAWITEM:
        if (wParam == static_cast<WPARAM>(cls.stopIconId)) {
            ReqDrawStopInfoIcon(dialog, cls.stopIconId, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                                GetStopIconTbl());
            return TRUE;
        }
        // Asks for the matching window but not for `ready`, so own items can be drawn while the
        // dialog is still being set up.
        return cls.drawOwn && state.dialog == dialog
                   ? cls.drawOwn(wParam, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                   : FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
        return AnswerSubDlgHelp(cls.helpMap, message, wParam, lParam);
    case WM_DESTROY:
        // A window that does not own the state must not wipe it for the one that does.
        if (state.dialog == dialog) {
            state = ShiftDlgState{};
        }
        return FALSE;
    default:
        return FALSE;
    }
}
