// The combo-item tips of the pages and dialogs: every combo box gets the extended keyboard
// interface, and while the list of a combo box is dropped the highlighted item shows a tip that
// says why the constraint rules restrict it (the texts of the combo-item tip list, stop_icons.h,
// keyed by control id and option id). A 100 ms timer on the dialog, whose id is the combo's control
// id, places, moves and hides the tip; it runs only while the list is dropped, and the timer and
// the tip die with the dialog that owns them.
//
// The preset combo of the preset area has its own tips, keyed by item index (EASYSETTIP), shown
// the same way with a timer on the page.
//
// One dropped combo at a time per process: the state is a process-wide static.
#pragma once

#include "winplat/windows.h"

// The hook every page (but Initialize) and many dialogs pass their messages through; it never
// consumes one. WM_INITDIALOG: the extended UI on every combo box; WM_COMMAND: the tip timer from
// CBN_DROPDOWN to CBN_CLOSEUP, and the remembered selection put back after CBN_SELENDCANCEL (Esc);
// WM_DESTROY: the timer and tip of that dialog end.
void ComboTipsDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Marks combo box `combo` as one whose items carry the address of their option row (a row that
// begins with OPTIONHEAD) as item data, as the pages and many dialogs fill their lists: the tips of
// its items are then keyed by the row's option id. The items of an unmarked combo box carry the
// option id itself (the print-type combo 1286: the print-type value).
void MarkComboItemsAsRows(HWND combo);

// One timer tick (what the 100 ms timer runs): places, moves or hides the tip of the dropped combo.
void CALLBACK ComboTipTimerProc(HWND dialog, UINT message, UINT_PTR timerId, DWORD time);
// The tip window shown now, or null.
HWND GetComboTipWindow();

// Before Windows 2000 only: moves the mouse cursor onto the selected item of the dropped list of
// combo `id`, so that the list does not follow a cursor left elsewhere.
void MoveCursorToComboSel(HWND dialog, int id);

// ---------------------------------------------------------------- the preset combo

struct EASYSETTIPNODE;

// The preset combo's tips (one per preset area, kept in its preset list).
struct EASYSETTIP {
    EASYSETTIPNODE* pFirst;  // texts by item index
    HWND hCombo;             // the preset combo while its list is dropped, else null
    HWND hPage;              // the page that owns the timer
    UINT_PTR nTimerId;
    HWND hTipWnd;
    LONG nLastIndex;  // the item last shown (-1: none)
};

// Clears the record (no texts, no timer, no tip).
void InitEasySetTip(EASYSETTIP* tip);
// Frees the texts, kills the timer, destroys the tip window and clears the record.
void ResetEasySetTip(EASYSETTIP* tip);
// A new zero-filled text buffer of `count` characters (and a terminator) for item `index`, or null
// when memory runs out.
LPWSTR AddEasySetTipText(EASYSETTIP* tip, LONG index, size_t count);
// WM_COMMAND of the preset combo on `page`: CBN_SELCHANGE, CBN_DROPDOWN (the timer starts, id =
// control id + tick count), CBN_CLOSEUP (timer and tip end).
void EasySetTipCmdHook(EASYSETTIP* tip, HWND page, WPARAM wParam, LPARAM lParam);
// The preset combo's timer: ShowEasySetTip for the tip whose timer it is.
void CALLBACK EasySetTipTimerProc(HWND page, UINT message, UINT_PTR timerId, DWORD time);
// Shows, moves or hides the tip of the highlighted preset (texts as stored, no line-break rule).
void ShowEasySetTip(EASYSETTIP* tip, HWND page, UINT_PTR timerId);
