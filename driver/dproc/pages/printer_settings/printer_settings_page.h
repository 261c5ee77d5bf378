// The Printer Settings page of the device sheet: the switches of the device option block, the
// user information of the device settings (user name, host name, user code) and the custom paper
// button. The checks below are the page's rules on what the user types.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Characters of the host name: the job header carries it as "HostName".
constexpr int kHostNameChars = 16;

// A user code is accepted empty, or as four characters, none a control character or a double
// quote, whose leading decimal number is 2 to 9999 ("12a4" is 12).
BOOL IsUserCodeAccepted(LPCSTR code);
// A host name is accepted when it holds no double quote and no control character (CR, LF, ESC, DEL,
// the line and paragraph separators and the others): it goes into a quoted value of a PJL line.
BOOL IsHostNameAccepted(LPCWSTR name);
// The bytes of an 8-bit host name kept: all up to 16, else 16, or 15 when byte 15 is a lead byte of
// a double-byte character (no character is split).
int HostNameBytesKept(LPCSTR text, int length);

// Reads the user code edit into the device settings and checks it: while the page is being left,
// a refused code is said in a warning box; while typing a non-empty code answers FALSE and nothing
// is shown.
BOOL CheckUserCode(HWND page, const UICONTEXT* ctx);
// The enable rules of the switches and the lock list.
void RefreshPrnSettingsControls(HWND page, const UICONTEXT* ctx);
// 1 when the EMF spooling switch may be changed: no device authentication, account track or
// authentication switch asks for it off, and the user may administer the printer.
BOOL IsEmfSpoolChangeable(const UICONTEXT* ctx);
