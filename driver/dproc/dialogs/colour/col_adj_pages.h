// The colour adjustment dialog's balance page (148), other settings page (149) and figure object
// page (162). Each keeps the page protocol of col_adj_protocol.h and the enabling step
// WM_COLADJ_ENABLE of col_adj_dialog.h.
#pragma once

#include "winplat/windows.h"

// Cyan, magenta, yellow and black of the current mode and object: trackbars, edits with up-downs
// (-9..9). Typing stores only valid numbers in range; a save refuses the first invalid edit (in
// the order cyan, magenta, yellow, black) with its message and stores nothing.
INT_PTR CALLBACK Prc_DlgColAdjBalanceProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Pure black, screen and smoothing of the current mode and object.
INT_PTR CALLBACK Prc_DlgColAdjOtherProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Whose matching and balance, and whose screen and smoothing, the figure object takes.
INT_PTR CALLBACK Prc_DlgColAdjEachProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
