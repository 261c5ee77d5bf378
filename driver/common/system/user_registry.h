// The calling user's part of the registry: the string form of a user's SID and the user's key.
//
// The printer interface and the user-interface library also run inside the spooler on behalf of
// a client that the spooler's thread impersonates, so "the current user" is the user of the calling
// thread's impersonation token when there is one (reached through HKEY_USERS\<SID>), and the
// user of HKEY_CURRENT_USER otherwise. A named account of a machine can be addressed too.
//
// Every function returns a Windows error code or sets the last error, and never raises; nothing is
// cached: each call opens and closes what it uses.
#pragma once

#include <string>

#include "winplat/windows.h"

// The SID's string ("S-1-5-21-...") through ConvertSidToStringSidW of ADVAPI32.DLL in the system
// directory, which is loaded and freed for the call. *out is LocalAlloc'd (free it with LocalFree).
// FALSE with the last error when the library or the function is missing or the call fails.
BOOL SidToStringSid(PSID sid, LPWSTR* out);

// The string of a valid SID built here, for when ConvertSidToStringSidW is not to be had:
// "S-1-", the identifier authority (its six bytes as "0x" and twelve hexadecimal digits when either
// of its first two bytes is nonzero, else its last four bytes, big-endian, in decimal), then "-"
// and each sub-authority in decimal.
std::u16string FormatSidString(PSID sid);

// The string SID of the token's user into `out` (room for *cch characters). ERROR_SUCCESS with the
// string copied; ERROR_INSUFFICIENT_BUFFER when `out` is null or *cch too small; *cch receives the
// characters needed with the terminator in both cases. ERROR_INVALID_PARAMETER for a null `cch`;
// other errors of GetTokenInformation and IsValidSid as they come.
LONG GetTokenUserSidString(HANDLE token, LPWSTR out, DWORD* cch);

// Opens (create FALSE) or creates (create TRUE, non-volatile) `subkey` of the calling user with
// KEY_ALL_ACCESS: under HKEY_USERS\<SID of the thread's impersonation token> when the thread
// impersonates, else under HKEY_CURRENT_USER (also when the token's SID cannot be had). A null or
// empty subkey names the user's key itself. A Windows error code; ERROR_INVALID_PARAMETER for a
// null `out`.
LONG OpenCurrentUserKey(BOOL create, LPCWSTR subkey, HKEY* out);

// The same for the account `user` of machine `machine` (LookupAccountNameW on that machine, for the
// user name alone or, with `qualified`, for "machine\user"): HKEY_USERS\<SID>\<subkey>.
// ERROR_INVALID_PARAMETER for null or empty names or a null `out`.
LONG OpenUserKeyByAccount(LPCWSTR user, LPCWSTR machine, BOOL create, LPCWSTR subkey, HKEY* out, BOOL qualified);

// The calling user's key of a printer, "Software\<vendor>\<driver>\<printer>[\<tail>]", the printer
// name without its leading backslashes (a connection's server and queue become two levels), opened
// or created as OpenCurrentUserKey does. ERROR_INVALID_PARAMETER for a null name.
LONG OpenUserPrinterKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR tail, BOOL create, HKEY* out);
