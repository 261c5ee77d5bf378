// The value rules of the summary tabs.
#include "dproc/presets/summary/summary_values.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/settings/form_file.h"
#include "common/settings/form_records.h"
#include "dproc/sheet/text_utils.h"
#include "dproc/startup/model_settings.h"
#include "dproc/texts/option_texts.h"

namespace summary {

namespace {

// Rows a model list may have; a damaged row size ends the walk.
constexpr DWORD kMaxListRows = 4096;
// Upper limit for the size a row states about itself; ListText stops at a larger one instead of
// stepping by it.
constexpr DWORD kMaxRowBytes = 4096;

// Widens byte by byte without a code page, which is correct for the ASCII digits and signs Fmt
// produces. Going through unsigned char prevents sign extension.
std::u16string Ascii(const char* text)
{
    std::u16string out;
    for (const char* p = text; *p; ++p) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    return out;
}

std::u16string Cut(std::u16string text, size_t chars)
{
    if (text.size() > chars) {
        text.resize(chars);
    }
    return text;
}

}  // namespace

std::u16string ListText(const void* list, LONG id)
{
    const BYTE* row = static_cast<const BYTE*>(list);
    for (DWORD n = 0; row && n < kMaxListRows; ++n) {
        // The row's size is its first four bytes, copied out because rows of varying length need
        // not be aligned.
        DWORD size = 0;
        std::memcpy(&size, row, sizeof size);
        // Ends at the empty key or at an implausible size. A size of 0 would otherwise keep the
        // walk on the same row.
        if (OptionRowKeyAt(row)[0] == '\0' || size < sizeof(OPTIONHEAD) + 2 || size > kMaxRowBytes) {
            break;
        }
        if (OptionRowIdAt(row) == id) {
            WCHAR text[kSummaryTextChars] = {};
            // The text length is derived from this row's own size, as lists differ in how much
            // text a row holds.
            GetOptionRowTextAt(row, OptionTextChars(size), text, kSummaryTextChars);
            return text;
        }
        row += size;
    }
    return {};
}

namespace {

// The first row with the id wins. The caller must have ruled out OT_Count beforehand.
std::u16string TextOfTable(OptionTableId t, LONG id)
{
    const DWORD rows = OptionTableRowCount(t);
    for (DWORD i = 0; i < rows; ++i) {
        if (OptionTableRowId(t, i) == id) {
            return OptionTableText(t, i);
        }
    }
    return {};
}

}  // namespace

std::u16string TableText(LPCSTR table, LONG id)
{
    const OptionTableId t = FindOptionTable(table);
    return t == OT_Count ? std::u16string() : TextOfTable(t, id);
}

std::u16string TableTextByFirstRow(LPCSTR a, LPCSTR b, LPCSTR firstKey, LONG id)
{
    for (LPCSTR name : {a, b}) {
        const OptionTableId t = FindOptionTable(name);
        // The key comparison ignores case. If neither table starts with firstKey, the result is
        // empty rather than a guess from the wrong table.
        if (t != OT_Count && lstrcmpiA(OptionTableKey(t, 0), firstKey) == 0) {
            return TextOfTable(t, id);
        }
    }
    return {};
}

// The format must consume exactly one long long. Output beyond 31 characters is cut by snprintf.
std::u16string Fmt(const char* format, long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return Ascii(text);
}

std::u16string Num(long long value) { return Fmt("%lld", value); }

// Any places value other than 1 or 2 is treated as 3.
std::u16string Dec(LONG value, int places)
{
    WCHAR text[32] = {};
    if (places == 1) {
        FormatDecimal1(value, text, 32);
    } else if (places == 2) {
        FormatDecimal2(value, text, 32);
    } else {
        FormatDecimal3(value, text, 32);
    }
    return text;
}

std::u16string Ansi(const char* text, size_t bytes)
{
    // strnlen stops at the field's end, so a text that fills its field without a terminator is not
    // read past it.
    const size_t n = text ? strnlen(text, bytes) : 0;
    if (n == 0) {
        return {};
    }
    WCHAR out[kSummaryTextChars] = {};
    const int got = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), out, kSummaryTextChars - 1);
    // A failed conversion returns 0, which gives an empty text.
    return std::u16string(out, static_cast<size_t>(std::max(got, 0)));
}

std::u16string Wide(const WCHAR* text, size_t chars)
{
    // Texts of the packed settings block need not be aligned: read character by character.
    std::u16string out;
    const BYTE* at = reinterpret_cast<const BYTE*>(text);
    // Stops at the field's end, at a zero character or at the summary's text limit, whichever
    // comes first; a null pointer gives an empty text.
    for (size_t i = 0; at && i < chars && out.size() < kSummaryTextChars - 1; ++i) {
        WCHAR c;
        std::memcpy(&c, at + i * sizeof(WCHAR), sizeof c);
        if (c == 0) {
            break;
        }
        out.push_back(c);
    }
    return out;
}

void CopyOut(const std::u16string& text, LPWSTR out, int size)
{
    if (!out || size <= 0) {
        return;
    }
    // Clearing the whole buffer also supplies the terminator, because at most size - 1 characters
    // are copied after it.
    std::memset(out, 0, static_cast<size_t>(size) * sizeof(WCHAR));
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
}

std::string Utf8(const std::u16string& text)
{
    if (text.empty()) {
        return {};
    }
    // The first call only measures; the length is passed explicitly, so no terminator is counted
    // or written.
    const int need =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(need, 0)), '\0');
    if (need > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), need, nullptr, nullptr);
    }
    return out;
}

// With the date sample 'yyyy/mm/dd' and a time sample 'hh:mm', both in quotes, the text grows to
// yyyy/mm/dd, a space and hh:mm with its closing quote. Dropping the last character leaves
// yyyy/mm/dd hh:mm.
std::u16string DateTimeText(WORD dateFormat, LONG timeOn, WORD timeFormat)
{
    const OptionTableId dates = FindOptionTable("DateFormat");
    const OptionTableId times = FindOptionTable("TimeFormat");
    auto rowOf = [](OptionTableId t, LONG id) -> long {
        const DWORD rows = t == OT_Count ? 0 : OptionTableRowCount(t);
        for (DWORD i = 0; i < rows; ++i) {
            if (OptionTableRowId(t, i) == id) {
                return static_cast<long>(i);
            }
        }
        return -1;
    };
    const long d = rowOf(dates, dateFormat);
    const long t = rowOf(times, timeFormat);
    // Both formats must be known, even when the time is switched off.
    if (d < 0 || t < 0) {
        return {};
    }
    // The display texts are quoted samples ("'yyyy/mm/dd'"): the date's inner part, a space, and
    // with the time the time's text without its first character, the last character then dropped.
    const std::u16string date = OptionTableText(dates, static_cast<DWORD>(d));
    std::u16string text;
    if (date.size() >= 2) {
        text = date.substr(1, date.size() - 2);
    }
    text.push_back(u' ');
    if (timeOn) {
        const std::u16string time = OptionTableText(times, static_cast<DWORD>(t));
        if (time.size() >= 2) {
            text += time.substr(1);
        }
    }
    // Removes the time's closing quote, or the space when no time was added. The space pushed
    // above ensures there is a character to remove.
    text.pop_back();
    return Cut(text, 63);
}

std::u16string MarkedListText(LPCSTR table, bool registered, LONG id)
{
    const OptionTableId t = FindOptionTable(table);
    const DWORD rows = t == OT_Count ? 0 : OptionTableRowCount(t);
    // The two flag bytes behind a row's text: registered on the device, and named by the device.
    auto flags = [&](DWORD i, int which) {
        const BYTE* row = static_cast<const BYTE*>(OptionTableRow(t, i));
        // The size test makes sure both flag bytes lie inside the row; tables with shorter rows
        // read as 0, that is, as fixed entries.
        return row && OptionTableInfo(t).rowSize > sizeof(OPTIONHEAD) + 96 + 1 ? row[sizeof(OPTIONHEAD) + 96 + which]
                                                                               : BYTE{0};
    };
    DWORD i = 0;
    // Finds the first row where both the kind and the id match. If none does, i reaches rows and
    // the loop below returns nothing.
    while (i < rows && !((flags(i, 0) != 0) == registered && OptionTableRowId(t, i) == id)) {
        ++i;
    }
    for (; i < rows; ++i) {
        const std::u16string text = OptionTableText(t, i);
        const bool named = flags(i, 0) && flags(i, 1);
        if (named && text.empty()) {
            continue;  // a registered entry the device named without a name: the next row is taken
        }
        // The star marks an entry named by the device, and it counts towards the 47 characters.
        return Cut(named ? u"*" + text : text, 47);
    }
    return {};
}

// A path that ends in a separator gives an empty name, and one without any separator is returned
// whole.
std::u16string FileNamePart(const std::u16string& path)
{
    const size_t at = path.find_last_of(u"\\/");
    return at == std::u16string::npos ? path : path.substr(at + 1);
}

std::u16string FormFileFormName(const WCHAR* path, size_t chars)
{
    const std::u16string p = Wide(path, chars);
    if (p.empty()) {
        return {};
    }
    // A form file as forms are listed (its header read, no kept refusal of its drawing), or no name.
    FormHead head;
    // Any refusal gives an empty name, so the header is decoded only after the file was accepted.
    if (ReadFormHead(p.c_str(), GetVendorName(), &head, nullptr) != FormRefusal::None) {
        return {};
    }
    FormHeaderInfo info{};
    ReadVfoHeader(head.header, &info);
    return Ansi(info.szFormName, sizeof info.szFormName);
}

}  // namespace summary
