// Bidirectional reordering and shaping of text (see complex_text.h), and the characters that text
// output could not draw.
#include "gdi/complex_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gdi/freetype_calls.h"
#include "gdi/shaping_calls.h"

namespace zplat::gdi {
namespace {

// The UTF-16 units that start complex layout; every unit at or above 0x0300 is looked up here.
// clang-format off
constexpr std::pair<char16_t, char16_t> kComplexUnits[] = {
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0483, 0x0489},  // Cyrillic combining marks
    {0x0590, 0x08FF},  // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan, Mandaic and their supplements
    {0x0900, 0x0DFF},  // the Indic scripts, Sinhala
    {0x0E00, 0x0FFF},  // Thai, Lao, Tibetan
    {0x1000, 0x109F},  // Myanmar
    {0x1100, 0x11FF},  // Hangul conjoining jamo
    {0x1700, 0x18AF},  // Philippine scripts, Khmer, Mongolian
    {0x1900, 0x1DFF},  // Limbu to Vedic extensions, combining marks supplement
    {0x200B, 0x200F},  // zero-width space, joiners, direction marks
    {0x202A, 0x202E},  // bidirectional embeddings and overrides
    {0x2060, 0x206F},  // word joiner, isolates, invisible operators
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0x302A, 0x302F},  // CJK tone marks
    {0x3099, 0x309A},  // combining kana voicing marks
    {0xA800, 0xAAFF},  // Syloti Nagri to Myanmar extensions
    {0xABC0, 0xABFF},  // Meetei Mayek
    {0xD800, 0xDFFF},  // surrogates: characters beyond the Basic Multilingual Plane
    {0xFB1D, 0xFDFF},  // Hebrew and Arabic presentation forms
    {0xFE00, 0xFE0F},  // variation selectors
    {0xFE20, 0xFE2F},  // combining half marks
    {0xFE70, 0xFEFF},  // Arabic presentation forms, zero-width no-break space
};
// clang-format on

bool ComplexUnit(char16_t c)
{
    if (c < 0x0300) {
        return false;
    }
    for (const auto& [first, last] : kComplexUnits) {
        if (c < first) {
            return false;
        }
        if (c <= last) {
            return true;
        }
    }
    return false;
}

bool ComplexCodePoint(char32_t cp) { return cp > 0xFFFF || ComplexUnit(static_cast<char16_t>(cp)); }

// A code point of the text and where it starts.
struct CodePoint {
    char32_t cp = 0;
    uint32_t unit = 0;  // its first UTF-16 unit
    uint32_t units = 1;
};

std::vector<CodePoint> Decode(const char16_t* s, size_t n)
{
    std::vector<CodePoint> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            out.push_back({0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00),
                           static_cast<uint32_t>(i), 2});
            ++i;
        } else {
            out.push_back({c, static_cast<uint32_t>(i), 1});  // a lone surrogate stays as it is: no face has it
        }
    }
    return out;
}

// The bidirectional level of each code point: from FriBidi (its paragraph levels and the reset of
// blanks at the end of the line), or the paragraph's level for all when no character asks for
// reordering or FriBidi is missing.
std::vector<uint8_t> Levels(const std::vector<CodePoint>& cps, bool rtl)
{
    const uint8_t base = rtl ? 1 : 0;
    std::vector<uint8_t> levels(cps.size(), base);
    const FriBidiCalls* fb = FriBidi();
    if (!fb || cps.empty()) {
        return levels;
    }
    std::vector<FriBidiChar> chars(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        chars[i] = cps[i].cp;
    }
    const auto len = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    fb->get_bidi_types(chars.data(), len, types.data());
    const bool reorders = rtl || std::any_of(types.begin(), types.end(), [](FriBidiCharType t) {
                              return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t);
                          });
    if (!reorders) {
        return levels;
    }
    std::vector<FriBidiBracketType> brackets(chars.size());
    fb->get_bracket_types(chars.data(), len, types.data(), brackets.data());
    FriBidiParType dir = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<FriBidiLevel> got(chars.size());
    if (fb->get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir, got.data()) == 0 ||
        fb->reorder_line(0, types.data(), len, 0, dir, got.data(), nullptr, nullptr) == 0) {
        return levels;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        levels[i] = static_cast<uint8_t>(got[i]);
    }
    return levels;
}

// A character that belongs with the one before it: a mark, a joiner, a variation selector.
bool Attaches(const HarfBuzzCalls* hb, char32_t cp)
{
    if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) {
        return true;
    }
    if (!hb) {
        return false;
    }
    const hb_unicode_general_category_t gc = hb->unicode_general_category(hb->unicode_funcs_get_default(), cp);
    return gc == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || gc == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           gc == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK;
}

// A run of code points [begin, end) of one level, face and script.
struct Run {
    size_t begin = 0, end = 0;
    uint8_t level = 0;
    const FaceData* face = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
    bool shaped = false;  // through HarfBuzz; else one glyph a character
};

// Each code point's script, characters of no script of their own (blanks, punctuation, marks)
// taking the script of the character before them (of the first one after them at the start).
std::vector<hb_script_t> Scripts(const HarfBuzzCalls* hb, const std::vector<CodePoint>& cps)
{
    std::vector<hb_script_t> scripts(cps.size(), HB_SCRIPT_COMMON);
    if (!hb) {
        return scripts;
    }
    hb_unicode_funcs_t* funcs = hb->unicode_funcs_get_default();
    hb_script_t last = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < cps.size(); ++i) {
        const hb_script_t sc = hb->unicode_script(funcs, cps[i].cp);
        if (sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED && sc != HB_SCRIPT_UNKNOWN) {
            if (last == HB_SCRIPT_COMMON) {
                std::fill(scripts.begin(), scripts.begin() + static_cast<ptrdiff_t>(i), sc);
            }
            last = sc;
        }
        scripts[i] = last;
    }
    return scripts;
}

// HarfBuzz's font of a face: its own file, scaled to font units (positions are scaled here). Made
// once per face and kept; null when the file cannot be read.
hb_font_t* ShapingFont(const HarfBuzzCalls* hb, const FaceData* face)
{
    static auto* fonts = new std::map<const FaceData*, hb_font_t*>;
    auto it = fonts->find(face);
    if (it != fonts->end()) {
        return it->second;
    }
    hb_font_t* font = nullptr;
    hb_blob_t* blob = hb->blob_create_from_file(FacePath(face).c_str());
    hb_face_t* hf = hb->face_create(blob, static_cast<unsigned>(FaceIndex(face)));
    hb->blob_destroy(blob);
    const unsigned upem = hb->face_get_upem(hf);
    if (upem == static_cast<unsigned>(FaceHandle(face)->units_per_EM)) {
        font = hb->font_create(hf);
        hb->font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
    }
    hb->face_destroy(hf);
    (*fonts)[face] = font;
    return font;
}

// Scripts whose text is drawn as GDI draws it, without ligatures or kerning, when a run of them is
// shaped (for its marks, or as the blanks and digits inside right-to-left text).
bool PlainScript(hb_script_t sc)
{
    return sc == HB_SCRIPT_LATIN || sc == HB_SCRIPT_GREEK || sc == HB_SCRIPT_CYRILLIC || sc == HB_SCRIPT_COMMON ||
           sc == HB_SCRIPT_HAN || sc == HB_SCRIPT_HIRAGANA || sc == HB_SCRIPT_KATAKANA;
}

class Shaper {
public:
    Shaper(const RealFont& f, const char16_t* s, size_t n, ShapedText& out) : f_(f), s_(s), n_(n), out_(out) {}

    void Lay(const std::vector<CodePoint>& cps, const Run& run)
    {
        std::vector<ShapedGlyph> glyphs;
        if (run.shaped && Shape(cps, run, glyphs)) {
            Append(glyphs);
            return;
        }
        // One glyph a character: the advances and glyphs of the text's own layout.
        for (size_t i = run.begin; i < run.end; ++i) {
            ShapedGlyph g;
            g.face = run.face;
            g.cluster = cps[i].unit;
            f_.FindCodePoint(cps[i].cp, g.face, g.index);
            g.advance =
                cps[i].cp <= 0xFFFF ? f_.Advance(static_cast<char16_t>(cps[i].cp)) : f_.GlyphAdvance(g.face, g.index);
            glyphs.push_back(g);
        }
        if (run.level & 1) {
            std::reverse(glyphs.begin(), glyphs.end());
        }
        Append(glyphs);
    }

private:
    bool Shape(const std::vector<CodePoint>& cps, const Run& run, std::vector<ShapedGlyph>& glyphs)
    {
        const HarfBuzzCalls* hb = HarfBuzz();
        hb_font_t* font = hb ? ShapingFont(hb, run.face) : nullptr;
        if (!font) {
            return false;
        }
        if (!buffer_) {
            buffer_ = hb->buffer_create();
        }
        hb->buffer_clear_contents(buffer_);
        const uint32_t first = cps[run.begin].unit;
        const uint32_t last = cps[run.end - 1].unit + cps[run.end - 1].units;
        // The whole text is the context, so that letters join across a change of face.
        hb->buffer_add_utf16(buffer_, reinterpret_cast<const uint16_t*>(s_), static_cast<int>(n_), first,
                             static_cast<int>(last - first));
        hb->buffer_set_direction(buffer_, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb->buffer_set_script(buffer_, run.script);
        hb->buffer_set_flags(buffer_, static_cast<hb_buffer_flags_t>((first == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                                     (last == n_ ? HB_BUFFER_FLAG_EOT : 0)));
        hb->buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
        static const hb_feature_t kPlain[] = {
            {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
            {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        };
        const bool plain = PlainScript(run.script);
        hb->shape(font, buffer_, plain ? kPlain : nullptr, plain ? static_cast<unsigned>(std::size(kPlain)) : 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb->buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb->buffer_get_glyph_positions(buffer_, &count);
        if (!info || !pos) {
            return false;
        }
        const double upem = FaceHandle(run.face)->units_per_EM;
        const double alongScale = f_.em * f_.hscale * f_.alongLen / upem;
        const double upScale = f_.em * f_.upLen / upem;
        glyphs.reserve(count);
        for (unsigned k = 0; k < count; ++k) {
            ShapedGlyph g;
            g.face = run.face;
            g.index = info[k].codepoint;
            g.cluster = info[k].cluster;
            // A glyph that keeps its own advance takes it as the text's own layout rounds it.
            g.advance = pos[k].x_advance == hb->font_get_glyph_h_advance(font, info[k].codepoint)
                            ? f_.GlyphAdvance(run.face, g.index)
                            : static_cast<int>(std::lround(pos[k].x_advance * alongScale));
            g.along = pos[k].x_offset * alongScale;
            g.up = pos[k].y_offset * upScale;
            glyphs.push_back(g);
        }
        return true;
    }

    void Append(const std::vector<ShapedGlyph>& glyphs)
    {
        for (const ShapedGlyph& g : glyphs) {
            out_.glyphs.push_back(g);
            if (g.cluster < out_.unitAdvance.size()) {
                out_.unitAdvance[g.cluster] += g.advance;
            }
        }
    }

public:
    ~Shaper()
    {
        if (buffer_) {
            HarfBuzz()->buffer_destroy(buffer_);
        }
    }
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

private:
    const RealFont& f_;
    const char16_t* s_;
    size_t n_;
    ShapedText& out_;
    hb_buffer_t* buffer_ = nullptr;
};

// The characters noted as missing since they were last taken: each once, at most kMaxMissing
// (the count goes on past it).
constexpr size_t kMaxMissing = 1024;
struct MissingCharacters {
    std::set<char32_t> kept;
    size_t more = 0;
};
MissingCharacters& Missing()
{
    static auto* m = new MissingCharacters;
    return *m;
}

}  // namespace

bool NeedsComplexLayout(const char16_t* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (ComplexUnit(s[i])) {
            return true;
        }
    }
    return false;
}

bool InvisibleCharacter(char32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x00AD || (cp >= 0x200B && cp <= 0x200F) ||
        (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) ||
        cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) || (cp >= 0xE0000 && cp <= 0xE0FFF) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return true;
    }
    const HarfBuzzCalls* hb = HarfBuzz();
    if (!hb) {
        return false;
    }
    const hb_unicode_general_category_t gc = hb->unicode_general_category(hb->unicode_funcs_get_default(), cp);
    return gc == HB_UNICODE_GENERAL_CATEGORY_CONTROL || gc == HB_UNICODE_GENERAL_CATEGORY_FORMAT ||
           gc == HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR || gc == HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR;
}

bool ShapeText(const RealFont& f, const char16_t* s, size_t n, bool rtlReading, ShapedText& out)
{
    out = ShapedText();
    if (f.box || f.deviceFace || !f.face) {
        return false;
    }
    out.unitAdvance.assign(n, 0);
    const std::vector<CodePoint> cps = Decode(s, n);
    if (cps.empty()) {
        return true;
    }
    const std::vector<uint8_t> levels = Levels(cps, rtlReading);
    const HarfBuzzCalls* hb = HarfBuzz();
    const std::vector<hb_script_t> scripts = Scripts(hb, cps);

    // Each code point's face: a mark or joiner stays in the face of its base when that face has
    // it; a character no face has stays in the chosen face (its missing glyph) and is noted.
    std::vector<const FaceData*> faces(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i].cp;
        const FaceData* face = f.face;
        unsigned index = 0;
        f.FindCodePoint(cp, face, index);
        bool drawn = index != 0 || InvisibleCharacter(cp);
        if (i > 0 && faces[i - 1] != face && Attaches(hb, cp)) {
            const FaceData* base = faces[i - 1];
            if (InvisibleCharacter(cp) || FreeType()->Get_Char_Index(FaceHandle(base), cp) != 0) {
                face = base;
                drawn = true;
            }
        }
        if (!drawn && std::find(out.missing.begin(), out.missing.end(), cp) == out.missing.end()) {
            out.missing.push_back(cp);
        }
        faces[i] = face;
    }

    // Runs of one level, face and script, in the text's order.
    std::vector<Run> runs;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (runs.empty() || runs.back().level != levels[i] || runs.back().face != faces[i] ||
            runs.back().script != scripts[i]) {
            Run r;
            r.begin = i;
            r.level = levels[i];
            r.face = faces[i];
            r.script = scripts[i];
            r.shaped = (r.level & 1) != 0;
            runs.push_back(r);
        }
        runs.back().end = i + 1;
        runs.back().shaped = runs.back().shaped || ComplexCodePoint(cps[i].cp);
    }

    // Visual order: from the highest level down to the lowest odd one, each sequence of runs at
    // that level or above is reversed.
    uint8_t highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level & 1) {
            lowestOdd = std::min(lowestOdd, r.level);
        }
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) {
                ++j;
            }
            std::reverse(runs.begin() + static_cast<ptrdiff_t>(i), runs.begin() + static_cast<ptrdiff_t>(j));
            i = j;
        }
    }

    Shaper shaper(f, s, n, out);
    for (const Run& r : runs) {
        shaper.Lay(cps, r);
    }
    return true;
}

void NoteMissingCharacter(char32_t cp)
{
    MissingCharacters& m = Missing();
    if (m.kept.count(cp)) {
        return;
    }
    if (m.kept.size() < kMaxMissing) {
        m.kept.insert(cp);
    } else {
        ++m.more;
    }
}

}  // namespace zplat::gdi

using namespace zplat::gdi;

WINBASEAPI int ZPlat_GdiTakeMissingCharacters(UINT* codes, int max)
{
    ZGDI_LOCK;
    MissingCharacters& m = Missing();
    int i = 0;
    for (char32_t cp : m.kept) {
        if (!codes || i >= max) {
            break;
        }
        codes[i++] = cp;
    }
    const auto total = static_cast<int>(m.kept.size() + m.more);
    m = MissingCharacters();
    return total;
}
