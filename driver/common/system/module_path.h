// Paths of the driver set's files, found beside the module that asks.
#pragma once

#include "winplat/windows.h"

// Length of every module file name of the set ("ZUNTAR_U.DLL").
constexpr DWORD kModuleFileNameChars = 12;

// The path of a sibling file: this module's full path with its last 12 characters (its own file
// name) replaced by `siblingName`. FALSE, with `out` emptied, when the module path is unknown or
// shorter than 12 characters, or when the result does not fit in `cchOut` characters.
BOOL BuildSiblingPath(HMODULE self, LPCWSTR siblingName, LPWSTR out, DWORD cchOut);

// The path of file `fileName` in the directory of module `self`: the module's full path (at most
// MAX_PATH characters) up to and including its last path separator ('\', '/' or the drive's ':'),
// then the file name. FALSE, with `out` emptied, when the module path is unknown or the result
// does not fit in `cchOut` characters.
BOOL BuildModuleDirPath(HMODULE self, LPCWSTR fileName, LPWSTR out, DWORD cchOut);

// WinHelpW on the driver's help file "ZUNTAR__.HLP" in the directory of module `self`, with the
// window, command and data as given. FALSE when the path cannot be built or WinHelpW fails.
BOOL ShowHelpBesideModule(HMODULE self, HWND window, UINT command, ULONG_PTR data);
