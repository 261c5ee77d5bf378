/*
 * Turns a grey level into a one-bit 16 x 16 brush cell, by comparing it with threshold data or by
 * copying ready-made rows.
 */
#include "drender/draw/dither.h"

#include <cstring>

void BuildDitherPattern(BYTE pattern[32], BYTE level, const BYTE* cell, LONG kind)
{
    std::memset(pattern, 0, 32);
    if (!cell) {
        return;
    }
    switch (kind) {
    case kDitherSolid:
        std::memset(pattern, level < cell[0] ? 0x00 : 0xFF, 32);
        return;
    case kDitherRows8:
        if (level == 255) {
            std::memset(pattern, 0xFF, 32);
            return;
        }
        // Levels share rows in groups of eight: 130 & 0xF8 is 128, so rows 0-7 take cell[128] to
        // cell[135] and rows 8-15 repeat them.
        for (int y = 0; y < 16; ++y) {
            pattern[2 * y] = pattern[2 * y + 1] = cell[(level & 0xF8) + y % 8];
        }
        return;
    case kDitherMatrix8:
    case kDitherMatrix16:
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const BYTE threshold = kind == kDitherMatrix8 ? cell[(y % 8) * 8 + x % 8] : cell[y * 16 + x];
                if (level >= threshold) {
                    pattern[2 * y + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
        }
        return;
    default:
        return;
    }
}
