#include "drender/job/pjl_expand.h"

#include <cstring>
#include <string>

#include "common/crypto/cipher.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_crypt.h"
#include "drender/job/pjl_templates.h"
#include "drender/job/pjl_values.h"
#include "drender/out/byte_sink.h"

namespace {

constexpr DWORD kMaxNameChars = 31;
constexpr DWORD kMaxLenChars = 3;
constexpr DWORD kDesCipherBytes = 72;
// The most AES cipher text written in hexadecimal: 256 bytes (512 characters), the padded cipher
// text of every value a settings field holds (a middle-server text of 112 bytes gives 128).
constexpr DWORD kAesHexBytes = 256;

bool StartsNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        char a = *text;
        char b = *prefix;
        if (a >= 'a' && a <= 'z') {
            a = static_cast<char>(a - 'a' + 'A');
        }
        if (b >= 'a' && b <= 'z') {
            b = static_cast<char>(b - 'a' + 'A');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Decimal number with leading blanks and one sign; text after the digits is ignored.
long ReadDecimal(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t')) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
    }
    return negative ? -v : v;
}

// Converts UTF-16 text character by character, so that the output is cut only between whole
// characters (a surrogate pair, a double-byte character or a UTF-8 sequence is never split).
DWORD WideToBytesCut(UINT codePage, const WCHAR* src, size_t units, char* dst, DWORD capacity)
{
    DWORD n = 0;
    for (size_t i = 0; i < units && src[i];) {
        int take = 1;
        if (src[i] >= 0xD800 && src[i] <= 0xDBFF && i + 1 < units && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
            take = 2;
        }
        char bytes[8];
        const int got = WideCharToMultiByte(codePage, 0, src + i, take, bytes, sizeof bytes, nullptr, nullptr);
        i += static_cast<size_t>(take);
        if (got <= 0) {
            continue;
        }
        if (n + static_cast<DWORD>(got) > capacity) {
            break;
        }
        std::memcpy(dst + n, bytes, static_cast<size_t>(got));
        n += static_cast<DWORD>(got);
    }
    return n;
}

void Terminate(char* dest, DWORD length, DWORD capacity)
{
    if (length < capacity) {
        dest[length] = 0;
    }
}

// The closing quote of a raw template text (escapes skipped), or null.
const char* ClosingQuote(const char* text)
{
    const char* p = text;
    if (*p == '"') {
        ++p;
    }
    for (; *p; ++p) {
        if (*p == '\\' && p[1]) {
            ++p;
        } else if (*p == '"') {
            return p;
        }
    }
    return nullptr;
}

bool OmitMode(const char* text)
{
    const char* quote = ClosingQuote(text);
    if (!quote) {
        return false;
    }
    const char* slash = std::strchr(quote + 1, '/');
    return slash && std::strncmp(slash, "/OMIT", 5) == 0;
}

void LogChangedValue(const char* name)
{
    std::u16string line = u"job header: the value ";
    for (const char* c = name; *c; ++c) {
        line += static_cast<char16_t>(static_cast<unsigned char>(*c));
    }
    line += u" held a quotation mark or a control character, which its PJL line cannot carry: it went out with "
            u"apostrophes and blanks in their place";
    OutputDebugStringW(line.c_str());
}

}  // namespace

DWORD Pjl_PutValueTextW(const WCHAR* source, size_t units, bool utf8, char* dest, DWORD capacity)
{
    if (!dest) {
        return 0;
    }
    size_t n = 0;
    while (source && n < units && n < kPjlValueSize - 1 && source[n]) {
        ++n;
    }
    const DWORD written = n ? WideToBytesCut(utf8 ? CP_UTF8 : CP_ACP, source, n, dest, capacity) : 0;
    Terminate(dest, written, capacity);
    return written;
}

DWORD Pjl_PutValueText(const char* source, size_t bytes, bool utf8, char* dest, DWORD capacity)
{
    WCHAR wide[kPjlValueSize];
    size_t length = 0;
    while (source && length < bytes && source[length]) {
        ++length;
    }
    const int units = length ? MultiByteToWideChar(CP_ACP, 0, source, static_cast<int>(length), wide,
                                                   static_cast<int>(kPjlValueSize - 1))
                             : 0;
    const DWORD written = Pjl_PutValueTextW(wide, units > 0 ? static_cast<size_t>(units) : 0, utf8, dest, capacity);
    WipeSecret(wide, sizeof wide);  // a password sent in the clear passes here
    return written;
}

DWORD Pjl_CleanValue(char* value, DWORD length, bool utf8, bool* changed)
{
    if (changed) {
        *changed = false;
    }
    if (!value) {
        return 0;
    }
    // A value holds at most kPjlValueSize bytes, so at most as many characters.
    const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    WCHAR wide[kPjlValueSize];
    const int units =
        length && length <= kPjlValueSize
            ? MultiByteToWideChar(codePage, 0, value, static_cast<int>(length), wide, static_cast<int>(kPjlValueSize))
            : 0;
    for (int i = 0; i < units; ++i) {
        const WCHAR c = wide[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            wide[i] = u' ';
        } else if (c == u'"') {
            wide[i] = u'\'';
        }
        if (changed && wide[i] != c) {
            *changed = true;
        }
    }
    // Nothing grows: the text ends within its own length, at a whole character.
    const DWORD n = units > 0 ? WideToBytesCut(codePage, wide, static_cast<size_t>(units), value, length) : 0;
    std::memset(value + n, 0, length - n + 1);
    WipeSecret(wide, sizeof wide);
    return n;
}

BOOL Pjl_ResolveValue(PDEV* pdev, LPCSTR text, char* value, DWORD size, DWORD* length)
{
    if (!text || !value || size < 2 || !length) {
        return FALSE;
    }
    *length = 0;
    const char* start = std::strchr(text, '%');
    if (!start || std::strncmp(start, "%s{", 3) != 0) {
        return TRUE;
    }
    const bool api = StartsNoCase(start + 3, "API");
    const char* open = std::strchr(start + 3, '(');
    const char* close = open ? std::strchr(open + 1, ')') : nullptr;
    if (!close || static_cast<DWORD>(close - open - 1) > kMaxNameChars) {
        return FALSE;
    }
    char name[kMaxNameChars + 1] = {};
    std::memcpy(name, open + 1, static_cast<size_t>(close - open - 1));
    const char* comma1 = std::strchr(close, ',');
    const char* comma2 = comma1 ? std::strchr(comma1 + 1, ',') : nullptr;
    if (!comma2 || static_cast<DWORD>(comma2 - comma1 - 1) > kMaxLenChars) {
        return FALSE;
    }
    long maxLen = ReadDecimal(comma1 + 1, comma2);
    const char* comma3 = std::strchr(comma2 + 1, ',');
    if (!comma3 || !std::strchr(comma3 + 1, '}')) {
        return FALSE;
    }
    const bool utf8 = StartsNoCase(comma2 + 1, "UTF8");
    int cipher = kPjlCipherNone;
    if (StartsNoCase(comma3 + 1, "DES")) {
        cipher = kPjlCipherDes;
        maxLen = kDesCipherBytes;
    } else if (StartsNoCase(comma3 + 1, "AES")) {
        cipher = kPjlCipherAes;
    }
    const long room = static_cast<long>(size - 1);
    const DWORD capacity = static_cast<DWORD>(maxLen < 0 ? 0 : maxLen < room ? maxLen : room);

    std::memset(value, 0, size);
    PjlValueRequest request{pdev, api, utf8, cipher, value, capacity};
    if (!Pjl_ProvideValue(name, request)) {
        return FALSE;
    }
    DWORD n = static_cast<DWORD>(std::strlen(value));
    if (cipher == kPjlCipherNone) {
        // Every value that goes out as text, whoever gave it, stays inside its line and its quotes.
        // The texts users give are refused where they are entered when they hold what a line cannot
        // carry: one that has to be changed here came from an application or past those checks, and
        // the log says so (without the value).
        bool changed = false;
        n = Pjl_CleanValue(value, n, utf8, &changed);
        if (changed) {
            LogChangedValue(name);
        }
    } else if (n == 0) {
        return TRUE;  // no credential set: nothing to encipher, an empty value
    }
    if (cipher != kPjlCipherNone) {
        // A credential that cannot be enciphered for the device is left out: its line is dropped
        // rather than sent empty, cut or in the clear.
        n = Pjl_EncryptValue(pdev, value, capacity);
        if (n == 0) {
            return FALSE;
        }
    }
    if (cipher == kPjlCipherDes) {
        // DES bytes go out as they are: a byte that would end the line, close its quotes or start
        // an escape sequence would cut the value short on the device, so such a value is left out.
        for (DWORD i = 0; i < n; ++i) {
            const char b = value[i];
            if (b == 0 || b == '\r' || b == '\n' || b == '"' || b == 0x1B) {
                return FALSE;
            }
        }
    }
    if (cipher == kPjlCipherAes) {
        if (n > kAesHexBytes || n * 2 > size - 1) {
            return FALSE;
        }
        BYTE bytes[kAesHexBytes];
        std::memcpy(bytes, value, n);
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (DWORD i = 0; i < n; ++i) {
            value[2 * i] = kHex[bytes[i] >> 4];
            value[2 * i + 1] = kHex[bytes[i] & 15];
        }
        n *= 2;
        value[n] = 0;
    }
    if (n > capacity) {
        if (cipher != kPjlCipherNone) {
            return FALSE;  // a cut cipher text is of no use to the device
        }
        n = capacity;
        value[n] = 0;
    }
    *length = n;
    return TRUE;
}

BOOL Pjl_ExpandLine(PDEV* pdev, LPCSTR text, DWORD* written)
{
    if (written) {
        *written = 0;
    }
    if (!text) {
        return FALSE;
    }
    if (!text[0]) {
        return TRUE;
    }
    char unescaped[kPjlTemplateSize] = {};
    char value[kPjlValueSize + 1];
    char line[kPjlLineSize];
    const DWORD n = Pjl_UnescapeText(text, reinterpret_cast<BYTE*>(unescaped), kPjlTemplateSize - 1);
    const bool omit = OmitMode(text);
    DWORD used = 0;
    auto append = [&](const char* bytes, DWORD count) {
        if (count > kPjlLineSize - used) {
            return false;
        }
        std::memcpy(line + used, bytes, count);
        used += count;
        return true;
    };
    DWORD at = 0;
    for (;;) {
        const void* found = std::memchr(unescaped + at, '%', n - at);
        const DWORD percent = found ? static_cast<DWORD>(static_cast<const char*>(found) - unescaped) : n;
        if (!found || n - percent < 3 || std::strncmp(unescaped + percent, "%s{", 3) != 0) {
            break;
        }
        if (!append(unescaped + at, percent - at)) {
            return FALSE;
        }
        DWORD length = 0;
        if (!Pjl_ResolveValue(pdev, unescaped + percent, value, sizeof value, &length)) {
            return FALSE;
        }
        if (omit && length == 0) {
            return TRUE;
        }
        if (!append(value, length)) {
            return FALSE;
        }
        const void* brace = std::memchr(unescaped + percent, '}', n - percent);
        if (!brace) {
            return FALSE;
        }
        at = static_cast<DWORD>(static_cast<const char*>(brace) - unescaped) + 1;
    }
    if (!append(unescaped + at, n - at)) {
        return FALSE;
    }
    if (used > 0 && XL_Write(pdev, line, used) && written) {
        *written = used;
    }
    return TRUE;
}
