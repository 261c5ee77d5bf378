// The escapes that reach the renderer (DrvEscape): the two standard ones, the private ones the
// printer interface sends around a job, and the settings export, import and reset that programs
// outside the set reach through ZUNTAR_U. Both sides of the escape boundary use these numbers and
// sizes, and the printer interface reads the fields named below from the byte copy of the
// renderer's PDEV that ESC_GETPDEV hands out (the renderer proves each offset against its PDEV).
#pragma once

#include <cstddef>

#include "winplat/windows.h"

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

// The PDEV copy handed out by ESC_GETPDEV: its size and the byte offsets of the fields the printer
// interface reads (all little-endian).
constexpr ULONG kPdevCopyBytes = 25024;
constexpr size_t kPdevOemDev = 228;             // OEMDEV, 7,808 bytes
constexpr size_t kPdevDevOption = 8172;         // DEVOPTION, 968 bytes
constexpr size_t kPdevPrintableWidth = 14548;   // LONG, dots
constexpr size_t kPdevPrintableHeight = 14552;  // LONG, dots
constexpr size_t kPdevDocPages = 16008;         // LONG
constexpr size_t kPdevPageNumber = 23648;       // WORD
constexpr size_t kPdevSpooling = 23848;         // LONG
constexpr size_t kPdevPageRecs = 23896;         // DWORD
constexpr size_t kPdevSides = 23912;            // DWORD
constexpr size_t kPdevTabNumber = 23956;        // LONG
constexpr size_t kPdevPageFlagC = 23980;        // LONG
constexpr size_t kPdevJobId = 24002;            // CHAR[27], the job identifier of ESC_SETJOBID
