// The FreeType functions that the fonts use, from the system's FreeType library loaded at the first
// call (see kernel/system_library.h): the fonts call them through FreeType() instead of by their names.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <string>

namespace zplat::gdi {

// The FreeType functions in use, each named without its "FT_".
#define ZPLAT_FREETYPE_FUNCTIONS(X)                                                                                    \
    X(Init_FreeType)                                                                                                   \
    X(New_Face)                                                                                                        \
    X(Done_Face)                                                                                                       \
    X(Select_Charmap)                                                                                                  \
    X(Get_Char_Index)                                                                                                  \
    X(Get_First_Char)                                                                                                  \
    X(Get_Next_Char)                                                                                                   \
    X(Get_Advance)                                                                                                     \
    X(Get_Sfnt_Table)                                                                                                  \
    X(Load_Sfnt_Table)                                                                                                 \
    X(Set_Char_Size)                                                                                                   \
    X(Set_Transform)                                                                                                   \
    X(Load_Glyph)                                                                                                      \
    X(Render_Glyph)                                                                                                    \
    X(Outline_Transform)                                                                                               \
    X(Outline_Translate)                                                                                               \
    X(Outline_Embolden)

struct FreeTypeCalls {
#define ZPLAT_FREETYPE_SLOT(name) decltype(&::FT_##name) name = nullptr;
    ZPLAT_FREETYPE_FUNCTIONS(ZPLAT_FREETYPE_SLOT)
#undef ZPLAT_FREETYPE_SLOT
};

// FreeType's functions, loaded once per process at the first call (safe from any thread). nullptr
// when the library or one of them is missing; FreeTypeError() says which, and the fonts then work
// as with no usable font file (the box font).
const FreeTypeCalls* FreeType();
const std::string& FreeTypeError();

}  // namespace zplat::gdi
