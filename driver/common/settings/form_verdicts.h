// What the last whole check of an overlay form file found (form_file.h: its drawing walked to the
// end), kept for that very file so that listing forms needs only their headers: a form whose drawing
// was refused at Browse or at print is shown as refused until the file changes, without reading it
// whole again at every sheet, dialog or import.
//
// The results are kept per user under HKEY_CURRENT_USER "Software\<vendor>\OverlayFormChecks", one
// REG_BINARY value per file named by its volume and file number ("%08X%08X%08X"), holding a
// FORMVERDICTREC. A result stands only for the file as it was checked: another size, write time or
// status-change time makes it unknown again. At most kMaxKeptFormVerdicts are kept: when a result
// passes that, the oldest give way, down to some below it.
#pragma once

#include "winplat/user_files.h"
#include "winplat/windows.h"

enum class FormVerdict { Unknown, Taken, Refused };

// The bytes of a kept reason (ASCII, terminator included).
constexpr DWORD kFormVerdictReasonBytes = 200;
constexpr DWORD kMaxKeptFormVerdicts = 128;

// The record of one kept result, little-endian: magic "FVR1" (4 bytes), the file's size (u64), its
// write time and status-change time (FILETIME, u64 each), the verdict (u32: 1 taken, 2 refused), when
// it was kept (FILETIME), the reason of a refusal (char[200], NUL-terminated).
constexpr DWORD kFormVerdictRecBytes = 4 + 8 + 8 + 8 + 4 + 8 + kFormVerdictReasonBytes;
struct FORMVERDICTREC {
    BYTE bytes[kFormVerdictRecBytes];
};

// The kept result for the file `id` names, as it is now: Taken or Refused (with the reason of a
// refusal in `reason`, terminated), Unknown when none is kept for it, the file changed since, the
// vendor is null or the store cannot be read.
FormVerdict LookUpFormVerdict(LPCWSTR vendor, const ZPLAT_USER_FILE_ID& id, char (&reason)[kFormVerdictReasonBytes]);

// Keeps the result of a whole check of the file `id` names (Taken or Refused; `reason` cut to fit),
// unless the same is kept already. Nothing for a null vendor or an Unknown verdict, nor for a file
// written or changed less than 2 seconds ago (file times come from a coarse clock, so such a file
// could be written again without a change to its size and times); a store that cannot be written
// keeps nothing. The next listing then reads the header alone.
void KeepFormVerdict(LPCWSTR vendor, const ZPLAT_USER_FILE_ID& id, FormVerdict verdict, const char* reason);
