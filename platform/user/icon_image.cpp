// The checked readers of icon resources: RT_GROUP_ICON directories and RT_ICON images.
#include <cstdlib>

#include "kernel/byte_order.h"
#include "user/icons.h"

namespace zplat::user {
bool ParseIconImage(const uint8_t* data, size_t size, IconImage& out)
{
    if (!data || size < 40 || (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')) {
        return false;
    }
    const uint32_t hdr = LoadLe32(data);
    const int32_t w = static_cast<int32_t>(LoadLe32(data + 4));
    const int32_t h2 = static_cast<int32_t>(LoadLe32(data + 8));
    const uint16_t planes = LoadLe16(data + 12);
    const uint16_t bpp = LoadLe16(data + 14);
    const uint32_t compression = LoadLe32(data + 16);
    uint32_t used = LoadLe32(data + 32);
    if (hdr < 40 || hdr > size || w < 1 || w > 256 || h2 < 2 || h2 > 512 || (h2 & 1) || planes != 1 ||
        compression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
        return false;
    }
    const int h = h2 / 2;
    size_t colors = 0;
    if (bpp <= 8) {
        const uint32_t maxColors = 1u << bpp;
        colors = used == 0 || used > maxColors ? maxColors : used;
    }
    const size_t xorStride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
    const size_t andStride = (static_cast<size_t>(w) + 31) / 32 * 4;
    const size_t palette = hdr;
    const size_t xorAt = palette + colors * 4;
    const size_t andAt = xorAt + xorStride * static_cast<size_t>(h);
    if (andAt + andStride * static_cast<size_t>(h) > size) {
        return false;
    }
    out.width = w;
    out.height = h;
    out.color.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    out.opaque.assign(out.color.size(), 0);
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;  // rows are stored bottom-up
        const uint8_t* xr = data + xorAt + xorStride * static_cast<size_t>(row);
        const uint8_t* ar = data + andAt + andStride * static_cast<size_t>(row);
        for (int x = 0; x < w; ++x) {
            uint32_t c = 0;
            if (bpp <= 8) {
                const size_t bit = static_cast<size_t>(x) * bpp;
                const unsigned idx = (xr[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                if (idx < colors) {
                    const uint8_t* q = data + palette + idx * 4;
                    c = LoadLe24(q);
                }
            } else {
                const uint8_t* q = xr + static_cast<size_t>(x) * (bpp / 8);
                c = LoadLe24(q);
            }
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const bool transparent = (ar[x / 8] >> (7 - x % 8)) & 1;
            out.color[i] = c;
            out.opaque[i] = transparent ? 0 : 1;
        }
    }
    return true;
}

int PickGroupIconEntry(const uint8_t* data, size_t size)
{
    if (!data || size < 6 || LoadLe16(data) != 0 || LoadLe16(data + 2) != 1) {
        return -1;
    }
    const size_t count = LoadLe16(data + 4);
    if (count == 0 || 6 + count * 14 > size) {
        return -1;
    }
    int best = -1;
    long bestScore = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + i * 14;
        const int w = e[0] ? e[0] : 256;
        const int bits = LoadLe16(e + 6);
        const long distance = std::labs(static_cast<long>(w) - 32);
        const long score = 100000 - distance * 100 + bits;
        if (score > bestScore) {
            bestScore = score;
            best = LoadLe16(e + 12);
        }
    }
    return best;
}

}  // namespace zplat::user
