// The client of the device interface (the outside library ZUNTAR_O) that logs users in on the
// device and reads its authentication and encryption settings. Every call runs synchronously on
// the caller's thread.
//
// Not built yet: no connection is ever made, so every call answers as for a device that cannot be
// reached.
#pragma once

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

// A connection to a device; null for none.
using VlntConnection = void*;

// Bytes of the device's printer encryption setting: the key state text (bytes 0 to 31) and the
// passphrase (bytes 32 to 51).
constexpr DWORD kVlntEncryptionBytes = 64;

// Loads the device-interface library, checks the device's configuration and reads its
// authentication capability: a connection, or null (never, for now).
VlntConnection VLNT_StartupAndGetAuth(HANDLE printer, LPCSTR address);
// A logged-in connection with the settings' credentials (and the middle-server items when
// `sendMiddleServer`), or null; null without a message when the library or the device cannot be
// reached.
VlntConnection VLNT_StartupAndConnect(HWND owner, HANDLE printer, OEMDEV* oem, LPCSTR address, BOOL sendMiddleServer);
// The authentication type in the low 16 bits: 1 none, 2 server, 3 device, 4 middle server; 0 for
// no connection.
int VLNT_GetAuthType(VlntConnection connection);
// 1 when the device's permanent setting of kind 4 (2,828 bytes) was read into `buffer`, else 0.
BOOL VLNT_GetDevSettingKind4(VlntConnection connection, BYTE* buffer);
// Logs out when logged in, ends the connection and frees it; nothing for null.
void VLNT_Cleanup(VlntConnection connection);
// The device's authentication and account-track types into the installable options
// "DevUserAuthentication" and "DevAccountTrack" of `devOption` (*changed: whether a value
// changed): 1 when done, 0 when the address or the block is missing or the device cannot be reached
// (always, for now; *changed 0).
int VLNT_GetAuthDevOption(HANDLE printer, LPCSTR address, DEVOPTION* devOption, LONG* changed);
// The device's printer encryption setting into `record` (kVlntEncryptionBytes) after a login
// (with `owner`, the visible login, which may show its own message; without, the silent one). *got
// tells whether the record was read. Returns 0; *got stays 0 while the device cannot be reached.
int VLNT_GetEncryption(HWND owner, HANDLE printer, LPCSTR address, DEVOPTION* devOption, OEMDEV* oem, int* got,
                       BYTE* record);
