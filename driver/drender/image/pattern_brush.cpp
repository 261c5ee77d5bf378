/*
 * Turns a bitmap brush into a raster pattern in the printer stream and selects it. The brush
 * record is checked first, then the palette and work buffers are prepared, and only then are the
 * colour space and the pattern's start written. Each row is taken top first, tested for ink if
 * blank pages are suppressed, delta coded against the row before it and gathered into a block,
 * which is sent when full. The palette built for the device also serves the ink test.
 */
#include "drender/image/pattern_brush.h"

#include <cstring>

#include "common/system/byte_order.h"
#include "common/system/heap_block.h"
#include "drender/image/near_white.h"
#include "drender/image/row_coding.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"

namespace {

// Rows per ReadRastPattern block: as many padded rows as fit 0xFFFC bytes, at least one.
constexpr DWORD kBlockRowBytes = 0xFFFC;
// A block's byte count is a 16-bit value: blocks are also closed before their coded rows pass it.
constexpr DWORD kBlockLimit = 0xFFFF;

int BitsOfFormat(ULONG format)
{
    switch (format) {
    case kPatternFormat1:
        return 1;
    case kPatternFormat4:
        return 4;
    case kPatternFormat8:
        return 8;
    case kPatternFormat24:
        return 24;
    default:
        return 0;
    }
}

}  // namespace

// A row of 33 one-bit pixels needs 5 bytes and is padded to 8.
DWORD PatternRowBytes(LONG width, int bits) { return ((static_cast<DWORD>(width) * bits + 31) / 32) * 4; }

namespace {

// The longest coded row (every byte replaced) with its length word.
DWORD CodedRowMax(DWORD packed) { return 9 * (packed / 8) + (packed % 8 ? packed % 8 + 1 : 0) + 2; }

}  // namespace

bool IsWritablePattern(const REALBRUSH* rb)
{
    if (!rb || rb->kind != kBrushPattern) {
        return false;
    }
    const int bits = BitsOfFormat(rb->format);
    const LONG width = rb->size[0];
    const LONG height = rb->size[1];
    if (bits == 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    // A packed row of 9 bytes can need 9 + 2 + 2 = 13 bytes, length word included. Holding this
    // within the limit means an empty block can take any row, which the block test in
    // XL_DefinePatternBrush relies on.
    return CodedRowMax((static_cast<DWORD>(width) * bits + 7) / 8) <= kBlockLimit;
}

int XL_DefinePatternBrush(PDEV* pdev, const REALBRUSH* rb)
{
    if (!IsValidPdev(pdev) || !IsWritablePattern(rb)) {
        return 0;
    }
    const int bits = BitsOfFormat(rb->format);
    const LONG width = rb->size[0];
    const LONG height = rb->size[1];
    const OEMDEV& s = PdevSettings(pdev);
    const bool gray = s.nColorMode == 1;
    const bool indexed = bits <= 8;
    const DWORD padded = PatternRowBytes(width, bits);
    // Only the packed bytes are coded; the padding serves to step through the stored rows. Three
    // 24-bit pixels give 9 packed bytes in a padded row of 12.
    const DWORD packed = (static_cast<DWORD>(width) * bits + 7) / 8;
    const DWORD rowsPerBlock = padded >= kBlockRowBytes ? 1 : kBlockRowBytes / padded;

    // Palette: gray levels in grayscale mode, else the brush's colours for indexed rows.
    GlobalBlock<BYTE> palette;
    DWORD paletteBytes = 0;
    int paletteKind = 0;
    if (gray) {
        if (palette.Allocate(256)) {
            for (int i = 0; i < 256; ++i) {
                palette[i] = static_cast<BYTE>(i);
            }
            paletteBytes = 256;
            paletteKind = kPaletteGray;
        }
    } else if (indexed) {
        const DWORD entries = 1u << bits;
        if (palette.Allocate(entries * 3)) {
            const auto* colors = reinterpret_cast<const BYTE*>(rb) + rb->paletteOffset;
            for (DWORD i = 0; i < entries && i < rb->paletteCount; ++i) {
                // The lowest byte of the colour goes first: 0x00FF8000 is stored as 00, 80, FF,
                // and the top byte is dropped.
                const ULONG c = LoadLe32(colors + 4 * i);
                palette[3 * i] = static_cast<BYTE>(c);
                palette[3 * i + 1] = static_cast<BYTE>(c >> 8);
                palette[3 * i + 2] = static_cast<BYTE>(c >> 16);
            }
            paletteBytes = entries * 3;
            paletteKind = kPaletteRgb;
        }
    }
    GlobalBlock<BYTE> row, seed, block, coded;
    if (!row.Allocate(padded) || !seed.Allocate(padded) || !block.Allocate(kBlockLimit) ||
        !coded.Allocate(padded * kCodedRowFactor)) {
        return 0;
    }

    XLSTATE& xl = pdev->xl;
    // A brush without an id of its own is defined under the id already current in the PDEV.
    if (rb->patternId != 0) {
        xl.nPatternId = rb->patternId;
    }
    if (paletteKind != 0) {
        XL_SetColorSpace(pdev, gray ? kXlColorGray : kXlColorRgb, palette.Get(), static_cast<WORD>(paletteBytes));
    } else if (!indexed) {
        // Direct pixels are read in the plain RGB space.
        XL_SetColorSpace(pdev, kXlColorRgb, nullptr, 0);
    }
    if (!XL_BeginRastPatternCur(pdev, indexed ? kXlIndexedPixel : kXlDirectPixel, bits, static_cast<WORD>(width),
                                static_cast<WORD>(height))) {
        return 0;
    }
    // The hatch last defined under this id is gone.
    pdev->draw.nLastHatch = 0;

    // The pattern's rows follow directly after the fixed part of the record.
    const BYTE* bitsStart = reinterpret_cast<const BYTE*>(rb) + sizeof(REALBRUSH);
    const bool topDown = (rb->flags & kPatternTopDown) != 0;
    bool nonBlank = false;
    DWORD blockBytes = 0;
    DWORD blockRows = 0;
    WORD startLine = 0;
    // Sends the gathered rows and moves startLine to the row that opens the next block. The seed
    // row is left alone, so that row is still coded as a difference from the last one sent.
    const auto flush = [&]() {
        XL_ReadRastPattern(pdev, startLine, static_cast<WORD>(blockRows), block.Get(), static_cast<WORD>(blockBytes));
        startLine = static_cast<WORD>(startLine + blockRows);
        blockRows = 0;
        blockBytes = 0;
    };
    for (LONG r = 0; r < height; ++r) {
        // Rows go out top first, so for a bottom-up pattern of 8 rows the first one sent is stored
        // row 7.
        const LONG stored = topDown ? r : height - 1 - r;
        std::memcpy(row.Get(), bitsStart + static_cast<size_t>(stored) * padded, padded);
        // The test stops at the first row with ink, as one is enough for the whole pattern.
        if (s.bStopBlankPaper && !nonBlank) {
            const DWORD rowBits = static_cast<DWORD>(width) * bits;
            if (!indexed) {
                nonBlank = IsRowNonWhite(pdev, row.Get(), 24, rowBits) != 0;
            } else if (paletteKind != 0) {
                // The format value doubles as the depth code: 1, 2 and 3 mean 1, 4 and 8 bits in
                // both, so the two sets of numbers must stay in step.
                nonBlank = IsIndexedRowNonWhite(pdev, row.Get(), packed, paletteKind, palette.Get(), paletteBytes,
                                                static_cast<int>(rb->format), rowBits) != 0;
            }
        }
        const DWORD n = r == 0 ? DeltaRowEncodeFirst(row.Get(), coded.Get(), static_cast<LONG>(packed))
                               : DeltaRowEncode(row.Get(), seed.Get(), coded.Get(), static_cast<LONG>(packed));
        // Both limits are needed. Rows of 4 bytes allow 16383 to a block, but at up to 7 coded
        // bytes each the byte count can run out after 9362. The check comes before the row is
        // stored, so a block never passes its 16-bit size.
        if (blockRows == rowsPerBlock || blockBytes + n + 2 > kBlockLimit) {
            flush();
        }
        StoreLe16(block.Get() + blockBytes, static_cast<WORD>(n));
        std::memcpy(block.Get() + blockBytes + 2, coded.Get(), n);
        blockBytes += n + 2;
        ++blockRows;
        // The seed must change only after the row is coded, or the row would be compared with
        // itself and code to nothing.
        std::memcpy(seed.Get(), row.Get(), padded);
    }
    if (s.bStopBlankPaper) {
        XL_TrackPatternId(pdev, xl.nPatternId, nonBlank ? FALSE : TRUE);
    }
    // The loop flushes only to make room for another row, so the last block is still waiting here.
    if (blockRows > 0) {
        flush();
    }
    xl.bPatternPending = 0;
    XL_EndRastPatternSelect(pdev);
    xl.byBrushWhite = 0;
    return 1;
}
