// Entry points exported by ZUNTAR_N.DLL (job notification).
#pragma once

#include "winplat/windows.h"

// Module entry point: process attach and detach.
DLLEXPORT BOOL WINAPI DllMain(HINSTANCE hinst, DWORD reason, LPVOID reserved);
// The start of a document: appends the line "<job identifier> TAB <printer name> CR LF" to the
// notification log, "ZUNTAR_N.LOG" in the user's temporary folder (GetTempPathW). A null text is
// taken as empty; each text is cut at its first control character (and at 260 bytes). The log is
// kept under 64 KiB: a line that would take it past that replaces the file with its newest lines of
// the last 32 KiB and the new line. TRUE when the line was written.
DLLEXPORT BOOL WINAPI QdcSetNotifyPrint(LPCSTR jobId, LPCSTR printerName);
