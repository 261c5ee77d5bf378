#include "dproc/dialogs/layout/shift_dlg_state.h"

#include "dproc/dialogs/kit/dlg_values.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/stop_icons.h"

bool StartShiftDlg(ShiftDlgState& state, HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table)
{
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

BOOL IsShiftDlgReady(const ShiftDlgState& state, HWND dialog) { return state.ready && state.dialog == dialog; }

void EndShiftDlg(ShiftDlgState& state, HWND dialog)
{
    if (state.dialog == dialog) {
        state = ShiftDlgState{};
    }
}
