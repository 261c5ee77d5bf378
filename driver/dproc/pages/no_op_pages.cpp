// Page procedures that the driver set exports for hosts that ask for them by name but that stand
// for no page of this model: each answers 0 (not handled) to every message.
#include "dproc/exports.h"

INT_PTR WINAPI Prc_DocCoverPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR WINAPI Prc_DocFaxProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR WINAPI Prc_DocFinishingProc_T1(HWND, UINT, WPARAM, LPARAM) { return 0; }
