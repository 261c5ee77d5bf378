// A value given as text for a field of the private settings (a settings file's key, a command's
// FIELD=VALUE, a preset): what the field's type and its rule in the field table take, before the
// model's lists and limits judge it (dproc/devmode/settings_ranges.h). Nothing here cuts, rounds or
// reads a value leniently: a value that is not what the settings writer writes is refused, and the
// reason says what the field takes.
#pragma once

#include <string>
#include <string_view>

#include "common/settings/settings_fields.h"
#include "winplat/windows.h"

// A number as the settings writer writes it: "0", or an optional "-" and decimal digits without a
// leading zero; no "+", blank, other base, fraction or exponent. False for anything else, and for a
// number beyond 64 bits.
bool ParseSettingsNumber(std::u16string_view text, long long* value);
bool ParseSettingsNumber(std::string_view text, long long* value);

// The lowest and highest number of a numeric field type as the writer writes it (a 32-bit field as
// the signed number with the same bits); false for a type that holds no number.
bool SettingsTypeBounds(SettingsFieldType type, long long* min, long long* max);

// What a numeric field of this type takes as text: "a decimal integer from MIN to MAX".
std::string SettingsNumberAllowed(SettingsFieldType type);

// The text of a value for a message: UTF-8, at most 64 characters ("..." after a cut), control
// characters shown as "?".
std::string SettingsValueForMessage(std::u16string_view text);

// Stores the text `text` (UTF-16) for field `f` of the block at `block`, as the field table's rule
// takes it from outside: a number as ParseSettingsNumber reads it, within the field's type (its
// rule's range and lists are the block judge's); a text of at most the rule's characters, whose characters the field's code page (the
// ANSI code page for an 8-bit field) all hold. Padding, fixed fields, passwords and raw bytes are
// never taken. Empty when stored; else what the field takes ("a decimal integer from 0 to 255",
// "at most 60 characters"), the block unchanged.
std::string StoreSettingsText(const SettingsField& f, std::u16string_view text, BYTE* block);
