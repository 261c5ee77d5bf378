#include "kernel/internal.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

// The checked formatter behind wsprintfW/wsprintfA (contract in winplat/kernel.h).
//
// Format texts come from model files, so nothing here trusts them: arguments are read only
// through their recorded kinds, output stops at the buffer's end, and widths and precisions
// never size an allocation.
//
// Details the contract leaves open, settled as follows:
// - '#' with x/X always adds 0x/0X, for zero too.
// - An integer shows at least one digit: %.0d of 0 prints "0".
// - '0' pads numbers only, and is ignored with '-' or with a precision (as in C).
// - An unknown type character is copied alone: "%5q" prints "q".
// - The precision of %s counts units of the argument (bytes of an 8-bit text, UTF-16 units of a
//   wide one); a double-byte character or surrogate pair that it would cut is left out whole.
// - The precision applies to "(null)" as to any text.

namespace {

// Widths and precisions saturate here; output is bounded by the buffer anyway.
constexpr size_t kMaxField = 1u << 20;

template <class C>
class Sink {
public:
    Sink(C* out, size_t cchOut) : out_(out), cap_(cchOut - 1) {}

    void Put(C c)
    {
        if (n_ < cap_) {
            out_[n_++] = c;
        }
    }
    void Fill(C c, size_t count)
    {
        const size_t k = std::min(count, cap_ - n_);
        std::fill_n(out_ + n_, k, c);
        n_ += k;
    }
    void Write(const C* s, size_t len)
    {
        const size_t k = std::min(len, cap_ - n_);
        std::copy_n(s, k, out_ + n_);
        n_ += k;
    }
    bool Full() const { return n_ >= cap_; }
    int Finish()
    {
        out_[n_] = 0;
        return int(n_);
    }

private:
    C* out_;
    size_t cap_;
    size_t n_ = 0;
};

enum class TextWidth { Own, Narrow, Wide };

struct Conversion {
    bool left = false, alt = false, zero = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    bool is64 = false;
    TextWidth textWidth = TextWidth::Own;
    int type = 0;  // 0: the format ended inside the conversion
};

template <class C>
size_t ReadNumber(const C*& p)
{
    size_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = std::min(v * 10 + size_t(*p - '0'), kMaxField);
    }
    return v;
}

// Parses what follows a '%' up to and including the type character.
template <class C>
Conversion ParseConversion(const C*& p)
{
    Conversion s;
    for (;; ++p) {
        if (*p == '-') {
            s.left = true;
        } else if (*p == '#') {
            s.alt = true;
        } else if (*p == '0') {
            s.zero = true;
        } else {
            break;
        }
    }
    s.width = ReadNumber(p);
    if (*p == '.') {
        ++p;
        s.hasPrecision = true;
        s.precision = ReadNumber(p);
    }
    if (*p == 'h') {
        s.textWidth = TextWidth::Narrow;
        ++p;
    } else if (*p == 'l' && p[1] == 'l') {
        s.is64 = true;
        p += 2;
    } else if (*p == 'l') {
        s.textWidth = TextWidth::Wide;
        ++p;
    } else if (*p == 'I' && ((p[1] == '6' && p[2] == '4') || (p[1] == '3' && p[2] == '2'))) {
        s.is64 = p[1] == '6';
        p += 3;
    }
    if (*p) {
        s.type = int(*p++);
    }
    return s;
}

// Whether a character conversion of this formatter takes a UTF-16 character.
template <class C>
bool WideChar(const Conversion& s)
{
    if (s.textWidth != TextWidth::Own) {
        return s.textWidth == TextWidth::Wide;
    }
    return (sizeof(C) == sizeof(WCHAR)) == (s.type == 'c');
}

bool TakesArgument(int type)
{
    static constexpr char kTypes[] = "diuxXcCsS";
    return type > 0 && type < 0x80 && std::strchr(kTypes, type);
}

bool IsNumber(const ZFMTARG* a) { return a && (a->kind == ZFMTARG::SIGNED || a->kind == ZFMTARG::UNSIGNED); }
bool IsText(const ZFMTARG* a) { return a && (a->kind == ZFMTARG::WSTR || a->kind == ZFMTARG::ASTR); }

// ---------------------------------------------------------------- text conversion

std::u16string AnsiToWide(const char* s, size_t n)
{
    if (n == 0) {
        return {};
    }
    const int len = int(std::min(n, size_t(INT_MAX)));
    std::u16string w(size_t(len), u'\0');  // never more units than bytes
    const int got = MultiByteToWideChar(CP_ACP, 0, s, len, w.data(), len);
    w.resize(size_t(std::max(got, 0)));
    return w;
}

std::string WideToAnsi(const WCHAR* s, size_t n)
{
    if (n == 0) {
        return {};
    }
    const int len = int(std::min(n, size_t(INT_MAX / 4)));
    const int need = WideCharToMultiByte(CP_ACP, 0, s, len, nullptr, 0, nullptr, nullptr);
    std::string a(size_t(std::max(need, 0)), '\0');
    if (need > 0) {
        WideCharToMultiByte(CP_ACP, 0, s, len, a.data(), need, nullptr, nullptr);
    }
    return a;
}

// Length of a text limited to `limit` units, reading no unit past the terminator or the limit.
// A character the limit would cut in two is left out.
size_t TextLength(const WCHAR* s, size_t limit)
{
    size_t n = 0;
    while (n < limit && s[n]) {
        ++n;
    }
    if (n == limit && n > 0 && s[n - 1] >= 0xD800 && s[n - 1] < 0xDC00) {
        --n;
    }
    return n;
}

size_t TextLength(const char* s, size_t limit)
{
    const bool dbcs = GetACP() == 932;
    size_t n = 0;
    while (n < limit && s[n]) {
        if (!dbcs || !IsDBCSLeadByteEx(932, BYTE(s[n]))) {
            ++n;
        } else if (n + 1 == limit) {
            break;
        } else {
            n += s[n + 1] ? 2 : 1;  // a lead byte before the terminator converts alone
        }
    }
    return n;
}

// The text of a string argument in the formatter's own width.
template <class C>
std::basic_string<C> TextOf(const ZFMTARG& a, const Conversion& s)
{
    static constexpr char kNull[] = "(null)";
    const size_t limit = s.hasPrecision ? s.precision : SIZE_MAX;
    const bool wideArg = a.kind == ZFMTARG::WSTR;
    if (wideArg ? !a.ws : !a.as) {
        const size_t n = std::min(limit, sizeof(kNull) - 1);
        return std::basic_string<C>(kNull, kNull + n);
    }
    if constexpr (sizeof(C) == sizeof(WCHAR)) {
        return wideArg ? std::u16string(a.ws, TextLength(a.ws, limit)) : AnsiToWide(a.as, TextLength(a.as, limit));
    } else {
        return wideArg ? WideToAnsi(a.ws, TextLength(a.ws, limit)) : std::string(a.as, TextLength(a.as, limit));
    }
}

// The units of one character conversion, in the formatter's own width.
template <class C>
std::basic_string<C> CharOf(uint64_t bits, bool wideChar)
{
    if constexpr (sizeof(C) == sizeof(WCHAR)) {
        if (wideChar) {
            return std::u16string(1, char16_t(bits & 0xFFFF));
        }
        const char byte = char(bits & 0xFF);
        return AnsiToWide(&byte, 1);
    } else {
        if (!wideChar) {
            return std::string(1, char(bits & 0xFF));
        }
        const WCHAR unit = WCHAR(bits & 0xFFFF);
        return WideToAnsi(&unit, 1);
    }
}

// ---------------------------------------------------------------- conversions

template <class C>
void Padded(Sink<C>& out, const Conversion& s, const C* text, size_t len)
{
    const size_t pad = s.width > len ? s.width - len : 0;
    if (!s.left) {
        out.Fill(C(' '), pad);
    }
    out.Write(text, len);
    if (s.left) {
        out.Fill(C(' '), pad);
    }
}

template <class C>
void Integer(Sink<C>& out, const Conversion& s, uint64_t bits)
{
    bool negative = false;
    uint64_t magnitude = s.is64 ? bits : uint64_t(uint32_t(bits));
    if (s.type == 'd' || s.type == 'i') {
        const int64_t v = s.is64 ? int64_t(bits) : int64_t(int32_t(uint32_t(bits)));
        negative = v < 0;
        magnitude = negative ? 0 - uint64_t(v) : uint64_t(v);
    }
    const bool hex = s.type == 'x' || s.type == 'X';
    const char* digitSet = s.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    const unsigned base = hex ? 16 : 10;

    constexpr size_t kMaxDigits = 24;
    C digits[kMaxDigits];
    size_t nDigits = 0;
    do {
        digits[kMaxDigits - 1 - nDigits++] = C(digitSet[magnitude % base]);
        magnitude /= base;
    } while (magnitude);
    const C* first = digits + kMaxDigits - nDigits;

    C prefix[2];
    size_t nPrefix = 0;
    if (negative) {
        prefix[nPrefix++] = C('-');
    } else if (hex && s.alt) {
        prefix[nPrefix++] = C('0');
        prefix[nPrefix++] = C(s.type);
    }

    size_t zeros = s.hasPrecision && s.precision > nDigits ? s.precision - nDigits : 0;
    if (s.zero && !s.left && !s.hasPrecision && s.width > nPrefix + nDigits) {
        zeros = s.width - nPrefix - nDigits;
    }
    const size_t len = nPrefix + zeros + nDigits;
    const size_t pad = s.width > len ? s.width - len : 0;
    if (!s.left) {
        out.Fill(C(' '), pad);
    }
    out.Write(prefix, nPrefix);
    out.Fill(C('0'), zeros);
    out.Write(first, nDigits);
    if (s.left) {
        out.Fill(C(' '), pad);
    }
}

template <class C>
int Format(C* out, size_t cchOut, const C* fmt, const ZFMTARG* args, size_t nargs)
{
    if (!out || cchOut == 0) {
        return 0;
    }
    Sink<C> sink(out, cchOut);
    if (!fmt) {
        return sink.Finish();
    }
    if (!args) {
        nargs = 0;
    }
    size_t next = 0;
    for (const C* p = fmt; *p && !sink.Full();) {
        if (*p != '%') {
            sink.Put(*p++);
            continue;
        }
        ++p;
        const Conversion s = ParseConversion(p);
        if (s.type == 0) {
            break;
        }
        if (!TakesArgument(s.type)) {
            sink.Put(C(s.type));
            continue;
        }
        const ZFMTARG* arg = next < nargs ? &args[next++] : nullptr;
        if (s.type == 's' || s.type == 'S') {
            if (IsText(arg)) {
                const std::basic_string<C> text = TextOf<C>(*arg, s);
                Padded(sink, s, text.data(), text.size());
            }
        } else if (IsNumber(arg)) {
            if (s.type == 'c' || s.type == 'C') {
                const std::basic_string<C> ch = CharOf<C>(arg->u, WideChar<C>(s));
                Padded(sink, s, ch.data(), ch.size());
            } else {
                Integer(sink, s, arg->u);
            }
        }
    }
    return sink.Finish();
}

}  // namespace

int ZPlatFormatW(LPWSTR out, size_t cchOut, LPCWSTR fmt, const ZFMTARG* args, size_t nargs)
{
    return Format(out, cchOut, fmt, args, nargs);
}

int ZPlatFormatA(LPSTR out, size_t cchOut, LPCSTR fmt, const ZFMTARG* args, size_t nargs)
{
    return Format(out, cchOut, fmt, args, nargs);
}
