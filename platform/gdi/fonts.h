// Fonts realised for a DC: the face chosen for a LOGFONTW, its metrics in device pixels, and
// glyph rendering through FreeType (or the fixed-metrics box font).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/gdi_internal.h"

struct FT_FaceRec_;  // FreeType's face

namespace zplat::gdi {

struct FaceData;  // a loaded font file (fonts.cpp)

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

    // Metrics in device pixels.
    int ascent = 0, descent = 0, intLeading = 0, extLeading = 0, avgWidth = 0, maxWidth = 0;
    int weight = FW_NORMAL;
    bool fixedPitch = false;

    // Advance of a character in device pixels along the baseline.
    int Advance(char16_t ch) const;
    // Renders a character with its origin at (ox, oy) device pixels; false for blank glyphs.
    bool Render(char16_t ch, double ox, double oy, GlyphImage& out) const;
    // The face and glyph index that draw a character: the chosen face, else the first linked
    // face that has it, else glyph 0 of the chosen face. False for the box font.
    bool FindGlyph(char16_t ch, const FaceData*& face, unsigned& index) const;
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
};

// Realises the DC's selected font for its current transform.
void RealiseFont(const DcObj& dc, RealFont& out);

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
::FT_FaceRec_* FaceHandle(const FaceData* face);
void FaceFamily(const FaceData* face, std::u16string& family, BYTE& charset, BYTE& pitchFamily);
std::vector<EnumEntry> EnumerateFonts(const DcObj& dc, const std::u16string& face, BYTE charset, bool allStyles);

}  // namespace zplat::gdi
