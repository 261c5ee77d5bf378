// Numbers in fixed decimals as the pages show and read them, and small string services.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

// `value` in tenths, hundredths or thousandths as text with one, two or three decimals
// ("12.5" for 125 tenths, "-0.5" for -5 tenths), cut to `buffer` (count characters with the
// terminator).
void FormatDecimal1(LONG value, LPWSTR buffer, int count);
void FormatDecimal2(LONG value, LPWSTR buffer, int count);
void FormatDecimal3(LONG value, LPWSTR buffer, int count);

// A number typed with decimals: blanks skipped, an optional "+" or "-", the integer digits, then
// after a "." two (ParseDecimal1, ParseDecimal2) or three (ParseDecimal3) decimal places, a
// non-digit or the end of the text counting as 0 (the end is never passed). The value in hundredths
// (ParseDecimal2), thousandths (ParseDecimal3) or tenths (ParseDecimal1: the hundredths divided by
// 10, cut toward zero). Values beyond the range of LONG are held at its ends; null reads as 0.
LONG ParseDecimal1(LPCWSTR text);
LONG ParseDecimal2(LPCWSTR text);
LONG ParseDecimal3(LPCWSTR text);

// A LocalAlloc'd copy of `text` with room for one more character; null for null or when memory
// runs out.
LPWSTR DupLocalWStr(LPCWSTR text);
// A new LocalAlloc'd text of `owned` followed by `tail`. `owned` (a LocalAlloc'd text) is freed in
// every case, so the caller keeps only the result; null when either is null or memory runs out.
LPWSTR CatLocalWStr(LPWSTR owned, LPCWSTR tail);
// Both outputs emptied (zeroed); when `text` has a ",", the part before it (at most leftCount - 1
// characters) goes to `left` and the part after it (at most rightCount - 1) to `right`.
void SplitCommaPair(LPCWSTR text, LPWSTR left, int leftCount, LPWSTR right, int rightCount);

// Whether `name` is a short (8.3) file name once converted to the ANSI code page: at most 8 bytes
// before a single "." and 3 after it (a double-byte character counting 2), and none of blank, '"',
// "*", "+", ",", "/", ":", ";", "<", "=", ">", "?", "[", "\", "]", "|" nor a second ".". 0 for null
// or empty; 1 for a name that converts to no bytes.
BOOL IsValid83FileName(LPCWSTR name);

// An ANSI text (`length` bytes, or up to its terminator when negative) as UTF-8 in `out`: at most
// outSize - 1 bytes (cut at a character) and a terminator. 1 when done; 1 with `out` untouched when
// the text converts to no characters; 0 for a missing argument, a failed conversion or no memory.
BOOL AnsiToUtf8(LPCSTR ansi, int length, LPSTR out, DWORD outSize);

// Appends a line to a message text of `capacity` characters: an empty buffer receives a copy of
// `text`, a non-empty one CR LF and then `text`; each is cut so that the buffer never holds more
// than capacity - 1 characters and a terminator (stored in its last character first).
void AppendMsgLine(LPWSTR buffer, size_t capacity, LPCWSTR text);
