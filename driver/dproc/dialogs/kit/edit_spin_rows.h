// The edit-and-spin rows of the dialogs: a number typed in an edit with an up-down control beside
// it, whose steps the dialog answers itself (it writes the edit's text, and the edit's change
// handler stores the value).
#pragma once

#include "winplat/commctrl.h"
#include "winplat/windows.h"

// Makes each spin of `spins` (ended by 0) count in tens, where it does not already.
void SetSpinsDecimal(HWND dialog, const int* spins);

// WM_NOTIFY (`lParam` its NMHDR): UDN_DELTAPOS from one of the spins `spins` (ended by 0) runs
// `step` with the dialog and the notification. Always FALSE: the spin goes on to its new position.
BOOL RouteSpinStep(HWND dialog, LPARAM lParam, const int* spins, void (*step)(HWND dialog, const NMUPDOWN* ud));
