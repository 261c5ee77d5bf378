#include "kernel/internal.h"

#include <cstring>
#include <string>

// String functions of the lstr* family and simple case mapping.
//
// A null pointer never faults: where Windows would catch the fault, the function returns what
// Windows returns then (NULL for the copies, 0 for lengths).

namespace {

// ---------------------------------------------------------------- case mapping

// One-to-one case pairs. A row maps `count` upper-case characters starting at `upper` to as
// many lower-case ones starting at `lower`, stepping by `step`: step 1 is a contiguous block,
// step 2 the alternating upper/lower layout of Latin Extended-A.
struct CasePairs {
    char16_t upper, lower;
    uint16_t count, step;
};
constexpr CasePairs kCasePairs[] = {
    {0x0041, 0x0061, 26, 1},  // A-Z
    {0x00C0, 0x00E0, 23, 1},  // À..Ö
    {0x00D8, 0x00F8, 7, 1},   // Ø..Þ
    {0x0178, 0x00FF, 1, 1},   // Ÿ ÿ
    {0x0100, 0x0101, 24, 2},  // Ā..į
    {0x0132, 0x0133, 3, 2},   // Ĳ..ķ
    {0x0139, 0x013A, 8, 2},   // Ĺ..ň
    {0x014A, 0x014B, 23, 2},  // Ŋ..ŷ
    {0x0179, 0x017A, 3, 2},   // Ź..ž
    {0x0386, 0x03AC, 1, 1},   // Ά
    {0x0388, 0x03AD, 3, 1},   // Έ Ή Ί
    {0x038C, 0x03CC, 1, 1},   // Ό
    {0x038E, 0x03CD, 2, 1},   // Ύ Ώ
    {0x0391, 0x03B1, 17, 1},  // Α..Ρ
    {0x03A3, 0x03C3, 9, 1},   // Σ..Ϋ
    {0x0400, 0x0450, 16, 1},  // Ѐ..Џ
    {0x0410, 0x0430, 32, 1},  // А..Я
    {0xFF21, 0xFF41, 26, 1},  // fullwidth A-Z
};
// Characters with an upper-case form but no way back: final sigma.
constexpr char16_t kFinalSigma = 0x03C2, kCapitalSigma = 0x03A3;

// Looks c up on one side of the pairs (from) and returns its partner (to), or c itself.
template <char16_t CasePairs::*From, char16_t CasePairs::*To>
char16_t MapCase(char16_t c)
{
    for (const CasePairs& row : kCasePairs) {
        const unsigned offset = unsigned(c) - unsigned(row.*From);
        if (unsigned(c) >= unsigned(row.*From) && offset < unsigned(row.count) * row.step && offset % row.step == 0) {
            return char16_t(row.*To + offset);
        }
    }
    return c;
}

char16_t ToUpper(char16_t c)
{
    return c == kFinalSigma ? kCapitalSigma : MapCase<&CasePairs::lower, &CasePairs::upper>(c);
}
char16_t ToLower(char16_t c) { return MapCase<&CasePairs::upper, &CasePairs::lower>(c); }
// The form two characters share when they differ in case only.
char16_t Fold(char16_t c) { return ToLower(ToUpper(c)); }

// ---------------------------------------------------------------- comparison

int Sign(int v) { return (v > 0) - (v < 0); }

// A null string sorts before every other string, the empty one included.
int CompareNulls(const void* a, const void* b) { return a ? 1 : (b ? -1 : 0); }

// Compares ignoring case, folded characters by code; a prefix sorts first. With ignoreCase
// false, strings equal ignoring case are then ordered by their first difference, lower case
// before upper case.
int CompareWide(const char16_t* a, const char16_t* b, bool ignoreCase)
{
    size_t i = 0;
    for (; a[i] && b[i]; ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return Sign(int(Fold(a[i])) - int(Fold(b[i])));
        }
    }
    if (a[i] || b[i]) {
        return a[i] ? 1 : -1;
    }
    if (!ignoreCase) {
        for (i = 0; a[i]; ++i) {
            if (a[i] != b[i]) {
                const bool upperA = ToLower(a[i]) != a[i], upperB = ToLower(b[i]) != b[i];
                return upperA != upperB ? (upperA ? 1 : -1) : (a[i] < b[i] ? -1 : 1);
            }
        }
    }
    return 0;
}

std::u16string FromAnsi(LPCSTR s)
{
    std::u16string w(std::strlen(s) + 1, u'\0');  // never more units than bytes
    const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), int(w.size()));
    w.resize(n > 0 ? size_t(n) : 1);
    w.back() = u'\0';
    return w;
}

int CompareAnsi(LPCSTR a, LPCSTR b, bool ignoreCase)
{
    if (!a || !b) {
        return CompareNulls(a, b);
    }
    return CompareWide(FromAnsi(a).c_str(), FromAnsi(b).c_str(), ignoreCase);
}

template <class C>
int Length(const C* s)
{
    if (!s) {
        return 0;
    }
    size_t n = 0;
    while (s[n]) {
        ++n;
    }
    return int(n);
}

template <class C>
C* Copy(C* dst, const C* src)
{
    if (!dst || !src) {
        return nullptr;
    }
    size_t i = 0;
    while ((dst[i] = src[i]) != 0) {
        ++i;
    }
    return dst;
}

template <class C>
C* CopyN(C* dst, const C* src, int max)
{
    if (!dst) {
        return nullptr;
    }
    if (max <= 0) {
        return dst;
    }
    if (!src) {
        return nullptr;
    }
    int i = 0;
    for (; i < max - 1 && src[i]; ++i) {
        dst[i] = src[i];
    }
    dst[i] = 0;
    return dst;
}

template <class C>
C* Append(C* dst, const C* src)
{
    if (!dst || !src) {
        return nullptr;
    }
    Copy(dst + Length(dst), src);
    return dst;
}

template <char16_t (*Map)(char16_t)>
LPWSTR MapString(LPWSTR s)
{
    if (IS_INTRESOURCE(s)) {
        return reinterpret_cast<LPWSTR>(ULONG_PTR(Map(char16_t(ULONG_PTR(s)))));
    }
    for (LPWSTR p = s; *p; ++p) {
        *p = Map(*p);
    }
    return s;
}

template <char16_t (*Map)(char16_t)>
DWORD MapBuffer(LPWSTR s, DWORD count)
{
    if (!s) {
        return 0;
    }
    for (DWORD i = 0; i < count; ++i) {
        s[i] = Map(s[i]);
    }
    return count;
}

}  // namespace

int lstrlenW(LPCWSTR lpString) { return Length(lpString); }
int lstrlenA(LPCSTR lpString) { return Length(lpString); }

LPWSTR lstrcpyW(LPWSTR lpString1, LPCWSTR lpString2) { return Copy(lpString1, lpString2); }
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) { return Copy(lpString1, lpString2); }

// Copies at most iMaxLength - 1 units and terminates; nothing for iMaxLength <= 0. The 8-bit form
// counts bytes, as Windows does, so a double-byte character can be cut.
LPWSTR lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength)
{
    return CopyN(lpString1, lpString2, iMaxLength);
}
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) { return CopyN(lpString1, lpString2, iMaxLength); }

LPWSTR lstrcatW(LPWSTR lpString1, LPCWSTR lpString2) { return Append(lpString1, lpString2); }
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) { return Append(lpString1, lpString2); }

int lstrcmpW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return lpString1 && lpString2 ? CompareWide(lpString1, lpString2, false) : CompareNulls(lpString1, lpString2);
}

int lstrcmpiW(LPCWSTR lpString1, LPCWSTR lpString2)
{
    return lpString1 && lpString2 ? CompareWide(lpString1, lpString2, true) : CompareNulls(lpString1, lpString2);
}

int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2) { return CompareAnsi(lpString1, lpString2, false); }
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2) { return CompareAnsi(lpString1, lpString2, true); }

LPWSTR CharUpperW(LPWSTR lpsz) { return MapString<ToUpper>(lpsz); }
LPWSTR CharLowerW(LPWSTR lpsz) { return MapString<ToLower>(lpsz); }
DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) { return MapBuffer<ToUpper>(lpsz, cchLength); }
DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) { return MapBuffer<ToLower>(lpsz, cchLength); }
