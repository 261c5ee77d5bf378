// The characters a text may hold to reach a job or a device exactly as the user gave it. A text
// that holds one it may not is refused where it is entered (a dialog, a login file, a settings
// file, a command's FIELD=VALUE), with the reason, never changed on its way: the job header's own
// cleaning of its values (drender/job/pjl_expand.h) is a last guard that such a text never reaches.
//
// What each field is carried by is a fact of the field: the settings fields' in their field table,
// the others' where they are entered.
#pragma once

#include <string>
#include <string_view>

#include "common/settings/settings_fields.h"
#include "winplat/windows.h"

// Control characters in this sense: C0 (U+0000 to U+001F), DEL (U+007F), C1 (U+0080 to U+009F,
// the next-line character U+0085 among them), and the line and paragraph separators U+2028 and
// U+2029. An unpaired surrogate is refused by every rule but None: it is no character at all, and
// its UTF-8 form would be another text.

// Whether `c` is a control character in the sense above.
bool IsTextControlCharacter(char16_t c);

// Empty when `carry` takes every character of `text`; else what the first one it does not take is,
// as the object of a sentence ("a quotation mark (\")", "the control character U+0009", "the line
// separator U+2028", "an unpaired surrogate (U+D800)"). Never the text itself.
std::string RefusedTextCharacter(std::u16string_view text, TextCarry carry);

// Whether every character of `text` is a character of the ANSI code page: the step into the code
// page (which a device login and an 8-bit field take) keeps the text as it is.
bool FitsAnsiCodePage(std::u16string_view text);

// A printer's name as `printer list` shows it, told apart from every other: empty when accepted;
// else what refuses it ("a blank at its start", "a blank at its end", "the zero-width character
// U+200B", "the direction control U+202E", or a control character as RefusedTextCharacter names it).
std::string RefusedPrinterNameCharacter(std::u16string_view name);

// ---------------------------------------------------------------- the private settings' texts

// Why `text` cannot go its way to the job or the device as the text of private settings field
// `field`, its way being its rule's in the field table (`carry`, `throughCodePage` of
// common/settings/settings_fields.h; a text that reaches neither, as a list's title, a face name or
// a key of the model, has TextCarry::None): a character its way cannot carry, or, where the
// device's login takes it through the ANSI code page, a character the code page lacks. Worded to
// follow the field's name ("holds a quotation mark (\"), which its PJL line cannot carry"), never
// the text itself; empty when it can. Passwords and fields that are no text are taken. The judge of
// the private settings asks it for every text (dproc/devmode/settings_ranges.h); the field's
// length and an 8-bit field's code page are StoreSettingsText's (common/settings/settings_value.h).
std::string RefusedSettingsCarry(const SettingsField& field, std::u16string_view text);
