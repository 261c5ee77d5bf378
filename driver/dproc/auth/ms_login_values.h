// The values a user entered for a middle-server setting (MSLOGINVALUE of ms_records.h): where each
// kind keeps its ciphertext fields, and storing one. The renderer reads the same fields for the
// job header.
#pragma once

#include <cstddef>
#include <span>

#include "dproc/auth/ms_cipher_fields.h"
#include "dproc/auth/ms_records.h"
#include "winplat/windows.h"

// Kind 4: the date format byte of the value (1 Y-M-D-h-m, 2 Y-M-D, 3 h-m, 4 all seven fields).
constexpr size_t kMsValueFormatAt = offsetof(MSLOGINVALUE, Value);

// The ciphertext fields of a value of `kind`: one for kinds 1, 2, 3, 5, 6, 9 and 10; seven for
// kind 4 (year, month, day, hour, minute, time-zone hour, time-zone minute); none for kinds 7, 8
// and unknown kinds. Offsets are in the MSLOGINVALUE.
std::span<const CipherField> MsValueFields(BYTE kind);

// Stores the whole of `text` as field `index` of the value (its kind set before). FALSE, with the
// field zero and its length 0, when the text does not fit the field's cipher buffer once
// enciphered (kinds 1, 9 and 10 from 112 bytes on under AES, kinds 5 and 6 from 32) or cannot be
// enciphered, or the kind has no such field: the caller refuses the value then, as an empty value
// would be sent in its place. A text is never cut and never left in clear.
BOOL SetMsLoginValueText(HANDLE printer, MSLOGINVALUE* value, size_t index, LPCSTR text);
