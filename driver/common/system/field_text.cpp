#include "common/system/field_text.h"

#include <cstring>

namespace {

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }

WCHAR UnitAt(const void* field, size_t index)
{
    WCHAR c;
    std::memcpy(&c, static_cast<const BYTE*>(field) + index * sizeof(WCHAR), sizeof(c));
    return c;
}

void PutUnit(void* field, size_t index, WCHAR c)
{
    std::memcpy(static_cast<BYTE*>(field) + index * sizeof(WCHAR), &c, sizeof(c));
}

// The longest prefix of the first `length` bytes of `text`, at most `limit` bytes, that ends where
// `cut` allows.
size_t FitA(const BYTE* text, size_t length, size_t limit, TextCut cut)
{
    if (limit > length) {
        limit = length;
    }
    if (cut == TextCut::Units) {
        return limit;
    }
    size_t end = 0;
    while (end < limit) {
        const size_t step = IsDBCSLeadByte(text[end]) ? 2 : 1;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return end;
}

// As FitA for UTF-16 units read through UnitAt.
size_t FitW(const void* text, size_t length, size_t limit, TextCut cut)
{
    size_t end = limit < length ? limit : length;
    if (cut == TextCut::Characters && end > 0 && IsHighSurrogate(UnitAt(text, end - 1))) {
        --end;
    }
    return end;
}

}  // namespace

size_t TextLengthA(const char* text, size_t maxChars)
{
    if (text == nullptr) {
        return 0;
    }
    const void* nul = std::memchr(text, 0, maxChars);
    return nul == nullptr ? maxChars : static_cast<size_t>(static_cast<const char*>(nul) - text);
}

size_t TextLengthW(const WCHAR* text, size_t maxChars)
{
    size_t n = 0;
    if (text != nullptr) {
        while (n < maxChars && text[n] != u'\0') {
            ++n;
        }
    }
    return n;
}

size_t FieldTextLengthA(const void* field, size_t fieldBytes)
{
    return TextLengthA(static_cast<const char*>(field), fieldBytes);
}

size_t FieldTextLengthW(const void* field, size_t fieldBytes)
{
    if (field == nullptr) {
        return 0;
    }
    const size_t units = fieldBytes / sizeof(WCHAR);
    size_t n = 0;
    while (n < units && UnitAt(field, n) != u'\0') {
        ++n;
    }
    return n;
}

size_t GetFieldTextA(const void* field, size_t fieldBytes, CHAR* out, size_t cchOut, TextCut cut)
{
    if (out == nullptr || cchOut == 0) {
        return 0;
    }
    const size_t n = FitA(static_cast<const BYTE*>(field), FieldTextLengthA(field, fieldBytes), cchOut - 1, cut);
    if (n > 0) {
        std::memcpy(out, field, n);
    }
    out[n] = '\0';
    return n;
}

size_t GetFieldTextW(const void* field, size_t fieldBytes, WCHAR* out, size_t cchOut, TextCut cut)
{
    if (out == nullptr || cchOut == 0) {
        return 0;
    }
    const size_t n = FitW(field, FieldTextLengthW(field, fieldBytes), cchOut - 1, cut);
    for (size_t i = 0; i < n; ++i) {
        out[i] = UnitAt(field, i);
    }
    out[n] = u'\0';
    return n;
}

BOOL SetFieldTextA(void* field, size_t fieldBytes, const CHAR* text, TextCut cut)
{
    if (field == nullptr || fieldBytes == 0) {
        return FALSE;
    }
    // Measured no further than the field holds: a longer text is cut either way.
    const size_t length = TextLengthA(text, fieldBytes);
    const size_t n = FitA(reinterpret_cast<const BYTE*>(text), length, fieldBytes - 1, cut);
    if (n > 0) {
        std::memcpy(field, text, n);
    }
    std::memset(static_cast<BYTE*>(field) + n, 0, fieldBytes - n);
    return n == length ? TRUE : FALSE;
}

BOOL SetFieldTextW(void* field, size_t fieldBytes, const WCHAR* text, TextCut cut)
{
    const size_t units = fieldBytes / sizeof(WCHAR);
    if (field == nullptr || units == 0) {
        return FALSE;
    }
    const size_t length = TextLengthW(text, units);
    const size_t n = FitW(text, length, units - 1, cut);
    for (size_t i = 0; i < n; ++i) {
        PutUnit(field, i, text[i]);
    }
    std::memset(static_cast<BYTE*>(field) + n * sizeof(WCHAR), 0, fieldBytes - n * sizeof(WCHAR));
    return n == length ? TRUE : FALSE;
}

bool FieldTextEqualsA(const void* field, size_t fieldBytes, const CHAR* text)
{
    if (field == nullptr || text == nullptr) {
        return false;
    }
    const size_t length = TextLengthA(text, fieldBytes);
    return length < fieldBytes && FieldTextLengthA(field, fieldBytes) == length &&
           std::memcmp(field, text, length) == 0;
}

bool FieldTextEqualsW(const void* field, size_t fieldBytes, const WCHAR* text)
{
    if (field == nullptr || text == nullptr) {
        return false;
    }
    const size_t length = TextLengthW(text, fieldBytes / sizeof(WCHAR));
    if (length >= fieldBytes / sizeof(WCHAR) || FieldTextLengthW(field, fieldBytes) != length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (UnitAt(field, i) != text[i]) {
            return false;
        }
    }
    return true;
}

void TerminateFieldTextA(void* field, size_t fieldBytes)
{
    if (field == nullptr || fieldBytes == 0 || FieldTextLengthA(field, fieldBytes) < fieldBytes) {
        return;
    }
    const size_t n = FitA(static_cast<const BYTE*>(field), fieldBytes, fieldBytes - 1, TextCut::Characters);
    std::memset(static_cast<BYTE*>(field) + n, 0, fieldBytes - n);
}

void TerminateFieldTextW(void* field, size_t fieldBytes)
{
    const size_t units = fieldBytes / sizeof(WCHAR);
    if (field == nullptr || units == 0 || FieldTextLengthW(field, fieldBytes) < units) {
        return;
    }
    const size_t n = FitW(field, units, units - 1, TextCut::Characters);
    for (size_t i = n; i < units; ++i) {
        PutUnit(field, i, u'\0');
    }
}

void CopyTextCut(LPSTR dst, size_t cbDst, const char* src, size_t cbSrc)
{
    GetFieldTextA(src, cbSrc, dst, cbDst, TextCut::Units);
}

size_t CopyWideTextCut(LPWSTR dst, size_t cchDst, const WCHAR* src, size_t cchSrc)
{
    return GetFieldTextW(src, cchSrc * sizeof(WCHAR), dst, cchDst, TextCut::Units);
}

void CopyWideCut(LPWSTR dst, DWORD cchDst, LPCWSTR src)
{
    SetFieldTextW(dst, static_cast<size_t>(cchDst) * sizeof(WCHAR), src, TextCut::Units);
}
