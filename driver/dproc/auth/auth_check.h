// The credential check of the pages: the first page of a sheet to open warns when the device asks
// for user authentication or account track and the settings lack the credentials for it.
//
// Not built yet: nothing is warned of.
#pragma once

#include "winplat/windows.h"

// The hook of the document pages and the Version page, called for every message (lParam of
// WM_INITDIALOG: the page context); it never consumes one.
void AuthCheckPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
