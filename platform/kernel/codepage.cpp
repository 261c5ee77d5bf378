#include "kernel/internal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// Code pages: the ANSI code page (1252 or 932, a platform setting) and UTF-8.
//
// CP_OEMCP and CP_THREAD_ACP convert like CP_ACP; GetOEMCP only reports the OEM page a system
// with this ANSI page would have. No best-fit mapping: a character a page lacks becomes the
// default character.

namespace {

#include "kernel/cp932_table.inc"

enum class Page { Unknown, Cp1252, Cp932, Utf8 };

// The buffers of a conversion: a source of -1 (up to its terminator) or more than 0 units, and a
// destination of 0 (measure only) or more units.
bool ValidBuffers(const void* src, int srcLen, const void* dst, int dstLen)
{
    return src && srcLen != 0 && srcLen >= -1 && dstLen >= 0 && (dstLen == 0 || dst);
}

Page ResolvePage(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
        return zplat::AnsiCodePage() == 932 ? Page::Cp932 : Page::Cp1252;
    case 1252:
        return Page::Cp1252;
    case 932:
        return Page::Cp932;
    case CP_UTF8:
        return Page::Utf8;
    default:
        return Page::Unknown;
    }
}

// ---------------------------------------------------------------- 1252

// Bytes 0x80..0x9F; the five bytes without a character map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char16_t Decode1252(uint8_t b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b); }

// The byte for a character, or -1 when 1252 has none.
int Encode1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return int(c);
    }
    const char16_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
    return hit == std::end(kCp1252High) ? -1 : int(0x80 + (hit - kCp1252High));
}

// ---------------------------------------------------------------- 932

constexpr char16_t kCp932DefaultUnicode = 0x30FB;  // KATAKANA MIDDLE DOT

bool Is932Lead(uint8_t b) { return kCp932Single[b] == kCp932LeadMark; }
bool Is932Trail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

int Cp932Row(uint8_t lead) { return lead < 0xE0 ? lead - 0x81 : lead - 0xE0 + 31; }

struct ReverseEntry {
    char16_t unit;
    uint16_t code;  // a byte, or lead << 8 | trail
};

// Character -> code, sorted by character; built on first use from the decoding tables,
// leaving out the codes whose character is written in another form.
const std::vector<ReverseEntry>& Cp932Reverse()
{
    static const std::vector<ReverseEntry> table = [] {
        std::vector<ReverseEntry> t;
        auto secondary = [](uint16_t code) {
            return std::binary_search(std::begin(kCp932Secondary), std::end(kCp932Secondary), code);
        };
        for (int b = 0; b < 256; ++b) {
            if (kCp932Single[b] != kCp932LeadMark && !secondary(uint16_t(b))) {
                t.push_back({char16_t(kCp932Single[b]), uint16_t(b)});
            }
        }
        for (int b = 0x81; b <= 0xFC; ++b) {
            if (!Is932Lead(uint8_t(b))) {
                continue;
            }
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                char16_t u = kCp932Double[Cp932Row(uint8_t(b))][trail - 0x40];
                uint16_t code = uint16_t(b << 8 | trail);
                if (u != 0 && !secondary(code)) {
                    t.push_back({u, code});
                }
            }
        }
        std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.unit < b.unit; });
        return t;
    }();
    return table;
}

// The code for a character, or -1 when 932 has none.
int Encode932(char32_t c)
{
    if (c < 0x80) {
        return int(c);
    }
    if (c > 0xFFFF) {
        return -1;
    }
    const auto& t = Cp932Reverse();
    auto it =
        std::lower_bound(t.begin(), t.end(), char16_t(c), [](const ReverseEntry& e, char16_t u) { return e.unit < u; });
    return it != t.end() && it->unit == c ? int(it->code) : -1;
}

// ---------------------------------------------------------------- output with a bound

// Collects output units. With no buffer it only counts; with one it never writes past its
// capacity and records the overflow instead.
template <class T>
class Output {
public:
    Output(T* dst, size_t cap) : dst_(dst), cap_(cap) {}

    // Writes the units as one piece: all of them or, when they do not fit, none.
    bool Put(const T* units, size_t count)
    {
        if (dst_) {
            if (cap_ - n_ < count) {
                overflow_ = true;
                return false;
            }
            std::copy(units, units + count, dst_ + n_);
        }
        n_ += count;
        return true;
    }
    bool Put(T unit) { return Put(&unit, 1); }
    // Writes units below 0x80 (UTF-16 units or bytes) as the units of the same value, each a piece of
    // its own: as many as fit, false (with the overflow recorded) when not all of them did.
    template <class U>
    bool PutAscii(const U* units, size_t count)
    {
        size_t fit = count;
        if (dst_) {
            fit = std::min(count, cap_ - n_);
            for (size_t k = 0; k < fit; ++k) {
                dst_[n_ + k] = static_cast<T>(units[k]);
            }
        }
        n_ += fit;
        if (fit < count) {
            overflow_ = true;
            return false;
        }
        return true;
    }
    size_t Count() const { return n_; }
    bool Overflow() const { return overflow_; }

private:
    T* dst_;
    size_t cap_;
    size_t n_ = 0;
    bool overflow_ = false;
};

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

int Finish(size_t count, bool overflow)
{
    if (overflow || count > size_t(INT_MAX)) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    return int(count);
}

// ---------------------------------------------------------------- decoding

// One decoded character: up to two UTF-16 units, how many bytes it took, and whether the
// input was valid there.
struct Decoded {
    char16_t units[2];
    uint8_t count;
    uint8_t consumed;
    bool valid;
};

// Leading bytes of UTF-8 sequences: the length they announce and the range their second byte
// must fall in (this range is what rules out overlong forms, surrogates and values past U+10FFFF).
struct Utf8Lead {
    uint8_t lo, hi, length, secondLo, secondHi;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// An invalid sequence gives one U+FFFD for its maximal part that could have begun a valid
// sequence (so "E2 82 41" gives U+FFFD then "A").
Decoded DecodeUtf8(const uint8_t* s, size_t n)
{
    const uint8_t b = s[0];
    if (b < 0x80) {
        return {{char16_t(b), 0}, 1, 1, true};
    }
    const Decoded bad{{0xFFFD, 0}, 1, 1, false};
    const Utf8Lead* lead = std::find_if(std::begin(kUtf8Leads), std::end(kUtf8Leads),
                                        [b](const Utf8Lead& l) { return b >= l.lo && b <= l.hi; });
    if (lead == std::end(kUtf8Leads)) {
        return bad;
    }
    char32_t c = b & (0xFF >> (lead->length + 1));
    for (uint8_t i = 1; i < lead->length; ++i) {
        const uint8_t lo = i == 1 ? lead->secondLo : 0x80;
        const uint8_t hi = i == 1 ? lead->secondHi : 0xBF;
        if (i >= n || s[i] < lo || s[i] > hi) {
            Decoded d = bad;
            d.consumed = i;
            return d;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    if (c < 0x10000) {
        return {{char16_t(c), 0}, 1, lead->length, true};
    }
    c -= 0x10000;
    return {{char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))}, 2, lead->length, true};
}

// A lead byte followed by a byte of the trail range that has no character converts both bytes
// to the default character. A lead byte followed by anything else (a byte outside the trail
// range, or the end of the input) converts alone, so the following byte - often ASCII
// punctuation or the terminator - is read as a character of its own.
Decoded Decode932(const uint8_t* s, size_t n)
{
    const uint8_t b = s[0];
    if (!Is932Lead(b)) {
        return {{char16_t(kCp932Single[b]), 0}, 1, 1, true};
    }
    if (n < 2 || !Is932Trail(s[1])) {
        return {{kCp932DefaultUnicode, 0}, 1, 1, false};
    }
    const char16_t u = kCp932Double[Cp932Row(b)][s[1] - 0x40];
    return u ? Decoded{{u, 0}, 1, 2, true} : Decoded{{kCp932DefaultUnicode, 0}, 1, 2, false};
}

Decoded DecodeOne(Page page, const uint8_t* s, size_t n)
{
    switch (page) {
    case Page::Utf8:
        return DecodeUtf8(s, n);
    case Page::Cp932:
        return Decode932(s, n);
    default:
        return {{Decode1252(s[0]), 0}, 1, 1, true};
    }
}

// ---------------------------------------------------------------- encoding

// One UTF-16 character read from the input: a code point (a lone surrogate stands for itself)
// and how many units it took.
struct Unit {
    char32_t c;
    size_t consumed;
};

Unit NextChar(const char16_t* s, size_t n)
{
    const char16_t u = s[0];
    if (u >= 0xD800 && u < 0xDC00 && n > 1 && s[1] >= 0xDC00 && s[1] < 0xE000) {
        return {0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[1] - 0xDC00), 2};
    }
    return {u, 1};
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

size_t EncodeUtf8(char32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The bytes of one character in an ANSI page; 0 when the page has no such character.
size_t EncodeAnsi(Page page, char32_t c, char* out)
{
    const int code = page == Page::Cp932 ? Encode932(c) : Encode1252(c);
    if (code < 0) {
        return 0;
    }
    if (code > 0xFF) {
        out[0] = char(code >> 8);
        out[1] = char(code & 0xFF);
        return 2;
    }
    out[0] = char(code);
    return 1;
}

// The default character of an ANSI page: '?' or the caller's. A caller's 932 default may be a
// double-byte character; a lead byte without a valid trail byte falls back to '?'.
size_t DefaultChar(Page page, LPCSTR given, char* out)
{
    out[0] = '?';
    if (!given) {
        return 1;
    }
    const auto b0 = uint8_t(given[0]);
    if (page == Page::Cp932 && Is932Lead(b0)) {
        if (!Is932Trail(uint8_t(given[1]))) {
            return 1;
        }
        out[0] = given[0];
        out[1] = given[1];
        return 2;
    }
    out[0] = given[0];
    return 1;
}

constexpr DWORD kAnsiMbFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcDiscardNs = 0x10, kWcSepChars = 0x20;
constexpr DWORD kAnsiWcFlags = WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS | kWcDiscardNs | kWcSepChars;

}  // namespace

UINT GetACP() { return zplat::AnsiCodePage(); }

UINT GetOEMCP() { return zplat::AnsiCodePage() == 932 ? 932 : 437; }

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    switch (ResolvePage(CodePage)) {
    case Page::Cp932:
        return Is932Lead(TestChar) ? TRUE : FALSE;
    case Page::Unknown:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

// MB_COMPOSITE and MB_USEGLYPHCHARS are accepted for the ANSI pages and have no effect.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar)
{
    const Page page = ResolvePage(CodePage);
    if (page == Page::Unknown || !ValidBuffers(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const DWORD allowed = page == Page::Utf8 ? DWORD(MB_ERR_INVALID_CHARS) : kAnsiMbFlags;
    if ((dwFlags & ~allowed) || ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE))) {
        return Fail(ERROR_INVALID_FLAGS);
    }
    const bool strict = dwFlags & MB_ERR_INVALID_CHARS;

    const auto* src = reinterpret_cast<const uint8_t*>(lpMultiByteStr);
    const size_t len = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    Output<char16_t> out(cchWideChar > 0 ? lpWideCharStr : nullptr, size_t(cchWideChar));
    // A byte below 0x80 is the character of the same value in UTF-8 and in 1252: runs of them pass
    // in one move.
    const bool asciiRuns = page == Page::Utf8 || page == Page::Cp1252;
    for (size_t i = 0; i < len;) {
        if (asciiRuns && src[i] < 0x80) {
            size_t end = i + 1;
            while (end < len && src[end] < 0x80) {
                ++end;
            }
            if (!out.PutAscii(src + i, end - i)) {
                break;
            }
            i = end;
            continue;
        }
        const Decoded d = DecodeOne(page, src + i, len - i);
        if (!d.valid && strict) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        if (!out.Put(d.units, d.count)) {
            break;
        }
        i += d.consumed;
    }
    return Finish(out.Count(), out.Overflow());
}

// For the ANSI pages a valid surrogate pair is one character, so it becomes one default character.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    const Page page = ResolvePage(CodePage);
    if (page == Page::Unknown || !ValidBuffers(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (page == Page::Utf8) {
        if (dwFlags & ~DWORD(WC_ERR_INVALID_CHARS)) {
            return Fail(ERROR_INVALID_FLAGS);
        }
        if (lpDefaultChar || lpUsedDefaultChar) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
    } else if (dwFlags & ~kAnsiWcFlags) {
        return Fail(ERROR_INVALID_FLAGS);
    }
    const bool strict = dwFlags & WC_ERR_INVALID_CHARS;

    size_t len = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[len]) {
            ++len;
        }
        ++len;
    } else {
        len = size_t(cchWideChar);
    }

    char defChar[2];
    const size_t defLen = page == Page::Utf8 ? 0 : DefaultChar(page, lpDefaultChar, defChar);
    bool usedDefault = false;
    Output<char> out(cbMultiByte > 0 ? lpMultiByteStr : nullptr, size_t(cbMultiByte));
    for (size_t i = 0; i < len;) {
        if (lpWideCharStr[i] < 0x80) {  // the same byte in every page
            size_t end = i + 1;
            while (end < len && lpWideCharStr[end] < 0x80) {
                ++end;
            }
            if (!out.PutAscii(lpWideCharStr + i, end - i)) {
                break;
            }
            i = end;
            continue;
        }
        const Unit u = NextChar(lpWideCharStr + i, len - i);
        char bytes[4];
        size_t n = 0;
        if (page == Page::Utf8) {
            if (IsSurrogate(u.c) && strict) {
                return Fail(ERROR_NO_UNICODE_TRANSLATION);
            }
            n = EncodeUtf8(IsSurrogate(u.c) ? 0xFFFD : u.c, bytes);
        } else if ((n = EncodeAnsi(page, u.c, bytes)) == 0) {
            std::copy(defChar, defChar + defLen, bytes);
            n = defLen;
            usedDefault = true;
        }
        if (!out.Put(bytes, n)) {
            break;
        }
        i += u.consumed;
    }
    if (lpUsedDefaultChar) {
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return Finish(out.Count(), out.Overflow());
}
