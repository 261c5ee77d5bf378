// The procedures of the overlay dialogs, named in the launcher table (dialogs/sub_dialogs.cpp).
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The overlay selection dialog (template 119), lParam the page's context.
INT_PTR CALLBACK Prc_DlgOverlayInfoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Selects the entry of list 1272 of `dialog` whose option id is the settings' nOverlay; no selection
// (and 0) when none is. The Watermarks/Forms page uses it for its own list 1272.
BOOL SelectOvlPagesCombo(HWND dialog, const UICONTEXT* ctx);
// The device overlay list (template 127), lParam the page's context.
INT_PTR CALLBACK Prc_DlgManageOvlFormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
