// The escapes GDI passes to the renderer (DrvEscape): the two standard ones, the private ones the
// printer interface sends around a job, and the settings export, import and reset that programs
// outside the set reach through ZUNTAR_U. Any program with the DC can send them, so what reaches
// the job is checked: the page operators (page origin, default CTM, clip to the page, the start of
// a tab recording) are refused outside a page, a tab page before the job has begun or on a page,
// and a job identifier outside its alphabet (upper-case hexadecimal digits).
#pragma once

#include "common/settings/oemdev.h"
#include "common/system/render_escapes.h"
#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// QUERYESCSUPPORT asked about itself (code 8) and SETCOPYCOUNT (17): the count at `in` (when at
// least 4 bytes are given, else the PDEV's current count) becomes the PDEV's count and goes to
// `out` (when it holds 4 bytes). 1 for these two codes, 0 for any other.
ULONG Esc_SetCopyCount(PDEV* pdev, ULONG code, ULONG cjIn, const void* in, ULONG cjOut, void* out);

// Copies a 426-byte credential record into the settings (nothing when either is null).
void ApplyCredInfo(OEMDEV* settings, const BYTE* credInfo);

// The settings export, import and reset of ZUNTAR_U (codes 10,000 to 10,004). The file path a
// program names is taken only when it is a full path ("X:\\...") without "." or ".." parts and
// outside the system's folders and the folder of `self` (the driver's); the printer must open for
// the caller with the rights the code needs. Otherwise nothing is called and 0 is answered.
ULONG Sprinst_EscapeBridge(HMODULE self, const WCHAR* fileName, ULONG escape, ULONG cjIn, const void* in, ULONG cjOut,
                           void* out);
