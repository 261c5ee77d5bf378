// The interpreter against small jobs written out by hand from the protocol's numbers: each page is
// rendered at 10 dots an inch of a session measured in tenths of an inch (one unit, one pixel) and
// compared pixel for pixel with a picture drawn by hand; then hostile jobs, which must be refused
// with a message or skipped, never crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pxl/pxl_reader.h"
#include "pxl/pxl_render.h"
#include "pxl/tests/jpeg_pictures.h"
#include "pxl/tests/pxl_test_writer.h"
#include "testkit/pictures.h"

namespace {

using pxltest::Rendered;
using pxltest::RenderStream;
using pxltest::Writer;

// Packs one-bit rows of up to 8 pixels: each value is the first byte of a row, leftmost pixel in
// the top bit, padded to 4 bytes. Rows({0x80, 0x40}) gives 8 bytes.
std::string Rows(std::initializer_list<int> rows)
{
    std::string d;
    for (int r : rows) {
        d += static_cast<char>(r);
        d += std::string(3, '\0');  // rows end on a 32-bit boundary
    }
    return d;
}

// A 2 x 2 checker of black and white (a one-bit pattern on a grey palette of white, black), two
// pixels on the page.
void DefineChecker(Writer& w, int id, int persistence = 0)
{
    // The palette puts white at index 0 and black at index 1, so a set bit is black. This changes
    // the colour space of the page, and the caller's later operators run with it.
    w.UByte(1, "ColorSpace")
        .UByte(2, "PaletteDepth")
        .Bytes(std::string("\xFF\x00", 2), "PaletteData")
        .Op("SetColorSpace");
    w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(2, "SourceWidth").UInt16(2, "SourceHeight");
    // The destination size equals the source size, so one pattern cell is one pixel. Persistence 0
    // keeps the pattern for the current page; the tests pass 2 to keep it for the session.
    w.UXY(2, 2, "DestinationSize").SInt16(id, "PatternDefineID").UByte(persistence, "PatternPersistence");
    w.Op("BeginRastPattern");
    // 0x80 sets the left pixel of the first row and 0x40 the right pixel of the second, which
    // gives #. over .# in the pictures.
    w.UInt16(0, "StartLine")
        .UInt16(2, "BlockHeight")
        .UByte(0, "CompressMode")
        .Op("ReadRastPattern")
        .Data(Rows({0x80, 0x40}));
    w.Op("EndRastPattern");
}

// Pattern ids of the jobs.
constexpr int kChecker = 7;
constexpr int kOverRed = 3;
// Used where a case opens a pattern by hand and expects a failure before the pattern is complete.
constexpr int kOpenPattern = 1;
// Must stay different from the ids above, or the case for an undefined pattern would lose its
// point.
constexpr int kNeverDefined = 9;

// One picture test: page writes the operators between the writer's Begin and End, and art holds
// the expected pixels, one string a row and one character a pixel. A dot is blank paper, # is
// black, - is grey, and r, g and b are the pure colours.
struct GoldenCase {
    const char* name;
    std::function<void(Writer&)> page;
    std::vector<std::string> art;
};

// The result of filling the rectangle (2, 1) to (6, 4): columns 2 to 5 and rows 1 to 3. The right
// and bottom edges are not painted, so it is 4 x 3 pixels. Several cases reach this same picture
// by different operators.
const std::vector<std::string> kBox = {
    "............", "..####......", "..####......", "..####......",
    "............", "............", "............", "............",
};

TEST(PxlRender, PagesMatchPicturesDrawnByHand)
{
    const std::vector<GoldenCase> cases = {
        {"a rectangle path filled black",
         [](Writer& w) { w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(2, 1, 6, 4).Op("PaintPath"); }, kBox},
        {"the same square from relative lines in embedded signed bytes",
         [](Writer& w) {
             // The path starts at the cursor. Each pair is an offset from the point before: (4,
             // 0), (0, 3), (-4, 0) lead from (2, 1) to (6, 1), (6, 4) and (2, 4), with 0xFC read
             // as -4. CloseSubPath adds the left edge.
             w.NoPen().Brush(0, 0, 0).Op("NewPath").XY(2, 1, "Point").Op("SetCursor");
             w.UInt16(3, "NumberOfPoints")
                 .UByte(1, "PointType")
                 .Op("LineRelPath")
                 .Data(std::string("\x04\x00\x00\x03\xFC\x00", 6));
             w.Op("CloseSubPath").Op("PaintPath");
         },
         kBox},
        {"the same square from straight relative curves, each from the point it starts at",
         [](Writer& w) {
             w.NoPen().Brush(0, 0, 0).Op("NewPath").XY(2, 1, "Point").Op("SetCursor");
             w.UInt16(9, "NumberOfPoints").UByte(1, "PointType").Op("BezierRelPath");
             // Nine points make three curves, and all three points of a curve are offsets from the
             // point where that curve starts. The first has controls at (3, 1) and (5, 1) and ends
             // at (6, 1); if each offset counted from the point before it, it would end at x = 10.
             // The controls lie on the line between the ends, so the curves are straight.
             w.Data(std::string("\x01\x00\x03\x00\x04\x00"
                                "\x00\x01\x00\x02\x00\x03"
                                "\xFF\x00\xFD\x00\xFC\x00",
                                18));
             w.Op("CloseSubPath").Op("PaintPath");
         },
         kBox},
        {"the same square through the page origin and scale",
         [](Writer& w) {
             // The origin is set first, while units are still unscaled, and so lands at (2, 1).
             // The scale then turns the 2 x 1 rectangle into 4 x 3 pixels.
             w.XY(2, 1, "PageOrigin").Op("SetPageOrigin").ByteXY(2, 3, "PageScale").Op("SetPageScale");
             w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(0, 0, 2, 1).Op("PaintPath");
         },
         kBox},
        {"grey and red rectangles, the red one painted with the shorthand operator",
         [](Writer& w) {
             w.NoPen().UByte(128, "GrayLevel").Op("SetBrushSource").Op("NewPath").Rect(0, 0, 3, 2).Op("PaintPath");
             // Rectangle paints its box at once with the current brush; it needs no NewPath before
             // it and no PaintPath after it.
             w.Brush(255, 0, 0).Box(5, 4, 9, 6, "BoundingBox").Op("Rectangle");
         },
         {"---.........", "---.........", "............", "............", ".....rrrr...", ".....rrrr...",
          "............", "............"}},
        {"two overlapping squares of one path: even-odd leaves the overlap, non-zero fills it",
         [](Writer& w) {
             // FillMode is set after the squares are added, so it has to take effect when the path
             // is painted. With mode 1 the overlap, columns and rows 2 and 3, is crossed twice and
             // stays blank; with mode 0 the same overlap of the second pair is filled.
             w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(0, 0, 4, 4).Rect(2, 2, 6, 6);
             w.UByte(1, "FillMode").Op("SetFillMode").Op("PaintPath");
             w.Op("NewPath").Rect(6, 0, 10, 4).Rect(8, 2, 12, 6).UByte(0, "FillMode").Op("SetFillMode").Op("PaintPath");
         },
         {"####..####..", "####..####..", "##..########", "##..########", "..####..####", "..####..####",
          "............", "............"}},
        {"a one-dot pen along a path and a null brush",
         [](Writer& w) {
             // With a null brush the open path is stroked and not filled; a fill would show as a
             // triangle between its two lines.
             w.UByte(0, "NullBrush")
                 .Op("SetBrushSource")
                 .Bytes(std::string("\0\0\xFF", 3), "RGBColor")
                 .Op("SetPenSource");
             w.UByte(1, "PenWidth").Op("SetPenWidth").Op("NewPath").XY(1, 1, "Point").Op("SetCursor");
             // The stroke covers both ends of the first line, columns 1 to 9, and turns the
             // corner, but the final point (9, 5) of the path is left out: the last blue pixel is
             // in row 4.
             w.XY(9, 1, "EndPoint").Op("LinePath").XY(9, 5, "EndPoint").Op("LinePath").Op("PaintPath");
         },
         {"............", ".bbbbbbbbb..", ".........b..", ".........b..", ".........b..", "............",
          "............", "............"}},
        {"a rectangle clip, then the clip back to the page",
         [](Writer& w) {
             // The clip lets through columns 0 to 3, so the first rectangle shrinks to columns 2
             // and 3. After SetClipToPage the second one has its full width of six pixels, which
             // shows that the old clip is gone.
             w.NoPen().Brush(0, 0, 0).UByte(0, "ClipRegion").Box(0, 0, 4, 8, "BoundingBox").Op("SetClipRectangle");
             w.Op("NewPath")
                 .Rect(2, 1, 8, 3)
                 .Op("PaintPath")
                 .Op("SetClipToPage")
                 .Op("NewPath")
                 .Rect(2, 5, 8, 6)
                 .Op("PaintPath");
         },
         {"............", "..##........", "..##........", "............", "............", "..######....",
          "............", "............"}},
        {"a second clip rectangle replaces the first",
         [](Writer& w) {
             // The two clip boxes do not overlap. If the second were intersected with the first,
             // nothing would be painted; the expected picture has the whole of the second box,
             // columns 6 to 11.
             w.NoPen().Brush(0, 0, 0).UByte(0, "ClipRegion").Box(0, 0, 4, 8, "BoundingBox").Op("SetClipRectangle");
             w.UByte(0, "ClipRegion").Box(6, 0, 12, 8, "BoundingBox").Op("SetClipRectangle");
             w.Op("NewPath").Rect(0, 1, 12, 3).Op("PaintPath");
         },
         {"............", "......######", "......######", "............", "............", "............",
          "............", "............"}},
        {"the exterior of a path clip, and the interior intersected with a rectangle",
         [](Writer& w) {
             // ClipRegion 1 keeps what lies outside the path, so columns 2 and 3 are cut out of
             // the first rectangle.
             w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(2, 0, 4, 8).UByte(1, "ClipRegion").Op("SetClipReplace");
             w.Op("NewPath").Rect(0, 0, 6, 2).Op("PaintPath").Op("SetClipToPage");
             // The rectangle clip leaves columns 7 to 11; the intersection with the path (0, 4) to
             // (9, 8) leaves columns 7 and 8 from row 4 down. Painting rows 3 to 5 therefore marks
             // just four pixels.
             w.UByte(0, "ClipRegion").Box(7, 0, 12, 8, "BoundingBox").Op("SetClipRectangle");
             w.Op("NewPath").Rect(0, 4, 9, 8).UByte(0, "ClipRegion").Op("SetClipIntersect");
             w.Op("NewPath").Rect(0, 3, 12, 6).Op("PaintPath");
         },
         {"##..##......", "##..##......", "............", "............", ".......##...", ".......##...",
          "............", "............"}},
        {"a checker pattern brush, opaque",
         [](Writer& w) {
             // The pattern has to be complete before it is selected, since selecting an id that is
             // not defined is an error.
             DefineChecker(w, kChecker);
             w.NoPen()
                 .SInt16(kChecker, "PatternSelectID")
                 .Op("SetBrushSource")
                 .Op("NewPath")
                 .Rect(0, 0, 4, 2)
                 .Op("PaintPath");
         },
         {"#.#.........", ".#.#........", "............", "............", "............", "............",
          "............", "............"}},
        {"a transparent checker over red leaves red where the pattern is white",
         [](Writer& w) {
             DefineChecker(w, kOverRed);
             // One path is painted twice, first in red and then with the pattern, without a
             // NewPath in between: PaintPath must leave the current path in place for the second
             // pass to have something to fill.
             w.NoPen().Brush(255, 0, 0).Op("NewPath").Rect(0, 0, 4, 2).Op("PaintPath");
             w.UByte(1, "TxMode")
                 .Op("SetPaintTxMode")
                 .SInt16(kOverRed, "PatternSelectID")
                 .Op("SetBrushSource")
                 .Op("PaintPath");
         },
         {"#r#r........", "r#r#........", "............", "............", "............", "............",
          "............", "............"}},
        {"an image of 2 x 2 direct RGB pixels stretched to 4 x 2 at the cursor",
         [](Writer& w) {
             // Direct RGB takes three bytes a pixel, so a row of two pixels is 6 bytes, padded
             // with two zeros to 8. The rows are red, blue and green, black. DestinationSize
             // doubles the width alone, and the image's top left corner lies at the cursor.
             w.UByte(2, "ColorSpace").Op("SetColorSpace").XY(3, 2, "Point").Op("SetCursor");
             w.UByte(0, "ColorMapping").UByte(2, "ColorDepth").UInt16(2, "SourceWidth").UInt16(2, "SourceHeight");
             w.UXY(4, 2, "DestinationSize").Op("BeginImage");
             w.UInt16(0, "StartLine").UInt16(2, "BlockHeight").UByte(0, "CompressMode").Op("ReadImage");
             w.Data(std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00"
                                "\x00\xFF\x00\x00\x00\x00\x00\x00",
                                16));
             w.Op("EndImage");
         },
         {"............", "............", "...rrbb.....", "...gg##.....", "............", "............",
          "............", "............"}},
        {"raster operations: 0xF0 and 0xCC copy the paint, 0x00 is black, 0xAA leaves the page",
         [](Writer& w) {
             // The brush colours make each operation visible: 0xF0 and 0xCC must give the blue of
             // the brush, 0x00 must give black though the brush is white, and 0xAA must leave
             // white paper though the brush is black.
             w.NoPen().Brush(0, 0, 255).UByte(0xF0, "ROP3").Op("SetROP").Op("NewPath").Rect(0, 0, 2, 2).Op("PaintPath");
             w.UByte(0xCC, "ROP3").Op("SetROP").Op("NewPath").Rect(3, 0, 5, 2).Op("PaintPath");
             w.Brush(255, 255, 255).UByte(0x00, "ROP3").Op("SetROP").Op("NewPath").Rect(6, 0, 8, 2).Op("PaintPath");
             w.Brush(0, 0, 0).UByte(0xAA, "ROP3").Op("SetROP").Op("NewPath").Rect(9, 0, 11, 2).Op("PaintPath");
         },
         {"bb.bb.##....", "bb.bb.##....", "............", "............", "............", "............",
          "............", "............"}},
    };
    for (const GoldenCase& c : cases) {
        // A new writer and a new session for each case, so that colours, clips and patterns cannot
        // carry over from one to the next.
        Writer w;
        w.Begin();
        c.page(w);
        w.End();
        const Rendered r = RenderStream(w.s);
        ASSERT_TRUE(r.result.ok) << c.name << ": " << r.result.error;
        // A skipped operator fails the case even when the picture happens to match, because the
        // operator under test might then have done nothing.
        EXPECT_TRUE(r.result.skipped.empty()) << c.name;
        // Fatal, because the next check indexes the first page.
        ASSERT_EQ(r.pages.size(), 1u) << c.name;
        EXPECT_TRUE(testkit::SamePicture(r.pages[0], testkit::FromArt(c.art))) << c.name;
    }
}

// A 16 x 16 one-bit pattern of 4 x 4 cells in delta-row coding, one block: each group codes a row
// (F0 F0, then 0F 0F) and repeats it three times with empty rows.
void DefineDeltaRowChecker(Writer& w, int id)
{
    // Here the palette is the reverse of the other checker: index 0 is black and index 1 is white,
    // so the set bits of 0xF0 give four white pixels and the picture starts with blanks.
    w.UByte(1, "ColorSpace")
        .UByte(2, "PaletteDepth")
        .Bytes(std::string("\x00\xFF", 2), "PaletteData")
        .Op("SetColorSpace");
    w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(16, "SourceWidth").UInt16(16, "SourceHeight");
    w.UXY(16, 16, "DestinationSize").SInt16(id, "PatternDefineID").UByte(0, "PatternPersistence");
    w.Op("BeginRastPattern");
    // A row begins with the count of its code bytes, low byte first: 3. The command byte 0x20 has
    // 1 in its top three bits, meaning 2 bytes to replace, and 0 as offset in the rest; the two
    // new bytes follow. Each of the three counts of zero after it repeats the row above.
    const std::string f0("\x03\x00\x20\xF0\xF0\x00\x00\x00\x00\x00\x00", 11);
    const std::string zf("\x03\x00\x20\x0F\x0F\x00\x00\x00\x00\x00\x00", 11);
    w.UInt16(0, "StartLine").UInt16(16, "BlockHeight").UByte(3, "CompressMode").Op("ReadRastPattern");
    // Four groups of four rows fill the 16 rows that the block announces. Delta rows carry their
    // own lengths and have no padding between them.
    w.Data(f0 + zf + f0 + zf).Op("EndRastPattern");
}

// A 4 x 3 RGB image at (2, 1) in two delta-row blocks: red, red, blue, blue; then the first pixel
// turned green; then that row again, in the second block (its seed is the first block's last row).
void DeltaRowImage(Writer& w)
{
    w.UByte(2, "ColorSpace").Op("SetColorSpace").XY(2, 1, "Point").Op("SetCursor");
    w.UByte(0, "ColorMapping").UByte(2, "ColorDepth").UInt16(4, "SourceWidth").UInt16(3, "SourceHeight");
    w.UXY(4, 3, "DestinationSize").Op("BeginImage");
    w.UInt16(0, "StartLine").UInt16(2, "BlockHeight").UByte(3, "CompressMode").Op("ReadImage");
    // The first row has 14 code bytes. 0xE0 replaces 8 bytes and 0x60 the next 4, which makes the
    // 12 bytes of four RGB pixels. The second row has 4: 0x40 replaces 3 bytes at offset 0,
    // turning the first pixel green, and the other nine bytes stay as in the row above.
    w.Data(std::string("\x0E\x00"
                       "\xE0\xFF\x00\x00\xFF\x00\x00\x00\x00"
                       "\x60\xFF\x00\x00\xFF"
                       "\x04\x00"
                       "\x40\x00\xFF\x00",
                       22));
    w.UInt16(2, "StartLine").UInt16(1, "BlockHeight").UByte(3, "CompressMode").Op("ReadImage");
    // A count of zero with no row before it in this block. If the seed started again from zeros at
    // each block, this row would be black instead of repeating the row above.
    w.Data(std::string("\x00\x00", 2)).Op("EndImage");
}

TEST(PxlRender, DeltaRowPatternsAndImagesMatchPicturesDrawnByHand)
{
    const std::vector<GoldenCase> cases = {
        {"a 4 x 4 checker pattern from delta rows",
         [](Writer& w) {
             // The rectangle is 12 x 8 and the pattern 16 x 16, so a single tile covers it, placed
             // at the corner of the page.
             DefineDeltaRowChecker(w, kChecker);
             w.NoPen().SInt16(kChecker, "PatternSelectID").Op("SetBrushSource");
             w.Op("NewPath").Rect(0, 0, 12, 8).Op("PaintPath");
         },
         {"....####....", "....####....", "....####....", "....####....", "####....####", "####....####",
          "####....####", "####....####"}},
        {"an RGB image from delta rows over two blocks",
         DeltaRowImage,
         {"............", "..rrbb......", "..grbb......", "..grbb......", "............", "............",
          "............", "............"}},
    };
    // Each case again gets its own session, since both cases set a colour space.
    for (const GoldenCase& c : cases) {
        Writer w;
        w.Begin();
        c.page(w);
        w.End();
        const Rendered r = RenderStream(w.s);
        ASSERT_TRUE(r.result.ok) << c.name << ": " << r.result.error;
        ASSERT_EQ(r.pages.size(), 1u) << c.name;
        EXPECT_TRUE(testkit::SamePicture(r.pages[0], testkit::FromArt(c.art))) << c.name;
    }
}

// A JPEG image of 32 x 16 pixels, red on the left and blue on the right, drawn at the page's
// corner: every pixel within a JPEG's error of its colour, the halves where they belong.
TEST(PxlRender, JpegImagesAreDecoded)
{
    // Both sides are multiples of 16 and the colours meet at x = 16, on a border of JPEG blocks,
    // so the coder does not mix red and blue inside one block.
    std::string rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            rgb += x < 16 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
        }
    }
    const std::string jpeg = pxltest::CompressJpeg(rgb, 32, 16, 3);
    Writer w;
    w.Begin().UByte(2, "ColorSpace").Op("SetColorSpace").XY(0, 0, "Point").Op("SetCursor");
    w.UByte(0, "ColorMapping").UByte(2, "ColorDepth").UInt16(32, "SourceWidth").UInt16(16, "SourceHeight");
    w.UXY(32, 16, "DestinationSize").Op("BeginImage");
    w.UInt16(0, "StartLine").UInt16(16, "BlockHeight").UByte(2, "CompressMode").Op("ReadImage").Data(jpeg);
    w.Op("EndImage").End();
    // The picture is asked for at the full size of the image, 32 x 16, not at the size used by the
    // hand-drawn pages.
    const Rendered r = RenderStream(w.s, 32, 16);
    ASSERT_TRUE(r.result.ok) << r.result.error;
    ASSERT_EQ(r.pages.size(), 1u);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const COLORREF c = r.pages[0].At(x, y);
            const COLORREF want = x < 16 ? RGB(255, 0, 0) : RGB(0, 0, 255);
            // The differences of the three channels are added up and may reach 48. A pixel of the
            // wrong half would be off by 255 in red and 255 in blue, 510 in all, so swapped halves
            // or swapped channels cannot pass.
            EXPECT_LE(std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                          std::abs(GetBValue(c) - GetBValue(want)),
                      48)
                << x << ", " << y;
        }
    }
}

// Two pages, the second landscape: one picture a page, of the page's own shape.
TEST(PxlRender, OnePictureAPageInItsOrientation)
{
    Writer w;
    // Begin has already opened the first page, a letter portrait one; EndPage is written by hand
    // here so that a second page can follow, and End closes that one.
    w.Begin()
        .NoPen()
        .Brush(0, 0, 0)
        .Op("NewPath")
        .Rect(0, 0, 1, 1)
        .Op("PaintPath")
        .UInt16(1, "PageCopies")
        .Op("EndPage");
    w.UByte(1, "Orientation").UByte(2, "MediaSize").Op("BeginPage").End();
    pxl::Stream stream;
    ASSERT_TRUE(pxl::ParseStream(") XL;2;1;\n" + w.s, stream).ok);
    std::vector<testkit::Picture> pages;
    // The drawing is captured inside the callback, where the device context is handed over. The
    // default options give one pixel for each session unit.
    const pxl::RenderResult r =
        pxl::Render(stream, pxl::RenderOptions{}, [&](int, HDC dc) { pages.push_back(testkit::Capture(dc)); });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 85);  // letter, 8.5 x 11 inches at 10 dots an inch
    EXPECT_EQ(pages[0].height, 110);
    EXPECT_EQ(pages[0].At(0, 0), RGB(0, 0, 0));
    // A4 is 297 x 210 mm, or 11.69 x 8.27 inches; at 10 dots an inch that is rounded to 117 x 83,
    // with the long side across.
    EXPECT_EQ(pages[1].width, 117);  // A4 across
    EXPECT_EQ(pages[1].height, 83);
}

// A 1-pixel-wide 8-bit image of `height` rows at (0, 0) (direct or indexed), and one block of
// all its rows in the given compression with the given data.
void OneBlockImage(Writer& w, int mapping, int height, int compress, const std::string& data)
{
    // Writes no EndImage: the cases that use this helper expect the ReadImage to be refused.
    // Mapping 0 is direct and 1 is indexed, and the data is passed on unchanged, so it may be too
    // short or not valid for the compression.
    w.XY(0, 0, "Point").Op("SetCursor").UByte(mapping, "ColorMapping").UByte(2, "ColorDepth");
    w.UInt16(1, "SourceWidth").UInt16(height, "SourceHeight").UXY(1, height, "DestinationSize").Op("BeginImage");
    w.UInt16(0, "StartLine").UInt16(height, "BlockHeight").UByte(compress, "CompressMode").Op("ReadImage").Data(data);
}

// Ends the page and begins a letter page of the given orientation.
void NextPage(Writer& w, int orientation)
{
    // The current page must be open when this is called. The new page is left open as well, to be
    // closed by the writer's End in the test's loop.
    w.UInt16(1, "PageCopies").Op("EndPage").UByte(orientation, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
}

// Hostile and damaged jobs: refused with a message naming what is wrong, or drawn with what
// cannot be drawn skipped and counted.
TEST(PxlRender, RefusesDamagedJobsWithAMessage)
{
    // The page function writes into a page that is already open; error is a part of the message
    // expected from the interpreter.
    struct Case {
        const char* name;
        std::function<void(Writer&)> page;
        const char* error;  // "" when the job renders
    };
    const std::vector<Case> cases = {
        {"a line without a current point", [](Writer& w) { w.Op("NewPath").XY(3, 3, "EndPoint").Op("LinePath"); },
         "without a current point"},
        {"a huge point count over two bytes of data",
         [](Writer& w) {
             // A point has two coordinates, so even at one byte each 65,535 points would need
             // 131,070 bytes. The count must be checked against the data that is there before
             // points are read by it.
             w.XY(0, 0, "Point").Op("SetCursor").UInt16(65535, "NumberOfPoints").UByte(3, "PointType");
             w.Op("LinePath").Data("\x01\x02");
         },
         "points do not fit"},
        {"a path of 0 points, painted",
         [](Writer& w) {
             // No points and no data agree with each other, so this is a valid operator that adds
             // nothing, and painting the resulting path must not fail.
             w.XY(0, 0, "Point")
                 .Op("SetCursor")
                 .UInt16(0, "NumberOfPoints")
                 .UByte(3, "PointType")
                 .Op("LinePath")
                 .Data("");
             w.Op("PaintPath");
         },
         ""},
        {"a point type that is not one",
         [](Writer& w) {
             // Two bytes would be enough for one point with byte coordinates, so the type is the
             // one thing wrong here.
             w.XY(0, 0, "Point")
                 .Op("SetCursor")
                 .UInt16(1, "NumberOfPoints")
                 .UByte(9, "PointType")
                 .Op("LinePath")
                 .Data("ab");
         },
         "NumberOfPoints and PointType"},
        {"curves of two points",
         [](Writer& w) {
             // The data holds exactly two points of two bytes each, but a curve takes three
             // points, so the count has to be a multiple of three.
             w.XY(0, 0, "Point")
                 .Op("SetCursor")
                 .UInt16(2, "NumberOfPoints")
                 .UByte(0, "PointType")
                 .Op("BezierPath")
                 .Data("abcd");
         },
         "not whole curves"},
        {"a pattern that was never defined",
         [](Writer& w) { w.SInt16(kNeverDefined, "PatternSelectID").Op("SetBrushSource"); }, "not defined"},
        {"a page's pattern used on the next page",
         [](Writer& w) {
             // The helper's default persistence is 0, so the end of the page drops the pattern and
             // selecting it on the next page fails.
             DefineChecker(w, kChecker);
             w.UInt16(1, "PageCopies").Op("EndPage").UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
             w.SInt16(kChecker, "PatternSelectID").Op("SetBrushSource");
         },
         "not defined"},
        {"a session pattern used on the next page",
         [](Writer& w) {
             // The same steps as the case above with persistence 2: the pattern outlives its page,
             // and the job must render.
             DefineChecker(w, kChecker, 2);
             w.UInt16(1, "PageCopies").Op("EndPage").UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
             w.SInt16(kChecker, "PatternSelectID").Op("SetBrushSource");
         },
         ""},
        {"a session ended with its pattern open",
         [](Writer& w) {
             w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(8, "SourceWidth").UInt16(1, "SourceHeight");
             w.UXY(8, 8, "DestinationSize").SInt16(kOpenPattern, "PatternDefineID").UByte(0, "PatternPersistence");
             // The job is refused at this EndPage, the first operator other than the pattern's
             // own. The ReadRastPattern written after EndSession must therefore not be the one
             // that is reported.
             w.Op("BeginRastPattern").UInt16(1, "PageCopies").Op("EndPage").Op("CloseDataSource").Op("EndSession");
             w.UInt16(0, "StartLine").UInt16(1, "BlockHeight").UByte(0, "CompressMode").Op("ReadRastPattern");
             w.Data(Rows({0}));
         },
         "EndPage: only ReadRastPattern and EndRastPattern may follow BeginRastPattern"},
        {"pattern rows past its height",
         [](Writer& w) {
             w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(2, "SourceWidth").UInt16(2, "SourceHeight");
             w.UXY(2, 2, "DestinationSize")
                 .SInt16(kOpenPattern, "PatternDefineID")
                 .UByte(0, "PatternPersistence")
                 .Op("BeginRastPattern");
             // Starting at row 1, two rows would end at row 3 of a pattern that has 2. The data
             // has the right size for the two rows, so the range is what must be refused.
             w.UInt16(1, "StartLine")
                 .UInt16(2, "BlockHeight")
                 .UByte(0, "CompressMode")
                 .Op("ReadRastPattern")
                 .Data(Rows({0, 0}));
         },
         "do not fit the pattern"},
        {"pattern data shorter than its rows",
         [](Writer& w) {
             w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(8, "SourceWidth").UInt16(8, "SourceHeight");
             w.UXY(8, 8, "DestinationSize")
                 .SInt16(kOpenPattern, "PatternDefineID")
                 .UByte(0, "PatternPersistence")
                 .Op("BeginRastPattern");
             // Eight rows of 4 bytes, padding included, need 32 bytes; the data has 3.
             w.UInt16(0, "StartLine")
                 .UInt16(8, "BlockHeight")
                 .UByte(0, "CompressMode")
                 .Op("ReadRastPattern")
                 .Data("abc");
         },
         "pattern data of 3 bytes"},
        {"compressed pattern data whose run passes the end",
         [](Writer& w) {
             w.UByte(1, "ColorMapping").UByte(0, "ColorDepth").UInt16(8, "SourceWidth").UInt16(1, "SourceHeight");
             w.UXY(8, 8, "DestinationSize")
                 .SInt16(kOpenPattern, "PatternDefineID")
                 .UByte(0, "PatternPersistence")
                 .Op("BeginRastPattern");
             // In this run-length coding 0x7F announces 128 literal bytes, and a single byte
             // follows it.
             w.UInt16(0, "StartLine")
                 .UInt16(1, "BlockHeight")
                 .UByte(1, "CompressMode")
                 .Op("ReadRastPattern")
                 .Data("\x7F\x01");
         },
         "runs past the data"},
        {"a pattern of 65535 x 65535 pixels",
         [](Writer& w) {
             w.UByte(1, "ColorMapping")
                 .UByte(0, "ColorDepth")
                 .UInt16(65535, "SourceWidth")
                 .UInt16(65535, "SourceHeight");
             // Refused when the pattern is opened, with no row data in the stream. At one bit a
             // pixel its rows would take 8,192 bytes each, more than 500 million bytes together.
             w.UXY(8, 8, "DestinationSize")
                 .SInt16(kOpenPattern, "PatternDefineID")
                 .UByte(0, "PatternPersistence")
                 .Op("BeginRastPattern");
         },
         "out of range"},
        {"pattern rows with no pattern open",
         [](Writer& w) {
             // The row itself is well formed, so the missing BeginRastPattern is the reason for
             // the refusal.
             w.UInt16(0, "StartLine")
                 .UInt16(1, "BlockHeight")
                 .UByte(0, "CompressMode")
                 .Op("ReadRastPattern")
                 .Data(Rows({0}));
         },
         "no pattern is open"},
        {"page scales that multiply past any page",
         [](Writer& w) {
             // Each scale multiplies the one before: 200 x 200 x 200 is 8,000,000 pixels for one
             // unit.
             for (int i = 0; i < 3; ++i) {
                 w.ByteXY(200, 200, "PageScale").Op("SetPageScale");
             }
         },
         "transform is out of range"},
        {"image rows shorter than the image's width",
         [](Writer& w) {
             w.XY(0, 0, "Point").Op("SetCursor").UByte(0, "ColorMapping").UByte(2, "ColorDepth");
             // A row of 8 pixels with 8 bits each needs at least 8 bytes, and the data below has
             // 4.
             w.UInt16(8, "SourceWidth").UInt16(1, "SourceHeight").UXY(8, 1, "DestinationSize").Op("BeginImage");
             w.UInt16(0, "StartLine").UInt16(1, "BlockHeight").UByte(0, "CompressMode").Op("ReadImage").Data("abcd");
         },
         "image data of 4 bytes"},
        {"JPEG data for an indexed image", [](Writer& w) { OneBlockImage(w, 1, 1, 2, "ab"); },
         "other than 8-bit direct"},
        {"image data in a compression that is not known", [](Writer& w) { OneBlockImage(w, 0, 1, 7, "ab"); },
         "compression 7 of image data is not known"},
        {"delta-row image data shorter than its block",
         [](Writer& w) { OneBlockImage(w, 0, 2, 3, std::string("\x00\x00", 2)); }, "ends after 1 of 2 rows"},
        {"JPEG image data that is not a picture", [](Writer& w) { OneBlockImage(w, 0, 1, 2, "ab"); }, "JPEG data"},
        {"a page that ends inside an image",
         [](Writer& w) {
             // The image is left open on purpose. The EndPage that the writer's End adds is the
             // operator that must be refused.
             w.XY(0, 0, "Point").Op("SetCursor").UByte(0, "ColorMapping").UByte(2, "ColorDepth");
             w.UInt16(1, "SourceWidth").UInt16(1, "SourceHeight").UXY(1, 1, "DestinationSize").Op("BeginImage");
         },
         "EndPage: only ReadImage and EndImage may follow BeginImage"},
        {"image rows with no image open",
         [](Writer& w) {
             // Like the pattern rows without a pattern: the data is in order, but no BeginImage
             // came before it.
             w.UInt16(0, "StartLine").UInt16(1, "BlockHeight").UByte(0, "CompressMode").Op("ReadImage").Data(Rows({0}));
         },
         "no image is open"},
        {"PopGS without PushGS", [](Writer& w) { w.Op("PopGS"); }, "without PushGS"},
        {"a PushGS the page never pops", [](Writer& w) { w.Op("PushGS").Op("PushGS").Op("PopGS"); },
         "EndPage: 1 PushGS without PopGS at the page's end"},
        {"a reversed landscape page", [](Writer& w) { NextPage(w, 3); }, ""},
        {"an orientation that is not one", [](Writer& w) { NextPage(w, 5); }, "Orientation 5 is not known"},
        {"PageCopies 0",
         [](Writer& w) { w.UInt16(0, "PageCopies").Op("EndPage").UByte(0, "MediaSize").Op("BeginPage"); },
         "PageCopies 0 prints no page"},
        {"a second BeginPage inside a page",
         [](Writer& w) { w.UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage"); }, "inside a page"},
        {"a media size that is not known",
         [](Writer& w) {
             // The operators are otherwise correct, so BeginPage must fail on the media number
             // itself instead of falling back to some default sheet.
             w.UInt16(1, "PageCopies").Op("EndPage").UByte(0, "Orientation").UByte(77, "MediaSize").Op("BeginPage");
         },
         "MediaSize is not known"},
        {"a colour space that is not known", [](Writer& w) { w.UByte(9, "ColorSpace").Op("SetColorSpace"); },
         "not known"},
        {"operators that are not drawn are skipped and counted",
         [](Writer& w) { w.UByte(0, "SourceType").UByte(1, "DataOrg").Op("OpenDataSource").Op("SetHalftoneMethod"); },
         ""},
    };
    for (const Case& c : cases) {
        Writer w;
        w.Begin();
        c.page(w);
        // End is written after every case, even when the case has already closed the page or holds
        // an error; the interpreter is expected to stop at the first error, so what follows it
        // does not matter.
        w.End();
        const Rendered r = RenderStream(w.s);
        // An empty text marks a job that must render; otherwise the error must hold both the
        // expected words and an offset into the stream.
        if (*c.error) {
            EXPECT_FALSE(r.result.ok) << c.name;
            EXPECT_NE(r.result.error.find(c.error), std::string::npos) << c.name << ": " << r.result.error;
            EXPECT_NE(r.result.error.find("offset 0x"), std::string::npos) << c.name << ": " << r.result.error;
        } else {
            EXPECT_TRUE(r.result.ok) << c.name << ": " << r.result.error;
        }
    }
}

TEST(PxlRender, CountsSkippedOperatorsAndRefusesHugePagesAndCutStreams)
{
    Writer w;
    // The same operator twice: skipped operators are counted by name, so the result has one entry
    // with the value 2.
    w.Begin().Op("SetHalftoneMethod").Op("SetHalftoneMethod").End();
    Rendered r = RenderStream(w.s);
    ASSERT_TRUE(r.result.ok) << r.result.error;
    EXPECT_EQ(r.result.skipped.at("SetHalftoneMethod"), 2);

    // A3 at 4800 dots an inch is far past the largest picture.
    Writer big;
    // Written without the writer's Begin, because this job needs a page of its own size.
    big.UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
    big.UByte(0, "Orientation").UByte(5, "MediaSize").Op("BeginPage").End();
    pxl::Stream stream;
    ASSERT_TRUE(pxl::ParseStream(") XL;2;1;\n" + big.s, stream).ok);
    pxl::RenderOptions options;
    // A3 is 297 x 420 mm, which at 4,800 dots an inch comes to about 56,100 x 79,400 pixels, more
    // than four thousand million.
    options.dpi = 4800;
    // No callback is given, since the page must be refused before there is a picture to hand over.
    const pxl::RenderResult huge = pxl::Render(stream, options, {});
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.error.find("is refused"), std::string::npos) << huge.error;

    // Cut after BeginPage: every operator read is drawn, the missing end is reported.
    Writer cut;
    cut.Begin().NoPen();
    r = RenderStream(cut.s);
    EXPECT_FALSE(r.result.ok);
    EXPECT_NE(r.result.error.find("ends inside a page"), std::string::npos) << r.result.error;
    // The callback gets finished pages, so a page that never reaches its EndPage is not delivered
    // even though its operators were run.
    EXPECT_TRUE(r.pages.empty());
}

// Where the protocol allows each operator: whole jobs written by hand, each refused at the first
// operator out of its place with the operator's offset and name, or rendered.
TEST(PxlRender, OperatorsStandOnlyWhereTheProtocolAllowsThem)
{
    // These helpers each write one piece of a job, so that a case can leave pieces out or put them
    // in the wrong order. After session the job stands between pages, with the data source open.
    const auto session = [](Writer& w) {
        w.UXY(10, 10, "UnitsPerMeasure").UByte(0, "Measure").UByte(0, "ErrorReport").Op("BeginSession");
        w.UByte(0, "SourceType").UByte(1, "DataOrg").Op("OpenDataSource");
    };
    const auto page = [](Writer& w) { w.UByte(0, "Orientation").UByte(0, "MediaSize").Op("BeginPage"); };
    const auto endPage = [](Writer& w) { w.UInt16(1, "PageCopies").Op("EndPage"); };
    const auto end = [](Writer& w) { w.Op("CloseDataSource").Op("EndSession"); };
    // A stored stream is a small stream of its own: it opens with its own header line and is then
    // run on the page of the caller. It holds no session or page operators.
    const std::string square = std::string(") XL;2;1\n") + Writer().NoPen().Rect(0, 0, 1, 1).Op("PaintPath").s;
    // The announced length equals the size of the embedded data, so the definition is valid
    // wherever the protocol allows it; square is taken by reference and must outlive the cases.
    const auto define = [&](Writer& w) {
        w.Bytes("S", "StreamName").Op("BeginStream");
        w.UInt32(static_cast<uint32_t>(square.size()), "StreamDataLength").Op("ReadStream").Data(square);
        w.Op("EndStream");
    };
    struct Case {
        const char* name;
        std::function<void(Writer&)> job;
        const char* error;  // "" when the job renders
    };
    const std::vector<Case> cases = {
        {"streams defined between pages, run and removed inside the last page that runs them",
         [&](Writer& w) {
             // The comma operator runs the pieces from left to right, so the text of a case reads
             // in the order of its job.
             session(w), define(w), page(w);
             w.Bytes("S", "StreamName").Op("ExecStream"), endPage(w), page(w);
             // Run first and removed afterwards, inside one page. The first page has already run
             // the stream, so this also shows that the stream survives the end of a page.
             w.Bytes("S", "StreamName").Op("ExecStream").Bytes("S", "StreamName").Op("RemoveStream");
             endPage(w), end(w);
         },
         ""},
        {"a stream removed between pages",
         [&](Writer& w) {
             session(w), define(w), page(w), w.Bytes("S", "StreamName").Op("ExecStream"), endPage(w);
             // The same removal as in the case above, but after EndPage; its place is the single
             // reason for the error.
             w.Bytes("S", "StreamName").Op("RemoveStream"), end(w);
         },
         "RemoveStream: not allowed between pages"},
        {"a path between pages", [&](Writer& w) { session(w), w.Op("NewPath"), end(w); },
         "NewPath: not allowed between pages"},
        {"PushGS between pages", [&](Writer& w) { session(w), w.Op("PushGS"), end(w); },
         "PushGS: not allowed between pages"},
        {"a page outside a session", [&](Writer& w) { page(w), endPage(w); },
         "BeginPage: not allowed outside a session"},
        {"a session inside a session", [&](Writer& w) { session(w), session(w), end(w); },
         "BeginSession: not allowed between pages"},
        {"EndSession inside a page", [&](Writer& w) { session(w), page(w), w.Op("EndSession"); },
         "EndSession: not allowed inside a page"},
        {"a font header read with a page begun in it",
         [&](Writer& w) { session(w), w.Bytes("F", "FontName").UByte(0, "FontFormat").Op("BeginFontHeader"), page(w); },
         "BeginPage: only ReadFontHeader and EndFontHeader may follow BeginFontHeader"},
        {"a stream defined inside a running stream",
         [&](Writer& w) {
             // The inner stream tries to begin another definition. Storing it is allowed, since
             // its operators are plain data until then; the error comes when ExecStream runs it.
             Writer inner;
             inner.Bytes("T", "StreamName").Op("BeginStream");
             const std::string data = ") XL;2;1\n" + inner.s;
             session(w), w.Bytes("S", "StreamName").Op("BeginStream");
             w.UInt32(static_cast<uint32_t>(data.size()), "StreamDataLength").Op("ReadStream").Data(data);
             w.Op("EndStream"), page(w), w.Bytes("S", "StreamName").Op("ExecStream"), endPage(w), end(w);
         },
         "BeginStream: a stream is defined while a stream runs"},
        {"a job without EndSession", [&](Writer& w) { session(w), page(w), endPage(w); },
         "the stream ends inside a session"},
    };
    for (const Case& c : cases) {
        Writer w;
        c.job(w);
        pxl::Stream stream;
        // The reader must accept each of these jobs: their operators are well formed one by one,
        // and their order is a rule that the interpreter checks.
        ASSERT_TRUE(pxl::ParseStream(") XL;2;1;\n" + w.s, stream).ok) << c.name;
        // The empty callback shows that rendering works without a receiver for the pages; these
        // cases look at the result alone.
        const pxl::RenderResult r = pxl::Render(stream, pxl::RenderOptions{}, {});
        if (*c.error) {
            EXPECT_FALSE(r.ok) << c.name;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
            // A search from the back limited to position 0 matches at the start alone, so the
            // message must begin with the offset. This is stricter than the damaged jobs above,
            // where the offset may stand anywhere.
            EXPECT_EQ(r.error.rfind("offset 0x", 0), 0u) << c.name << ": " << r.error;
        } else {
            EXPECT_TRUE(r.ok) << c.name << ": " << r.error;
        }
    }
}

// A reversed page is the page turned on the sheet; a page with PageCopies n comes out n times.
TEST(PxlRender, ReversedPagesTurnAndCopiesComeOutOneAfterAnother)
{
    Writer w;
    // All three pages get the same square at the same coordinates, so differences between their
    // pictures come from the orientation alone.
    w.Begin().NoPen().Brush(0, 0, 0).Op("NewPath").Rect(2, 1, 6, 4).Op("PaintPath");
    // Three copies of the first page and one of each of the two others make the five pictures
    // checked below.
    w.UInt16(3, "PageCopies").Op("EndPage");
    // Orientation 2 is the reversed portrait page and 3 the reversed landscape one.
    for (int orientation : {2, 3}) {
        w.UByte(orientation, "Orientation").UByte(0, "MediaSize").Op("BeginPage");
        w.NoPen().Brush(0, 0, 0).Op("NewPath").Rect(2, 1, 6, 4).Op("PaintPath");
        w.UInt16(1, "PageCopies").Op("EndPage");
    }
    w.Op("CloseDataSource").Op("EndSession");
    pxl::Stream stream;
    ASSERT_TRUE(pxl::ParseStream(") XL;2;1;\n" + w.s, stream).ok);
    std::vector<int> numbers;
    std::vector<testkit::Picture> pages;
    const pxl::RenderResult r = pxl::Render(stream, pxl::RenderOptions{}, [&](int number, HDC dc) {
        numbers.push_back(number);
        pages.push_back(testkit::Capture(dc));
    });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 5);
    // Copies take part in the numbering: the callback gets a new number for each picture and not
    // one for each page of the job, counting from 0.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(pages.size(), 5u);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_TRUE(testkit::SamePicture(pages[static_cast<size_t>(copy)], pages[0])) << copy;
        // Comparing the copies with each other would also pass for blank pages; the black pixel
        // shows that the square was drawn on each.
        EXPECT_EQ(pages[static_cast<size_t>(copy)].At(2, 1), RGB(0, 0, 0));
    }
    // Letter at 10 dots an inch (85 x 110): the square from (2, 1) to (6, 4) lands at the
    // opposite corner, (79, 106) to (83, 109).
    const testkit::Picture& portrait = pages[3];
    ASSERT_EQ(portrait.width, 85);
    EXPECT_EQ(portrait.At(2, 1), RGB(255, 255, 255));
    EXPECT_EQ(portrait.At(79, 106), RGB(0, 0, 0));
    EXPECT_EQ(portrait.At(82, 108), RGB(0, 0, 0));
    // The pixel just left of the turned square: it must be blank, so the square is neither wider
    // nor shifted.
    EXPECT_EQ(portrait.At(78, 106), RGB(255, 255, 255));
    const testkit::Picture& landscape = pages[4];
    ASSERT_EQ(landscape.width, 110);
    // The landscape page is 110 x 85, so the square turns to (110 - 6, 85 - 4) = (104, 81), and
    // this is its top left pixel.
    EXPECT_EQ(landscape.At(104, 81), RGB(0, 0, 0));
    EXPECT_EQ(landscape.At(2, 1), RGB(255, 255, 255));
}

// An image wider than any pattern, 65,535 pixels of grey, black left of pixel 38,000 in its first
// 64 rows and white elsewhere, drawn 8 x 8 dots large in bands of 64 rows.
TEST(PxlRender, ImagesOfEverySizeTheProtocolGivesAreDrawnInBands)
{
    // The largest number a uint16 attribute can hold.
    constexpr int kWidth = 65535;
    // Two bands of 64 rows and a short one of 2, so the last band is not full.
    constexpr int kHeight = 130;
    // Rows are padded to 4 bytes: 65,535 pixels of one byte take 65,536 bytes.
    const size_t stride = (kWidth + 3) / 4 * 4;
    // Starts all white, padding included; the loop then blackens the left part of the first 64
    // rows, which are exactly the first band.
    std::string rows(stride * kHeight, '\xFF');
    for (int y = 0; y < 64; ++y) {
        std::fill_n(rows.begin() + static_cast<long>(stride) * y, 38000, '\0');
    }
    Writer w;
    w.Begin().UByte(1, "ColorSpace").Op("SetColorSpace").XY(2, 0, "Point").Op("SetCursor");
    w.UByte(0, "ColorMapping").UByte(2, "ColorDepth").UInt16(kWidth, "SourceWidth").UInt16(kHeight, "SourceHeight");
    w.UXY(8, 8, "DestinationSize").Op("BeginImage");
    // All 130 rows come in one block of about 8.5 million bytes, so the division into bands is the
    // interpreter's own work and not given by the job.
    w.UInt16(0, "StartLine").UInt16(kHeight, "BlockHeight").UByte(0, "CompressMode").Op("ReadImage").Data(rows);
    w.Op("EndImage").End();
    const Rendered r = RenderStream(w.s);
    ASSERT_TRUE(r.result.ok) << r.result.error;
    ASSERT_EQ(r.pages.size(), 1u);
    // Pixel 38,000 of 65,535 falls at 4.6 of 8 dots and row 64 of 130 at 3.9, so the black part
    // covers 5 columns and 4 rows. It starts at column 2, where the cursor is.
    EXPECT_TRUE(testkit::SamePicture(
        r.pages[0], testkit::FromArt({"..#####.....", "..#####.....", "..#####.....", "..#####.....", "............",
                                      "............", "............", "............"})));
}

}  // namespace
