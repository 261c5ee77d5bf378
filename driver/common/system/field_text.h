// Texts in the fixed-size fields of the settings records. A record that came from outside (an
// application's DEVMODE, printer data, a preset, a settings file) may hold texts without a
// terminator; these functions never read or write past the field or the buffer they are given.
//
// A field is given by its address and its size in bytes (sizeof the member). It may lie at any
// address: the UTF-16 fields of packed records can start at odd offsets, so they are read unit by
// unit without forming a WCHAR pointer to them. 8-bit texts are in the ANSI code page; a cut never
// leaves the lead byte of a double-byte character without its trail byte, nor a UTF-16 high
// surrogate without its low one.
#pragma once

#include <cstddef>

#include "common/settings/devmode_records.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// Characters before the first terminator, or the field's whole length when it has none.
size_t FieldTextLengthA(const void* field, size_t fieldBytes);
size_t FieldTextLengthW(const void* field, size_t fieldBytes);

// Copies the field's text into `out` (room for `cchOut` characters, terminator included), cut to
// fit; `out` is always terminated when `cchOut` is not 0. Returns the characters copied.
size_t GetFieldTextA(const void* field, size_t fieldBytes, CHAR* out, size_t cchOut);
size_t GetFieldTextW(const void* field, size_t fieldBytes, WCHAR* out, size_t cchOut);

// Stores a terminated text (null counts as empty): at most one character less than the field holds,
// the rest of the field zero-filled. TRUE when the whole text fitted, FALSE when it was cut.
BOOL SetFieldTextA(void* field, size_t fieldBytes, const CHAR* text);
BOOL SetFieldTextW(void* field, size_t fieldBytes, const WCHAR* text);

// True when the field holds exactly `text` followed by a terminator.
bool FieldTextEqualsA(const void* field, size_t fieldBytes, const CHAR* text);
bool FieldTextEqualsW(const void* field, size_t fieldBytes, const WCHAR* text);

// A field without a terminator is cut to one character less than it holds and terminated; a
// terminated field is left as it is.
void TerminateFieldTextA(void* field, size_t fieldBytes);
void TerminateFieldTextW(void* field, size_t fieldBytes);

// Terminates every 8-bit and UTF-16 text field of the record.
void TerminateSettingsTexts(OEMDEV* block);
void TerminateDevOptionTexts(DEVOPTION* devOption);
void TerminateDevDModeTexts(DEVDMODE* devDMode);

// Takes a private settings block from outside into `block`: copies 7,808 bytes from `source` (which
// may be `block` itself), clears the printer handle slot and terminates every text field. Whether the
// block is this driver's at all is IsAcceptedSettingsBlock's question (settings_accept.h).
void TakeSettingsBlockFromOutside(OEMDEV* block, const void* source);
