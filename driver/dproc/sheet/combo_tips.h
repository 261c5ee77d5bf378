// The combo-item tips of the pages and dialogs: while the list of a combo box is dropped, the tip of
// the highlighted item says why the constraint rules restrict it (the texts of the combo-item tip
// list, stop_icons.h).
//
// Not built yet: the hook does nothing.
#pragma once

#include "winplat/windows.h"

// The hook every page (but Initialize) and many dialogs pass their messages through; it never
// consumes one.
void ComboTipsDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
