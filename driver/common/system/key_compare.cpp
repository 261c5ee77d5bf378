#include "common/system/key_compare.h"

#include <cstring>

#include "common/system/field_text.h"

bool SameKeyExact(LPCSTR a, LPCSTR b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

bool SameKeyFieldNoCase(const char* field, size_t cchField, LPCSTR text)
{
    const char* y = text ? text : "";
    return SameTextNoCase(field, TextLengthA(field, cchField), y, std::strlen(y));
}
