// Entry points exported by ZUNTAR_U.DLL (user-interface procedures).
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach builds every table of the library, process detach frees
// them (ui_startup.h). Always TRUE.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// The image-and-string library ZUNTAR_R loaded beside this library, or null.
DLLEXPORT HINSTANCE WINAPI GetImgResInst();

// The UTF-16 value of item `key` (without regard to case) of section `section` of the
// ZUNTAR_D.VPD that lies in the directory of `module`, into `dest`, which holds at least 48
// characters (the text is cut to 47). 1 when the item was found (an empty value leaves `dest` as
// it was); 0 when the file, the section or the item is missing (`dest` untouched).
DLLEXPORT BOOL WINAPI SetDispStringSingle(HMODULE module, LPCSTR section, LPCSTR key, LPWSTR dest);

struct DISPSTRING;

// Relabels a page or dialog from its display-string table: row 0's text becomes the window's
// caption, every other row's text the text of the controls it names; rows without a text and the
// ids -1 (text-only rows) set nothing. Always 1.
DLLEXPORT BOOL WINAPI ReplaceDlgDispString(HWND window, const DISPSTRING* table);
// The same with the common table: row 0 labels its control like every other row, and rows 1 to 5
// (the other captions of the view button) are skipped. Further arguments (page id, context) are
// ignored. Always 1.
DLLEXPORT BOOL WINAPI ReplaceDlgDispStringCmnItem(HWND window, const DISPSTRING* table, ...);
