/*
 * Turns the text of a settings value into the bytes of its field, or into a phrase that says what
 * the field takes. StoreSettingsText chooses the path by the field's rule: a text is measured and
 * copied, as UTF-16 or through the ANSI code page, while a number passes the strict parser and
 * then the bounds of its type. Each path finishes its checks before its first write to the block,
 * so callers need no rollback after a refusal.
 */
#include "common/settings/settings_value.h"

#include <cstring>
#include <vector>

#include "common/settings/settings_ranges.h"

namespace {

// Writes *value only on success, so after a refusal the caller's variable keeps its earlier
// number.
template <typename Char>
bool ParseNumber(std::basic_string_view<Char> text, long long* value)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    i += negative ? 1 : 0;
    const size_t digits = text.size() - i;
    // The zero-digit test must come first, since text[i] would lie past the end for "" or "-".
    // Eighteen digits stay below 10^18, so the loop cannot overflow a long long. A leading zero
    // passes only as the whole text: "0" is taken, "-0" and "007" are not.
    if (digits == 0 || digits > 18 || (text[i] == '0' && (digits > 1 || negative))) {
        return false;
    }
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        v = v * 10 + (text[i] - '0');
    }
    *value = negative ? -v : v;
    return true;
}

std::string Utf8(std::u16string_view text)
{
    if (text.empty()) {
        return {};
    }
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two
    // units), so the result fits. The resize below cuts the string to the bytes written, or to
    // nothing if the conversion fails.
    std::string out(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace

bool ParseSettingsNumber(std::u16string_view text, long long* value) { return ParseNumber(text, value); }
bool ParseSettingsNumber(std::string_view text, long long* value) { return ParseNumber(text, value); }

bool SettingsTypeBounds(SettingsFieldType type, long long* min, long long* max)
{
    struct Bounds {
        SettingsFieldType type;
        long long min;
        long long max;
    };
    static constexpr Bounds kBounds[] = {
        {SettingsFieldType::U8, 0, 255},
        {SettingsFieldType::I8, -128, 127},
        {SettingsFieldType::U16, 0, 65535},
        {SettingsFieldType::I16, -32768, 32767},
        {SettingsFieldType::I32, -2147483648LL, 2147483647LL},
        {SettingsFieldType::U32, -2147483648LL, 2147483647LL},
    };
    for (const Bounds& b : kBounds) {
        if (b.type == type) {
            *min = b.min;
            *max = b.max;
            return true;
        }
    }
    return false;
}

std::string SettingsNumberAllowed(SettingsFieldType type)
{
    long long min = 0, max = 0;
    SettingsTypeBounds(type, &min, &max);
    return "a decimal integer from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string SettingsValueForMessage(std::u16string_view text)
{
    constexpr size_t kShown = 64;
    std::u16string shown;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const char16_t c = text[i];
        shown.push_back(c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) ? u'?' : c);
    }
    // A surrogate pair cut in two by the limit loses its half.
    if (!shown.empty() && shown.back() >= 0xD800 && shown.back() <= 0xDBFF) {
        shown.pop_back();
    }
    return Utf8(shown) + (text.size() > kShown ? "..." : "");
}

std::string StoreSettingsText(const SettingsField& f, std::u16string_view text, BYTE* block)
{
    const SettingRule& r = f.rule;
    BYTE* at = block + f.offset;
    switch (r.values) {
    case SettingValues::Text:
    case SettingValues::Pages: {
        if (text.find(u'\0') != std::u16string_view::npos) {
            return "a text without a null character";
        }
        const std::string most = "at most " + std::to_string(r.max) + " characters";
        if (f.type == SettingsFieldType::Text16) {
            if (text.size() > static_cast<size_t>(r.max)) {
                return most;
            }
            // Clearing the whole field first leaves no tail of a longer earlier text behind the
            // new one. The length was checked against r.max alone, so the field table must keep
            // that many characters within f.width bytes.
            std::memset(at, 0, f.width);
            std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
            return {};
        }
        // An 8-bit text: every character in the ANSI code page, and its bytes within the rule.
        std::vector<CHAR> narrow(text.size() * 2 + 1, '\0');
        BOOL lossy = FALSE;
        const int n = text.empty()
                          ? 0
                          : WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                                                static_cast<int>(narrow.size()), nullptr, &lossy);
        if (lossy || (!text.empty() && n <= 0)) {
            return "a text of the system code page (" + std::to_string(GetACP()) + ")";
        }
        // For an 8-bit field the limit counts bytes, not characters: with r.max 60, 40 characters
        // of two bytes each make 80 bytes and are refused. The added words then explain why a text
        // of only 40 characters is too long.
        if (n > r.max) {
            return most + (static_cast<size_t>(n) > text.size() ? " (bytes of the system code page)" : "");
        }
        std::memset(at, 0, f.width);
        std::memcpy(at, narrow.data(), static_cast<size_t>(n));
        return {};
    }
    case SettingValues::Any:
    case SettingValues::Range:
    case SettingValues::Feature:
    case SettingValues::List:
    case SettingValues::Limits: {
        long long min = 0, max = 0;
        long long v = 0;
        if (!SettingsTypeBounds(f.type, &min, &max)) {
            return "no value";
        }
        const std::string allowed = "a decimal integer from " + std::to_string(min) + " to " + std::to_string(max);
        if (!ParseSettingsNumber(text, &v) || v < min || v > max) {
            return allowed;
        }
        // The bounds lie within a signed 32-bit range, so the cast loses nothing. A U32 field
        // takes -1 but refuses 4294967295.
        WriteSettingsFieldNumber(at, f.type, static_cast<LONG>(v));
        return {};
    }
    default:
        return "no value from outside";
    }
}
