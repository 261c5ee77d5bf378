// The registry of the platform: persistent keys and values in the state's database.
//
// Hives: HKEY_LOCAL_MACHINE (readable by every user, written by administrators only),
// HKEY_USERS (one key per user, named by the user's string SID, open to that user and to
// administrators), and HKEY_CURRENT_USER, which is HKEY_USERS\<SID of the state's current user>.
// Key and value names are compared without regard to case and keep the case they were created
// with. Subkeys enumerate in name order, values in the order they were first written. Every
// change is one committed transaction: a value reported as written survives the process.
//
// The functions return a Windows error code (ERROR_SUCCESS on success) and leave the thread's
// last error alone.
#pragma once

#include "winplat/errors.h"
#include "winplat/kernel.h"
#include "winplat/security.h"
#include "winplat/types.h"

typedef ACCESS_MASK REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_WOW64_64KEY 0x0100
#define KEY_WOW64_32KEY 0x0200
#define KEY_READ 0x00020019u
#define KEY_WRITE 0x00020006u
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003Fu

#define REG_OPTION_RESERVED 0x00000000
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11
#define REG_QWORD_LITTLE_ENDIAN 11

// Longest key name component and value name, in characters.
#define ZREG_MAX_KEY_NAME 255
#define ZREG_MAX_VALUE_NAME 16383

WINBASEAPI LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// Opens with the most access the caller may have; an empty or NULL subkey gives hKey back.
WINBASEAPI LONG RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult);
// Creates the missing keys of the path; *lpdwDisposition says whether the last one was new.
WINBASEAPI LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                LPDWORD lpdwDisposition);
WINBASEAPI LONG RegCloseKey(HKEY hKey);

// Size protocol: lpData NULL with lpcbData given stores the size and succeeds; a buffer too
// small gives ERROR_MORE_DATA with the size needed in *lpcbData and the buffer untouched.
// Values come back byte for byte as written (texts are not terminated for the caller).
WINBASEAPI LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                 LPDWORD lpcbData);
WINBASEAPI LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                               DWORD cbData);
WINBASEAPI LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
// A key with subkeys is not deleted (ERROR_ACCESS_DENIED); handles open on a deleted key
// answer ERROR_KEY_DELETED.
WINBASEAPI LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

// *lpcchName: characters of the buffer (terminator included) on input, of the name (without
// it) on output. ERROR_NO_MORE_ITEMS past the last entry.
WINBASEAPI LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                              LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
WINBASEAPI LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                              LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
