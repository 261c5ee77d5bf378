/*
 * Supplies the date and time format lists, builds the sample text for a chosen pair, and reads,
 * writes, formats and parses start numbers. The format rows are found by the code they carry, and
 * their texts lose their enclosing characters before they are joined. The accessors taking a
 * target choose between two sets of fields in the same OEMDEV: kTargetCopyProtect selects one, any
 * other value the other.
 */
#include "dproc/store/stamp_formats.h"

#include <cstdio>
#include <iterator>

#include "common/system/field_text.h"
#include "dproc/texts/option_texts.h"

namespace {

// The date and time format lists, in the order the format dialog offers them: the display texts
// (from the model) enclose each picture in one character per side.
const OPTIONROW kDateFormats[] = {
    OptionRow("DateFormat_YYMMDD", 0), OptionRow("DateFormat_DDMYYYY", 3), OptionRow("DateFormat_MDDYYYY", 1),
    OptionRow("DateFormat_DDMMYY", 4), OptionRow("DateFormat_MMDDYY", 2),  OptionEndRow(),
};
OPTIONROW g_dateFormats[std::size(kDateFormats)];

const OPTIONROW kTimeFormats[] = {
    OptionRow("TimeFormat_HMMI", 1),
    OptionRow("TimeFormat_HHMM", 2),
    OptionEndRow(),
};
OPTIONROW g_timeFormats[std::size(kTimeFormats)];

// Looks up by id because list order and code differ: the second date row carries code 3. An
// unknown code gives null, which Inner turns into an empty text.
const OPTIONROW* FindRow(OptionTableId table, LONG code)
{
    const OPTIONROW* rows = GetOptionRows<OPTIONROW>(table);
    for (int i = 0; rows && rows[i].hd.szKey[0]; ++i) {
        if (rows[i].hd.nId == code) {
            return &rows[i];
        }
    }
    return nullptr;
}

// A row's text without its first and last character; empty below two characters.
std::u16string Inner(const OPTIONROW* row)
{
    if (!row) {
        return {};
    }
    // The length is bounded by the field, so a text without a terminator is not read past its end.
    const size_t n = TextLengthW(row->szText, std::size(row->szText));
    if (n < 2) {
        return {};
    }
    // Skips one character and takes n - 2: "[ab]" has length 4 and gives "ab", while a text of
    // exactly two characters gives an empty one.
    return std::u16string(reinterpret_cast<const char16_t*>(row->szText) + 1, n - 2);
}

}  // namespace

const OptionTableRows kOptionTable_DateFormat = TableRows(kDateFormats, g_dateFormats);
const OptionTableRows kOptionTable_TimeFormat = TableRows(kTimeFormats, g_timeFormats);

std::u16string BuildDateTimeSample(const OPTIONROW* date, const OPTIONROW* time, BOOL timeOn)
{
    std::u16string text = Inner(date);
    if (timeOn) {
        const std::u16string t = Inner(time);
        // Checked before the space is added, so a missing time text leaves no trailing blank.
        if (!t.empty()) {
            text += u' ';
            text += t;
        }
    }
    // The limit applies to date and time together, so the end of the time is lost first.
    if (text.size() > kDateTimeSampleChars) {
        text.resize(kDateTimeSampleChars);
    }
    return text;
}

const OPTIONROW* FindDateFormatRow(LONG code) { return FindRow(OT_DateFormat, code); }
const OPTIONROW* FindTimeFormatRow(LONG code) { return FindRow(OT_TimeFormat, code); }

STAMPDATETIME& DateTimeTargetFields(OEMDEV& oem, BYTE target)
{
    return target == kTargetCopyProtect ? oem.CP_DateTime : oem.DPE_DateTime;
}

LONG GetStartNumber(const OEMDEV& oem, BYTE target)
{
    return target == kTargetCopyProtect ? oem.dwStartNumber : oem.dwHFE_StartNumber;
}

void SetStartNumber(OEMDEV& oem, BYTE target, LONG number)
{
    if (target == kTargetCopyProtect) {
        oem.dwStartNumber = number;
    } else {
        oem.dwHFE_StartNumber = number;
    }
}

BOOL GetStartDigitMode(const OEMDEV& oem, BYTE target)
{
    // Any nonzero stored value reads as 1, so callers can compare the result directly.
    return (target == kTargetCopyProtect ? oem.bDigit != 0 : oem.bHFE_Digit != 0) ? 1 : 0;
}

void SetStartDigitMode(OEMDEV& oem, BYTE target, BOOL requiredDigits)
{
    if (target == kTargetCopyProtect) {
        oem.bDigit = requiredDigits ? 1 : 0;
    } else {
        oem.bHFE_Digit = requiredDigits ? 1 : 0;
    }
}

std::u16string FormatStartNumber(LONG number, BOOL requiredDigits)
{
    char buf[24];
    // 42 becomes "42" with requiredDigits and "00000042" without. Eight is a minimum width, so a
    // longer number is not cut.
    std::snprintf(buf, sizeof buf, requiredDigits ? "%ld" : "%08ld", static_cast<long>(number));
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

BOOL ParseRangedNumber(LPCWSTR text, LONG min, LONG max, LONG* value)
{
    if (!text) {
        return 0;
    }
    size_t i = 0;
    while (text[i] == u' ' || text[i] == u'\t') {
        ++i;
    }
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    long long v = 0;
    bool digits = false;
    // Stops at the first character that isn't a digit and ignores the rest, so "12abc" is read as
    // 12.
    for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
        digits = true;
        // With max 100, "12345" grows through 1 and 12 to 123 and then stops growing, which avoids
        // overflow on long input; 123 is still refused below.
        if (v <= max) {  // beyond max is out of range however it goes on
            v = v * 10 + (text[i] - u'0');
        }
    }
    if (negative) {
        v = -v;
    }
    // Text without digits, such as "" or "-", is refused even when 0 lies in the range.
    if (!digits || v < min || v > max) {
        return 0;
    }
    // `value` may be null when only the check is wanted; a refused text leaves it unchanged.
    if (value) {
        *value = static_cast<LONG>(v);
    }
    return 1;
}
