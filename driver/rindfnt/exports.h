// Entry points exported by ZUNTAR_F.DLL (resident fonts).
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// The resident font families (xl_font_data.h): build the list (mode 0: from the metrics resources,
// UTF-16 names), count, one family's number, name and charset, and free the list.
DLLEXPORT BOOL InitXLFontData(int mode);
DLLEXPORT WORD GetXLFontCount();
DLLEXPORT BOOL GetXLFontData(WORD index, WORD* number, void* name, WORD cbName, WORD* charset);
DLLEXPORT void TermXLFontData();

// The pointer types of the four, for the modules that bind them by name.
using PfnInitXLFontData = decltype(&InitXLFontData);
using PfnGetXLFontCount = decltype(&GetXLFontCount);
using PfnGetXLFontData = decltype(&GetXLFontData);
using PfnTermXLFontData = decltype(&TermXLFontData);
