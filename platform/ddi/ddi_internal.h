// The driver interface engine: engine handles (surfaces, palettes, devices), the engine objects
// handed to a graphics driver and the records behind them, built over the raster engine.
//
// Every public object (SURFOBJ, PATHOBJ, ...) lives inside one of the records below; the
// records register their public part so that the object services can tell an object of the
// engine from any other pointer (a foreign or stale pointer is refused, never followed).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/fonts.h"
#include "winplat/winddi.h"

namespace zplat::ddi {

using gdi::Region;
using gdi::Surface;

// A value that changes with every call: surface states, clip regions, fonts, translations.
ULONG NextUniq();

// ---------------------------------------------------------------- engine handles

struct EngHandleObj {
    enum class Kind { Surface, Palette, Device };
    explicit EngHandleObj(Kind k) : kind(k) {}
    virtual ~EngHandleObj() = default;
    Kind kind;
    HANDLE handle = nullptr;
};

// Engine handles live in their own range and are never reused.
HANDLE InsertEngHandle(const std::shared_ptr<EngHandleObj>& obj);
std::shared_ptr<EngHandleObj> LookupEngHandle(HANDLE h, EngHandleObj::Kind kind);
void RemoveEngHandle(HANDLE h);
template <typename T>
std::shared_ptr<T> LookupEng(HANDLE h)
{
    return std::static_pointer_cast<T>(LookupEngHandle(h, T::kKind));
}

// ---------------------------------------------------------------- palettes and pixel formats

struct EngPalette : EngHandleObj {
    static constexpr Kind kKind = Kind::Palette;
    EngPalette() : EngHandleObj(kKind) {}
    ULONG mode = PAL_BGR;
    std::vector<COLORREF> colors;  // PAL_INDEXED
    ULONG masks[3]{};              // PAL_BITFIELDS: red, green, blue
};

int BppOfFormat(ULONG iBitmapFormat);  // 0 for formats without pixels of the engine
ULONG FormatOfBpp(int bpp);
// The pixel format of a depth and a palette (null: the DIB defaults), as a surface without
// pixels: bpp, colour table or masks.
Surface PixelFormat(int bpp, const EngPalette* pal);
// Palette kind of a pixel format (PAL_INDEXED, PAL_RGB, PAL_BGR, PAL_BITFIELDS).
USHORT PaletteKind(const Surface& format);

// ---------------------------------------------------------------- devices (PDEVs)

struct EngDevice : EngHandleObj {
    static constexpr Kind kKind = Kind::Device;
    EngDevice() : EngHandleObj(kKind) {}
    DHPDEV dhpdev = nullptr;
    PFN fns[INDEX_LAST]{};
    GDIINFO gdi{};
    DEVINFO info{};
    std::shared_ptr<EngPalette> palette;  // the driver's default palette (DEVINFO)
    template <typename F>
    F Fn(ULONG index) const
    {
        return index < INDEX_LAST ? reinterpret_cast<F>(fns[index]) : nullptr;
    }
};

// ---------------------------------------------------------------- the public-object registry

enum class ObjKind { Surface, Path, Clip, Brush, Xlate, Xform, Font, Str };
void RegisterObj(const void* pub, ObjKind kind, void* rec);
void UnregisterObj(const void* pub);
void* FindObj(const void* pub, ObjKind kind);
template <typename T>
T* Find(const void* pub)
{
    return pub ? static_cast<T*>(FindObj(pub, T::kObjKind)) : nullptr;
}
// Find for an object a driver hands to a service: null, with ERROR_INVALID_PARAMETER, when it is
// none of the engine's.
template <typename T>
T* FindArg(const void* pub)
{
    T* rec = Find<T>(pub);
    if (!rec) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return rec;
}

// Base of the records: registered for their lifetime, neither copied nor moved.
template <ObjKind K>
struct Registered {
    static constexpr ObjKind kObjKind = K;
    Registered() = default;
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
};

// ---------------------------------------------------------------- surfaces

struct EngSurf : EngHandleObj, Registered<ObjKind::Surface> {
    static constexpr Kind kKind = Kind::Surface;
    EngSurf() : EngHandleObj(kKind) {}
    ~EngSurf() override;
    SURFOBJ so{};
    std::shared_ptr<Surface> px;      // the pixels; null for a surface the driver manages
    std::shared_ptr<EngPalette> pal;  // the palette of the associated device
    FLONG hooks = 0;
    bool banding = false;
    int locks = 0;
    // The pixel format (no pixels): the pixels' own, or the depth with the device's palette.
    Surface Format() const;
    void Touched() { so.iUniq = NextUniq(); }
    void SetPalette(std::shared_ptr<EngPalette> p);
};

// Registers a new surface record (and gives it a handle).
std::shared_ptr<EngSurf> NewEngSurf();
// A bitmap surface over pixels of the raster engine (sharing them, in their own format), for
// the duration of a call: the source of a transfer, a brush pattern.
std::shared_ptr<EngSurf> WrapPixels(const std::shared_ptr<Surface>& px);
// An engine bitmap of the given size and format (top-down, zeroed); null when too big.
std::shared_ptr<EngSurf> MakeBitmap(int width, int height, ULONG iFormat, std::shared_ptr<EngPalette> pal);
EngSurf* SurfOf(const SURFOBJ* pso);

// Holds a surface made for one call and gives its handle back at the end.
class TempSurface {
public:
    explicit TempSurface(std::shared_ptr<EngSurf> s = nullptr) : s_(std::move(s)) {}
    TempSurface(const TempSurface&) = delete;
    TempSurface& operator=(const TempSurface&) = delete;
    ~TempSurface() { reset(); }
    void reset(std::shared_ptr<EngSurf> s = nullptr)
    {
        if (s_ && s_->handle) {
            RemoveEngHandle(s_->handle);
        }
        s_ = std::move(s);
    }
    EngSurf* get() const { return s_.get(); }
    EngSurf* operator->() const { return s_.get(); }
    explicit operator bool() const { return s_ != nullptr; }
    SURFOBJ* so() const { return s_ ? &s_->so : nullptr; }

private:
    std::shared_ptr<EngSurf> s_;
};

// ---------------------------------------------------------------- paths

struct PathObj : Registered<ObjKind::Path> {
    // A path of 28.4 device coordinates. flattenBeziers: curves become lines (for drivers that
    // take no Bézier curves).
    PathObj(const gdi::Path& path, bool flattenBeziers);
    ~PathObj();
    PATHOBJ po{};
    gdi::Path path;                // what the engine draws
    std::vector<POINTFIX> points;  // the records' points
    struct Record {
        FLONG flags;
        size_t start, count;
    };
    std::vector<Record> records;
    size_t next = 0;
    bool ownedByDriver = false;  // made by CLIPOBJ_ppoGetPath: EngDeletePath frees it
};

// ---------------------------------------------------------------- clips

struct ClipObj : Registered<ObjKind::Clip> {
    // The clip of a call whose output lies within opBounds: DC_TRIVIAL when the clip does not cut
    // it, DC_RECT when what remains is one rectangle, DC_COMPLEX otherwise.
    ClipObj(const Region& clip, const RECT& opBounds, ULONG uniq);
    ~ClipObj();
    CLIPOBJ co{};
    Region full;     // the whole clip region
    Region visible;  // the part within the output's bounds
    std::vector<RECTL> rects;
    size_t next = 0;
    bool Empty() const { return visible.Empty(); }
};

// The region of a clip object as the engine draws with it, within `bounds` (the surface):
// DC_TRIVIAL: bounds; DC_RECT: rclBounds; DC_COMPLEX: the region.
Region ClipRegionOf(CLIPOBJ* pco, const RECT& bounds);

// ---------------------------------------------------------------- brushes

struct BrushRec : Registered<ObjKind::Brush> {
    BrushRec();
    ~BrushRec();
    BRUSHOBJ bo{};
    COLORREF rgb = 0xFFFFFFFF;  // a solid brush's colour
    Surface format;             // the pixel format of `engine` and iSolidColor
    gdi::RealBrush engine;      // the brush for the engine's own drawing
    // Asks the driver to realise the brush (DrvRealizeBrush); null for solid brushes.
    std::function<bool(BrushRec&)> realize;
    std::shared_ptr<std::vector<uint64_t>> alloc;  // BRUSHOBJ_pvAllocRbrush during the realisation
    bool tried = false;
};

// The brush of the engine's own drawing on a surface of `target`'s format.
gdi::RealBrush EngineBrush(BRUSHOBJ* pbo, const Surface& target, const POINTL* org);

// ---------------------------------------------------------------- colour translations

struct XlateRec : Registered<ObjKind::Xlate> {
    // From pixels of `src` to pixels of `dst`; a monochrome source's 0 bits become `mono0` and its
    // 1 bits `mono1`.
    XlateRec(const Surface& src, const Surface& dst, COLORREF mono0 = 0, COLORREF mono1 = 0xFFFFFF);
    ~XlateRec();
    XLATEOBJ xo{};
    Surface src, dst;
    COLORREF mono0, mono1;
    std::vector<ULONG> table;
    ULONG Map(ULONG c) const;
};

// Colours of a translation from RGB values (COLORREF: red in the low byte).
Surface RgbFormat();
ULONG Xlate(XLATEOBJ* pxlo, ULONG c);

// ---------------------------------------------------------------- transforms

struct XformRec : Registered<ObjKind::Xform> {
    explicit XformRec(const gdi::Xform& m);
    ~XformRec();
    XFORMOBJ xo{};
    gdi::Xform m;
};

// ---------------------------------------------------------------- fonts and strings

struct FontRec : Registered<ObjKind::Font> {
    // deviceIfi: a device font's IFIMETRICS, as its driver answered DrvQueryFont.
    FontRec(const gdi::RealFont& font, const gdi::FaceData* face, int dpiX, int dpiY,
            const std::vector<uint64_t>* deviceIfi = nullptr);
    ~FontRec();
    FONTOBJ fo{};
    gdi::RealFont font;               // size, transform and simulations
    const gdi::FaceData* face;        // null: the box font of the fixed-metrics mode
    std::unique_ptr<XformRec> xform;  // font units to device pixels
    std::vector<uint64_t> ifi;        // IFIMETRICS and its names
    std::shared_ptr<const std::string> file;
    struct Glyph {
        GLYPHDATA gd{};
        std::vector<uint64_t> bits;  // GLYPHBITS
    };
    std::unordered_map<HGLYPH, std::unique_ptr<Glyph>> glyphs;
    ULONG glyphMode = FO_GLYPHBITS;                               // the driver's DrvGetGlyphMode answer
    std::shared_ptr<const gdi::DeviceFontMetrics> deviceMetrics;  // a device font's, once realised
    bool deviceUnusable = false;                                  // a device font whose driver answered no advance
    // A face's font realised for glyph-index text (ETO_GLYPH_INDEX, laid-out complex text): a FONTOBJ
    // of its own beside the one for characters, so that a driver that keeps what it sent a device
    // by FONTOBJ keeps the two apart.
    bool glyphIndexText = false;
    IFIMETRICS* Ifi() { return reinterpret_cast<IFIMETRICS*>(ifi.data()); }
    const Glyph* GlyphOf(HGLYPH hg, bool bits);
    // A glyph's advance in device pixels, as GlyphOf's glyph data gives it.
    int AdvanceOf(HGLYPH hg) const;
    bool Matches(const gdi::RealFont& f, const gdi::FaceData* fc, bool forGlyphIndexText) const;
};

// Inline: text asks it for every glyph of a fixed-pitch run, and the font's cache answers at once.
inline int FontRec::AdvanceOf(HGLYPH hg) const
{
    if (face) {
        return font.GlyphAdvance(face, hg);
    }
    if (font.deviceFace) {
        return deviceMetrics ? deviceMetrics->AdvanceOf(hg) : 0;
    }
    return font.Advance(static_cast<char16_t>(hg));
}

struct StrRec : Registered<ObjKind::Str> {
    StrRec();
    ~StrRec();
    STROBJ so{};
    std::vector<GLYPHPOS> pos;
    std::u16string text;           // the characters, or with SO_GLYPHINDEX_TEXTOUT the glyph indices
    FontRec* font = nullptr;       // the font whose glyphs STROBJ_bEnum hands out
    std::vector<GLYPHPOS> handed;  // STROBJ_bEnum's copy, with the glyph data filled in
    DWORD codePage = 0;
    bool enumerated = false;
};

// The code page of a character set (0 when it has none).
DWORD CodePageOfCharset(BYTE charset);

// ---------------------------------------------------------------- engine drawing

// The ROP3 of a mix's foreground, and the mix of a ROP3 of pattern and destination.
uint8_t MixToRop3(MIX mix);
MIX Rop3ToMix(uint8_t rop3);
// The dash and gap lengths of a cosmetic pen style in style steps (empty: a solid line).
const std::vector<LONG>& CosmeticStyleSteps(int penStyle);

}  // namespace zplat::ddi
