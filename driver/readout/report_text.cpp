/*
 * Builds report text in std::string: formatted appends, escaped control bytes and UTF-16 turned
 * into UTF-8, with no state kept between calls.
 */
#include "readout/readout_internal.h"

#include <cstdarg>
#include <cstdio>

namespace readout {

void Appendf(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        const size_t at = out.size();
        // One byte more for vsnprintf's terminating NUL, cut off again below.
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

std::string Printable(const std::string& s)
{
    std::string out;
    // Unsigned, so that bytes from 0x80 up stay as they are; a tab becomes \x09.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Utf8(const std::u16string& text)
{
    // A UTF-16 unit never takes more than three bytes.
    std::string out(text.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace readout
