// Glyph pictures kept for text drawn on screen and memory DCs: dialogs and pages draw the same
// labels again and again, and rendering each glyph through FreeType every time is most of their
// text's cost. A picture is kept per face, glyph, size and transform, simulations, sub-pixel
// offset and mode (mono or grey), so it is exactly what rendering again would give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gdi/fonts.h"

namespace zplat::gdi {

// A glyph's coverage (0..255) placed in device pixels, as RealFont::RenderGlyph gives it.
struct GlyphPicture {
    int left = 0, top = 0, width = 0, height = 0;
    const uint8_t* coverage = nullptr;  // width * height bytes, a row after the other
    std::shared_ptr<const void> hold;   // keeps `coverage` alive
};

// What RealFont::RenderGlyph gives for a glyph of `face` drawn with its origin at (ox, oy), taken
// from the kept pictures when there is one. False for blank glyphs.
bool GlyphPictureOf(const RealFont& f, const FaceData* face, unsigned index, double ox, double oy, bool mono,
                    GlyphPicture& out);

// What RealFont::Render gives for a character (the font's own mode: mono without anti-aliasing).
bool CharPictureOf(const RealFont& f, char16_t ch, double ox, double oy, GlyphPicture& out);

// The kept pictures: their number and the bytes they are counted with (bounded, see glyph_cache.cpp).
struct GlyphCacheSize {
    size_t pictures = 0;
    size_t bytes = 0;
};
GlyphCacheSize GlyphCacheUse();
// At most this many bytes of kept pictures (each counted with its bookkeeping).
constexpr size_t kGlyphCacheBytes = size_t(4) << 20;
// Off: every glyph is rendered again and nothing is kept (ZPlat_GdiSetGlyphCache, for tests).
void SetGlyphCacheEnabled(bool on);

}  // namespace zplat::gdi
