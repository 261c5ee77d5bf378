#include "drender/image/image_writer.h"

#include <cstdint>
#include <cstring>

#include "common/system/byte_order.h"
#include "common/system/heap_block.h"
#include "common/system/pixel_order.h"
#include "drender/image/jpeg_image.h"
#include "drender/image/near_white.h"
#include "drender/image/row_coding.h"
#include "drender/image/temp_bitmap.h"
#include "drender/out/byte_sink.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"

namespace {

// Rows per ReadImage block: K = (65,532 / rowbytes) / 2, at least one.
constexpr DWORD kBlockBudget = 65532;
// MCU heights of the JPEG sampling codes, and the narrowest image worth JPEG.
constexpr LONG kJpegMinWidth = 1280;

// 5-5-5 with red in the high bits, each part widened to 8 bits.
ULONG Color555(WORD p)
{
    const auto widen = [](ULONG v) { return (v << 3) | (v >> 2); };
    return widen((p >> 10) & 31) | (widen((p >> 5) & 31) << 8) | (widen(p & 31) << 16);
}

// The palette as R, G, B triples.
void FillPalette(BYTE* palette, DWORD entries, XLATEOBJ* pxlo)
{
    ULONG colors[256] = {};
    IndexedSourceColors(pxlo, entries, colors);
    for (DWORD i = 0; i < entries; ++i) {
        palette[3 * i] = static_cast<BYTE>(colors[i]);
        palette[3 * i + 1] = static_cast<BYTE>(colors[i] >> 8);
        palette[3 * i + 2] = static_cast<BYTE>(colors[i] >> 16);
    }
}

// One axis of CutToBitmap: a source run of `length` pixels from `start` over a bitmap `size`
// pixels long, shown on the destination pixels [from, to).
bool CutAxis(LONG size, LONG* start, LONG* length, LONG* from, LONG* to)
{
    const long long s = *start, n = *length, d = static_cast<long long>(*to) - *from;
    const long long low = s < 0 ? -s : 0;
    const long long high = s + n > size ? s + n - size : 0;
    if (n <= 0 || low + high >= n) {
        return false;
    }
    if (low == 0 && high == 0) {
        return true;
    }
    // The first destination pixel whose centre falls on source pixel c or after it: destination
    // pixel i shows source pixel (2i + 1) n / 2d, so that is ceil(c d / n - 1/2).
    const auto first = [&](long long c) -> long long {
        if (d <= 0) {
            return 0;
        }
        const long long q = c * d / n, r = c * d % n;
        return q + (2 * r > n ? 1 : 0);
    };
    const long long cutFrom = *from + first(low), cutTo = *from + first(n - high);
    *start = static_cast<LONG>(s + low);
    *length = static_cast<LONG>(n - low - high);
    *from = static_cast<LONG>(cutFrom);
    *to = static_cast<LONG>(cutTo);
    return d <= 0 || cutTo > cutFrom;
}

}  // namespace

bool CutToBitmap(SIZEL size, POINTL* origin, SIZEL* extent, RECTL* dest)
{
    return CutAxis(size.cx, &origin->x, &extent->cx, &dest->left, &dest->right) &&
           CutAxis(size.cy, &origin->y, &extent->cy, &dest->top, &dest->bottom);
}

void IndexedSourceColors(XLATEOBJ* pxlo, DWORD entries, ULONG* colors)
{
    if (entries > 256) {
        entries = 256;
    }
    if (pxlo && (pxlo->flXlate & XO_TABLE) && pxlo->pulXlate && pxlo->cEntries != 0) {
        for (DWORD i = 0; i < entries; ++i) {
            colors[i] = i < pxlo->cEntries ? pxlo->pulXlate[i] & 0x00FFFFFF : 0;
        }
        return;
    }
    if (pxlo) {
        ULONG source[256] = {};
        const ULONG got = XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, entries, source);
        if (got != 0) {
            for (DWORD i = 0; i < entries; ++i) {
                colors[i] = XLATEOBJ_iXlate(pxlo, i < got ? i : 0) & 0x00FFFFFF;
            }
            return;
        }
    }
    for (DWORD i = 0; i < entries; ++i) {
        const ULONG level = entries <= 2 ? i * 255 : i * 255 / (entries - 1);
        colors[i] = level | (level << 8) | (level << 16);
    }
}

int GetXlateKind(XLATEOBJ* pxlo, int bits, BOOL keep32)
{
    if (bits < 16) {
        return kXlateNone;
    }
    if (bits == 32 && keep32) {
        return kXlateDrop4th | kXlateEach;
    }
    if (!pxlo) {
        // Pixels already in the device's order: red first.
        return bits == 24 ? kXlateNone : (bits == 32 ? kXlateDrop4th : kXlateEach);
    }
    if (bits == 16) {
        return kXlateEach;
    }
    const ULONG r = XLATEOBJ_iXlate(pxlo, 0x000000FF);
    const ULONG g = XLATEOBJ_iXlate(pxlo, 0x0000FF00);
    const ULONG b = XLATEOBJ_iXlate(pxlo, 0x00FF0000);
    const ULONG a = XLATEOBJ_iXlate(pxlo, 0xFF000000);
    if (r == 0x000000FF && g == 0x0000FF00 && b == 0x00FF0000) {
        return bits == 24 ? kXlateNone : kXlateDrop4th;
    }
    if (r == 0x00FF0000 && g == 0x0000FF00 && b == 0x000000FF && a == 0) {
        return kXlateSwap | kXlateEach;
    }
    return kXlateEach;
}

void ShiftBitRow(const BYTE* source, BYTE* dest, DWORD n, int shift)
{
    const DWORD out = (n + 7) / 8;
    const DWORD sourceBits = n + static_cast<DWORD>(shift);
    for (DWORD k = 0; k < out; ++k) {
        BYTE b = static_cast<BYTE>(source[k] << shift);
        if (8 * (k + 1) < sourceBits) {
            b = static_cast<BYTE>(b | (source[k + 1] >> (8 - shift)));
        }
        dest[k] = b;
    }
}

void ConvertRowToRGB24(const BYTE* source, BYTE* dest, XLATEOBJ* pxlo, int kind, int bits, DWORD pixels)
{
    const DWORD step = static_cast<DWORD>(bits) / 8;
    // The byte orders that need no translation, each in a loop of its own.
    if (bits == 24 && (kind & kXlateSwap)) {
        SwapPixelEnds24(source, dest, pixels);
        return;
    }
    if (bits != 16 && (kind & kXlateSwap)) {
        for (DWORD i = 0; i < pixels; ++i) {
            const BYTE* p = source + i * step;
            BYTE* o = dest + 3 * i;
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
        }
        return;
    }
    if (bits == 32 && (kind & kXlateDrop4th)) {
        for (DWORD i = 0; i < pixels; ++i) {
            const BYTE* p = source + 4 * i;
            BYTE* o = dest + 3 * i;
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
        }
        return;
    }
    for (DWORD i = 0; i < pixels; ++i) {
        const BYTE* p = source + i * step;
        BYTE* o = dest + 3 * i;
        ULONG c;
        if (bits == 16) {
            const WORD v = LoadLe16(p);
            c = pxlo ? XLATEOBJ_iXlate(pxlo, v) : Color555(v);
        } else if (kind & kXlateSwap) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            continue;
        } else if (bits == 32 && (kind & kXlateDrop4th)) {
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            continue;
        } else {
            const ULONG v = bits == 24 ? (p[0] | (p[1] << 8) | (static_cast<ULONG>(p[2]) << 16)) : LoadLe32(p);
            c = pxlo ? XLATEOBJ_iXlate(pxlo, v) : v;
        }
        o[0] = static_cast<BYTE>(c);
        o[1] = static_cast<BYTE>(c >> 8);
        o[2] = static_cast<BYTE>(c >> 16);
    }
}

LONG EffectiveCompression(LONG choice, LONG sampling, LONG width, LONG height, BOOL bitBlt)
{
    if (bitBlt) {
        return kImageDeltaRowChoice;
    }
    if (choice == -1) {
        return kImageRle;
    }
    if (choice == kImageJpeg) {
        if (width < kJpegMinWidth) {
            return kImageDeltaRowChoice;
        }
        const LONG mcu = sampling == 0 ? 16 : 8;
        return height >= mcu ? kImageJpeg : kImageRle;
    }
    return choice;
}

int XL_WriteImage(PDEV* pdev, CLIPOBJ*, SURFOBJ* source, LONG cx, LONG cy, POINTL origin, const RECTL* dest,
                  XLATEOBJ* pxlo, BOOL bitBlt, BOOL keep32)
{
    if (!IsValidPdev(pdev) || !source || !dest) {
        return 0;
    }
    const int bits = FormatBits(source->iBitmapFormat);
    if (bits == 0) {
        return 0;
    }
    // The source rectangle cut to the bitmap, and the destination with it: a source that runs past
    // the bitmap leaves the destination's share of what lies outside untouched, as the engine
    // does, rather than stretching what is left over the whole destination.
    POINTL at = origin;
    SIZEL extent{cx, cy};
    RECTL place = *dest;
    if (!CutToBitmap(source->sizlBitmap, &at, &extent, &place)) {
        return 1;
    }
    const long long x = at.x, y = at.y, width = extent.cx, height = extent.cy;
    const long long destWidth = static_cast<long long>(dest->right) - dest->left;
    const long long destHeight = static_cast<long long>(dest->bottom) - dest->top;
    if (width > 0xFFFF || height > 0xFFFF || !source->pvScan0 || destWidth < 0 || destWidth > 0xFFFF ||
        destHeight < 0 || destHeight > 0xFFFF) {
        return 0;
    }
    const OEMDEV& s = PdevSettings(pdev);
    const bool gray = s.nColorMode == 1;
    const bool direct = bits >= 16;
    LONG compression = EffectiveCompression(pdev->nImageCompression, pdev->nJpegSampling, static_cast<LONG>(width),
                                            static_cast<LONG>(height), bitBlt);
    if (direct && compression == kImageRle) {
        compression = kImageDeltaRowChoice;
    }
    const int kind = direct ? GetXlateKind(pxlo, bits, keep32) : kXlateNone;
    const DWORD shift = static_cast<DWORD>((static_cast<long long>(bits) * x) % 8);

    // Row geometry of what is written.
    const int outBits = direct ? 24 : bits;
    const int depthCode = direct ? 5 : (bits == 1 ? 1 : (bits == 4 ? 2 : 3));
    const DWORD n = static_cast<DWORD>(outBits * width);
    const DWORD rowBytes = ((n + 31) / 32) * 4;
    const DWORD packed = (n + 7) / 8;
    DWORD rowsPerBlock = (kBlockBudget / rowBytes) / 2;
    if (rowsPerBlock == 0) {
        rowsPerBlock = 1;  // rows of 32,768 bytes and more: one row per block
    }
    // One coded row at most: run-length rows that would grow go uncoded; a delta row replaces
    // every byte in commands of eight, after its 2-byte length.
    const DWORD codedMax = 9 * (packed / 8) + packed % 8 + 1 + 2;
    // Delta-row rows carry a 16-bit length: rows that could code longer go uncoded.
    const bool deltaFits = codedMax - 2 <= 0xFFFF;
    const DWORD blockCapacity =
        2 * rowsPerBlock * rowBytes > codedMax + rowBytes ? 2 * rowsPerBlock * rowBytes : codedMax + rowBytes;

    // Every buffer before the first byte is written.
    GlobalBlock<BYTE> palette;
    DWORD paletteBytes = 0;
    if (gray) {
        if (palette.Allocate(256)) {
            for (int i = 0; i < 256; ++i) {
                palette[i] = static_cast<BYTE>(i);
            }
            paletteBytes = 256;
        }
    } else if (!direct) {
        const DWORD entries = 1u << bits;
        if (palette.Allocate(entries * 3)) {
            FillPalette(palette.Get(), entries, pxlo);
            paletteBytes = entries * 3;
        }
    }
    // The seed row (the last delta-coded row) and the last row sent uncoded since then.
    GlobalBlock<BYTE> row, seed, block, coded, uncoded;
    if (!row.Allocate(rowBytes) || !seed.Allocate(rowBytes) || !block.Allocate(blockCapacity) ||
        !coded.Allocate(static_cast<size_t>(rowBytes) * kCodedRowFactor + 8) || !uncoded.Allocate(rowBytes)) {
        return 0;
    }

    if (paletteBytes != 0) {
        XL_SetColorSpace(pdev, gray ? kXlColorGray : kXlColorRgb, palette.Get(), static_cast<WORD>(paletteBytes));
    } else if (direct) {
        XL_SetColorSpace(pdev, kXlColorRgb, nullptr, 0);
    }
    XL_SetCursor(pdev, static_cast<SHORT>(place.left), static_cast<SHORT>(place.top));
    if (compression == kImageJpeg) {
        // Bottom-up sources whose pixels the encoder reads as they are; any failure writes nothing
        // there, and the image goes delta row.
        if (source->lDelta < 0 && JpegTakesPixels(pxlo, bits, kind)) {
            const int rowFlags = kind | (shift ? kXlateShift : 0);
            if (XL_WriteJpegImage(pdev, source, static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(width),
                                  static_cast<LONG>(height), bits, depthCode, kXlDirectPixel, &place, rowFlags,
                                  pdev->nJpegRatio, pdev->nJpegSampling)) {
                return 1;
            }
            XL_SetCursor(pdev, static_cast<SHORT>(place.left), static_cast<SHORT>(place.top));
        }
        compression = kImageDeltaRowChoice;
    }
    const BYTE mapping = direct ? kXlDirectPixel : kXlIndexedPixel;
    if (!XL_BeginImage(pdev, mapping, static_cast<WORD>(width), static_cast<WORD>(height), outBits == 24 ? 24 : bits,
                       &place)) {
        return 0;
    }

    const bool marks = s.bStopBlankPaper != 0;
    const BYTE* in = static_cast<const BYTE*>(source->pvScan0) + y * source->lDelta + (bits * x) / 8;
    DWORD blockRows = 0, blockBytes = 0;
    BYTE blockMode = kXlNoCompression;
    WORD startLine = 0;
    bool uncodedSinceSeed = false;
    const auto flush = [&]() {
        XL_ReadImage(pdev, startLine, static_cast<WORD>(blockRows), blockMode, block.Get(), blockBytes);
        startLine = static_cast<WORD>(startLine + blockRows);
        blockRows = 0;
        blockBytes = 0;
    };
    for (long long r = 0; r < height; ++r, in += source->lDelta) {
        // The row as the device reads it.
        if (direct) {
            if (kind == kXlateNone) {
                std::memcpy(row.Get(), in, static_cast<size_t>(3 * width));
            } else {
                ConvertRowToRGB24(in, row.Get(), pxlo, kind, bits, static_cast<DWORD>(width));
            }
        } else if (shift != 0) {
            ShiftBitRow(in, row.Get(), n, static_cast<int>(shift));
        } else {
            std::memcpy(row.Get(), in, packed);
        }
        if (marks && !(pdev->dwObjectMask & kXlMarkImage)) {
            const int nonWhite =
                direct ? IsRowNonWhite(pdev, row.Get(), 24, n)
                       : (paletteBytes != 0
                              ? IsIndexedRowNonWhite(pdev, row.Get(), packed, gray ? kPaletteGray : kPaletteRgb,
                                                     palette.Get(), paletteBytes, depthCode, n)
                              : 0);
            if (nonWhite) {
                pdev->dwObjectMask |= kXlMarkImage;
            }
        }
        // Code it.
        BYTE mode;
        DWORD length;
        const BYTE* data;
        if (compression == kImageRle) {
            length = RleEncodeRow(coded.Get(), row.Get(), rowBytes);
            if (length > rowBytes) {
                mode = kXlNoCompression;
                length = rowBytes;
                data = row.Get();
            } else {
                mode = kXlRleCompression;
                data = coded.Get();
            }
        } else if (!deltaFits) {
            mode = kXlNoCompression;
            length = rowBytes;
            data = row.Get();
        } else {
            // Delta row, except that a later row whose commands would take more bytes than the row
            // itself (photos, where nearly every byte changes) goes uncoded. Whether the printer's
            // seed then stays the last delta row or becomes the uncoded row is left open, so after
            // uncoded rows delta row starts again only with a row that replaces every byte, as a
            // first row does: when the row comes so close to the one before it that the rows after
            // it are likely to code small enough to pay for it.
            DWORD c;
            bool fits;
            if (r == 0) {
                c = DeltaRowEncodeFirst(row.Get(), coded.Get() + 2, static_cast<LONG>(packed));
                fits = true;
            } else if (!uncodedSinceSeed) {
                c = DeltaRowEncodeUpTo(row.Get(), seed.Get(), coded.Get() + 2, static_cast<LONG>(packed), rowBytes - 2);
                fits = c + 2 <= rowBytes;
            } else {
                // Only the length of the commands against the uncoded row counts here, and only up to
                // half a row; the full row is coded when it is sent.
                const DWORD close = DeltaRowEncodeUpTo(row.Get(), uncoded.Get(), coded.Get() + 2,
                                                       static_cast<LONG>(packed), rowBytes / 2 - 2) +
                                    2;
                c = DeltaRowFirstLength(static_cast<LONG>(packed));
                // What the full row costs above the uncoded one comes back with one more such row.
                fits = close * 2 <= rowBytes && c + 2 + close <= 2 * rowBytes;
                if (fits) {
                    c = DeltaRowEncodeFirst(row.Get(), coded.Get() + 2, static_cast<LONG>(packed));
                }
            }
            if (!fits) {
                mode = kXlNoCompression;
                length = rowBytes;
                data = row.Get();
                std::memcpy(uncoded.Get(), row.Get(), rowBytes);
                uncodedSinceSeed = true;
            } else {
                StoreLe16(coded.Get(), static_cast<WORD>(c));
                mode = kXlDeltaRowCompression;
                length = c + 2;
                data = coded.Get();
                std::memcpy(seed.Get(), row.Get(), rowBytes);
                uncodedSinceSeed = false;
            }
        }
        if (blockRows != 0 && (blockRows == rowsPerBlock || blockMode != mode || blockBytes + length > blockCapacity)) {
            flush();
        }
        std::memcpy(block.Get() + blockBytes, data, length);
        blockBytes += length;
        blockMode = mode;
        ++blockRows;
    }
    if (blockRows != 0) {
        flush();
    }
    const BYTE end = kOpEndImage;
    XL_Write(pdev, &end, 1);
    return 1;
}
