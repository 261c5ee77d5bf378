#include "drender/draw/dither.h"

#include <cstring>

void BuildDitherPattern(BYTE pattern[32], BYTE level, const BYTE* cell, LONG kind)
{
    std::memset(pattern, 0, 32);
    for (int y = 0; y < 16; ++y) {
        WORD row = 0;
        for (int x = 0; x < 16; ++x) {
            bool ink = false;
            switch (kind) {
            case kDitherSolid:
                ink = level < 255;
                break;
            case kDitherRows8:
                ink = cell && level < 128 && (cell[y % 8] & (0x80 >> (x % 8))) != 0;
                break;
            case kDitherMatrix8:
                ink = cell && level < cell[(y % 8) * 8 + (x % 8)];
                break;
            case kDitherMatrix16:
                ink = cell && level < cell[y * 16 + x];
                break;
            default:
                break;
            }
            if (ink) {
                row |= static_cast<WORD>(0x8000 >> x);
            }
        }
        pattern[y * 2] = static_cast<BYTE>(row >> 8);
        pattern[y * 2 + 1] = static_cast<BYTE>(row);
    }
}
