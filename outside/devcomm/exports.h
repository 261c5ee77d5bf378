// Entry points exported by ZUNTAR_B.DLL (device communication). Every device call takes the
// status word in and out and answers 0, or -1 for a device that is not in the fixture file (or a
// call the fixture makes fail). The records are the driver's, byte for byte (README.md).
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);

// The library version: four words (1, 0, 0, 0). Always 0.
DLLEXPORT int WINAPI QdcGetLibVersion(DWORD* status, DWORD* version);
// The communication info (336 bytes) of the device `host`: +72 the fixture's comm-value.
DLLEXPORT int WINAPI QdcGetDevCommInfo(LPCSTR host, DWORD* status, BYTE* info);
// The device name record (324 bytes): +4 first name (256 bytes), +260 second name (64 bytes).
DLLEXPORT int WINAPI QdcGetDevName(const BYTE* address, DWORD* status, BYTE* name);
// The list queries: with null entries *count receives the number of entries; otherwise at most
// *count entries are written and *count receives how many.
DLLEXPORT int WINAPI QdcGetDevMemoryCapacity(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevFirmwareVersion(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevOptionInfo(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevInputTrayInfoEx(const BYTE* address, DWORD* count, DWORD kind, DWORD* status,
                                              BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevOutputTrayInfo(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevFinisherInfo(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
// The media-path record (8 bytes): +4 the media-path code; -1 when the fixture names none.
DLLEXPORT int WINAPI QdcGetDevMediaPathInfo(const BYTE* address, DWORD* status, BYTE* path);

// Present for the binding, not played: each answers -1.
DLLEXPORT int WINAPI QdcGetDevIpAddress(LPCSTR name, DWORD* status, LPSTR out);
DLLEXPORT int WINAPI QdcGetDevInputTrayInfo(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcGetDevStatus(const BYTE* address, DWORD* status, BYTE* out);
DLLEXPORT int WINAPI QdcBeginDevEventNotify(const BYTE* address, DWORD* status, LPVOID context);
DLLEXPORT int WINAPI QdcEndDevEventNotify(const BYTE* address, DWORD* status, LPVOID context);
DLLEXPORT int WINAPI QdcBeginNotifyPrint(const BYTE* address, DWORD* status, LPVOID context);
DLLEXPORT int WINAPI QdcGetDevJobHistoryList(const BYTE* address, DWORD* count, DWORD* status, BYTE* entries);
DLLEXPORT int WINAPI QdcEndNotifyPrint(const BYTE* address, DWORD* status, LPVOID context);
DLLEXPORT int WINAPI QdcBeginNotifyJobCompletion(const BYTE* address, DWORD* status, LPVOID context);
DLLEXPORT int WINAPI QdcGetReceiveAddress(const BYTE* address, DWORD* status, LPSTR out);
DLLEXPORT int WINAPI QdcEndNotifyJobCompletion(const BYTE* address, DWORD* status, LPVOID context);
