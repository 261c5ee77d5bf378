// The colour-setting dialog's procedures of this library (templates 122, 123, 124, 125 and 128 of
// ZUNTAR_S): the user-interface library's colour-setting dialog offers every message to
// DDProc_DlgProc with a hook id, and the procedure of that id handles the choices, OK, Cancel,
// Default, help, drawing and activation (the six variants: colour_setting_variants.cpp).
//
// Each procedure takes (dialog, message, wParam, lParam, handled flag), sets the flag for every
// message it handles and returns what the dialog procedure is to return. The dialog's page context
// (UICONTEXT) is its WM_INITDIALOG parameter and stays in DWLP_USER. Every change is written into the
// sheet's live settings at once; Cancel copies back the 7,808 bytes taken at WM_INITDIALOG.
// ZUNTAR_U is loaded from this library's folder for the dialog's life and released at WM_DESTROY.
// One colour-setting dialog is open at a time per process.
#pragma once

#include "winplat/windows.h"

INT_PTR ColorSettingDlgProc122(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
INT_PTR ColorSettingDlgProc123(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
INT_PTR ColorSettingDlgProc123Class3(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
INT_PTR ColorSettingDlgProc124(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
INT_PTR ColorSettingDlgProc125(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
INT_PTR ColorSettingDlgProc128(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
