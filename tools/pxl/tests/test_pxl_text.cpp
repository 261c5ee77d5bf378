// Text in the interpreter: fonts defined by hand-written jobs (a TrueType font whose glyphs are
// squares, so that every picture can be drawn by hand; a bitmap font), the character attributes,
// TextPath, resident fonts against the same text drawn by GDI with the face it chooses, and jobs
// that define or use fonts wrongly, which must be refused with a message naming the offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pxl/pxl_text.h"
#include "pxl/tests/pxl_test_writer.h"
#include "testkit/pictures.h"

namespace {

using pxltest::RenderStream;
using pxltest::Writer;

// Keeps the low 16 bits, high byte first, so negative numbers come out in two's complement: -500
// gives FE 0C. The braces build the string from two chars, so a zero byte is kept as data and does
// not end the string.
std::string Be16(int v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
// The high half goes first: 0x5F0F3CF5 becomes 5F 0F 3C F5. Each half passes through the mask in
// Be16, so nothing is lost on the way through int.
std::string Be32(uint32_t v) { return Be16(static_cast<int>(v >> 16)) + Be16(static_cast<int>(v & 0xFFFF)); }

// A simple glyph: one closed contour of on-curve points (font units), coordinates as 16-bit deltas.
std::string SimpleGlyph(const std::vector<std::pair<int, int>>& pts)
{
    // The box starts inside out, at the far ends of the 16-bit range, so that the first point sets
    // all four sides. The list must hold at least one point; with none, these start values would
    // be written as the box.
    int x0 = 0x7FFF, y0 = 0x7FFF, x1 = -0x8000, y1 = -0x8000;
    for (auto [x, y] : pts) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Glyph header: the number of contours, then xMin, yMin, xMax, yMax. For the 500-unit square
    // that is 1, 0, 0, 500, 500.
    std::string g = Be16(1) + Be16(x0) + Be16(y0) + Be16(x1) + Be16(y1);
    // The contour is described by the index of its last point, not by a count, so four points give
    // 3. The zero after it is the length of the instructions, of which there are none.
    g += Be16(static_cast<int>(pts.size()) - 1) + Be16(0);
    // One flag byte a point. Only the on-curve bit is set; with the "short" and "same" bits clear,
    // a reader expects a full signed 16-bit delta for each coordinate, which is what the loops
    // below write.
    g += std::string(pts.size(), '\x01');
    int px = 0, py = 0;
    // All x deltas come before the first y delta, hence two passes. The first point is relative to
    // 0, 0. The square gives x deltas 0, 0, 500, 0 and y deltas 0, 500, 0, -500.
    for (auto [x, y] : pts) {
        g += Be16(x - px), px = x;
    }
    for (auto [x, y] : pts) {
        g += Be16(y - py), py = y;
    }
    return g;
}

// 34 bytes: 10 of header, 4 for the end point and instruction length, 4 flags and 16 of deltas.
// With 1,000 units an em it is drawn half as wide and high as the character size, so size 10 gives
// 5 x 5 pixels.
const std::string kSquare = SimpleGlyph({{0, 0}, {0, 500}, {500, 500}, {500, 0}});

// The GT segment of a font of 1,000 units an em: head and maxp only.
std::string GlobalTrueType(int glyphs)
{
    // A head table is 54 bytes long. Only the version, the magic number and the units an em are
    // filled in; the other fields stay zero.
    std::string head(54, '\0');
    head.replace(0, 4, Be32(0x00010000));
    head.replace(12, 4, Be32(0x5F0F3CF5));  // magic number
    head.replace(18, 2, Be16(1000));        // unitsPerEm
    // Version 0.5 of maxp holds just the version and the number of glyphs, six bytes in all. Glyph
    // ids used in a test must stay below this number.
    std::string maxp = Be32(0x00005000) + Be16(glyphs);
    // Table directory header for two tables: searchRange is 16 times the largest power of two not
    // above the count (32), entrySelector its exponent (1) and rangeShift what remains of 2 x 16
    // (0). A change in the number of tables changes all of them.
    std::string gt = Be32(0x00010000) + Be16(2) + Be16(32) + Be16(1) + Be16(0);
    // Each directory entry is a tag, a checksum (left 0), an offset from the start of the segment
    // and a length. The data starts after the 12-byte header and two 16-byte entries, at 44.
    gt += "head" + Be32(0) + Be32(12 + 32) + Be32(54);
    gt += "maxp" + Be32(0) + Be32(12 + 32 + 56) + Be32(6);
    // Two bytes of padding bring head from 54 to 56 bytes, so maxp starts at 44 + 56 = 100, as its
    // entry says and on a four-byte boundary. The whole segment is 106 bytes.
    return gt + head + std::string(2, '\0') + maxp;
}

// The size counts the data alone, not the two bytes of the id or the four of the size itself. The
// id must be two characters long.
std::string Segment(const std::string& id, const std::string& data)
{
    return id + Be32(static_cast<uint32_t>(data.size())) + data;
}
// Descriptor: format 0, orientation 0, symbol set, technology, variety 0, characters.
std::string Descriptor(int technology) { return std::string("\0\0\x02\x75", 4) + char(technology) + '\0' + Be16(1); }
// A complete header is the 8-byte descriptor, the segments, and the null segment, whose id is FF
// FF and whose size is 0. With the GT segment above that makes 8 + 112 + 6 = 126 bytes.
std::string TrueTypeHeader(int glyphs = 4)
{
    return Descriptor(1) + Segment("GT", GlobalTrueType(glyphs)) + "\xFF\xFF" + Be32(0);
}

// Sends the header in a single piece between BeginFontHeader and EndFontHeader. The header is
// passed on unchecked, so the tests of refused jobs can use this for broken ones too.
void DefineFont(Writer& w, const std::string& name, const std::string& header)
{
    w.Bytes(name, "FontName").UByte(0, "FontFormat").Op("BeginFontHeader");
    // The announced length has to equal the bytes that Data writes after the operator. It is a
    // 16-bit value, so a header sent this way must stay below 65,536 bytes.
    w.UInt16(static_cast<int>(header.size()), "FontHeaderLength").Op("ReadFontHeader").Data(header);
    w.Op("EndFontHeader");
}

// A TrueType character of class 0 (glyph id only), 1 (with lsb and advance) or 2 (and a top bearing).
std::string TrueTypeChar(int cls, int glyph, const std::string& data, int advance = 600, int tsb = 0)
{
    // Class 0 has no metrics, so the advance and top bearing arguments are dropped without notice.
    // Classes 1 and 2 start with a left side bearing, which is 0 here, and the advance; class 2
    // adds the top side bearing.
    std::string rest = cls == 0 ? "" : Be16(0) + Be16(advance) + (cls == 2 ? Be16(tsb) : "");
    rest += Be16(glyph) + data;
    // The size field counts itself as well as what follows, hence the + 2. A class 1 square has 4
    // + 2 + 34 = 40 bytes of rest, so the field says 42 and the whole character is 44 bytes long.
    return std::string{'\x01', static_cast<char>(cls)} + Be16(static_cast<int>(rest.size()) + 2) + rest;
}

// Opens and closes a download for one character. The font must have been defined before this, and
// the data is not checked here.
void DownloadChar(Writer& w, const std::string& font, int code, const std::string& data)
{
    w.Bytes(font, "FontName").Op("BeginChar");
    // CharDataSize is the length of the whole character with its format, class and size field: 44
    // for a class 1 square, while the size field inside says 42.
    w.UInt16(code, "CharCode").UInt32(static_cast<uint32_t>(data.size()), "CharDataSize").Op("ReadChar").Data(data);
    w.Op("EndChar");
}

// The font "SQ": code 'A' a 500 x 500 square (glyph 1, class 1, advance 600), 'B' the same square
// without metrics (glyph 2, class 0), 'C' with class 2 (glyph 3).
void DefineSquares(Writer& w)
{
    // The default header announces four glyphs, so ids 1 to 3 are within range. Glyph 0 is never
    // downloaded.
    DefineFont(w, "SQ", TrueTypeHeader());
    DownloadChar(w, "SQ", 'A', TrueTypeChar(1, 1, kSquare));
    DownloadChar(w, "SQ", 'B', TrueTypeChar(0, 2, kSquare));
    DownloadChar(w, "SQ", 'C', TrueTypeChar(2, 3, kSquare));
}

// The name must be given exactly as the font is known: the name used in DefineFont, or the full 16
// characters with their spaces for a resident font. The font stays chosen until the next SetFont.
void UseFont(Writer& w, const std::string& name, double size, int symbolSet = 0)
{
    w.Bytes(name, "FontName").Real(static_cast<float>(size), "CharSize").UInt16(symbolSet, "SymbolSet").Op("SetFont");
}

// Renders a job of one page and compares it with a picture drawn by hand.
void ExpectPage(const Writer& w, int width, int height, const std::vector<std::string>& expected)
{
    // The ASSERTs leave only this helper, not the test, so a loop over cases goes on after one
    // fails. They also make sure that there is a page before pages[0] is read.
    const auto out = RenderStream(w.s, width, height);
    ASSERT_TRUE(out.result.ok) << out.result.error;
    ASSERT_EQ(out.pages.size(), 1u);
    // The expected rows go through FromArt and back so that both sides are in the form ToArt
    // writes.
    EXPECT_EQ(testkit::ToArt(out.pages[0]), testkit::ToArt(testkit::FromArt(expected)));
}

// Pictures of 16 x 12 pixels, one pixel a user unit.
TEST(PxlText, DownloadedFontsMatchPicturesDrawnByHand)
{
    struct Case {
        const char* what;
        std::function<void(Writer&)> page;
        std::vector<std::string> expected;
    };
    // Each picture has 12 rows of 16 characters. A baseline at y is the lower edge of the square,
    // so a 5-pixel square on baseline 7 fills rows 2 to 6 and leaves row 7 blank.
    const Case cases[] = {
        {"two characters at their own advance: a 5 x 5 square each, 6 apart, on the baseline 7",
         [](Writer& w) {
             // Size 10 makes a unit a hundredth of a pixel: the square is 5 wide and the advance
             // of 600 units is 6. From x = 2 the squares fill columns 2 to 6 and 8 to 12.
             UseFont(w, "SQ", 10);
             w.XY(2, 7, "Point").Op("SetCursor").Bytes("AA", "TextData").Op("Text");
         },
         {"................", "................", "..#####.#####...", "..#####.#####...", "..#####.#####...",
          "..#####.#####...", "..#####.#####...", "................", "................", "................",
          "................", "................"}},
        {"XSpacingData places the second character; a class 0 character has no advance of its own",
         [](Writer& w) {
             // One value a character, each the way from that character to the next. From x = 1 the
             // second square starts at 1 + 9 = 10; the last value only moves the cursor after the
             // text.
             UseFont(w, "SQ", 10);
             w.XY(1, 7, "Point").Op("SetCursor").Bytes("BB", "TextData").SInt16s({9, 0}, "XSpacingData").Op("Text");
         },
         {"................", "................", ".#####....#####.", ".#####....#####.", ".#####....#####.",
          ".#####....#####.", ".#####....#####.", "................", "................", "................",
          "................", "................"}},
        {"YSpacingData moves down the page; class 2 characters; the brush is the text's colour",
         [](Writer& w) {
             // At size 6 the squares are 3 pixels wide. The first character's spacing of 4, 6 puts
             // the second origin at 4, 9, so that square fills columns 4 to 6 of rows 6 to 8.
             w.Brush(255, 0, 0);
             UseFont(w, "SQ", 6);
             w.XY(0, 3, "Point").Op("SetCursor");
             w.Bytes("CC", "TextData").SInt16s({4, 4}, "XSpacingData").SInt16s({6, 0}, "YSpacingData").Op("Text");
         },
         {"rrr.............", "rrr.............", "rrr.............", "................", "................",
          "................", "....rrr.........", "....rrr.........", "....rrr.........", "................",
          "................", "................"}},
        {"CharScale 2 x 1 doubles the width and the advance",
         [](Writer& w) {
             // The width becomes 10 and the advance 12. The second Text has no SetCursor before
             // it: it starts where the first one left the cursor, at x = 12, and the page edge
             // cuts it after 4 pixels.
             UseFont(w, "SQ", 10);
             w.RealXY(2, 1, "CharScale").Op("SetCharScale");
             w.XY(0, 5, "Point").Op("SetCursor").Bytes("A", "TextData").Op("Text");
             w.Bytes("A", "TextData").Op("Text");
         },
         {"##########..####", "##########..####", "##########..####", "##########..####", "##########..####",
          "................", "................", "................", "................", "................",
          "................", "................"}},
        {"CharAngle 90 turns the characters counterclockwise about their origin",
         [](Writer& w) {
             // Turned a quarter, a character's right is up the page and its top is to the left.
             // From 7, 11 the first square fills columns 2 to 6 and rows 6 to 10; the advance of 6
             // goes up as well, to an origin at 7, 5.
             UseFont(w, "SQ", 10);
             w.SInt16(90, "CharAngle").Op("SetCharAngle");
             w.XY(7, 11, "Point").Op("SetCursor").Bytes("AA", "TextData").Op("Text");
         },
         {"..#####.........", "..#####.........", "..#####.........", "..#####.........", "..#####.........",
          "................", "..#####.........", "..#####.........", "..#####.........", "..#####.........",
          "..#####.........", "................"}},
        {"CharShear 1, 0 slants the square into a parallelogram leaning right",
         [](Writer& w) {
             // At size 8 the square is 4 x 4. The shear moves a point right by its height above
             // the baseline, so each row starts one pixel further right than the row below it:
             // column 2 in row 5, column 5 in row 2.
             UseFont(w, "SQ", 8);
             w.RealXY(1, 0, "CharShear").Op("SetCharShear");
             w.XY(1, 6, "Point").Op("SetCursor").Bytes("B", "TextData").Op("Text");
         },
         {"................", "................", ".....####.......", "....####........", "...####.........",
          "..####..........", "................", "................", "................", "................",
          "................", "................"}},
        {"TextPath adds the outlines to the path, which PaintPath fills",
         [](Writer& w) {
             UseFont(w, "SQ", 10);
             // The brush is set for PaintPath, which does the filling. The loop below sets NoPen
             // before the page runs, so no outline is stroked around the square.
             w.Brush(0, 0, 255).Op("NewPath").XY(3, 5, "Point").Op("SetCursor");
             w.Bytes("A", "TextData").Op("TextPath").Op("PaintPath");
         },
         {"...bbbbb........", "...bbbbb........", "...bbbbb........", "...bbbbb........", "...bbbbb........",
          "................", "................", "................", "................", "................",
          "................", "................"}},
        {"a NullBrush draws no text but still moves the cursor",
         [](Writer& w) {
             // The first character leaves no ink but advances the cursor by 6, so the second,
             // drawn once a black brush is set again, fills columns 6 to 10.
             UseFont(w, "SQ", 10);
             w.UByte(0, "NullBrush").Op("SetBrushSource").XY(0, 5, "Point").Op("SetCursor");
             w.Bytes("A", "TextData").Op("Text").Brush(0, 0, 0).Bytes("A", "TextData").Op("Text");
         },
         {"......#####.....", "......#####.....", "......#####.....", "......#####.....", "......#####.....",
          "................", "................", "................", "................", "................",
          "................", "................"}},
    };
    // Every case gets its own job with its own fonts, so a scale, angle, shear or brush set in one
    // case can't reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        w.Begin();
        DefineSquares(w);
        w.NoPen();
        c.page(w);
        w.End();
        ExpectPage(w, 16, 12, c.expected);
    }
}

// A composite glyph is drawn from its components, downloaded as characters of code 0xFFFF: here
// the square through a 2 x 2 transform that halves its width, and the square moved 500 units right.
TEST(PxlText, CompositeGlyphsUseTheirDownloadedComponents)
{
    std::string composite = Be16(0xFFFF) + Be16(0) + Be16(0) + Be16(1000) + Be16(500);  // -1 contours, box
    // MORE_COMPONENTS | WE_HAVE_A_TWO_BY_TWO | ARGS_ARE_XY_VALUES, glyph 5, offsets 0, 0 (bytes).
    composite += Be16(0x20 | 0x80 | 0x02) + Be16(5) + std::string(2, '\0');
    composite += Be16(0x2000) + Be16(0) + Be16(0) + Be16(0x4000);  // 0.5, 0, 0, 1
    // ARG_1_AND_2_ARE_WORDS | ARGS_ARE_XY_VALUES, glyph 5, offsets 500, 0.
    composite += Be16(0x01 | 0x02) + Be16(5) + Be16(500) + Be16(0);
    Writer w;
    w.Begin();
    // Six glyphs, because the composite is glyph 4 and its component glyph 5; the default of four
    // would leave both out of range.
    DefineFont(w, "CO", TrueTypeHeader(6));
    DownloadChar(w, "CO", 'M', TrueTypeChar(1, 4, composite, 1200));
    // The component arrives after the composite that refers to it, so its outline can't be looked
    // up when the composite is downloaded. The glyph id in the data, 5, is what ties the two
    // together, not a character code.
    DownloadChar(w, "CO", 0xFFFF, TrueTypeChar(1, 5, kSquare));
    w.NoPen();
    // At size 8 the square is 4 pixels wide. Halved, it fills columns 1 and 2; moved by 500 units,
    // which are 4 pixels, the other fills columns 5 to 8.
    UseFont(w, "CO", 8);
    w.XY(1, 6, "Point").Op("SetCursor").Bytes("M", "TextData").Op("Text");
    w.End();
    ExpectPage(w, 16, 8,
               {"................", "................", ".##..####.......", ".##..####.......", ".##..####.......",
                ".##..####.......", "................", "................"});
}

// A bitmap font of 10 dots an inch on a page of 10 pixels an inch: every dot is a pixel, placed
// by its left and top offsets from the cursor; the character size does not scale it.
TEST(PxlText, BitmapFontsDrawTheirDots)
{
    Writer w;
    w.Begin();
    // Technology 254 is the bitmap kind, which needs a BR segment with the horizontal and vertical
    // resolution where a TrueType font needs GT.
    DefineFont(w, "BM", Descriptor(254) + Segment("BR", Be16(10) + Be16(10)) + "\xFF\xFF" + Be32(0));
    // left 1, top 3, width 3, height 3: an X.
    std::string x = std::string("\0\0", 2) + Be16(1) + Be16(3) + Be16(3) + Be16(3) + "\xA0\x40\xA0";
    // Left 0, top 1, width 9, height 1. Rows are whole bytes, so nine dots take two: FF holds
    // eight and the top bit of 80 the ninth. The strings with zero or binary bytes are given a
    // length so that they aren't cut at the first zero.
    std::string bar = std::string("\0\0", 2) + Be16(0) + Be16(1) + Be16(9) + Be16(1) + std::string("\xFF\x80", 2);
    // Both characters are sent in one download, with two ReadChar operators between BeginChar and
    // EndChar; DownloadChar would open one for each.
    w.Bytes("BM", "FontName").Op("BeginChar");
    w.UInt16('x', "CharCode").UInt32(static_cast<uint32_t>(x.size()), "CharDataSize").Op("ReadChar").Data(x);
    w.UInt16('-', "CharCode").UInt32(static_cast<uint32_t>(bar.size()), "CharDataSize").Op("ReadChar").Data(bar);
    w.Op("EndChar").NoPen();
    UseFont(w, "BM", 50);
    // With left 1 and top 3 the X starts one pixel right of the cursor and three rows above the
    // baseline: columns 3 to 5, rows 1 to 3. The spacing of 5 puts the second at columns 8 to 10.
    w.XY(2, 4, "Point").Op("SetCursor").Bytes("xx", "TextData").SInt16s({5, 0}, "XSpacingData").Op("Text");
    // The bar's top offset of 1 puts it in the row just above baseline 6, in columns 2 to 10.
    w.XY(2, 6, "Point").Op("SetCursor").Bytes("-", "TextData").Op("Text");
    w.End();
    ExpectPage(w, 16, 8,
               {"................", "...#.#..#.#.....", "....#....#......", "...#.#..#.#.....", "................",
                "..#########.....", "................", "................"});
}

// The GT segment of GlobalTrueType with an OS/2 table whose Windows ascent and descent are 800
// and 200 units: a fifth of the em lies below the baseline.
std::string GlobalTrueTypeWithOs2(int glyphs)
{
    std::string head(54, '\0');
    head.replace(0, 4, Be32(0x00010000));
    head.replace(12, 4, Be32(0x5F0F3CF5));
    head.replace(18, 2, Be16(1000));
    std::string maxp = Be32(0x00005000) + Be16(glyphs);
    // The table is 78 bytes, with the Windows ascent at byte 74 and the descent at byte 76, both
    // in font units. The descent is a positive number although it lies below the baseline.
    std::string os2(78, '\0');
    os2.replace(74, 2, Be16(800));
    os2.replace(76, 2, Be16(200));
    // The tables start after the 12-byte header and three 16-byte entries, at 60.
    const uint32_t dir = 12 + 48;
    // For three tables the largest power of two is still 2, so searchRange stays 32 and
    // entrySelector 1, while rangeShift becomes 48 - 32 = 16.
    std::string gt = Be32(0x00010000) + Be16(3) + Be16(32) + Be16(1) + Be16(16);
    // Directory entries are sorted by tag in byte order, so the capitals of OS/2 come before head.
    // Padded to four bytes, the tables take 80 and 56 bytes, which puts head at 140 and maxp at
    // 196.
    gt += "OS/2" + Be32(0) + Be32(dir) + Be32(78);
    gt += "head" + Be32(0) + Be32(dir + 80) + Be32(54);
    gt += "maxp" + Be32(0) + Be32(dir + 80 + 56) + Be32(6);
    return gt + os2 + std::string(2, '\0') + head + std::string(2, '\0') + maxp;
}

// Vertical writing (SetCharAttributes, WritingMode eVertical) turns a class 2 character a quarter
// counter-clockwise: its top, placed by its top side bearing, faces the start of the line, its left
// side lies the font's descent below the baseline, and it advances one em. Other characters and
// horizontal writing are not turned. The glyph "R" is 500 units wide and 300 high (top side
// bearing 100); at a size of 10 a unit is a hundredth of a pixel.
TEST(PxlText, VerticalWritingTurnsClassTwoCharacters)
{
    const std::string wide = SimpleGlyph({{0, 0}, {0, 300}, {500, 300}, {500, 0}});
    struct Case {
        const char* what;
        bool os2;  // the font has an OS/2 table (descent 200 units)
        std::function<void(Writer&)> page;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"horizontal: 5 x 3 at an advance of 6",
         false,
         [](Writer& w) { w.XY(0, 7, "Point").Op("SetCursor").Bytes("RR", "TextData").Op("Text"); },
         {"................", "................", "................", "................", "#####.#####.....",
          "#####.#####.....", "#####.#####.....", "................", "................", "................"}},
        {"vertical: 3 x 5, one pixel (the top side bearing) after the origin, an em apart",
         false,
         [](Writer& w) {
             // The quarter turn makes the glyph 3 wide and 5 high. From x = 0 the bearing of 100
             // units puts it at columns 1 to 3. The next origin is one em on, at 10, and not at
             // the character's own advance of 6, so the second glyph starts at column 11.
             w.UByte(1, "WritingMode").Op("SetCharAttributes");
             w.XY(0, 7, "Point").Op("SetCursor").Bytes("RR", "TextData").Op("Text");
         },
         {"................", "................", ".###.......###..", ".###.......###..", ".###.......###..",
          ".###.......###..", ".###.......###..", "................", "................", "................"}},
        {"vertical with a descent of 2 pixels: below the baseline by 2",
         true,
         [](Writer& w) {
             // The descent of 200 units is 2 pixels, so with the baseline at 5 the lower edge lies
             // at 7. The rows are therefore the same as in the case before, which had no descent
             // and a baseline two pixels lower.
             w.UByte(1, "WritingMode").Op("SetCharAttributes");
             w.XY(0, 5, "Point").Op("SetCursor").Bytes("R", "TextData").Op("Text");
         },
         {"................", "................", ".###............", ".###............", ".###............",
          ".###............", ".###............", "................", "................", "................"}},
        {"a class 1 character stays upright in vertical writing and keeps its advance",
         false,
         [](Writer& w) {
             // 'A' fills columns 0 to 4 and advances by 6. The turned 'R' starts from there, and
             // its bearing of one pixel puts it at columns 7 to 9.
             w.UByte(1, "WritingMode").Op("SetCharAttributes");
             w.XY(0, 7, "Point").Op("SetCursor").Bytes("AR", "TextData").Op("Text");
         },
         {"................", "................", "#####..###......", "#####..###......", "#####..###......",
          "#####..###......", "#####..###......", "................", "................", "................"}},
        {"eHorizontal ends vertical writing; PopGS restores the mode PushGS saved",
         false,
         [](Writer& w) {
             // Vertical mode is set before PushGS, so it is what PopGS brings back. The glyph
             // drawn in between is upright on baseline 9, in rows 6 to 8; the one after PopGS is
             // turned, in columns 9 to 11.
             w.UByte(1, "WritingMode").Op("SetCharAttributes");
             w.Op("PushGS").UByte(0, "WritingMode").Op("SetCharAttributes");
             w.XY(0, 9, "Point").Op("SetCursor").Bytes("R", "TextData").Op("Text");
             w.Op("PopGS").XY(8, 7, "Point").Op("SetCursor").Bytes("R", "TextData").Op("Text");
         },
         {"................", "................", ".........###....", ".........###....", ".........###....",
          ".........###....", "#####....###....", "#####...........", "#####...........", "................"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        w.Begin();
        // Both builders announce six glyphs and 1,000 units an em, so the OS/2 table is the only
        // difference between the fonts of the cases.
        const std::string gt = c.os2 ? GlobalTrueTypeWithOs2(6) : GlobalTrueType(6);
        DefineFont(w, "VT", Descriptor(1) + Segment("GT", gt) + "\xFF\xFF" + Be32(0));
        DownloadChar(w, "VT", 'A', TrueTypeChar(1, 1, kSquare));
        // The only class 2 character here, and so the only one that turns. Its advance of 600
        // units counts in horizontal writing alone; the 100 is its top side bearing.
        DownloadChar(w, "VT", 'R', TrueTypeChar(2, 2, wide, 600, 100));
        w.NoPen();
        UseFont(w, "VT", 10);
        c.page(w);
        w.End();
        ExpectPage(w, 16, 10, c.expected);
    }
}

// Resident fonts are drawn with the face GDI chooses for the family, which the table names.
TEST(PxlText, ResidentFontsTakeTheFaceGdiChooses)
{
    struct Case {
        const char* name;
        const char16_t* request;
        const char* file;  // the end of the file's name
    };
    // The last characters of a name carry the style, which is not part of the request: "Bd" leads
    // to the bold file, "BdIt" to bold italic, "Ob" to italic and "Md" to the regular one. The
    // files expected are those that font substitution yields where the tests run, so other
    // installed fonts need other names here.
    const Case cases[] = {
        {"Arial           ", u"Arial", "LiberationSans-Regular.ttf"},
        {"Arial         Bd", u"Arial", "LiberationSans-Bold.ttf"},
        {"Arial       BdIt", u"Arial", "LiberationSans-BoldItalic.ttf"},
        {"TimesNewRmn     ", u"Times New Roman", "LiberationSerif-Regular.ttf"},
        {"CG Times        ", u"CG Times", "LiberationSerif-Regular.ttf"},
        {"Courier         ", u"Courier", "LiberationMono-Regular.ttf"},
        {"Helvetica     Ob", u"Helvetica", "LiberationSans-Italic.ttf"},
        {"Univers       Md", u"Univers", "LiberationSans-Regular.ttf"},
        {"Symbol          ", u"Symbol", "StandardSymbolsPS.otf"},
        {"HGPGothicB      ", u"MS PGothic", "ipagp.ttf"},
        {"HGMinchoL       ", u"MS Mincho", "ipam.ttf"},
    };
    for (const Case& c : cases) {
        const pxl::ResidentFace face = pxl::ResidentFaceOf(c.name);
        EXPECT_EQ(face.request, c.request) << c.name;
        const std::string end = c.file;
        // Only the end of the path is compared, as the folder may differ. The length is tested
        // first because the subtraction is unsigned and would wrap round for a path shorter than
        // the file name.
        EXPECT_TRUE(face.file.size() >= end.size() &&
                    face.file.compare(face.file.size() - end.size(), end.size(), end) == 0)
            << c.name << ": " << face.file;
    }
    EXPECT_TRUE(pxl::ResidentFaceOf("Arial").request.empty()) << "only the 16-character names are resident";
    // This name has 15 characters, so it too is refused for its length.
    EXPECT_TRUE(pxl::ResidentFaceOf("BP00000001Arial").request.empty());
}

// Pixels outside the picture count as blank, which lets InkNear look past the edges. The bounds
// are tested before At is called. Any colour but pure white is ink.
bool Inked(const testkit::Picture& p, int x, int y)
{
    return x >= 0 && y >= 0 && x < p.width && y < p.height && p.At(x, y) != RGB(255, 255, 255);
}
// Ink at or next to a pixel.
bool InkNear(const testkit::Picture& p, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (Inked(p, x + dx, y + dy)) {
                return true;
            }
        }
    }
    return false;
}

// Text in a resident font against the same text drawn by GDI on a memory DC with the same face,
// both with the same advances (as a job gives them in XSpacingData): the same ink box within a
// pixel, and nearly the same pixels.
TEST(PxlText, ResidentTextLooksLikeGdiText)
{
    // The codes of the job and the text for GDI must match one for one, since a single list of
    // advances, one for each code, serves both sides.
    struct Case {
        const char* what;
        const char* font;
        int symbolSet;
        std::vector<int> codes;  // uint16 text
        const char16_t* face;
        BYTE charset;
        std::u16string text;
        int advance;  // pixels
    };
    // The codes are in the symbol set's code page and the text is the same characters in Unicode:
    // 0x80 in code page 1252 is U+20AC, and 0x93FA in code page 932 is U+65E5. Two-byte codes like
    // that one are why the text is sent as 16-bit values.
    const Case cases[] = {
        {"Latin in Arial",
         "Arial           ",
         629,
         {'H', 'a', 'm', 'b', 'u', 'r', 'g'},
         u"Arial",
         ANSI_CHARSET,
         u"Hamburg",
         36},
        {"code page 1252 above 127 in Times New Roman",
         "TimesNewRmn     ",
         629,
         {0xC4, 0xE9, 0x80},
         u"Times New Roman",
         ANSI_CHARSET,
         u"\u00C4\u00E9\u20AC",
         40},
        {"Japanese in code page 932",
         "HGPGothicB      ",
         619,
         {0x93FA, 0x967B, 0x82A0},
         u"MS PGothic",
         SHIFTJIS_CHARSET,
         u"\u65E5\u672C\u3042",
         62},
    };
    // The page has to hold the longest text: seven characters of 36 pixels from x = 10 end at 262.
    // One value serves as CharSize and as GDI's height, so that both draw the same em.
    constexpr int kW = 400, kH = 100, kEm = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> dx(c.codes.size(), c.advance);
        Writer w;
        w.Begin();
        w.NoPen();
        UseFont(w, c.font, kEm, c.symbolSet);
        w.XY(10, 70, "Point").Op("SetCursor").UInt16s(c.codes, "TextData").SInt16s(dx, "XSpacingData").Op("Text");
        w.End();
        const auto out = RenderStream(w.s, kW, kH);
        ASSERT_TRUE(out.result.ok) << out.result.error;
        ASSERT_EQ(out.pages.size(), 1u);

        testkit::Canvas canvas(kW, kH);
        {
            // A negative height asks GDI for that em height; a positive one would mean the cell
            // height and give smaller letters. Without antialiasing a pixel is either ink or
            // background, so the pixel count below has no grey edges to judge.
            HFONT f =
                CreateFontW(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, c.charset, 0, 0, NONANTIALIASED_QUALITY, 0, c.face);
            // This is a type of the test kit that puts the font into the DC for this scope, not
            // the helper UseFont above, which writes a SetFont operator.
            testkit::UseFont use(canvas.dc(), f);
            // GDI places text by its top by default. With the baseline as reference, 10, 70 means
            // the same point as the cursor in the job.
            SetTextAlign(canvas.dc(), TA_BASELINE | TA_LEFT);
            SetBkMode(canvas.dc(), TRANSPARENT);
            std::vector<INT> gdiDx(dx.begin(), dx.end());
            ExtTextOutW(canvas.dc(), 10, 70, 0, nullptr, c.text.c_str(), static_cast<UINT>(c.text.size()),
                        gdiDx.data());
        }
        const testkit::Picture gdi = canvas.Pixels();
        const RECT a = testkit::InkBox(out.pages[0]), b = testkit::InkBox(gdi);
        EXPECT_LE(std::abs(a.left - b.left), 1);
        EXPECT_LE(std::abs(a.right - b.right), 1);
        EXPECT_LE(std::abs(a.top - b.top), 1);
        EXPECT_LE(std::abs(a.bottom - b.bottom), 1);
        // A pixel that differs has ink in one picture, so one of the two InkNear tests below holds
        // anyway. The other then decides: the pixel counts only if the second picture has no ink
        // there or next to it.
        int ink = 0, differ = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                ink += Inked(gdi, x, y);
                // Outlines filled from whole-pixel points may move an edge by a pixel.
                differ += Inked(out.pages[0], x, y) != Inked(gdi, x, y) &&
                          (!InkNear(gdi, x, y) || !InkNear(out.pages[0], x, y));
            }
        }
        // Makes sure that GDI drew something, so that the comparison isn't made against a nearly
        // empty picture. It also keeps the limit below from being zero: 201 pixels of ink allow at
        // most 3 that differ, 1,000 allow 19.
        EXPECT_GT(ink, 200);
        EXPECT_LT(differ, ink / 50) << "pixels more than a pixel away from the other's ink, of " << ink;
    }
}

// Jobs that define or use fonts wrongly stop with a message naming the operator's offset.
TEST(PxlText, RefusesBadFontsAndTextWithAMessage)
{
    const std::string gt = GlobalTrueType(4);
    // A copy of a good segment with one field changed: the first directory entry starts at byte 12
    // and its offset field 8 bytes further on. The segment is 106 bytes long, so 32,767 lies far
    // beyond it.
    std::string outside = gt;
    outside.replace(12 + 8, 4, Be32(0x7FFF));  // head's offset beyond the segment
    struct Case {
        const char* what;
        std::function<void(Writer&)> body;
        const char* message;
    };
    // Each body breaks one rule in a job that is otherwise in order, and the message is a fragment
    // that only has to occur in the error. Lambdas that use the segments above take them by
    // reference, which works because they outlive the cases.
    const Case cases[] = {
        {"a header piece without BeginFontHeader",
         [](Writer& w) { w.UInt16(2, "FontHeaderLength").Op("ReadFontHeader").Data("ab"); }, "no font header is open"},
        {"a font defined twice", [](Writer& w) { DefineSquares(w), DefineFont(w, "SQ", TrueTypeHeader()); },
         "\"SQ\" is already defined"},
        {"a header shorter than its descriptor", [](Writer& w) { DefineFont(w, "F", "abc"); },
         "shorter than its 8-byte descriptor"},
        {"an unknown header format", [](Writer& w) { DefineFont(w, "F", "\x05" + TrueTypeHeader().substr(1)); },
         "format 5 is not known"},
        {"an unknown scaling technology", [](Writer& w) { DefineFont(w, "F", Descriptor(7) + "\xFF\xFF" + Be32(0)); },
         "technology 7 is not known"},
        {"a segment longer than the header",
         [](Writer& w) { DefineFont(w, "F", Descriptor(1) + "GT" + Be32(4000) + "xx"); }, "runs past the header"},
        {"no null segment", [](Writer& w) { DefineFont(w, "F", Descriptor(1) + Segment("GT", GlobalTrueType(4))); },
         "no null segment"},
        {"a TrueType font without GT", [](Writer& w) { DefineFont(w, "F", Descriptor(1) + "\xFF\xFF" + Be32(0)); },
         "without a GT segment"},
        {"a bitmap font without BR", [](Writer& w) { DefineFont(w, "F", Descriptor(254) + "\xFF\xFF" + Be32(0)); },
         "without a BR segment"},
        {"a GT table outside the segment",
         [&](Writer& w) { DefineFont(w, "F", Descriptor(1) + Segment("GT", outside) + "\xFF\xFF" + Be32(0)); },
         "lies outside it"},
        {"a GT segment without head",
         [&](Writer& w) {
             // Keeps the version and the search fields but sets the number of tables to 0, which
             // leaves a 12-byte header with no entries after it.
             const std::string empty = gt.substr(0, 4) + Be16(0) + gt.substr(6, 6);  // no tables
             DefineFont(w, "F", Descriptor(1) + Segment("GT", empty) + "\xFF\xFF" + Be32(0));
         },
         "no head or maxp"},
        {"characters for a font not defined",
         [](Writer& w) { DownloadChar(w, "ZZ", 'A', TrueTypeChar(1, 1, kSquare)); }, "\"ZZ\" is not defined"},
        {"a character outside BeginChar",
         [](Writer& w) {
             // The downloads in DefineSquares are all closed by EndChar, so the ReadChar below
             // finds the font defined but no download open.
             DefineSquares(w);
             const std::string d = TrueTypeChar(1, 1, kSquare);
             w.UInt16('A', "CharCode").UInt32(static_cast<uint32_t>(d.size()), "CharDataSize").Op("ReadChar").Data(d);
         },
         "no character download is open"},
        {"CharDataSize that does not match the data",
         [](Writer& w) {
             DefineSquares(w);
             w.Bytes("SQ", "FontName").Op("BeginChar");
             // The data is 44 bytes long and correct in itself; only the announced 99 is wrong.
             w.UInt16('D', "CharCode").UInt32(99, "CharDataSize").Op("ReadChar").Data(TrueTypeChar(1, 1, kSquare));
         },
         "CharDataSize does not match"},
        {"a bitmap character in a TrueType font",
         [](Writer& w) { DefineSquares(w), DownloadChar(w, "SQ", 'D', std::string(10, '\0')); },
         "format 1, class 0, 1 or 2"},
        {"a TrueType character whose size field is wrong",
         [](Writer& w) {
             std::string d = TrueTypeChar(1, 1, kSquare);
             // Byte 3 is the low byte of the size field, which goes from 42 to 43. DownloadChar
             // takes CharDataSize from the string's real length, so the outer size still matches
             // and only the inner one is wrong.
             d[3] = static_cast<char>(d[3] + 1);
             DefineSquares(w), DownloadChar(w, "SQ", 'D', d);
         },
         "size field does not match"},
        {"bitmap rows beyond the character data",
         [](Writer& w) {
             DefineFont(w, "BM", Descriptor(254) + Segment("BR", Be16(10) + Be16(10)) + "\xFF\xFF" + Be32(0));
             // Three rows of 16 dots need 3 x 2 = 6 bytes, but only two follow. The font itself is
             // a valid bitmap font, so the character is what gets refused.
             DownloadChar(w, "BM", 'x', std::string("\0\0", 2) + Be16(0) + Be16(3) + Be16(16) + Be16(3) + "ab");
         },
         "run past its data"},
        {"EndChar without BeginChar", [](Writer& w) { w.Op("EndChar"); }, "no character download is open"},
        {"RemoveFont of a font not defined", [](Writer& w) { w.Bytes("QQ", "FontName").Op("RemoveFont"); },
         "\"QQ\" is not defined"},
        {"SetFont of an unknown name", [](Writer& w) { UseFont(w, "Nothing         ", 10); },
         "neither defined nor resident"},
        {"SetFont of a removed font",
         [](Writer& w) { DefineSquares(w), w.Bytes("SQ", "FontName").Op("RemoveFont"), UseFont(w, "SQ", 10); },
         "neither defined nor resident"},
        {"Text in a font removed after SetFont chose it",
         [](Writer& w) {
             // RemoveFont itself is accepted while the font is chosen; the error comes only when
             // Text uses it. The comma operators run from left to right, so the order of the job
             // is the order written.
             DefineSquares(w), UseFont(w, "SQ", 10), w.Bytes("SQ", "FontName").Op("RemoveFont");
             w.XY(0, 5, "Point").Op("SetCursor").Bytes("A", "TextData").Op("Text");
         },
         "font \"SQ\" was removed after SetFont chose it"},
        {"Text in a font removed and defined again without SetFont",
         [](Writer& w) {
             // A new font under the same name does not take the place of the one that was chosen.
             // Looking the font up by name when Text runs would accept this job, so the case
             // guards against that.
             DefineSquares(w), UseFont(w, "SQ", 10), w.Bytes("SQ", "FontName").Op("RemoveFont"), DefineSquares(w);
             w.XY(0, 5, "Point").Op("SetCursor").Bytes("A", "TextData").Op("Text");
         },
         "was removed after SetFont chose it"},
        {"SetFont between pages",
         [](Writer& w) {
             DefineSquares(w);
             // Closes the page that Begin opened, so the SetFont after it falls between two pages.
             // BeginPage then opens another for End to close, which leaves SetFont as the only
             // mistake.
             w.UInt16(1, "PageCopies").Op("EndPage");
             UseFont(w, "SQ", 10);
             w.UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
         },
         "SetFont: not allowed between pages"},
        {"a character read outside its download",
         [](Writer& w) { DefineSquares(w), w.Bytes("SQ", "FontName").Op("BeginChar"); },
         "EndPage: only ReadChar and EndChar may follow BeginChar"},
        {"a CharSize of 0", [](Writer& w) { DefineSquares(w), UseFont(w, "SQ", 0); }, "CharSize out of range"},
        {"Text without a font", [](Writer& w) { w.Bytes("A", "TextData").Op("Text"); }, "no font is set"},
        {"spacing for fewer characters than the text",
         [](Writer& w) {
             DefineSquares(w), UseFont(w, "SQ", 10);
             // Two characters but one value. A list that is too short is refused and not filled up
             // with zeros or with the characters' own advances.
             w.Bytes("AA", "TextData").SInt16s({5}, "XSpacingData").Op("Text");
         },
         "XSpacingData does not give one value a character"},
        {"Text without TextData", [](Writer& w) { DefineSquares(w), UseFont(w, "SQ", 10), w.Op("Text"); },
         "no TextData"},
        {"a bold value above 1", [](Writer& w) { w.Real(2, "CharBoldValue").Op("SetCharBoldValue"); },
         "between 0 and 1"},
        {"SetCharScale without CharScale", [](Writer& w) { w.Op("SetCharScale"); }, "no CharScale"},
        {"SetCharAttributes without WritingMode", [](Writer& w) { w.Op("SetCharAttributes"); }, "no WritingMode"},
        {"a WritingMode that is neither horizontal nor vertical",
         [](Writer& w) { w.UByte(2, "WritingMode").Op("SetCharAttributes"); },
         "WritingMode 2 is neither eHorizontal nor eVertical"},
        {"SetFont by PCLSelectFont",
         [](Writer& w) { w.Bytes("\x1B(19U\x1B(s1p12v0s0b4148T", "PCLSelectFont").Op("SetFont"); },
         "SetFont by PCLSelectFont is refused"},
        {"SetFont without FontName", [](Writer& w) { w.Real(10, "CharSize").UInt16(629, "SymbolSet").Op("SetFont"); },
         "no FontName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        w.Begin();
        c.body(w);
        // End runs for each case, as the whole stream is written before it is rendered. One case
        // depends on it: the download left open is found out by the EndPage that End writes.
        w.End();
        // No picture is compared here, so the page size is left at its default.
        const auto out = RenderStream(w.s);
        EXPECT_FALSE(out.result.ok);
        // Checking the offset and the fragment as well as the failure makes sure that the job
        // stopped for the reason the case names and not because of some other mistake in it.
        EXPECT_NE(out.result.error.find("offset 0x"), std::string::npos) << out.result.error;
        EXPECT_NE(out.result.error.find(c.message), std::string::npos) << out.result.error;
    }
}

// Fonts belong to the session: a font removed, or defined in an earlier session, is gone; a
// font removed may be defined again.
TEST(PxlText, FontsLiveUntilRemovedOrTheSessionEnds)
{
    Writer w;
    w.Begin();
    DefineSquares(w);
    // Without this, defining the font again below would be refused as a font already defined.
    w.Bytes("SQ", "FontName").Op("RemoveFont");
    DefineSquares(w);
    w.NoPen();
    UseFont(w, "SQ", 10);
    w.XY(0, 5, "Point").Op("SetCursor").Bytes("A", "TextData").Op("Text");
    w.End();
    // A second writer gives a stream with its own Begin and End. It chooses "SQ" without defining
    // it, so it could only work if the font outlived the first session.
    Writer second;
    second.Begin();
    UseFont(second, "SQ", 10);
    second.End();
    // Both sessions go through in one run; two separate runs would prove nothing about what is
    // kept from one session to the next.
    const auto out = RenderStream(w.s + second.s, 16, 8);
    EXPECT_FALSE(out.result.ok);
    // The page of the first session is still delivered although the job fails later, while the
    // second session, which stops at SetFont, adds none. That page also shows that the font
    // defined again could be used.
    EXPECT_EQ(out.pages.size(), 1u);
    EXPECT_NE(out.result.error.find("\"SQ\" is neither defined nor resident"), std::string::npos) << out.result.error;
}

}  // namespace
