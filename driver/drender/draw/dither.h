// Dither patterns: the one-bit brush pattern of a grey level.
#pragma once

#include "winplat/windows.h"

// Dither cell kinds.
constexpr LONG kDitherSolid = 1;
constexpr LONG kDitherRows8 = 2;
constexpr LONG kDitherMatrix8 = 3;
constexpr LONG kDitherMatrix16 = 4;

// Fills the 32-byte, 16 x 16 one-bit cell of grey level `level` (0 black, 255 white): two bytes
// per row, columns 0-7 then 8-15, most significant bit leftmost; a set bit is white, a clear bit
// ink. Kind 1: all ink below cell[0], else all white; kind 2: all white at 255, else row y is the
// byte cell[(level & 0xF8) + y % 8] in both halves; kind 3: ink where the level lies below the
// 8 x 8 threshold matrix's entry (repeated); kind 4: the same with a 16 x 16 matrix. Any other
// kind, or no cell data, gives all ink.
void BuildDitherPattern(BYTE pattern[32], BYTE level, const BYTE* cell, LONG kind);
