// The device DMode as the printer keeps it: two printer data values of type REG_BINARY,
// "Private DevMode01" with its first 1,024 bytes and "Private DevMode02" with the remaining 232.
// ZUNTAR_C writes them; ZUNTAR_C, ZUNTAR_X and the zuntar command read them through
// ReadStoredDevDMode.
#pragma once

#include "common/settings/devmode_records.h"
#include "winplat/windows.h"

constexpr DWORD kDevDModeChunkSize = 1024;
constexpr DWORD kDevDModeChunkCount = (kDevDModeSize + kDevDModeChunkSize - 1) / kDevDModeChunkSize;
static_assert(kDevDModeChunkCount == 2);

// The printer data value of chunk i (0 or 1).
LPCWSTR DevDModeChunkName(DWORD i);
// The size of chunk i: 1,024 for the first, 232 for the last.
DWORD DevDModeChunkSize(DWORD i);

// The stored device DMode into `out`. True only when every chunk exists as REG_BINARY of exactly its
// size; anything else (a missing value, another type, a short or long chunk, no printer) reads as
// nothing stored: false, and `out` is not touched, so no part of a block is ever taken.
bool ReadStoredDevDMode(HANDLE printer, DEVDMODE* out);
