// Text laid out as Windows lays out complex scripts for ExtTextOutW, TextOutW, DrawTextW and the
// extent calls: the characters' bidirectional levels (FriBidi) put right-to-left runs in visual
// order, each run of one face and script is shaped (HarfBuzz: Arabic letters joined, marks placed,
// mirrored brackets in right-to-left runs), and a character beyond the Basic Multilingual Plane
// (a surrogate pair) is one glyph. Text without such characters keeps the layout of one glyph a
// character in the order given, which this leaves alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/fonts.h"

namespace zplat::gdi {

// One glyph of laid-out text, in visual order along the baseline.
struct ShapedGlyph {
    const FaceData* face = nullptr;
    unsigned index = 0;        // the glyph in `face`
    int advance = 0;           // device pixels along the baseline, whole pixels
    double along = 0, up = 0;  // its offset from its pen position, device pixels (up: away from the baseline)
    uint32_t cluster = 0;      // the first UTF-16 unit of the characters it draws
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    // Each UTF-16 unit's share of the width, in the text's own order: a cluster's advance on its
    // first unit, 0 on the others (what the extent calls add up).
    std::vector<int> unitAdvance;
    // Characters that no face of the machine has (drawn as the chosen face's missing glyph),
    // controls and invisible format characters left out; each once, in the order met.
    std::vector<char32_t> missing;
};

// Whether the text needs this layout: it holds a surrogate, a character of a right-to-left or
// shaped script, a combining mark or a bidirectional or joining control.
bool NeedsComplexLayout(const char16_t* s, size_t n);

// Lays out the text in font `f` (a face's font: not the box font, not a device font) with a
// left-to-right paragraph direction, or right-to-left when `rtlReading`. False when the font is
// not a face's; the layout then stays one glyph a character. Without FriBidi the text keeps its
// order; without HarfBuzz each character takes its face's glyph.
bool ShapeText(const RealFont& f, const char16_t* s, size_t n, bool rtlReading, ShapedText& out);

// Whether a character is drawn by no glyph at all (controls, format characters, line and
// paragraph separators, variation selectors): never reported as missing.
bool InvisibleCharacter(char32_t cp);

// Notes a character that text output drew with a missing glyph; ZPlat_GdiTakeMissingCharacters
// hands the characters noted on.
void NoteMissingCharacter(char32_t cp);

}  // namespace zplat::gdi
