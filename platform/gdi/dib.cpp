// Reading DIB headers and colour tables. DIBs come from resources, files and applications: every
// size is checked before it is used.
#include <cstring>

#include "gdi/gdi_internal.h"
#include "kernel/byte_order.h"

namespace zplat::gdi {
// Decodes the header and colour table of a device-independent bitmap and lays a Surface over its
// pixels. ParseDibHeader fills a DibInfo, whose headerSize is the length of everything before the
// pixels in a packed DIB; when it returns false, `out` may be partly filled and must not be used.
// DibSurface takes that DibInfo and the pixel address. It copies no pixels and cannot check their
// length, so the caller must supply imageSize bytes that outlive the surface.
bool ParseDibHeader(const void* bmi, size_t size, UINT usage, const PaletteObj* palette, DibInfo& out)
{
    out = DibInfo();
    const uint8_t* p = static_cast<const uint8_t*>(bmi);
    if (!p || size < 12 || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        return false;
    }
    uint32_t hdr = LoadLe32(p);
    int64_t w, h;
    int planes;
    size_t entrySize = usage == DIB_PAL_COLORS ? 2 : 4;
    uint32_t clrUsed = 0;
    if (hdr == 12) {
        out.core = true;
        w = LoadLe16(p + 4);
        h = LoadLe16(p + 6);
        planes = LoadLe16(p + 8);
        out.bpp = LoadLe16(p + 10);
        if (usage == DIB_RGB_COLORS) {
            entrySize = 3;
        }
    } else {
        if (hdr < 40 || hdr > 124 || size < hdr) {
            return false;
        }
        w = static_cast<int32_t>(LoadLe32(p + 4));
        h = static_cast<int32_t>(LoadLe32(p + 8));
        planes = LoadLe16(p + 12);
        out.bpp = LoadLe16(p + 14);
        out.compression = LoadLe32(p + 16);
        clrUsed = LoadLe32(p + 32);
    }
    if (planes != 1 || w <= 0 || h == 0 || w > 0x7FFFFFF || h > 0x7FFFFFF || h < -0x7FFFFFF) {
        return false;
    }
    const int bpp = out.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return false;
    }
    if (out.compression != BI_RGB && !(out.compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) {
        return false;  // run-length and embedded JPEG/PNG DIBs are not drawn
    }
    out.topDown = h < 0;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h < 0 ? -h : h);
    out.stride = RowBytes(out.width, bpp, 4);
    if (out.stride == 0 || out.stride * static_cast<uint64_t>(out.height) > kMaxBitmapBytes) {
        return false;
    }
    out.imageSize = out.stride * static_cast<size_t>(out.height);
    size_t pos = hdr;
    SetDefaultMasks(bpp, out.masks);
    if (out.compression == BI_BITFIELDS) {
        // Headers under 52 bytes have the three masks behind them, larger ones hold them at offset
        // 40. With 40 bytes the colour table starts at 52, with 108 it starts at 108.
        size_t at = hdr >= 52 ? 40 : hdr;
        if (size < at + 12) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            out.masks[i] = LoadLe32(p + at + 4 * i);
        }
        if (!out.masks[0] || !out.masks[1] || !out.masks[2] ||
            (bpp == 16 && ((out.masks[0] | out.masks[1] | out.masks[2]) >> 16))) {
            return false;
        }
        if (hdr < 52) {
            pos += 12;
        }
    }
    size_t entries = 0;
    if (bpp <= 8) {
        size_t maxEntries = size_t(1) << bpp;
        // Zero means a full table, and a count that is too large is cut down: at 4 bits both 0 and
        // 200 give 16.
        entries = (clrUsed == 0 || clrUsed > maxEntries) ? maxEntries : clrUsed;
    } else if (clrUsed <= 256) {
        entries = clrUsed;  // an optional table that drawing does not use
    } else {
        return false;
    }
    // The first test keeps the unsigned subtraction from wrapping, and dividing avoids a product
    // that could overflow.
    if (size < pos || (size - pos) / entrySize < entries) {
        return false;
    }
    if (bpp <= 8) {
        const PaletteObj* pal = palette;
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* e = p + pos + i * entrySize;
            if (usage == DIB_PAL_COLORS) {
                size_t idx = LoadLe16(e);
                COLORREF c = 0;
                if (pal && idx < pal->entries.size()) {
                    const PALETTEENTRY& pe = pal->entries[idx];
                    c = static_cast<COLORREF>(pe.peRed | (pe.peGreen << 8) | (pe.peBlue << 16));
                } else if (!pal) {
                    const auto& def = DefaultColors(8);
                    // Without a palette, indices 0 to 9 and 10 to 19 pick the first and last ten
                    // default colours, so 12 gives entry 248.
                    c = def[idx < 10 ? idx : (idx < 20 ? idx + 236 : 0)];
                }
                out.colors.push_back(c);
            } else {
                // The table stores blue first, whereas a COLORREF has red in its low byte.
                out.colors.push_back(static_cast<COLORREF>(e[2] | (e[1] << 8) | (e[0] << 16)));
            }
        }
        // Black fills a short table, so every possible pixel value has an entry.
        out.colors.resize(size_t(1) << bpp, 0);
    }
    out.headerSize = pos + entries * entrySize;
    return true;
}

std::shared_ptr<Surface> DibSurface(const DibInfo& info, const void* bits)
{
    if (!bits) {
        return nullptr;
    }
    auto s = std::make_shared<Surface>();
    s->width = info.width;
    s->height = info.height;
    s->bpp = info.bpp;
    s->colors = info.colors;
    std::memcpy(s->masks, info.masks, sizeof s->masks);
    uint8_t* base = static_cast<uint8_t*>(const_cast<void*>(bits));
    if (info.topDown) {
        s->scan0 = base;
        s->delta = static_cast<ptrdiff_t>(info.stride);
    } else {
        // Bottom-up rows start with the last one in memory: three rows of 8 bytes give base + 16
        // and a delta of -8.
        s->scan0 = base + info.stride * static_cast<size_t>(info.height - 1);
        s->delta = -static_cast<ptrdiff_t>(info.stride);
    }
    return s;
}

}  // namespace zplat::gdi
