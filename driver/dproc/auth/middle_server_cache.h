// The per-user cache of a printer's middle-server setting: CONTROLINFO (ms_records.h) as the
// registry value "ControlInfo" (REG_BINARY, exactly 54,752 bytes) under the calling user's key
// "Software\<vendor>\<driver name>\<printer name>\Middle Server Setting" (the printer name without
// its leading backslashes, so a shared printer "\\host\name" lies under ...\host\name\...). The
// user's key is the user's own (user_registry.h): nobody else reads it. Every text of an item and
// the tail text are enciphered (registry form); the head text is kept plain.
//
// A setting with more than 10 items is cached with its true count and its first 10 items; choice
// lists keep at most 20 choices (a longer list from the device is cut and its count says 20).
// Nothing here logs or shows a cached value.
#pragma once

#include "common/settings/devmode_records.h"
#include "dproc/auth/ms_records.h"
#include "winplat/windows.h"

// The registry names of the cache.
constexpr WCHAR kMsCacheSubkey[] = u"Middle Server Setting";
constexpr WCHAR kMsCacheValue[] = u"ControlInfo";

// Stores the setting as the printer's cache with `settingId`. Nothing is stored when the block
// cannot be had, the key cannot be opened or created, or the write fails (the old cache stays).
void WriteControlInfo(HANDLE printer, DWORD settingId, const MSSETTING* setting);
// TRUE when the printer has a valid cache (exactly 54,752 bytes, magic "VXCI", version 31.06
// exactly); then *settingId (when given) is its id and `setting` (when given; it comes zero-filled)
// the setting rebuilt from it: the head text, the count as stored, the first min(count, 10) items
// deciphered (each text cut to its field's width - 1 characters) and the tail text. FALSE leaves
// the outputs untouched.
BOOL ReadControlInfo(HANDLE printer, DWORD* settingId, MSSETTING* setting);
// Removes the value "ControlInfo" (the key stays).
void DeleteControlInfo(HANDLE printer);

// The two halves without the registry: CONTROLINFO built from a setting, and a stored value of
// `size` bytes taken back (FALSE for a value that is not a valid cache, outputs untouched).
void PackControlInfo(HANDLE printer, DWORD settingId, const MSSETTING* setting, CONTROLINFO* out);
BOOL UnpackControlInfo(HANDLE printer, const BYTE* value, DWORD size, DWORD* settingId, MSSETTING* setting);

// One item each way, by the tables of its kind: plain bytes copied, texts enciphered or
// deciphered, numbers as decimal text ("%ld" for the kind 2 default, "%d" for the kind 3 default
// and the kind 4 year) and back. A text that cannot be enciphered leaves its field zero.
void PackMsItem(HANDLE printer, const MSITEM* item, CIITEM* out);
void UnpackMsItem(HANDLE printer, const CIITEM* item, MSITEM* out);

// Whether the values the settings hold were entered for the setting now cached: TRUE for the
// public user (user type 0); otherwise only when a valid cache exists, its id is the values' id,
// the values' count is its item count (1 to 10) and every value has the kind and the 32-byte key
// of the item in its place.
BOOL MiddleServerValuesCurrent(HANDLE printer, const OEMDEV* oem, const DEVOPTION* devOption);
