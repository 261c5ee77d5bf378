// The input reading both JPEG fuzz targets share: values taken from the front of the fuzzer's
// bytes (zero once they run out), and the descriptor's picture and settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ljpeg/exports.h"

namespace jpegfuzz {

inline uint32_t Take32(const uint8_t*& p, size_t& n)
{
    uint32_t v = 0;
    for (int i = 0; i < 4 && n > 0; ++i, --n) {
        v |= uint32_t(*p++) << (8 * i);
    }
    return v;
}

inline uint8_t Take8(const uint8_t*& p, size_t& n)
{
    if (n == 0) {
        return 0;
    }
    --n;
    return *p++;
}

// Takes the shape byte (returned) and the picture's size, bit count, quality, sampling and channel
// order into *d: mostly small pictures (bits 0 and 1 of the shape byte off), sometimes any 32-bit
// size; mostly valid settings, sometimes any byte.
inline uint8_t TakePicture(const uint8_t*& p, size_t& n, JPEGENCDESC* d)
{
    const uint8_t shape = Take8(p, n);
    const uint32_t rawWidth = Take32(p, n), rawHeight = Take32(p, n);
    d->nWidth = shape & 1 ? rawWidth : rawWidth % 70;
    d->nHeight = shape & 2 ? rawHeight : rawHeight % 70;
    static const WORD kBits[8] = {8, 16, 24, 32, 8, 24, 12, 0};
    const uint8_t kind = Take8(p, n);
    d->wBitCount = kind & 0x80 ? static_cast<WORD>(Take8(p, n)) : kBits[kind & 7];
    d->byQuality = Take8(p, n);
    if (!(kind & 0x40)) {
        d->byQuality = static_cast<BYTE>(1 + d->byQuality % 100);
    }
    d->bySampling = Take8(p, n);
    if (!(kind & 0x20)) {
        d->bySampling %= 3;
    }
    d->byBlueFirst = Take8(p, n);
    return shape;
}

}  // namespace jpegfuzz
