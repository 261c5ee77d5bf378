// The paper-source-tray setting dialog of the device sheet: the media loaded in each input tray of
// the printer (the ten SOURCETRAY rows of the sheet's device option block), opened from button 1847
// of the Device Options page. Three variants, one per media dialog type of the model: 1 (template
// 155: size, orientation, type, weight, colour, pre-punched), 2 (165: no weight), 3 (166: size,
// orientation, type). Each accepted change is in the block at once; Cancel puts back the fields the
// variant offers, in all ten rows.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The branch of DDProc_DlgProc for the Device Options page (template 156): BN_CLICKED of 1847
// opens the dialog. Never handles the message (the page refreshes its own list afterwards); 0.
INT_PTR DevOptionPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);

// Opens the variant of the model's media dialog type through ZUNTAR_U's MyDialogBox (ZUNTAR_U
// loaded for the time of the dialog and released on every path); after OK the page's sheet is told
// it changed (PSM_CHANGED). Nothing for another type or without ZUNTAR_U. 0.
INT_PTR PopupPaperSourceTrayDlg(HWND page, const UICONTEXT* ctx);

// The template of media dialog type `type`; 0 for none.
UINT PaperSourceTrayTemplate(LONG type);

INT_PTR CALLBACK PaperSourceTrayType1DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PaperSourceTrayType2DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PaperSourceTrayType3DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
