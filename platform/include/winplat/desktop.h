// Desktop and settings-file calls that only a few callers use, declared apart from windows.h so
// that adding to them does not touch every file of the project.
#pragma once

#include "winplat/windows.h"

#define SPI_GETWORKAREA 0x0030
// Only SPI_GETWORKAREA (a RECT): the screen's rectangle, as the desktop has no task bar.
WINBASEAPI BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
// Activates the window's top-level window.
WINBASEAPI BOOL SetForegroundWindow(HWND hWnd);
// The key's value as a decimal number (leading digits after an optional sign), `nDefault` when the
// key is missing or has no digits.
WINBASEAPI UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// Every entry of the section (of each section of that name, in file order) as "key=value" (key and
// value without their surrounding blanks, the value as written, quotes included), each ended by a
// null and the list by another; a list that does not fit is cut (nSize - 2 returned). One read of
// the file. Returns the characters copied without the last null. The last error is ERROR_SUCCESS
// when the file was read, else the reader's (ERROR_FILE_NOT_FOUND, ERROR_BAD_FILE_TYPE, ...).
WINBASEAPI DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
