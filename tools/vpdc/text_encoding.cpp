// UTF-8 to UTF-16 and to code page 1252.
#include "vpdc/text_encoding.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vpdc {
namespace {

// Code page 1252 bytes 0x80-0x9F; 0 where the code page defines no character.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool DecodeUtf8(const std::string& s, std::vector<uint32_t>* cps, std::string* reason)
{
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int more = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            more = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            more = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            more = 3;
        } else {
            *reason = "text is not UTF-8";
            return false;
        }
        if (more > 0 && i + static_cast<size_t>(more) >= s.size()) {
            *reason = "text is not UTF-8 (cut character)";
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                *reason = "text is not UTF-8";
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *reason = "text is not UTF-8 (bad character)";
            return false;
        }
        if (cp == 0) {
            *reason = "text holds a NUL character";
            return false;
        }
        cps->push_back(cp);
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

// Decodes `utf8` and hands each code point to `put`, which appends its form to `out` (cleared first)
// or gives false, with `reason`, for one that has no form there.
template <typename Text, typename Put>
bool EachCodePoint(const std::string& utf8, Text* out, std::string* reason, Put put)
{
    std::vector<uint32_t> cps;
    if (!DecodeUtf8(utf8, &cps, reason)) {
        return false;
    }
    out->clear();
    for (uint32_t cp : cps) {
        if (!put(cp)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Utf8ToUtf16(const std::string& utf8, std::u16string* out, std::string* reason)
{
    return EachCodePoint(utf8, out, reason, [&](uint32_t cp) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(cp));
        }
        return true;
    });
}

bool Utf8ToCp1252(const std::string& utf8, std::string* out, std::string* reason)
{
    return EachCodePoint(utf8, out, reason, [&](uint32_t cp) {
        int byte = -1;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<int>(cp);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (kCp1252High[k] && kCp1252High[k] == cp) {
                    byte = 0x80 + k;
                }
            }
        }
        if (byte < 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "character U+%04X has no code page 1252 form", cp);
            *reason = buf;
            return false;
        }
        out->push_back(static_cast<char>(byte));
        return true;
    });
}

}  // namespace vpdc
