// The escapes GDI passes to the renderer (DrvEscape): the two standard ones, the private ones the
// printer interface sends around a job, and the settings export, import and reset that programs
// outside the set reach through ZUNTAR_U.
#pragma once

#include "common/settings/oemdev.h"
#include "drender/ddi/pdev.h"
#include "winplat/winddi.h"

// Escape codes.
constexpr ULONG kEscQuerySupport = 8;
constexpr ULONG kEscSetCopyCount = 17;
constexpr ULONG kEscPassThrough = 19;
constexpr ULONG kEscGetTechnology = 20;
constexpr ULONG kEscSprinstFirst = 10000;  // export, import, personal-info import, default setting
constexpr ULONG kEscSprinstErrorMsg = 10004;
constexpr ULONG ESC_GETPDEV = 0x10001;
constexpr ULONG ESC_SETWMARKDRAW = 0x20001;
constexpr ULONG ESC_SETTABDRAW = 0x20002;
constexpr ULONG ESC_SETTABNUMBER = 0x20004;
constexpr ULONG ESC_SETPAGEORIGIN = 0x20009;
constexpr ULONG ESC_SETINTERSHEETLIST = 0x2000A;
constexpr ULONG ESC_SETPAGEFLAGB = 0x2000B;
constexpr ULONG ESC_SETPAGEFLAGC = 0x2000C;
constexpr ULONG ESC_SETPAGETABBYTE = 0x2000D;
constexpr ULONG ESC_FREEINTERSHEETLIST = 0x2000E;
constexpr ULONG ESC_SETCREDINFO = 0x2000F;
constexpr ULONG ESC_SETPAGEDEFAULTCTM = 0x30002;
constexpr ULONG ESC_SETCLIPTOPAGE = 0x30003;
constexpr ULONG ESC_BEGINTABRECORD = 0x30004;
constexpr ULONG ESC_ENDTABRECORD = 0x30005;
constexpr ULONG ESC_PRINTTABPAGE = 0x30006;
constexpr ULONG ESC_SETJOBID = 0x30007;
constexpr ULONG ESC_RESETPAGEDRAW = 0x3000B;
constexpr ULONG ESC_RESETXLSTATE = 0x3000C;
constexpr ULONG ESC_REMOVEFONTS = 0x3000D;
constexpr ULONG ESC_COMMITPAGEDATA = 0x3000E;
constexpr ULONG ESC_SETCANCEL = 0x40002;
constexpr ULONG ESC_GETCANCEL = 0x40003;
constexpr ULONG ESC_SETOEMDEV = 0x40004;
constexpr ULONG ESC_SETDEVBLOCK = 0x40020;

// Sizes of the escape buffers.
constexpr ULONG kSprinstInBytes = 8192;
constexpr ULONG kSprinstPathBytes = 4096;
constexpr ULONG kInterSheetHeaderBytes = 82;
constexpr ULONG kInterSheetRowBytes = 572;
constexpr ULONG kCredInfoBytes = 426;
constexpr ULONG kJobIdBytes = 27;

// QUERYESCSUPPORT asked about itself (code 8) and SETCOPYCOUNT (17): the count at `in` (when at
// least 4 bytes are given, else the PDEV's current count) becomes the PDEV's count and goes to
// `out` (when it holds 4 bytes). 1 for these two codes, 0 for any other.
ULONG Esc_SetCopyCount(PDEV* pdev, ULONG code, ULONG cjIn, const void* in, ULONG cjOut, void* out);

// Copies a 426-byte credential record into the settings (nothing when either is null).
void ApplyCredInfo(OEMDEV* settings, const BYTE* credInfo);

// The settings export, import and reset of ZUNTAR_U (codes 10,000 to 10,004).
ULONG Sprinst_EscapeBridge(HMODULE self, const WCHAR* fileName, ULONG escape, ULONG cjIn, const void* in, ULONG cjOut,
                           void* out);
