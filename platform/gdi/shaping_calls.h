// The functions of the system's HarfBuzz (shaping), FriBidi (bidirectional levels) and fontconfig
// (faces that have a character) that text output uses, each library loaded at the first call (see
// kernel/system_library.h), so that a process that draws only simple text never maps them.
#pragma once

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

#include <string>

namespace zplat::gdi {

// The HarfBuzz functions in use, each named without its "hb_".
#define ZPLAT_HARFBUZZ_FUNCTIONS(X)                                                                                    \
    X(blob_create_from_file)                                                                                           \
    X(blob_destroy)                                                                                                    \
    X(face_create)                                                                                                     \
    X(face_destroy)                                                                                                    \
    X(face_get_upem)                                                                                                   \
    X(font_create)                                                                                                     \
    X(font_destroy)                                                                                                    \
    X(font_set_scale)                                                                                                  \
    X(font_get_glyph_h_advance)                                                                                        \
    X(buffer_create)                                                                                                   \
    X(buffer_destroy)                                                                                                  \
    X(buffer_clear_contents)                                                                                           \
    X(buffer_add_utf16)                                                                                                \
    X(buffer_set_direction)                                                                                            \
    X(buffer_set_script)                                                                                               \
    X(buffer_set_flags)                                                                                                \
    X(buffer_set_cluster_level)                                                                                        \
    X(buffer_get_glyph_infos)                                                                                          \
    X(buffer_get_glyph_positions)                                                                                      \
    X(shape)                                                                                                           \
    X(unicode_funcs_get_default)                                                                                       \
    X(unicode_script)                                                                                                  \
    X(unicode_general_category)

struct HarfBuzzCalls {
#define ZPLAT_HARFBUZZ_SLOT(name) decltype(&::hb_##name) name = nullptr;
    ZPLAT_HARFBUZZ_FUNCTIONS(ZPLAT_HARFBUZZ_SLOT)
#undef ZPLAT_HARFBUZZ_SLOT
};

// The FriBidi functions in use, each named without its "fribidi_".
#define ZPLAT_FRIBIDI_FUNCTIONS(X)                                                                                     \
    X(get_bidi_types)                                                                                                  \
    X(get_bracket_types)                                                                                               \
    X(get_par_embedding_levels_ex)                                                                                     \
    X(reorder_line)

struct FriBidiCalls {
#define ZPLAT_FRIBIDI_SLOT(name) decltype(&::fribidi_##name) name = nullptr;
    ZPLAT_FRIBIDI_FUNCTIONS(ZPLAT_FRIBIDI_SLOT)
#undef ZPLAT_FRIBIDI_SLOT
};

// The fontconfig functions in use, each named without its "Fc".
#define ZPLAT_FONTCONFIG_FUNCTIONS(X)                                                                                  \
    X(InitLoadConfigAndFonts)                                                                                          \
    X(PatternCreate)                                                                                                   \
    X(PatternDestroy)                                                                                                  \
    X(PatternAddCharSet)                                                                                               \
    X(PatternAddBool)                                                                                                  \
    X(PatternGetString)                                                                                                \
    X(PatternGetInteger)                                                                                               \
    X(PatternGetBool)                                                                                                  \
    X(PatternGetCharSet)                                                                                               \
    X(CharSetCreate)                                                                                                   \
    X(CharSetDestroy)                                                                                                  \
    X(CharSetAddChar)                                                                                                  \
    X(CharSetHasChar)                                                                                                  \
    X(ConfigSubstitute)                                                                                                \
    X(DefaultSubstitute)                                                                                               \
    X(FontSort)                                                                                                        \
    X(FontSetDestroy)

struct FontconfigCalls {
#define ZPLAT_FONTCONFIG_SLOT(name) decltype(&::Fc##name) name = nullptr;
    ZPLAT_FONTCONFIG_FUNCTIONS(ZPLAT_FONTCONFIG_SLOT)
#undef ZPLAT_FONTCONFIG_SLOT
};

// Each library's functions, loaded once per process at the first call (safe from any thread).
// nullptr when the library or one of its functions is missing; the error says which, and is
// logged once. Without HarfBuzz or FriBidi text is laid out character by character, in the order
// it is given; without fontconfig a character that neither the chosen face nor its linked faces
// have is drawn as the chosen face's missing glyph.
const HarfBuzzCalls* HarfBuzz();
const FriBidiCalls* FriBidi();
const FontconfigCalls* Fontconfig();
const std::string& HarfBuzzError();
const std::string& FriBidiError();
const std::string& FontconfigError();

}  // namespace zplat::gdi
