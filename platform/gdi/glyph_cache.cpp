// Glyph pictures kept for text drawn on screen and memory DCs (see glyph_cache.h).
#include "gdi/glyph_cache.h"

#include "platctl/gdi_control.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace zplat::gdi {
namespace {

// Everything RealFont::RenderGlyph's picture depends on, but for the whole device pixel it is
// placed at: the face and glyph, the mode, the simulations and the vertical face, the font's size
// and transform (their exact values), and the origin's offset within its pixel in 1/64 pixel.
struct Key {
    const FaceData* face = nullptr;
    uint32_t index = 0;
    uint32_t flags = 0;  // mono, bold, italic, vertical
    int32_t subX = 0, subY = 0;
    uint64_t values[7] = {};  // emDev, g11, g12, g21, g22, hscale, upLen as their bits

    bool operator==(const Key& o) const
    {
        return face == o.face && index == o.index && flags == o.flags && subX == o.subX && subY == o.subY &&
               std::memcmp(values, o.values, sizeof values) == 0;
    }
};

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        uint64_t h = reinterpret_cast<uintptr_t>(k.face) * 0x9E3779B97F4A7C15ULL;
        auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
        mix(k.index);
        mix(uint64_t(k.flags) | (uint64_t(uint32_t(k.subX)) << 8) | (uint64_t(uint32_t(k.subY)) << 40));
        for (uint64_t v : k.values) {
            mix(v);
        }
        return static_cast<size_t>(h);
    }
};

// A kept picture, placed relative to the whole pixel of the origin.
struct Picture {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;  // empty: a blank glyph
};

// The bounds: a glyph larger than kMaxPicture bytes is rendered each time (headings and page text
// at print sizes are not what repeats on a screen), and the kept pictures, with kOverhead bytes
// counted for each, hold at most kMaxBytes; when a new one would pass that, all are let go.
constexpr size_t kMaxPicture = 16 * 1024;
constexpr size_t kOverhead = 160;
constexpr size_t kMaxBytes = kGlyphCacheBytes;

struct Store {
    std::mutex lock;
    bool enabled = true;
    std::unordered_map<Key, std::shared_ptr<const Picture>, KeyHash> pictures;
    size_t bytes = 0;
};

Store& TheStore()
{
    static Store* store = new Store;  // kept until the process ends, like the faces it points at
    return *store;
}

uint64_t Bits(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void Place(const std::shared_ptr<const Picture>& p, int fx, int fy, GlyphPicture& out)
{
    out.left = fx + p->left;
    out.top = fy + p->top;
    out.width = p->width;
    out.height = p->height;
    out.coverage = p->coverage.data();
    out.hold = p;
}

}  // namespace

bool GlyphPictureOf(const RealFont& f, const FaceData* face, unsigned index, double ox, double oy, bool mono,
                    GlyphPicture& out)
{
    out = GlyphPicture();
    if (f.box || !face) {
        return false;
    }
    if (f.emDev > 8000 || !(std::fabs(ox) <= 1e9) || !(std::fabs(oy) <= 1e9)) {
        return false;  // what RenderGlyph does not render either
    }
    const double fx = std::floor(ox), fy = std::floor(oy);
    Key key;
    key.face = face;
    key.index = index;
    key.flags = (mono ? 1u : 0u) | (f.simBold ? 2u : 0u) | (f.simItalic ? 4u : 0u) | (f.vertical ? 8u : 0u);
    // The offset as RenderGlyph hands it to FreeType.
    key.subX = static_cast<int32_t>(std::lround((ox - fx) * 64));
    key.subY = static_cast<int32_t>(std::lround(-(oy - fy) * 64));
    const double values[7] = {f.emDev, f.g11, f.g12, f.g21, f.g22, f.hscale, f.upLen};
    for (int i = 0; i < 7; ++i) {
        key.values[i] = Bits(values[i]);
    }
    Store& store = TheStore();
    {
        std::lock_guard<std::mutex> hold(store.lock);
        auto it = store.enabled ? store.pictures.find(key) : store.pictures.end();
        if (it != store.pictures.end()) {
            Place(it->second, static_cast<int>(fx), static_cast<int>(fy), out);
            return out.width > 0 && out.height > 0;
        }
    }
    GlyphImage g;
    auto picture = std::make_shared<Picture>();
    if (f.RenderGlyph(face, index, ox, oy, mono, g)) {
        picture->left = g.left - static_cast<int>(fx);
        picture->top = g.top - static_cast<int>(fy);
        picture->width = g.width;
        picture->height = g.height;
        picture->coverage = std::move(g.coverage);
    }
    std::shared_ptr<const Picture> kept = std::move(picture);
    Place(kept, static_cast<int>(fx), static_cast<int>(fy), out);
    const size_t size = kept->coverage.size();
    if (size <= kMaxPicture) {
        std::lock_guard<std::mutex> hold(store.lock);
        if (!store.enabled) {
            return out.width > 0 && out.height > 0;
        }
        if (store.bytes + size + kOverhead > kMaxBytes) {
            store.pictures.clear();
            store.bytes = 0;
        }
        if (store.pictures.emplace(key, kept).second) {
            store.bytes += size + kOverhead;
        }
    }
    return out.width > 0 && out.height > 0;
}

bool CharPictureOf(const RealFont& f, char16_t ch, double ox, double oy, GlyphPicture& out)
{
    out = GlyphPicture();
    if (f.box || f.deviceFace || ch == u' ' || ch == 0x3000 || ch < 0x20) {
        return false;  // as RealFont::Render: nothing to draw
    }
    const FaceData* face;
    unsigned index;
    if (!f.FindGlyph(ch, face, index)) {
        return false;
    }
    return GlyphPictureOf(f, face, index, ox, oy, !f.antialias, out);
}

GlyphCacheSize GlyphCacheUse()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> hold(store.lock);
    return GlyphCacheSize{store.pictures.size(), store.bytes};
}

void SetGlyphCacheEnabled(bool on)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> hold(store.lock);
    store.enabled = on;
    store.pictures.clear();
    store.bytes = 0;
}

}  // namespace zplat::gdi

WINBASEAPI void ZPlat_GdiSetGlyphCache(BOOL on) { zplat::gdi::SetGlyphCacheEnabled(on != FALSE); }

WINBASEAPI void ZPlat_GdiGetGlyphCacheUse(SIZE_T* pictures, SIZE_T* bytes)
{
    const zplat::gdi::GlyphCacheSize use = zplat::gdi::GlyphCacheUse();
    if (pictures) {
        *pictures = use.pictures;
    }
    if (bytes) {
        *bytes = use.bytes;
    }
}
