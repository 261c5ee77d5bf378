// Small services around the spooler: the printer facts by kind, printer data.
#pragma once

#include "winplat/windows.h"

// Spooler facts by kind: 0 and 11 driver name, 4 print processor, 10 the printer's DEVMODE, 12 port
// name, 13 attributes (level 2), 14 printer name, 20 attributes (level 4), 30 attributes (level 5),
// 2 driver directory, 1, 3 and 100 the driver directory followed by "\3", 110 help file, 111 data
// file. The buffer is zeroed first; texts are cut so that they always end. FALSE for an unknown
// kind, a failed query, a missing field or a result that does not fit.
BOOL GetSpoolerInfo(HANDLE printer, void* out, DWORD size, int kind);
// GetPrinterDataW: TRUE on success; *needed receives the size the spooler reports.
BOOL GetPrinterDataValue(HANDLE printer, LPCWSTR valueName, void* data, DWORD size, DWORD* needed);
// SetPrinterDataW: TRUE on success.
BOOL SetPrinterDataValue(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size);

// A printer or file name into a field of `count` characters (all of them zeroed first); null when
// `src` is null. Mode 0 copies at most count - 1 characters. Any other mode stops at the first comma
// (a name with its port or options after it), and mode 2 first skips to just after the last
// backslash (a server path); the last character of the field is always 0.
LPWSTR CopyNameField(LPWSTR dst, LPCWSTR src, int count, int mode);
// A wide text (srcChars characters, -1: up to its terminator) in code page `codePage` (-1: the
// ANSI code page) into a zeroed buffer of dstBytes bytes, always terminated: the length of the
// result in bytes.
int WideToMultiByteZ(LPCWSTR src, int srcChars, LPSTR dst, int dstBytes, int codePage);
// An 8-bit text (srcBytes bytes, -1: up to its terminator) into a zeroed buffer of dstBytes bytes
// (dstBytes / 2 characters), always terminated: the length of the result in characters.
int MultiByteToWideZ(LPCSTR src, int srcBytes, LPWSTR dst, int dstBytes, int codePage);
// The decimal number a wide text starts with, after blanks and an optional sign; 0 for null or no
// digits. Digits past the range of an int leave the value at its limit.
int WtoiSigned(LPCWSTR text);

// Formats into a caller's array with the platform's checked formatting: the arguments keep their
// types, and the result never passes the array's end. The length written.
template <size_t N, class... A>
int FormatAnsi(CHAR (&buffer)[N], LPCSTR format, const A&... args)
{
    return wsprintfA(buffer, format, args...);
}
template <size_t N, class... A>
int FormatWide(WCHAR (&buffer)[N], LPCWSTR format, const A&... args)
{
    return wsprintfW(buffer, format, args...);
}
