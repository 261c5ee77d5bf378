#include "drender/image/gray.h"

#include "common/system/byte_order.h"
#include "drender/image/temp_bitmap.h"

namespace {

// The first column (or row) and the count of a span cut to [0, limit).
bool CutSpan(LONG origin, LONG extent, LONG limit, LONG* first, LONG* count)
{
    const long long start = origin < 0 ? 0 : origin;
    long long n = origin < 0 ? static_cast<long long>(extent) + origin : extent;
    if (n > static_cast<long long>(limit) - start) {
        n = static_cast<long long>(limit) - start;
    }
    if (n <= 0) {
        return false;
    }
    *first = static_cast<LONG>(start);
    *count = static_cast<LONG>(n);
    return true;
}

}  // namespace

BYTE GrayOfColor(ULONG color)
{
    const unsigned red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    return static_cast<BYTE>((30 * red + 59 * green + 11 * blue) / 100);
}

BOOL ConvertToGray8(PDEV*, SURFOBJ* source, SIZEL size, POINTL origin, XLATEOBJ* pxlo, SURFOBJ* dest)
{
    if (!source || !dest || !source->pvScan0 || !dest->pvScan0 || dest->iBitmapFormat != BMF_8BPP) {
        return FALSE;
    }
    const int bits = FormatBits(source->iBitmapFormat);
    if (bits == 0) {
        return FALSE;
    }
    BYTE levels[256] = {};
    if (bits <= 8) {
        if (!pxlo || !(pxlo->flXlate & XO_TABLE) || !pxlo->pulXlate) {
            return FALSE;
        }
        const ULONG entries = bits == 1 ? 2 : 256;
        for (ULONG i = 0; i < entries; ++i) {
            levels[i] = i < pxlo->cEntries ? GrayOfColor(pxlo->pulXlate[i]) : 0;
        }
    }
    LONG x0 = 0, y0 = 0, columns = 0, rows = 0;
    if (!CutSpan(origin.x, size.cx, source->sizlBitmap.cx, &x0, &columns) ||
        !CutSpan(origin.y, size.cy, source->sizlBitmap.cy, &y0, &rows)) {
        return FALSE;
    }
    // The destination receives the same rectangle.
    if (x0 + columns > dest->sizlBitmap.cx || y0 + rows > dest->sizlBitmap.cy) {
        return FALSE;
    }
    const auto xlate = [&](ULONG pixel) { return GrayOfColor(pxlo ? XLATEOBJ_iXlate(pxlo, pixel) : pixel); };
    for (LONG y = 0; y < rows; ++y) {
        const BYTE* in = static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y0 + y) * source->lDelta;
        BYTE* out = static_cast<BYTE*>(dest->pvScan0) + static_cast<ptrdiff_t>(y0 + y) * dest->lDelta;
        for (LONG x = x0; x < x0 + columns; ++x) {
            BYTE level = 0;
            switch (bits) {
            case 1:
                level = levels[(in[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                level = levels[x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0x0F];
                break;
            case 8:
                level = levels[in[x]];
                break;
            case 16:
                level = xlate(LoadLe16(in + 2 * x));
                break;
            case 24: {
                const BYTE* p = in + 3 * x;
                level = xlate(p[0] | (p[1] << 8) | (static_cast<ULONG>(p[2]) << 16));
                break;
            }
            default:
                level = xlate(LoadLe32(in + 4 * x));
                break;
            }
            out[x] = level;
        }
    }
    return TRUE;
}
