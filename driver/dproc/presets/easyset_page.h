// The preset area of the document pages (the preset list, its Save and Edit buttons and the
// summary) and the mark a setting change leaves on the remembered preset.
//
// The preset area is not built yet: its hook does nothing.
#pragma once

#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The hook every document page passes its messages through; it never consumes one.
void EasySetPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// After a change of a setting: the remembered preset is none any more (byEasySetKind 3,
// szEasySetName emptied). Nothing for null settings.
void SetEasySetUntitled(HWND page, OEMDEV* oem);

// byEasySetKind of settings that no preset describes.
constexpr BYTE kEasySetUntitled = 3;
