// The shift dialogs (binding shift, image shift): a value row per edge or direction, an edit with
// its spin and range, written through the dialog's own state, and the procedure around them.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"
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

// A shift dialog described as data, whose procedure is RunShiftDlgProc: the device-dependent hook
// and the settings backup first; WM_INITDIALOG through `onInit`; while the state is this dialog's
// and ready, commands (the Help button's `helpContext`, then `onCommand`) and spin steps
// (`onSpin`); the stop icon `stopIconId`, then its own items (`drawOwn`, may be null, while the state
// is this dialog's); WM_HELP and WM_CONTEXTMENU with `helpMap`; the state dropped at WM_DESTROY.
struct ShiftDlgClass {
    UINT templateId;
    ShiftDlgState* state;
    BOOL (*onInit)(HWND dialog, const UICONTEXT* ctx);
    UINT helpContext;
    INT_PTR (*onCommand)(WORD id, WORD code);
    void (*onSpin)(const NMUPDOWN* ud);
    int stopIconId;
    BOOL (*drawOwn)(WPARAM id, const DRAWITEMSTRUCT* item);
    const DWORD* helpMap;
};
INT_PTR RunShiftDlgProc(const ShiftDlgClass& cls, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
