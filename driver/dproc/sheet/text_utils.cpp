/*
 * Converts between fixed-decimal numbers and text, and does small jobs of copying, joining,
 * splitting, checking and re-encoding strings. The decimal functions are thin calls into one
 * formatter and one parser that take the number of places. Functions that return a text hand over
 * LocalAlloc memory for the caller to free; the others write into the caller's buffer and cut to
 * its size. No state is kept between calls.
 */
#include "dproc/sheet/text_utils.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/system/field_text.h"

namespace {

// `value` in units of 10^places as "%d.%0<places>d" of its magnitude, "-" in front when negative.
void FormatDecimal(LONG value, int places, LPWSTR buffer, int count)
{
    if (!buffer || count <= 0) {
        return;
    }
    // One row for each count of places from 1 to 3, indexed without a check. The sign belongs to
    // the format because the whole part cannot carry it: -5 tenths splits into 0 and 5.
    static const LPCWSTR kFormats[][2] = {
        {u"%u.%01u", u"-%u.%01u"},
        {u"%u.%02u", u"-%u.%02u"},
        {u"%u.%03u", u"-%u.%03u"},
    };
    static const uint32_t kScale[] = {10, 100, 1000};
    // Negated as unsigned, so that the lowest LONG gives 2147483648, a magnitude that LONG itself
    // cannot hold.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint32_t scale = kScale[places - 1];
    wnsprintfW(buffer, count, kFormats[places - 1][value < 0 ? 1 : 0], magnitude / scale, magnitude % scale);
}

// The value in units of 10^places (see ParseDecimal2).
LONG ParseDecimal(LPCWSTR text, int places)
{
    if (!text) {
        return 0;
    }
    const WCHAR* p = text;
    while (*p == u' ' || *p == u'\t') {
        ++p;
    }
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    // Held at a bound far beyond LONG so that the scaled value still saturates correctly.
    constexpr int64_t kHold = int64_t(1) << 40;
    int64_t whole = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        whole = whole * 10 + (*p - u'0');
        // Holding here also keeps the next multiplication by 10 within 64 bits. The loop still
        // runs over the remaining digits, so that p arrives at the ".".
        if (whole > kHold) {
            whole = kHold;
        }
    }
    int64_t fraction = 0;
    if (*p == u'.') {
        ++p;
        // Runs exactly `places` times, so short fractions are padded and long ones cut without
        // rounding: at two places "1.5" gives 150 and "1.239" gives 123.
        for (int i = 0; i < places; ++i) {
            int digit = 0;
            if (*p) {
                digit = *p >= u'0' && *p <= u'9' ? *p - u'0' : 0;
                ++p;
            }
            fraction = fraction * 10 + digit;
        }
    }
    int64_t scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    int64_t v = whole * scale + fraction;
    // The sign is applied to the joined value, so that "-1.25" gives -125; negating the whole part
    // alone would give -75.
    if (negative) {
        v = -v;
    }
    constexpr int64_t kMax = std::numeric_limits<LONG>::max();
    constexpr int64_t kMin = std::numeric_limits<LONG>::min();
    if (v > kMax) {
        return static_cast<LONG>(kMax);
    }
    if (v < kMin) {
        return static_cast<LONG>(kMin);
    }
    return static_cast<LONG>(v);
}

bool Is83Forbidden(char c)
{
    // The size less one keeps the terminator out of the search. The "." is not listed because
    // IsValid83FileName handles it before asking here.
    static const char kForbidden[] = " \"*+,/:;<=>?[\\]|";
    return std::memchr(kForbidden, c, sizeof(kForbidden) - 1) != nullptr;
}

}  // namespace

void FormatDecimal1(LONG value, LPWSTR buffer, int count) { FormatDecimal(value, 1, buffer, count); }
void FormatDecimal2(LONG value, LPWSTR buffer, int count) { FormatDecimal(value, 2, buffer, count); }
void FormatDecimal3(LONG value, LPWSTR buffer, int count) { FormatDecimal(value, 3, buffer, count); }

// Saturation takes place in hundredths, before the division, so the result stays within 214748364
// on either side of zero. "1.29" is read as 129 and becomes 12.
LONG ParseDecimal1(LPCWSTR text) { return ParseDecimal(text, 2) / 10; }
LONG ParseDecimal2(LPCWSTR text) { return ParseDecimal(text, 2); }
LONG ParseDecimal3(LPCWSTR text) { return ParseDecimal(text, 3); }

LPWSTR DupLocalWStr(LPCWSTR text)
{
    if (!text) {
        return nullptr;
    }
    const size_t len = static_cast<size_t>(lstrlenW(text));
    // One of the two extra characters is the terminator, the other the spare one; LPTR zeroes
    // both.
    auto* copy = static_cast<LPWSTR>(LocalAlloc(LPTR, (len + 2) * sizeof(WCHAR)));
    if (copy) {
        std::memcpy(copy, text, (len + 1) * sizeof(WCHAR));
    }
    return copy;
}

LPWSTR CatLocalWStr(LPWSTR owned, LPCWSTR tail)
{
    if (!owned || !tail) {
        if (owned) {
            LocalFree(owned);
        }
        return nullptr;
    }
    const size_t a = static_cast<size_t>(lstrlenW(owned));
    const size_t b = static_cast<size_t>(lstrlenW(tail));
    // `owned` is freed only after the copies, since it is the source of the first one. The second
    // copy takes the terminator along.
    auto* joined = static_cast<LPWSTR>(LocalAlloc(LPTR, (a + b + 1) * sizeof(WCHAR)));
    if (joined) {
        std::memcpy(joined, owned, a * sizeof(WCHAR));
        std::memcpy(joined + a, tail, (b + 1) * sizeof(WCHAR));
    }
    LocalFree(owned);
    return joined;
}

void SplitCommaPair(LPCWSTR text, LPWSTR left, int leftCount, LPWSTR right, int rightCount)
{
    // Cleared ahead of the tests below, so that a null text or one without a comma leaves two
    // empty strings.
    if (left && leftCount > 0) {
        std::memset(left, 0, static_cast<size_t>(leftCount) * sizeof(WCHAR));
    }
    if (right && rightCount > 0) {
        std::memset(right, 0, static_cast<size_t>(rightCount) * sizeof(WCHAR));
    }
    if (!text) {
        return;
    }
    const WCHAR* comma = text;
    // Only the first comma divides: "a,b,c" gives "a" and "b,c".
    while (*comma && *comma != u',') {
        ++comma;
    }
    if (!*comma) {
        return;
    }
    if (left && leftCount > 0) {
        CopyWideTextCut(left, static_cast<size_t>(leftCount), text, static_cast<size_t>(comma - text));
    }
    if (right && rightCount > 0) {
        CopyWideCut(right, static_cast<DWORD>(rightCount), comma + 1);
    }
}

BOOL IsValid83FileName(LPCWSTR name)
{
    if (!name || !name[0]) {
        return FALSE;
    }
    // With length -1 the count includes the terminator, so 1 means an empty result and 0 a failed
    // conversion.
    const int n = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) {
        return TRUE;
    }
    std::string ansi(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, name, -1, ansi.data(), n, nullptr, nullptr);
    int before = 0;
    int after = 0;
    bool dot = false;
    for (size_t i = 0; ansi[i]; ++i) {
        const char c = ansi[i];
        int bytes = 1;
        // Tested first because the second byte of a double-byte character can have the value of a
        // forbidden one such as "\". A lead byte right before the terminator is taken as a single
        // byte, or the index would run past the end.
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && ansi[i + 1]) {
            bytes = 2;
            ++i;
        } else if (c == '.') {
            if (dot) {
                return FALSE;
            }
            dot = true;
            continue;
        } else if (Is83Forbidden(c)) {
            return FALSE;
        }
        (dot ? after : before) += bytes;
        if (before > 8 || after > 3) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL AnsiToUtf8(LPCSTR ansi, int length, LPSTR out, DWORD outSize)
{
    if (!ansi || !out || outSize == 0) {
        return FALSE;
    }
    const int srcLen = length < 0 ? lstrlenA(ansi) : length;
    // `out` is not even terminated on this path, so it keeps whatever the caller had put there.
    if (srcLen == 0) {
        return TRUE;
    }
    const int wide = MultiByteToWideChar(CP_ACP, 0, ansi, srcLen, nullptr, 0);
    if (wide <= 0) {
        return TRUE;
    }
    std::u16string w(static_cast<size_t>(wide), u'\0');
    if (MultiByteToWideChar(CP_ACP, 0, ansi, srcLen, w.data(), wide) <= 0) {
        return FALSE;
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return FALSE;
    }
    std::string utf8(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, utf8.data(), bytes, nullptr, nullptr) <= 0) {
        return FALSE;
    }
    size_t keep = utf8.size() < outSize - 1 ? utf8.size() : outSize - 1;
    // Never cut a character: step back over continuation bytes of the one that does not fit.
    if (keep < utf8.size()) {
        // utf8[keep] is the first byte left out; while it is a continuation byte, its character
        // began earlier and must go entirely. With outSize 5 and characters of 1, 2 and 3 bytes,
        // keep goes from 4 to 3 and the third character is dropped.
        while (keep > 0 && (static_cast<BYTE>(utf8[keep]) & 0xC0) == 0x80) {
            --keep;
        }
    }
    std::memcpy(out, utf8.data(), keep);
    out[keep] = 0;
    return TRUE;
}

void AppendMsgLine(LPWSTR buffer, size_t capacity, LPCWSTR text)
{
    if (!buffer || capacity == 0) {
        return;
    }
    buffer[capacity - 1] = 0;
    size_t len = 0;
    while (len < capacity - 1 && buffer[len]) {
        ++len;
    }
    // Drops characters once the buffer is full, so `len` stays at most capacity - 1 and the final
    // terminator always fits. With capacity 6, adding "xy" to "abc" leaves "abc" and the line
    // break.
    auto put = [&](WCHAR c) {
        if (len < capacity - 1) {
            buffer[len++] = c;
        }
    };
    if (len > 0) {
        put(u'\r');
        put(u'\n');
    }
    // A null text adds no characters, but a non-empty buffer has received its line break by then.
    for (size_t i = 0; text && text[i]; ++i) {
        put(text[i]);
    }
    buffer[len] = 0;
}
