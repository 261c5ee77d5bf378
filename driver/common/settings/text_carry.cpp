/*
 * Finds the first character that would keep a text from reaching its destination unchanged and
 * words the reason for a message. RefusedTextCharacter is the common scan; the printer name check
 * runs it after its own tests for blanks and invisible characters, and the settings check runs it
 * with the carry of the field's rule. An empty result means accepted, so callers test for
 * emptiness, and reasons name a character by kind or code point.
 */
#include "common/settings/text_carry.h"

#include <cstdio>

namespace {

std::string CodePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string ControlName(char16_t c)
{
    if (c == 0x2028) {
        return "the line separator U+2028";
    }
    if (c == 0x2029) {
        return "the paragraph separator U+2029";
    }
    return "the control character " + CodePoint(c);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that take no room or only turn the direction of what follows: two names that differ
// only by them look the same.
bool IsInvisible(char16_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}

bool IsDirectionControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

}  // namespace

bool IsTextControlCharacter(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

std::string RefusedTextCharacter(std::u16string_view text, TextCarry carry)
{
    if (carry == TextCarry::None) {
        return {};
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A valid pair is skipped as a whole, so the test below sees only unpaired halves. The
        // bounds check comes before the look at text[i + 1], which a high surrogate at the end
        // does not have.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;
            continue;
        }
        if (IsHigh(c) || IsLow(c)) {
            return "an unpaired surrogate (" + CodePoint(c) + ")";
        }
        // Only a CR directly followed by LF counts as a line break here. A lone CR or a lone LF
        // falls through to the control character test and is refused.
        if (carry == TextCarry::DrawnLines && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (IsTextControlCharacter(c)) {
            return ControlName(c);
        }
        if (carry == TextCarry::PjlString && c == u'"') {
            return "a quotation mark (\")";
        }
    }
    return {};
}

bool FitsAnsiCodePage(std::u16string_view text)
{
    // WideCharToMultiByte fails on a length of 0, and its result of 0 would read as a text that
    // does not fit.
    if (text.empty()) {
        return true;
    }
    BOOL lossy = FALSE;
    const int n =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
    return n > 0 && !lossy;
}

std::string RefusedPrinterNameCharacter(std::u16string_view name)
{
    if (!name.empty() && IsBlank(name.front())) {
        return "a blank at its start";
    }
    if (!name.empty() && IsBlank(name.back())) {
        return "a blank at its end";
    }
    for (const char16_t c : name) {
        // This test must precede IsInvisible, whose ranges include every direction control: U+202E
        // would otherwise be reported as a zero-width character.
        if (IsDirectionControl(c)) {
            return "the direction control " + CodePoint(c);
        }
        if (IsInvisible(c)) {
            return "the zero-width character " + CodePoint(c);
        }
    }
    // Drawn, unlike DrawnLines, makes no exception for CR LF, so a name with a line break is
    // refused.
    return RefusedTextCharacter(name, TextCarry::Drawn);
}

std::string RefusedSettingsCarry(const SettingsField& field, std::u16string_view text)
{
    if ((field.type != SettingsFieldType::Text8 && field.type != SettingsFieldType::Text16) ||
        IsPasswordSettingsField(field)) {
        return {};
    }
    const SettingRule& way = field.rule;
    if (const std::string refused = RefusedTextCharacter(text, way.carry); !refused.empty()) {
        return "holds " + refused + ", which " +
               (way.carry == TextCarry::PjlString ? "its PJL line" : std::string("the page")) + " cannot carry";
    }
    // Reached only when the carry takes every character, so a text with both problems is reported
    // for its carry first.
    if (field.type == SettingsFieldType::Text16 && way.throughCodePage && !FitsAnsiCodePage(text)) {
        return "holds characters that the system's code page (" + std::to_string(GetACP()) +
               ") lacks, which the device's login cannot take";
    }
    return {};
}
