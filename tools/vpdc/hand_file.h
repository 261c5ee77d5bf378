// Model files assembled by hand for tests: a zeroed file of a given size and pokes at fixed offsets,
// little-endian, so that a test can write the expected bytes from the format's definition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vpdc {

struct Hand {
    explicit Hand(size_t size) : b(size, 0) {}
    Hand& U32(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            b.at(at + static_cast<uint32_t>(i)) = static_cast<uint8_t>(v >> (8 * i));
        }
        return *this;
    }
    // An 8-bit text; its NUL is the zero already there.
    Hand& Text(uint32_t at, const std::string& s)
    {
        for (size_t i = 0; i < s.size(); ++i) {
            b.at(at + i) = static_cast<uint8_t>(s[i]);
        }
        return *this;
    }
    // A UTF-16 text; its terminator is the zeros already there.
    Hand& Wide(uint32_t at, const std::u16string& s)
    {
        for (size_t i = 0; i < s.size(); ++i) {
            b.at(at + 2 * i) = static_cast<uint8_t>(s[i]);
            b.at(at + 2 * i + 1) = static_cast<uint8_t>(s[i] >> 8);
        }
        return *this;
    }
    std::vector<uint8_t> b;
};

}  // namespace vpdc
