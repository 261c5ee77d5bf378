// Texts in fixed-size fields and buffers: their length when they need not be terminated, copies
// with a limit that cut, terminate and zero the rest, and comparisons. A text from outside (a model
// file, an application's DEVMODE, printer data, a preset, a settings file) may have no terminator;
// these functions never read or write past the field, the text's limit or the buffer they are given.
//
// A field is given by its address and its size in bytes (sizeof the member). It may lie at any
// address: the UTF-16 fields of packed records can start at odd offsets, so they are read and
// written unit by unit without forming a WCHAR pointer to them. A buffer given as WCHAR* is an
// ordinary aligned array, its size in characters.
//
// 8-bit texts are in the ANSI code page. Where a text is cut, the cut is one of two kinds:
// - TextCut::Characters never leaves the lead byte of a double-byte character without its trail
//   byte, nor a UTF-16 high surrogate without its low one (the settings records' fields);
// - TextCut::Units cuts at the limit, whatever the character (the model-file readers and the
//   text tables loaded from the model).
#pragma once

#include <cstddef>

#include "winplat/windows.h"

enum class TextCut { Characters, Units };

// Characters before the first terminator within the first `maxChars`, or `maxChars` when there is
// none there; 0 for null.
size_t TextLengthA(const char* text, size_t maxChars);
size_t TextLengthW(const WCHAR* text, size_t maxChars);

// Characters of a field before its first terminator, or the field's whole length when it has none.
size_t FieldTextLengthA(const void* field, size_t fieldBytes);
size_t FieldTextLengthW(const void* field, size_t fieldBytes);

// Copies the field's text into `out` (room for `cchOut` characters, terminator included), cut to
// fit; `out` is always terminated when `cchOut` is not 0, and nothing behind the terminator is
// written. Returns the characters copied.
size_t GetFieldTextA(const void* field, size_t fieldBytes, CHAR* out, size_t cchOut, TextCut cut = TextCut::Characters);
size_t GetFieldTextW(const void* field, size_t fieldBytes, WCHAR* out, size_t cchOut,
                     TextCut cut = TextCut::Characters);

// Stores a terminated text (null counts as empty): at most one character less than the field holds,
// the rest of the field zero-filled. TRUE when the whole text fitted, FALSE when it was cut.
BOOL SetFieldTextA(void* field, size_t fieldBytes, const CHAR* text, TextCut cut = TextCut::Characters);
BOOL SetFieldTextW(void* field, size_t fieldBytes, const WCHAR* text, TextCut cut = TextCut::Characters);

// True when the field holds exactly `text` followed by a terminator.
bool FieldTextEqualsA(const void* field, size_t fieldBytes, const CHAR* text);
bool FieldTextEqualsW(const void* field, size_t fieldBytes, const WCHAR* text);

// A field without a terminator is cut to one character less than it holds (TextCut::Characters)
// and terminated; a terminated field is left as it is.
void TerminateFieldTextA(void* field, size_t fieldBytes);
void TerminateFieldTextW(void* field, size_t fieldBytes);

// The copies of the model-file readers and text tables, cut with TextCut::Units:
// an 8-bit text of at most `cbSrc` bytes (null: empty) into `dst`, cut to cbDst - 1 bytes and
// terminated, nothing behind the terminator written;
void CopyTextCut(LPSTR dst, size_t cbDst, const char* src, size_t cbSrc);
// a UTF-16 text of at most `cchSrc` units into `dst`, cut to cchDst - 1 units and terminated,
// nothing behind the terminator written (the characters copied);
size_t CopyWideTextCut(LPWSTR dst, size_t cchDst, const WCHAR* src, size_t cchSrc);
// a terminated UTF-16 text (null: empty) into a field of `cchDst` characters, cut to cchDst - 1
// units and terminated, the rest of the field zero-filled.
void CopyWideCut(LPWSTR dst, DWORD cchDst, LPCWSTR src);
