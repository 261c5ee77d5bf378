// The credential check of the pages: the first page of a sheet to open warns (MessageStr 281 under
// the caption of the authentication messages, 8) when the device asks for user authentication and
// the settings carry no usable user: a named user without a name, or, for a middle server that
// the model allows, values that no longer fit the cached server setting.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Runs once per sheet (SHEETWORK::bCredChecked); nothing for null or an incomplete context.
void WarnMissingCredentials(HWND page, const UICONTEXT* ctx);

// The hook of the document pages and the Version page, called for every message (lParam of
// WM_INITDIALOG: the page context); it never consumes one.
void AuthCheckPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
