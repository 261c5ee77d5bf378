// 24-bit pixels turned between blue-green-red (a DIB's order) and red-green-blue (what the printer
// reads): the first and third byte of every pixel exchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Turns `pixels` 3-byte pixels of `source` round into `dest`, which may be `source` itself (the
// rows must not overlap otherwise). Eight pixels at a time as three 64-bit words, each byte moved
// by masks and shifts in the host's (little-endian) order; the last pixels one at a time.
inline void SwapPixelEnds24(const std::uint8_t* source, std::uint8_t* dest, std::size_t pixels)
{
    std::size_t i = 0;
    for (; i + 8 <= pixels; i += 8) {
        std::uint64_t w0, w1, w2;
        std::memcpy(&w0, source + 3 * i, 8);
        std::memcpy(&w1, source + 3 * i + 8, 8);
        std::memcpy(&w2, source + 3 * i + 16, 8);
        // Bytes 0..23 hold pixels 0..7; bytes 6 and 8, 15 and 17 cross a word's edge.
        const std::uint64_t o0 = (w0 & 0xFF0000FF0000FF00ull) | ((w0 & 0x00000000FF0000FFull) << 16) |
                                 ((w0 & 0x0000FF0000FF0000ull) >> 16) | ((w1 & 0xFFull) << 48);
        const std::uint64_t o1 = ((w0 >> 48) & 0xFFull) | (w1 & 0x0000FF0000FF0000ull) |
                                 ((w1 & 0x000000FF0000FF00ull) << 16) | ((w1 & 0x00FF0000FF000000ull) >> 16) |
                                 ((w2 & 0xFF00ull) << 48);
        const std::uint64_t o2 = (w2 & 0x00FF0000FF0000FFull) | ((w1 >> 56) << 8) |
                                 ((w2 & 0x0000FF0000FF0000ull) << 16) | ((w2 & 0xFF0000FF00000000ull) >> 16);
        std::memcpy(dest + 3 * i, &o0, 8);
        std::memcpy(dest + 3 * i + 8, &o1, 8);
        std::memcpy(dest + 3 * i + 16, &o2, 8);
    }
    for (; i < pixels; ++i) {
        const std::uint8_t first = source[3 * i], middle = source[3 * i + 1], last = source[3 * i + 2];
        dest[3 * i] = last;
        dest[3 * i + 1] = middle;
        dest[3 * i + 2] = first;
    }
}
