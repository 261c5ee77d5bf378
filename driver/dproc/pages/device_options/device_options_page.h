// What the Device Options page's acquisition (device_acquisition.h) uses of the page: its option
// list and value combo, the enable rules, the passphrase and the tray media list, on the page
// window with its context.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The installable options with more than one value, each "text TAB current value" (item data: the
// option id), and the values of the option selected there (item data: the value's option id).
void FillDevOptionList(HWND page, const UICONTEXT* ctx);
void FillDevOptionValueCombo(HWND page, const UICONTEXT* ctx);
// Both again, the list's selection kept.
void RebuildDevOptionLists(HWND page, const UICONTEXT* ctx);
// The enable rules: the value combo and tray button while the device gives them, the marks of a
// missing address, the passphrase controls, the web-utility button, the lock list.
void RefreshDevOptionControls(HWND page, const UICONTEXT* ctx);
// The passphrase edit: stars for a passphrase the device holds, else the stored one deciphered.
void ShowPassphrase(HWND page, const UICONTEXT* ctx);
// The passphrase (the device's user-defined one, else the edit's text) stored enciphered.
void StorePassphrase(HWND page, const UICONTEXT* ctx);

// The page's tray media list (control 1844): columns at WM_INITDIALOG, rows from the block, one
// row drawn, the list's window procedure put back at WM_DESTROY.
void InitTrayMediaListOfPage(HWND page);
void FillTrayMediaListOfPage(HWND page, const UICONTEXT* ctx);
void EndTrayMediaListOfPage(HWND page);
