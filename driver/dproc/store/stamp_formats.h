// What the stamp dialogs share: the date and time format lists, the date and time sample text, the
// two sets of settings that the shared format and distribution number dialogs edit (chosen by the
// opener through SHEETWORK::nDateTimeFormatTarget and nStartNumberTarget), and the start number as
// the dialogs show it.
#pragma once

#include <string>

#include "common/model/option_rows.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The longest sample text (characters, without the terminator).
constexpr size_t kDateTimeSampleChars = 62;

// The sample of a date row and a time row: the date text without its first and last character
// (the brackets around its picture), then, when `timeOn`, a blank and the time text without its
// first and last character. A text shorter than two characters gives an empty part, a missing row
// an empty text; the result is cut to kDateTimeSampleChars.
std::u16string BuildDateTimeSample(const OPTIONROW* date, const OPTIONROW* time, BOOL timeOn);

// The row of the date (time) format list whose option id is `code`; null when none has it.
const OPTIONROW* FindDateFormatRow(LONG code);
const OPTIONROW* FindTimeFormatRow(LONG code);

// The target byte values of the shared dialogs.
constexpr BYTE kTargetCopyProtect = 1;
constexpr BYTE kTargetStamp = 2;  // the date/time stamp, or the header and footer

// The date and time fields a format dialog edits: CP_DateTime for kTargetCopyProtect, DPE_DateTime
// for any other target.
STAMPDATETIME& DateTimeTargetFields(OEMDEV& oem, BYTE target);

// The start number and digit mode of a target: dwStartNumber and the 32-bit bDigit for
// kTargetCopyProtect, dwHFE_StartNumber and the 8-bit bHFE_Digit for any other target. The digit
// mode is written in its own width (one byte for the header and footer), never over its neighbours.
LONG GetStartNumber(const OEMDEV& oem, BYTE target);
void SetStartNumber(OEMDEV& oem, BYTE target, LONG number);
BOOL GetStartDigitMode(const OEMDEV& oem, BYTE target);
void SetStartDigitMode(OEMDEV& oem, BYTE target, BOOL requiredDigits);

// Valid start numbers.
// The first page and first number of the page numbers (date, time and page number dialog).
constexpr LONG kPageNumberStartMax = 99999;
constexpr LONG kStartNumberMin = 1;
constexpr LONG kStartNumberMax = 99999999;

// A start number as shown: only its digits when `requiredDigits`, else eight digits with leading
// zeros ("00000123").
std::u16string FormatStartNumber(LONG number, BOOL requiredDigits);
// A typed number: leading blanks and a sign taken, reading stops at the first other character;
// 1 with the value when it lies in [min, max], else 0 (no digits, or out of range).
BOOL ParseRangedNumber(LPCWSTR text, LONG min, LONG max, LONG* value);
