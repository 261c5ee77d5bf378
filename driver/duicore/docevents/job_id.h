// The job identifier that the printer interface hands the renderer at the start of every job
// (ESC_SETJOBID) and the job notification: 26 characters, "ACDE48" and six random upper-case
// hexadecimal digits, then the month, day, hour, minute and second as two upper-case hexadecimal
// digits each and the milliseconds as four, all of the system time (UTC). No part of it comes from
// the machine's hardware.
#pragma once

#include "winplat/windows.h"

constexpr DWORD kJobIdChars = 26;
constexpr DWORD kJobIdHostChars = 12;
constexpr DWORD kJobIdTimeChars = 14;

// "ACDE48" and six hexadecimal digits of three bytes of the platform's random generator
// (CoCreateGuid) into `out` (room for 13 characters). False, with `out` emptied, when the generator
// fails.
bool FormatJobIdHost(WCHAR out[kJobIdHostChars + 1]);
// The system time as "%02X%02X%02X%02X%02X%04X" (month, day, hour, minute, second, milliseconds)
// into `out` (room for 15 characters), through GetSystemTime of Kernel32.dll in the system
// directory. False, with `out` emptied, when the library, its GetSystemTime or its GetLocalTime is
// missing.
bool FormatJobIdTime(WCHAR out[kJobIdTimeChars + 1]);
// The whole identifier into `dst` (at most count - 1 characters and a terminator). False, with
// `dst` emptied when it has room, when either part cannot be had or `dst` is null or count 0.
bool MakeJobId(WCHAR* dst, DWORD count);

// Builds the identifier, keeps it as the process's last job identifier and sends it to the
// renderer (ESC_SETJOBID, 27 bytes of 8-bit text). Nothing is sent, and the last identifier stays
// as it was, when it cannot be built.
void SendJobId(HANDLE printer, HDC hdc);
// The process's last job identifier (empty before the first job); one buffer for the process.
const char* LastJobId();
