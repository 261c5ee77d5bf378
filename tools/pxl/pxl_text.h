// Text for the test-side PCL XL interpreter: fonts defined in the stream (TrueType fonts from their
// header segments and downloaded glyphs, bitmap fonts from their glyph bitmaps), the printer's
// resident fonts drawn with the Debian face that the platform's GDI chooses for them, the
// character attributes (vertical writing included), and the glyph outlines of Text and TextPath as device-space figures that
// the interpreter paints or adds to its path. Written from the protocol's definition of fonts and
// characters, independently of the driver's writers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pxl/pxl_reader.h"

namespace pxl {

// A point and an affine transform in the interpreter's terms: device = (x*a + y*c + e, x*b + y*d + f).
struct TextPoint {
    double x = 0, y = 0;
};
struct TextMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// One element of a figure in device pixels: a move, a line, a cubic curve (three points), a close.
struct TextSegment {
    enum Kind { Move, Line, Curve, Close } kind = Move;
    TextPoint p[3];
};

// The character attributes of the graphics state (saved and restored with it).
struct CharState {
    std::string font;          // the FontName of the last SetFont; empty: none
    long long fontSerial = 0;  // which font of that name SetFont chose (a font removed is not used)
    double size = 0;           // CharSize: the em in user units
    int symbolSet = 0;
    double angle = 0;  // degrees, counterclockwise on the page
    double scaleX = 1, scaleY = 1;
    double shearX = 0, shearY = 0;
    double bold = 0;        // CharBoldValue: the added stroke as a fraction of the em
    bool vertical = false;  // SetCharAttributes' WritingMode: eVertical
};

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // True for the operators this engine interprets.
    static bool Handles(const std::string& name);

    // Interprets a font-definition or character-attribute operator; false with `error` set when
    // the operator or its data is refused.
    bool Define(const Operator& op, CharState& chars, std::string& error);
    // Lays out Text or TextPath: the glyph figures, from the cursor (device pixels) through the
    // current transform (user units to device pixels; the session's user units per inch place
    // bitmap glyphs); `cursor` moves past the text.
    bool Layout(const Operator& op, const CharState& chars, const TextMatrix& ctm, TextPoint unitsPerInch,
                TextPoint& cursor, std::vector<TextSegment>& figures, std::string& error);
    // Fonts defined in the stream are forgotten (EndSession).
    void Reset();

    struct Font;

private:
    bool BeginFontHeader(const Operator& op, std::string& error);
    bool ReadFontHeader(const Operator& op, std::string& error);
    bool EndFontHeader(std::string& error);
    bool BeginChar(const Operator& op, std::string& error);
    bool ReadChar(const Operator& op, std::string& error);
    bool SetFont(const Operator& op, CharState& chars, std::string& error);
    Font* FindFont(const std::string& name, std::string& error);

    struct FreeTypeLibrary;
    std::unique_ptr<FreeTypeLibrary> ft_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;  // defined in the stream, by name
    std::map<std::string, std::unique_ptr<Font>> resident_;
    std::string headerName_;  // the font whose header is being read
    std::string header_;
    bool headerOpen_ = false;
    long long serials_ = 0;
    std::string charFont_;  // the font whose characters are being read
    bool charOpen_ = false;
};

// The face a resident font name is drawn with: the GDI face name asked for, and the file the
// platform's GDI picks for it (empty when the name is not a resident font).
struct ResidentFace {
    std::u16string request;
    bool bold = false, italic = false;
    std::string file;
};
ResidentFace ResidentFaceOf(const std::string& fontName);

}  // namespace pxl
