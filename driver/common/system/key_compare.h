// Comparing 8-bit keys: the names of model-file sections, items and records, option keys, machine
// names and the keys of key-value rows. Each name says whether case matters: "NoCase" folds the
// ASCII letters A-Z onto a-z and compares every other byte as it is (no code page or locale:
// "É" and "é" stay different), "Exact" compares the bytes. Whole keys are compared: "Enable"
// matches "ENABLE" without regard to case, never "Enabled". A null key compares as an empty one.
#pragma once

#include <cstddef>
#include <string_view>

#include "winplat/windows.h"

// `c` with an ASCII capital letter made small; every other byte as it is.
constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Two texts of the given lengths (they need not be terminated) equal without regard to case.
constexpr bool SameTextNoCase(const char* a, size_t lenA, const char* b, size_t lenB)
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

// Also usable where the keys are constants (the built-in lists are made when compiled).
constexpr bool SameKeyNoCase(LPCSTR a, LPCSTR b)
{
    const std::string_view x = a ? a : "";
    const std::string_view y = b ? b : "";
    return SameTextNoCase(x.data(), x.size(), y.data(), y.size());
}
bool SameKeyExact(LPCSTR a, LPCSTR b);

// The same for a key field of `cchField` bytes that need not be terminated: its text ends at its
// first NUL or at the end of the field.
bool SameKeyFieldNoCase(const char* field, size_t cchField, LPCSTR text);
