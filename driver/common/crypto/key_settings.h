// The key setting of the password protection: the DES key table, the AES key-material table and
// the default key text, with the orders in which their characters enter the ciphers.
//
// The keys are not part of any module. They come from the key setting file ZUNTAR_K.KEY in the
// driver folder beside the modules, which each module reads when it attaches (LoadKeySettings).
// The file the project ships holds the project's own test keys (see its comments); an
// installation for a device replaces it with the keys that the device's firmware holds.
//
// A module whose key setting is missing or damaged keeps no keys at all: every function below that
// needs a key fails, with the load's status as the thread's last error (GetKeySettingsStatus), so
// a password is never stored or sent without the cipher the model asks for.
//
// Nothing here reports a key anywhere; the tables are wiped when they are dropped.
#pragma once

#include <string>

#include "common/crypto/cipher.h"
#include "winplat/windows.h"

// File name of the key setting, beside the modules.
constexpr WCHAR kKeySettingsFileName[] = u"ZUNTAR_K.KEY";
// A key text, a row of the AES key-material table, the default key text and the per-printer key
// material all have this many 8-bit characters.
constexpr int kKeyTextChars = kAesKeyTextChars;
// Rows a key table can hold, its fallback row included.
constexpr int kMaxKeyRows = 64;
// Key id of the row that ends a key table; its key is the fallback.
constexpr LONG kFallbackKeyId = -1;
// The key setting file's size limit and the status of a module that has not loaded it.
constexpr DWORD kMaxKeySettingsBytes = 64 * 1024;
constexpr DWORD kKeySettingsNotLoaded = ERROR_DLL_INIT_FAILED;

// The ids of one key-table row.
struct KEYROWID {
    LONG keyId;
    LONG modelId;
};

// The row of a key table that (keyId, modelId) selects: the first row whose key id matches; when
// modelId is 0 that row; otherwise the first row, from there on and while the key id still
// matches, whose model id matches. The table ends at its first row with key id kFallbackKeyId (or
// at its last row): no match gives that row's index. -1 only for an empty table.
int SelectKeyRow(const KEYROWID* rows, int count, LONG keyId, LONG modelId);

// Reads the key setting file beside module `self` (kKeySettingsFileName), or a given file, or a
// text in the file's format. ERROR_SUCCESS when the keys were taken; otherwise the keys held so
// far are dropped and the status says why: the file error (ERROR_FILE_NOT_FOUND, ...) or
// ERROR_INVALID_DATA for a file that does not hold a whole, well-formed key setting. Installs the
// DES key source (SetDesKeySource) either way.
DWORD LoadKeySettings(HMODULE self);
DWORD LoadKeySettingsFile(LPCWSTR path);
DWORD LoadKeySettingsText(const char* text, DWORD len);
// Drops the keys (wiped) and the DES key source; the status becomes kKeySettingsNotLoaded.
void FreeKeySettings();
// ERROR_SUCCESS while keys are held, else the status of the last load.
DWORD GetKeySettingsStatus();
// Why the last load refused the file for who owns it or who may change it (status
// ERROR_INVALID_OWNER or ERROR_INVALID_ACL), as the system log was told: "belongs to another user
// (SID); ..." or "may be changed by users other than its owner (SID); ...". Empty otherwise.
std::u16string GetKeySettingsRefusal();

// The DES key-table row for (keyId, modelId) and the key's group order: the process's DES key
// source (PFN_SELECTDESKEY). FALSE without keys.
BOOL SelectDesKey(LONG keyId, LONG modelId, DESKEYROW* row);
// The AES key-material row for (keyId, modelId), rearranged into the key text the cipher takes:
// character i of the key text is character order[i] of the row. FALSE without keys.
BOOL SelectAesKeyText(LONG keyId, LONG modelId, char keyText[kKeyTextChars]);
// The default key text (20 decimal digits). FALSE without keys.
BOOL GetDefaultKeyText(char keyText[kKeyTextChars]);
