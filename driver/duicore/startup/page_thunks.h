// The page thunks: the dialog procedures of the sheets' pages, each forwarding every message to its
// page procedure in ZUNTAR_U, bound by export name at each message.
#pragma once

#include "winplat/windows.h"

// Forwards one message to the export `exportName` of ZUNTAR_U. TRUE without doing anything when the
// library or the export is missing. WM_INITDIALOG keeps lParam (the page's PROPSHEETPAGEW) in
// DWLP_USER before the page procedure runs; after WM_NOTIFY, PSN_KILLACTIVE refreshes the public
// DEVMODE fields of the sheet's current bundle and PSN_APPLY reports CPSUI_OK to the host.
INT_PTR PageThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const char* exportName);

// The thunk of a page id (100, 101, 105, 110, 113, 104, 187 of the document sheet; 156, 157 of the
// device sheet), or null.
DLGPROC FindPageThunk(LONG pageId);
