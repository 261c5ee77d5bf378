#include "common/system/key_compare.h"

#include <cstring>

#include "common/system/field_text.h"

bool SameTextNoCase(const char* a, size_t lenA, const char* b, size_t lenB)
{
    if (lenA != lenB) {
        return false;
    }
    for (size_t i = 0; i < lenA; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool SameKeyNoCase(LPCSTR a, LPCSTR b)
{
    const char* x = a ? a : "";
    const char* y = b ? b : "";
    return SameTextNoCase(x, std::strlen(x), y, std::strlen(y));
}

bool SameKeyExact(LPCSTR a, LPCSTR b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

bool SameKeyFieldNoCase(const char* field, size_t cchField, LPCSTR text)
{
    const char* y = text ? text : "";
    return SameTextNoCase(field, TextLengthA(field, cchField), y, std::strlen(y));
}
