/*
 * Decides whether rows, palettes and pixel blocks hold anything but near-white, so that callers
 * can tell images with ink from blank ones. Direct pixels are compared one by one, and a block is
 * tested row by row through IsRowNonWhite. Indexed rows are judged by their palette first, and
 * their pixels are read only when it mixes white and non-white entries. Missing input counts as
 * white.
 */
#include "drender/image/near_white.h"

#include "common/system/byte_order.h"

namespace {

bool IsWhiteByte(BYTE b) { return b == 0xFE || b == 0xFF; }

// The index of pixel i of an indexed row.
BYTE PixelIndex(const BYTE* row, DWORD i, int depthCode)
{
    switch (depthCode) {
    case 1:
        // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
        return static_cast<BYTE>((row[i / 8] >> (7 - i % 8)) & 1);
    case 2:
        return static_cast<BYTE>(i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0x0F);
    default:
        return row[i];
    }
}

}  // namespace

bool IsNearWhite3(const BYTE* p)
{
    static const BYTE kWhites[6][3] = {{0xFF, 0xFF, 0xFF}, {0xFE, 0xFE, 0xFE}, {0xFF, 0xFE, 0xFF},
                                       {0xFE, 0xFE, 0xFF}, {0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFE}};
    for (const auto& w : kWhites) {
        if (p[0] == w[0] && p[1] == w[1] && p[2] == w[2]) {
            return true;
        }
    }
    return false;
}

int IsRowNonWhite(PDEV*, const BYTE* row, int depth, DWORD bits)
{
    if (!row || depth <= 0) {
        return 0;
    }
    if (depth < 16) {
        for (DWORD i = 0; i < bits / static_cast<DWORD>(depth); ++i) {
            if (!IsWhiteByte(row[i])) {
                return 1;
            }
        }
        return 0;
    }
    const DWORD count = bits / static_cast<DWORD>(depth);
    const DWORD step = static_cast<DWORD>(depth) / 8;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* p = row + i * step;
        // The 16-bit test is exact, so 0xFFFF, with the unused top bit set, counts as not white.
        const bool white = depth == 16 ? LoadLe16(p) == 0x7FFF : IsNearWhite3(p);
        if (!white) {
            return 1;
        }
    }
    return 0;
}

int IsIndexedRowNonWhite(PDEV* pdev, const BYTE* row, DWORD rowBytes, int paletteKind, const BYTE* palette,
                         DWORD paletteBytes, int depthCode, DWORD bits)
{
    // The mark answers for the row before its pointers are checked or its pixels read.
    if (pdev && (pdev->dwObjectMask & kXlMarkImage)) {
        return 1;
    }
    if (!row || !palette) {
        return 0;
    }
    const DWORD entrySize = paletteKind == kPaletteRgb ? 3 : 1;
    const DWORD entries = paletteBytes / entrySize;
    const auto white = [&](DWORD j) {
        return entrySize == 3 ? IsNearWhite3(palette + 3 * j) : IsWhiteByte(palette[j]);
    };
    DWORD whites = 0;
    for (DWORD j = 0; j < entries; ++j) {
        whites += white(j) ? 1 : 0;
    }
    // An empty palette also ends here, since both counts are 0. This test must therefore stay
    // ahead of the next one, which would report ink.
    if (whites == entries) {
        return 0;
    }
    if (whites == 0) {
        return 1;
    }
    DWORD pixels = 0;
    switch (depthCode) {
    case 1:
        pixels = bits;
        break;
    case 2:
        pixels = bits / 4;
        break;
    case 3:
        pixels = bits / 8;
        break;
    default:
        return 0;
    }
    // Never past the row's bytes, whatever the bit count says.
    const DWORD perByte = depthCode == 1 ? 8 : (depthCode == 2 ? 2 : 1);
    // With 4-bit pixels and a row of 3 bytes, a bit count of 40 asks for 10 pixels and is cut to
    // 6.
    if (pixels > rowBytes * perByte) {
        pixels = rowBytes * perByte;
    }
    // Each non-white entry is looked for along the row. A pixel whose index lies beyond the
    // palette matches no entry and so never counts as ink.
    for (DWORD j = 0; j < entries; ++j) {
        if (white(j)) {
            continue;
        }
        for (DWORD i = 0; i < pixels; ++i) {
            if (PixelIndex(row, i, depthCode) == j) {
                return 1;
            }
        }
    }
    return 0;
}

BOOL IsPixelBlockNonWhite(PDEV*, const JPEGENCDESC* desc, int bitsPerPixel)
{
    if (!desc || !desc->pPixels || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        return FALSE;
    }
    // Rows are visited upwards in memory from pPixels whatever the sign of lStride; their order
    // does not affect whether one of them has ink.
    const DWORD stride = static_cast<DWORD>(desc->lStride < 0 ? -desc->lStride : desc->lStride);
    for (DWORD y = 0; y < desc->nHeight; ++y) {
        const BYTE* row = desc->pPixels + static_cast<size_t>(y) * stride;
        if (IsRowNonWhite(nullptr, row, bitsPerPixel, desc->nWidth * static_cast<DWORD>(bitsPerPixel))) {
            return TRUE;
        }
    }
    return FALSE;
}
