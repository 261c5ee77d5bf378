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

enum class TextCarry : BYTE {
    None,        // neither printed nor sent: any text its field holds
    PjlString,   // between the quotes of a PJL line: no quotation mark, no control character
    Device,      // sent to the device in a login, enciphered in the job: no control character
    Drawn,       // drawn on the page in one line: no control character
    DrawnLines,  // drawn on the page in lines: as Drawn, lines separated by CR LF
};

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

// How the text of a private settings field reaches a job or a device ("szBoxFileName": between
// the quotes of a PJL line; "WmkInfo.szWmkStr": drawn on the page), and whether the device's login
// takes it through the ANSI code page; None for a text that reaches neither (a list's title, a
// face name, a key of the model).
struct SettingsTextWay {
    TextCarry carry = TextCarry::None;
    bool throughCodePage = false;
};
SettingsTextWay SettingsTextWayOf(const char* field);

// Why `text` cannot go its way to the job or the device as the text of private settings field
// `field`: a character its way cannot carry, or, where the device's login takes it through the
// ANSI code page, a character the code page lacks. Worded as RefusedSettingsText words it; empty
// when it can. The field's own limits (its length, an 8-bit field's code page) are its rule's in
// the field table (common/settings/settings_value.h), judged besides.
std::string RefusedSettingsCarry(const SettingsField& field, std::u16string_view text);

// Why `text` cannot be the text of private settings field `field` exactly as given; empty when it
// can. Refused: a character its way cannot carry (as RefusedTextCharacter names it), and a
// character the ANSI code page lacks where the text goes through it (an 8-bit field, the device's
// login). Worded to follow the field's name ("holds a quotation mark (\"), which its PJL line
// cannot carry"); never the text itself. Fields that are no text, and passwords, are taken.
std::string RefusedSettingsText(const SettingsField& field, std::u16string_view text);
