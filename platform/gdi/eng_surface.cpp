// Surfaces: pixel storage in the DIB formats and colour conversion.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gdi/engine.h"

namespace zplat::gdi {
namespace {

// Stores pixels in the DIB formats and converts between raw stored values and COLORREFs. Allocate
// gives a surface zeroed memory with default colours or masks; Clone makes a separate copy, while
// View shares the memory through the same storage pointer. Get, Put and their row forms move raw
// values, and ToColor and FromColor give those a meaning through the colour table or the masks. A
// COLORREF, as packed here, has red in the low byte, whereas the default raw layouts above 8 bits
// have blue there.
constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

std::vector<COLORREF> MakeVga()
{
    return {Rgb(0, 0, 0),          Rgb(0x80, 0, 0),    Rgb(0, 0x80, 0),    Rgb(0x80, 0x80, 0),
            Rgb(0, 0, 0x80),       Rgb(0x80, 0, 0x80), Rgb(0, 0x80, 0x80), Rgb(0xC0, 0xC0, 0xC0),
            Rgb(0x80, 0x80, 0x80), Rgb(0xFF, 0, 0),    Rgb(0, 0xFF, 0),    Rgb(0xFF, 0xFF, 0),
            Rgb(0, 0, 0xFF),       Rgb(0xFF, 0, 0xFF), Rgb(0, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF)};
}

// The index is the raw pixel value, so order and count matter: 10 + 216 + 20 + 10 = 256. Cube
// colour (r, g, b) sits at 10 + 36r + 6g + b.
std::vector<COLORREF> Make256()
{
    std::vector<COLORREF> t;
    const COLORREF first[10] = {Rgb(0, 0, 0),          Rgb(0x80, 0, 0),      Rgb(0, 0x80, 0),    Rgb(0x80, 0x80, 0),
                                Rgb(0, 0, 0x80),       Rgb(0x80, 0, 0x80),   Rgb(0, 0x80, 0x80), Rgb(0xC0, 0xC0, 0xC0),
                                Rgb(0xC0, 0xDC, 0xC0), Rgb(0xA6, 0xCA, 0xF0)};
    const COLORREF last[10] = {Rgb(0xFF, 0xFB, 0xF0), Rgb(0xA0, 0xA0, 0xA4), Rgb(0x80, 0x80, 0x80), Rgb(0xFF, 0, 0),
                               Rgb(0, 0xFF, 0),       Rgb(0xFF, 0xFF, 0),    Rgb(0, 0, 0xFF),       Rgb(0xFF, 0, 0xFF),
                               Rgb(0, 0xFF, 0xFF),    Rgb(0xFF, 0xFF, 0xFF)};
    t.assign(first, first + 10);
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                t.push_back(Rgb(r * 51, g * 51, b * 51));
            }
        }
    }
    // Grays 12, 24 and so on up to 242, leaving out black and white, which the table already has.
    for (int i = 1; i <= 20; ++i) {
        int v = i * 255 / 21;
        t.push_back(Rgb(v, v, v));
    }
    t.insert(t.end(), last, last + 10);
    return t;
}

// Counts the zero bits below the mask: 0x7C00 gives 10. Testing m itself ends the loop for an
// empty mask, which gives 0.
int MaskShift(uint32_t m)
{
    int s = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++s;
    }
    return s;
}

// The largest value of the channel, 31 for 0x7C00, provided the mask's bits are contiguous.
uint32_t MaskMax(uint32_t m) { return m >> MaskShift(m); }

}  // namespace

// Rounds the bits up to whole units of align: 5 pixels of 24 bits are 120 bits, so four 32-bit
// units or 16 bytes. Bad arguments and a width of 0 give zero too.
size_t RowBytes(int width, int bpp, int align)
{
    if (width < 0 || bpp <= 0 || align <= 0) {
        return 0;
    }
    uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp);
    uint64_t a = static_cast<uint64_t>(align) * 8;
    uint64_t bytes = (bits + a - 1) / a * static_cast<uint64_t>(align);
    return bytes > 0x7FFFFFFF ? 0 : static_cast<size_t>(bytes);
}

void SetDefaultMasks(int bpp, uint32_t (&masks)[3])
{
    if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
}

const std::vector<COLORREF>& DefaultColors(int bpp)
{
    static const std::vector<COLORREF> mono{Rgb(0, 0, 0), Rgb(0xFF, 0xFF, 0xFF)};
    static const std::vector<COLORREF> vga = MakeVga();
    static const std::vector<COLORREF> full = Make256();
    return bpp == 1 ? mono : bpp == 4 ? vga : full;
}

// Fields are set only once the memory is there, so a failed call leaves the surface unchanged.
bool Surface::Allocate(int w, int h, int bitsPerPixel, int align)
{
    size_t row = RowBytes(w, bitsPerPixel, align);
    if (w <= 0 || h <= 0 || row == 0 || row * static_cast<size_t>(h) > kMaxBitmapBytes) {
        return false;
    }
    size_t total = row * static_cast<size_t>(h);
    // calloc: a large block comes from the system already zeroed, its pages given as they are used.
    auto* mem = static_cast<uint8_t*>(std::calloc(total, 1));
    if (!mem) {
        return false;
    }
    // Memory from calloc needs free, not the default delete[]. Views copy this pointer, and the
    // last holder releases the block.
    storage.reset(mem, [](uint8_t* p) { std::free(p); });
    width = w;
    height = h;
    bpp = bitsPerPixel;
    scan0 = mem;
    delta = static_cast<ptrdiff_t>(row);
    if (bpp <= 8) {
        colors = DefaultColors(bpp);
        colors.resize(size_t(1) << bpp, 0);
    }
    // Leaves 24-bit masks alone; zero masks, as in a new surface, mean plain blue, green, red
    // bytes.
    SetDefaultMasks(bpp, masks);
    return true;
}

std::shared_ptr<Surface> Surface::Clone() const
{
    auto c = std::make_shared<Surface>();
    if (!c->Allocate(width, height, bpp, 4)) {
        return nullptr;
    }
    c->colors = colors;
    c->mono = mono;
    std::memcpy(c->masks, masks, sizeof masks);
    // Only the bytes that hold pixels are copied, row by row, as the source may be padded
    // differently or stored bottom-up.
    size_t row = RowBytes(width, bpp, 1);
    for (int y = 0; y < height; ++y) {
        std::memcpy(c->Row(y), Row(y), row);
    }
    return c;
}

std::shared_ptr<Surface> Surface::View(const std::shared_ptr<Surface>& parent, const RECT& r)
{
    // Copying the parent takes over its delta and storage pointer, so the view steps by the
    // parent's rows and keeps owned memory alive. The colour table is a separate copy that later
    // changes to the parent's do not reach.
    auto v = std::make_shared<Surface>(*parent);
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, parent->width),
           std::min<LONG>(r.bottom, parent->height)};
    // Pixel 0 of a row must start a byte, which matters below 8 bits: at 4 bits, left 3 is bit 12
    // and fails, while left 2 is bit 8 and works.
    if (c.right <= c.left || c.bottom <= c.top || (parent->bpp < 8 && (c.left * parent->bpp) % 8 != 0)) {
        return nullptr;
    }
    v->width = c.right - c.left;
    v->height = c.bottom - c.top;
    v->scan0 = parent->Row(c.top) + static_cast<ptrdiff_t>(c.left) * parent->bpp / 8;
    return v;
}

uint32_t Surface::RawMask() const { return bpp >= 24 ? 0x00FFFFFFu : (bpp == 16 ? 0xFFFFu : (1u << bpp) - 1); }

// There is no bounds check, so x and y must lie inside the surface. The leftmost pixel has the
// highest bits: at 1 bit per pixel, x = 10 reads byte 1 shifted by 5.
uint32_t Surface::Get(int x, int y) const
{
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 16:
        return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24:
        return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0x00FFFFFF;
    }
    }
}

void Surface::Put(int x, int y, uint32_t raw)
{
    uint8_t* row = Row(y);
    switch (bpp) {
    case 1: {
        // Below 8 bits a byte holds several pixels, so the neighbours' bits are read and written
        // back.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<uint8_t>((raw & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4:
        if (x & 1) {
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (raw & 0x0F));
        } else {
            row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((raw & 0x0F) << 4));
        }
        break;
    case 8:
        row[x] = static_cast<uint8_t>(raw);
        break;
    case 16:
        row[2 * x] = static_cast<uint8_t>(raw);
        row[2 * x + 1] = static_cast<uint8_t>(raw >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<uint8_t>(raw);
        row[3 * x + 1] = static_cast<uint8_t>(raw >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(raw >> 16);
        break;
    default: {
        // The top byte is stored as 0, whatever it held before.
        uint32_t v = raw & 0x00FFFFFF;
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
    }
}

void Surface::GetRow(int x, int y, int count, uint32_t* out) const
{
    const uint8_t* row = Row(y);
    switch (bpp) {
    case 1:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            out[i] = (row[px >> 3] >> (7 - (px & 7))) & 1;
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int px = x + i;
            out[i] = (px & 1) ? (row[px >> 1] & 0x0F) : (row[px >> 1] >> 4);
        }
        break;
    case 8:
        for (int i = 0; i < count; ++i) {
            out[i] = row[x + i];
        }
        break;
    case 16:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + 2 * static_cast<ptrdiff_t>(x + i);
            out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8));
        }
        break;
    case 24:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x + i);
            out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        }
        break;
    default:
        // count sets the size of this copy, so it must not be negative, and out needs room for
        // that many values.
        std::memcpy(out, row + 4 * static_cast<ptrdiff_t>(x), 4 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            out[i] &= 0x00FFFFFF;
        }
        break;
    }
}

// The 24- and 32-bit loops must store exactly as Put does; other depths call it for each pixel.
void Surface::PutRow(int x, int y, int count, const uint32_t* raw)
{
    uint8_t* row = Row(y);
    switch (bpp) {
    case 24:
        for (int i = 0; i < count; ++i) {
            uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x + i);
            p[0] = static_cast<uint8_t>(raw[i]);
            p[1] = static_cast<uint8_t>(raw[i] >> 8);
            p[2] = static_cast<uint8_t>(raw[i] >> 16);
        }
        break;
    case 32:
        for (int i = 0; i < count; ++i) {
            const uint32_t v = raw[i] & 0x00FFFFFF;
            std::memcpy(row + 4 * static_cast<ptrdiff_t>(x + i), &v, 4);
        }
        break;
    default:
        for (int i = 0; i < count; ++i) {
            Put(x + i, y, raw[i]);
        }
        break;
    }
}

COLORREF Surface::ToColor(uint32_t raw) const
{
    if (bpp <= 8) {
        // An index past the end of the table reads as black, and the top byte of an entry is
        // dropped.
        return raw < colors.size() ? colors[raw] & 0xFFFFFF : 0;
    }
    if ((bpp == 24 && !HasMasks()) || (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)) {
        return Rgb((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    }
    int ch[3];
    for (int i = 0; i < 3; ++i) {
        uint32_t m = masks[i];
        uint32_t maxv = MaskMax(m);
        // Scales the channel to 0..255 and truncates: 16 of 31 gives 131. An empty mask gives 0
        // instead of dividing by zero.
        ch[i] = maxv ? static_cast<int>(((raw & m) >> MaskShift(m)) * 255 / maxv) : 0;
    }
    return Rgb(ch[0], ch[1], ch[2]);
}

// Palette formats take the entry at the smallest squared distance. Only a smaller distance
// replaces the best, so the lowest index wins a tie; an empty table gives 0.
uint32_t Surface::FromColor(COLORREF c) const
{
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (bpp <= 8) {
        uint32_t best = 0;
        long bestD = -1;
        for (size_t i = 0; i < colors.size(); ++i) {
            COLORREF e = colors[i];
            long dr = r - static_cast<int>(e & 0xFF), dg = g - static_cast<int>((e >> 8) & 0xFF),
                 db = b - static_cast<int>((e >> 16) & 0xFF);
            long d = dr * dr + dg * dg + db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = static_cast<uint32_t>(i);
                if (d == 0) {
                    break;
                }
            }
        }
        return best;
    }
    if (bpp == 24 && !HasMasks()) {
        return static_cast<uint32_t>((r << 16) | (g << 8) | b);
    }
    const int ch[3] = {r, g, b};
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t maxv = MaskMax(masks[i]);
        // Adding 127 rounds to the nearest step, so a 5-bit value survives the trip through
        // ToColor: 131 * 31 + 127 = 4188, and 4188 / 255 is 16 again.
        v |= ((static_cast<uint32_t>(ch[i]) * maxv + 127) / 255) << MaskShift(masks[i]);
    }
    return v & RawMask();
}

// Compares what gives raw values their meaning: the table and mono flag up to 8 bits, the masks
// above. Size and row layout do not count.
bool Surface::SameFormat(const Surface& o) const
{
    if (bpp != o.bpp) {
        return false;
    }
    if (bpp <= 8) {
        return mono == o.mono && colors == o.colors;
    }
    if (bpp == 24 && HasMasks() != o.HasMasks()) {
        // A 24-bit surface without masks stores blue, green, red.
        const Surface& m = HasMasks() ? *this : o;
        return m.masks[0] == 0xFF0000 && m.masks[1] == 0x00FF00 && m.masks[2] == 0x0000FF;
    }
    return masks[0] == o.masks[0] && masks[1] == o.masks[1] && masks[2] == o.masks[2];
}

}  // namespace zplat::gdi
