// What the two shift dialogs (binding shift, image shift) share beside the kit's frame: the state of
// the open dialog, its start, its readiness and its end. Each dialog is a SubDlgClass whose
// `isReady` and `onDestroy` go through its own state.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/windows.h"

// The state of an open shift dialog (one of each at a time).
struct ShiftDlgState {
    HWND dialog = nullptr;
    const UICONTEXT* ctx = nullptr;
    HWND toolWnd = nullptr;
    bool ready = false;     // WM_INITDIALOG has set the controls
    bool spinEcho = false;  // a spin step is writing its edit's text
};

// WM_INITDIALOG's start: the state taken afresh for `dialog` and `ctx`. False when the sheet has no
// settings; else the dialog relabelled (the common table, then `table`), its tooltip window made
// and its stop icons placed.
bool StartShiftDlg(ShiftDlgState& state, HWND dialog, const UICONTEXT* ctx, UINT templateId, DispTableId table);

// Whether `state` is `dialog`'s and ready: its commands and spin steps are taken only then.
BOOL IsShiftDlgReady(const ShiftDlgState& state, HWND dialog);

// WM_DESTROY: the state dropped when it is `dialog`'s.
void EndShiftDlg(ShiftDlgState& state, HWND dialog);
