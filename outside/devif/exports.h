// Entry points exported by ZUNTAR_O.DLL (device interface), the 13 functions the driver binds.
// Each plays the device of its address from the fixture file (README.md) and answers a result
// code: 0 success, 4 failure with a detail text (VLNTGetErrorDetail), 1 any other failure (an
// unknown address or handle, no fixture, a call out of order, a request it does not take). Records
// are written at the offsets of the driver's interface (README.md), never beyond the size the
// request states. Every call appends one line to the record file (ZUNTAR_DEVIF_RECORD), without any
// password, passphrase or account password.
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// The device's configuration (4 bytes: port, SSL flag, disabled flag). Interface version 3.1 and
// configuration version 31.06 only.
DLLEXPORT int WINAPI VLNTConfigurationCheck(double api, double config, LPCSTR address, BYTE* out);
// An access handle to the device on the port and SSL flag it listens on, or null.
DLLEXPORT void* WINAPI VLNTAccessInit(double api, DWORD reserved1, DWORD reserved2, LPCSTR address, WORD port,
                                      BYTE ssl);
// Ends the access (a logged-in access is logged out).
DLLEXPORT int WINAPI VLNTAccessEnd(void* access);
// The detail text of the access's last failure (null: of the last failed VLNTAccessInit); never
// null, valid until the next call or the library is freed.
DLLEXPORT LPCSTR WINAPI VLNTGetErrorDetail(void* access);
// The authentication capability (768 bytes).
DLLEXPORT int WINAPI VLNTGetAuthCapability(void* access, BYTE* out);
// A login with the login record (56 bytes), or with the middle-server text and item list, or with
// neither (the no-record account login).
DLLEXPORT int WINAPI VLNTLogin(void* access, const BYTE* record, LPCSTR text, const BYTE* items);
DLLEXPORT int WINAPI VLNTLogout(void* access);
// Present for the binding: always 1.
DLLEXPORT int WINAPI VLNTGetDeviceInfo(void* access, BYTE* out);
DLLEXPORT int WINAPI VLNTGetDeviceInfoDetail(void* access, BYTE* out);
// After a login: the encryption setting (64 bytes), the permanent settings of kinds 4 (2,828 bytes)
// and 5 (20,004 bytes), the file information of kinds 6 (stamp strings) and 8 (profiles) for the
// entries the 16-byte request asks.
DLLEXPORT int WINAPI VLNTGetPrinterEncryptionSetting(void* access, BYTE* out);
DLLEXPORT int WINAPI VLNTGetDevicePermanentSetting(void* access, int kind, BYTE* out);
DLLEXPORT int WINAPI VLNTGetFileInfo(void* access, int kind, const BYTE* request, BYTE* out);
// The middle-server setting (852,572 bytes) in the language of the 32-byte request.
DLLEXPORT int WINAPI VLNTGetMiddleServerSetting(void* access, const BYTE* request, BYTE* out);
