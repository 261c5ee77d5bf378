// A test-side reference for real font files, read with FreeType: the glyph a character maps to
// and a glyph's advance in font units, for checking what the driver reads from the same file.
#pragma once

#include <memory>
#include <string>

namespace fontref {

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens face `faceIndex` of the file at `path` (0 for a single font); false when it cannot.
    bool Open(const std::string& path, long faceIndex);
    // The glyph id of character `ch` by the face's Unicode map; 0 when it has none.
    unsigned GlyphOf(char32_t ch) const;
    // The horizontal advance of glyph `glyph` in font units, unscaled; -1 when it cannot be loaded.
    long Advance(unsigned glyph) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fontref
