// Fonts realised for a DC: the face chosen for a LOGFONTW, its metrics in device pixels, and
// glyph rendering through FreeType (or the fixed-metrics box font).
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/gdi_internal.h"

struct FT_FaceRec_;  // FreeType's face

namespace zplat::gdi {

struct FaceData;  // a loaded font file (fonts.cpp)

// The advances of a face's glyphs at one size and transform (device pixels along the baseline),
// a page of 256 glyphs at a time as they are first asked for; kAdvanceUnknown until then.
constexpr int32_t kAdvanceUnknown = INT32_MIN;
struct AdvanceTable {
    std::vector<std::unique_ptr<std::array<int32_t, 256>>> pages;  // by glyph index / 256
};

// What a realised font has looked up: an advance table for each face it has drawn with (its own
// and the linked faces that stand in for characters it lacks; the first is the one its glyph
// indices mostly come from), and each character's face, glyph and advance, a page of 256
// characters at a time. Filled as characters are first asked for (fonts.cpp).
struct FontCache {
    struct Entry {
        const FaceData* face = nullptr;
        std::shared_ptr<AdvanceTable> table;
    };
    std::array<Entry, 4> faces;
    struct Char {
        const FaceData* face = nullptr;  // null: not looked up yet
        uint32_t index = 0;
        int32_t advance = kAdvanceUnknown;
    };
    std::array<std::unique_ptr<std::array<Char, 256>>, 256> chars;
};

// A glyph as coverage (0..255), placed in device pixels.
struct GlyphImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// A device font realised at one size: the device's glyph handles, advances and extents.
struct DeviceFontMetrics {
    // Character to the device's glyph handle (the device's glyph set); null: the handle is the
    // character itself.
    std::shared_ptr<const std::unordered_map<char16_t, ULONG>> glyphs;
    ULONG defaultGlyph = 0;
    std::unordered_map<ULONG, int> advances;  // device pixels along the baseline
    int defaultAdvance = 0;
    ULONG GlyphOf(char16_t ch) const;
    int AdvanceOf(ULONG hg) const;
};

struct RealFont {
    LOGFONTW lf{};
    bool box = false;                                 // the fixed-metrics box font
    ULONG deviceFace = 0;                             // a device font: the device's face number (the device draws it)
    std::shared_ptr<const DeviceFontMetrics> device;  // a device font's glyphs and advances
    const FaceData* face = nullptr;                   // the chosen style file
    bool simBold = false, simItalic = false;
    bool vertical = false;  // an "@" face: full-width glyphs turn a quarter (see Rotated)
    std::u16string family;  // the family the face belongs to
    BYTE charset = ANSI_CHARSET;
    BYTE pitchFamily = 0;

    // Text space (x along the baseline, y up, logical units) to device pixels:
    // device = (x * g11 + y * g21, x * g12 + y * g22).
    double g11 = 1, g12 = 0, g21 = 0, g22 = -1;
    double em = 0;        // em height, logical units
    double emDev = 0;     // em height, device pixels
    double hscale = 1;    // lfWidth stretch
    double alongLen = 1;  // device pixels per logical unit along the baseline
    double upLen = 1;     // ... and along the up direction
    bool antialias = true;
    // Each glyph's advance as FreeType gives it, asked once per face, size and transform (shared
    // by every font realised alike); null for the box font and device fonts.
    std::shared_ptr<FontCache> cache;

    // Metrics in device pixels.
    int ascent = 0, descent = 0, intLeading = 0, extLeading = 0, avgWidth = 0, maxWidth = 0;
    int weight = FW_NORMAL;
    bool fixedPitch = false;

    // Advance of a character in device pixels along the baseline.
    int Advance(char16_t ch) const;
    // Renders a character with its origin at (ox, oy) device pixels; false for blank glyphs.
    bool Render(char16_t ch, double ox, double oy, GlyphImage& out) const;
    // The face and glyph index that draw a character: the chosen face, else the first linked
    // face that has it, else the face fontconfig's fallback finds for it, else glyph 0 of the
    // chosen face. False for the box font and device fonts.
    bool FindGlyph(char16_t ch, const FaceData*& face, unsigned& index) const;
    // The same for a code point, also one beyond the Basic Multilingual Plane.
    bool FindCodePoint(char32_t cp, const FaceData*& face, unsigned& index) const;
    // The glyph index of a character in the chosen face itself; 0 when it lacks it.
    unsigned OwnGlyph(char16_t ch) const;
    // Advance of a glyph of `face` in device pixels along the baseline.
    int GlyphAdvance(const FaceData* face, unsigned index) const;
    // Renders a glyph of `face` (this font's size, transform and simulations) with its origin at
    // (ox, oy); mono gives coverage 0 or 255 without anti-aliasing. False for blank glyphs.
    bool RenderGlyph(const FaceData* face, unsigned index, double ox, double oy, bool mono, GlyphImage& out) const;
    // Whether a glyph of `face` is drawn turned a quarter counter-clockwise: the full-width
    // characters of a vertical ("@") face, so that text written downwards shows them upright.
    bool Rotated(const FaceData* face, unsigned index) const;
    // Unit vectors of the baseline and the up direction in device space.
    void Directions(double& dx, double& dy, double& ux, double& uy) const;

private:
    // Advance, FindGlyph and GlyphAdvance when the cache does not hold the answer yet.
    int LookUpAdvance(char16_t ch) const;
    bool LookUpGlyph(char16_t ch, const FaceData*& face, unsigned& index) const;
    int LookUpGlyphAdvance(const FaceData* face, unsigned index) const;
};

// A font with a cache is a face's (neither the box font nor a device font): what the cache holds
// is answered here without a call.
inline int RealFont::Advance(char16_t ch) const
{
    if (cache) {
        if (const auto* page = cache->chars[ch >> 8].get()) {
            const int32_t advance = (*page)[ch & 0xFF].advance;
            if (advance != kAdvanceUnknown) {
                return advance;
            }
        }
    }
    return LookUpAdvance(ch);
}

inline bool RealFont::FindGlyph(char16_t ch, const FaceData*& glyphFace, unsigned& index) const
{
    if (cache) {
        if (const auto* page = cache->chars[ch >> 8].get()) {
            const FontCache::Char& c = (*page)[ch & 0xFF];
            if (c.face) {
                glyphFace = c.face;
                index = c.index;
                return true;
            }
        }
    }
    return LookUpGlyph(ch, glyphFace, index);
}

inline int RealFont::GlyphAdvance(const FaceData* glyphFace, unsigned index) const
{
    if (cache && cache->faces[0].face == glyphFace && glyphFace) {
        const auto& pages = cache->faces[0].table->pages;
        if (index / 256 < pages.size() && pages[index / 256]) {
            const int32_t advance = (*pages[index / 256])[index % 256];
            if (advance != kAdvanceUnknown) {
                return advance;
            }
        }
    }
    return LookUpGlyphAdvance(glyphFace, index);
}

// Realises the DC's selected font for its current transform.
void RealiseFont(const DcObj& dc, RealFont& out);

// The DC's selected font realised for its current transform, kept with the DC: realised again only
// when the font, the transform, the resolution, the device's fonts or the face table change.
std::shared_ptr<const RealFont> SelectedFont(const DcObj& dc);

// Fills TEXTMETRICW (logical units) for a realised font.
void FillTextMetrics(const DcObj& dc, const RealFont& f, TEXTMETRICW& tm);

// OUTLINETEXTMETRICW with the strings after it; returns the size needed (0 for box fonts'
// missing data is never the case: box fonts report their box).
UINT OutlineMetrics(const DcObj& dc, const RealFont& f, UINT cjCopy, OUTLINETEXTMETRICW* potm);

// One enumerated face style.
struct EnumEntry {
    ENUMLOGFONTEXW elf{};
    NEWTEXTMETRICEXW ntm{};
    DWORD type = TRUETYPE_FONTTYPE;
};
// The file of a realised font; empty for the box font.
std::string FontFileOf(const RealFont& f);

// A loaded face: its file, its FreeType face (unscaled use only: sizes and transforms are set
// by whoever renders), and the installed family it belongs to (the first family of the table
// using the file; the file's own family name when none does).
const std::string& FacePath(const FaceData* face);
long FaceIndex(const FaceData* face);  // the face's place in its file (a collection's)
::FT_FaceRec_* FaceHandle(const FaceData* face);
void FaceFamily(const FaceData* face, std::u16string& family, BYTE& charset, BYTE& pitchFamily);
std::vector<EnumEntry> EnumerateFonts(const DcObj& dc, const std::u16string& face, BYTE charset, bool allStyles);

}  // namespace zplat::gdi
