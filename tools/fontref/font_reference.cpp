/*
 * Opens one face of a font file through FreeType and answers glyph and advance queries on it;
 * until Open succeeds, these give 0 and -1.
 */
#include "fontref/font_reference.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace fontref {

struct FontFace::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Impl()
    {
        // The face goes first: FT_Done_FreeType also destroys the library's faces.
        if (face) {
            FT_Done_Face(face);
        }
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}

FontFace::~FontFace() = default;

bool FontFace::Open(const std::string& path, long faceIndex)
{
    // Releases the font opened before.
    impl_ = std::make_unique<Impl>();
    return FT_Init_FreeType(&impl_->lib) == 0 && FT_New_Face(impl_->lib, path.c_str(), faceIndex, &impl_->face) == 0;
}

unsigned FontFace::GlyphOf(char32_t ch) const { return impl_->face ? FT_Get_Char_Index(impl_->face, ch) : 0; }

long FontFace::Advance(unsigned glyph) const
{
    if (!impl_->face || FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_SCALE) != 0) {
        return -1;
    }
    return static_cast<long>(impl_->face->glyph->metrics.horiAdvance);
}

}  // namespace fontref
