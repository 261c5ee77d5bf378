// What the copy protect dialog (copy_protect_edit.cpp), its composite method page and its colour
// dialogs (copy_protect_method.cpp) share.
#pragma once

#include "winplat/windows.h"

// The page protocol: messages the copy protect dialog sends to its tab pages.
constexpr UINT kCpePageCommit = WM_APP + 1000;   // store the controls; nonzero: the page refuses to let go
constexpr UINT kCpePageRefresh = WM_APP + 1001;  // show the settings again

// The tooltip window of the open copy protect dialog, which the pages' constraint runs use; null
// when none is open.
HWND CopyProtectToolWnd();

// What both pages do first with a message: the device-dependent hook with `templateId` (true, and
// its result in `result`, when it handled the message), the combo-item tips, then WM_HELP and
// WM_CONTEXTMENU with `helpMap` (true, result TRUE).
bool CpePageHooks(UINT templateId, const DWORD* helpMap, HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                  INT_PTR* result);

// A constraint run's result that undoes the change: 100 (declined) or 101 (refused).
inline bool ConstraintUndoes(LONG result) { return result == 100 || result == 101; }
