#include "dproc/sheet/page_services.h"

#include <algorithm>

WODeviceSettingFlags& GetWODeviceSettingFlags()
{
    static WODeviceSettingFlags flags;
    return flags;
}

LONG& OhpInterleaveAvailable()
{
    static LONG available = 0;
    return available;
}

namespace {

bool IsBlank(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The decimal integer at the start of `text` up to `end` (exclusive; null: the terminator):
// blanks skipped, an optional sign, the digits; 0 without digits; held at the ends of LONG.
LONG ReadDecimal(LPCWSTR text, LPCWSTR end)
{
    auto more = [&](LPCWSTR p) { return (!end || p < end) && *p; };
    LPCWSTR p = text;
    while (more(p) && IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (more(p) && (*p == u'-' || *p == u'+')) {
        negative = *p == u'-';
        ++p;
    }
    long long value = 0;
    for (; more(p) && *p >= u'0' && *p <= u'9'; ++p) {
        value = std::min<long long>(value * 10 + (*p - u'0'), 0x80000000LL);
    }
    value = negative ? -value : value;
    return static_cast<LONG>(std::clamp<long long>(value, -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
}

}  // namespace

LONG ParseRuleNumText(LPCWSTR text)
{
    if (!text || !text[0]) {
        return 0;
    }
    LPCWSTR point = nullptr;
    bool minus = false;
    for (LPCWSTR p = text; *p; ++p) {
        minus = minus || *p == u'-';
        point = !point && *p == u'.' ? p : point;
    }
    long long value = 0;
    if (!point) {
        value = ReadDecimal(minus ? text + 1 : text, nullptr);
    } else {
        // The integer part's size and the one digit after the point; the sign is the text's.
        const long long whole = ReadDecimal(text, point);
        const WCHAR tenth = point[1];
        value = (whole < 0 ? -whole : whole) + (tenth >= u'0' && tenth <= u'9' ? tenth - u'0' : 0);
    }
    value = minus ? -value : value;
    return static_cast<LONG>(std::clamp<long long>(value, -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
}
