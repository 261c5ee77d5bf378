// The device-information acquisition dialog (template 154): whether the Device Options page asks
// the device automatically, and which address it asks (the printer port's, or one typed here).
// It edits AutoAcquisition, CustomAcquisition and IPAddress of the sheet's device option block:
// the check box and the radios at once, each change checked by the constraint rules (a refused one
// is undone), the address through its input rule ("DestPrinterName"). Default takes the three from
// the sheet's default device options; Cancel puts back what the dialog opened with. OK refuses an
// address that its input rule refuses, that is empty (when one is to be typed) or that is not a
// host name or an IP literal, with the focus on the address. Every message goes to ZUNTAR_D's
// device hook first.
#pragma once

#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgAcquisitionSettingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// CustomAcquisition values: the port's address, the address typed in the dialog.
constexpr BYTE kAcquireFromPort = 0;
constexpr BYTE kAcquireFromAddress = 2;
