// Hexadecimal helpers for the cipher tests.
#pragma once

#include <string>
#include <vector>

#include "winplat/windows.h"

namespace ciphertest {

inline std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string ToHex(const BYTE* p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

inline std::string ToHex(const std::vector<BYTE>& v) { return ToHex(v.data(), v.size()); }

// A deterministic test text of n bytes that covers every byte value.
inline std::vector<BYTE> Pattern(size_t n, unsigned seed = 1)
{
    std::vector<BYTE> out(n);
    unsigned x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = static_cast<BYTE>(x >> 16);
    }
    return out;
}

}  // namespace ciphertest
