// Dither patterns: the one-bit brush pattern of a grey level.
#pragma once

#include "winplat/windows.h"

// Dither cell kinds.
constexpr LONG kDitherSolid = 1;
constexpr LONG kDitherRows8 = 2;
constexpr LONG kDitherMatrix8 = 3;
constexpr LONG kDitherMatrix16 = 4;

// Fills the 32-byte, 16 x 16 one-bit pattern of grey level `level` (0 black, 255 white): a set bit
// is a dot of ink. Kind 1: all dots for any level below 255; kind 2: row y of an 8 x 8 cell is byte
// y of the cell data for the levels below 128 and empty above; kind 3: a dot where the level lies
// below the 8 x 8 threshold matrix's entry; kind 4: the same with a 16 x 16 matrix. Any other kind
// gives an empty pattern.
void BuildDitherPattern(BYTE pattern[32], BYTE level, const BYTE* cell, LONG kind);
