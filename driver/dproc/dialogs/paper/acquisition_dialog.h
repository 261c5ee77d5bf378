// The device-information acquisition dialog (template 154): whether the Device Options page asks
// the device automatically, and which address it asks (the printer port's, or one typed here).
// It edits AutoAcquisition, CustomAcquisition and IPAddress of the sheet's device option block;
// Cancel puts all three back. OK refuses an address that is empty (when one is to be typed) or that
// is not a host name or an IP literal, with the focus on the address.
#pragma once

#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgAcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// CustomAcquisition values: the port's address, the address typed in the dialog.
constexpr BYTE kAcquireFromPort = 0;
constexpr BYTE kAcquireFromAddress = 2;
