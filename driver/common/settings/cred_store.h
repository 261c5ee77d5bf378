// The calling user's stored credentials for a printer and the record that carries them to the
// renderer (ESC_SETCREDINFO).
//
// The per-user printer key "Software\<vendor>\<driver name>\<printer name>" (printer_info.h) of
// the calling user (user_registry.h) holds three subkeys:
//   "Authentication"  "UserType" REG_DWORD (its low byte), "UserName" REG_SZ (at most 80
//                     characters), "UserPass" REG_BINARY, "UserServerSetting" REG_DWORD
//   "AccountTrack"    "DepartmentName" REG_SZ (at most 8 bytes in the ANSI code page),
//                     "DepartmentPass" REG_BINARY
//   "SecurePrint"     "ID" REG_SZ (at most 16 bytes in the ANSI code page), "Pass" REG_BINARY
// The passwords are stored in the registry form of password_protect.h (EncryptRegPassword), the
// value's size being the stored length. The record carries them in the settings form
// (EncryptDModePassword with the field's size), the one form the renderer reads back for the job
// header. Values that are missing or of another type leave the record's fields as they were; a
// password that cannot be read back (a wrong key, damaged data) is carried as empty.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

struct OEMDEV;

#pragma pack(push, 1)
// The credential record (426 bytes).
struct CREDINFO {
    BYTE byUserType;
    BYTE byReserved1;
    WCHAR szUserName[81];
    BYTE szUserPass[81];  // settings form
    BYTE byReserved245;
    WORD wUserPassLen;
    CHAR szDepartmentName[9];
    BYTE szDepartmentPass[73];  // settings form
    WORD wDepartmentPassLen;
    SHORT nServerSetting;
    CHAR szSecurePrintID[17];
    BYTE szSecurePrintKey[73];  // settings form
    WORD wSecurePrintKeyLen;
};
#pragma pack(pop)
static_assert(sizeof(CREDINFO) == 426 && offsetof(CREDINFO, szUserPass) == 164 &&
              offsetof(CREDINFO, wUserPassLen) == 246 && offsetof(CREDINFO, szDepartmentName) == 248 &&
              offsetof(CREDINFO, szDepartmentPass) == 257 && offsetof(CREDINFO, wDepartmentPassLen) == 330 &&
              offsetof(CREDINFO, nServerSetting) == 332 && offsetof(CREDINFO, szSecurePrintID) == 334 &&
              offsetof(CREDINFO, szSecurePrintKey) == 351 && offsetof(CREDINFO, wSecurePrintKeyLen) == 424);

// Subkey names under the per-user printer key.
constexpr WCHAR kCredAuthenticationKey[] = u"Authentication";
constexpr WCHAR kCredAccountTrackKey[] = u"AccountTrack";
constexpr WCHAR kCredSecurePrintKey[] = u"SecurePrint";

// The credential fields of the settings into the record, and back: the user type, name and
// password, the account name and password, the server setting and the secure-print id and password
// (the passwords in the settings form, with their lengths). Nothing when either is null.
void ExtractCredInfo(CREDINFO* cred, const OEMDEV* oem);
void ApplyCredInfo(OEMDEV* oem, const CREDINFO* cred);

// Each fills its part of `cred` from the calling user's subkey of the printer (`vendor` is the
// vendor word of the key path), creating the subkey when it is missing. FALSE when an argument is
// null or the subkey cannot be had (the record as it was), and when any of its values was missing
// (the fields of the values found are filled all the same); TRUE when every value was read.
BOOL LoadAuthCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred);
BOOL LoadAccountTrackCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred);
BOOL LoadSecurePrintCredentials(HANDLE printer, LPCWSTR vendor, CREDINFO* cred);

// Each writes its part of `cred` as the calling user's subkey of the printer (created when
// missing): every value, the passwords re-enciphered from the settings form into the registry
// form. A password that cannot be read back, and every password of a model whose protection mode
// keeps texts unprotected (kPasswordPlain), is written as an empty value: nothing is stored in
// the clear. FALSE when an argument is null, the subkey cannot be had or any write failed.
BOOL SaveAuthCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred);
BOOL SaveAccountTrackCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred);
BOOL SaveSecurePrintCredentials(HANDLE printer, LPCWSTR vendor, const CREDINFO* cred);
