// Small drawings compared pixel for pixel with pictures drawn by hand from GDI's rules:
// rectangles exclude their right and bottom edges, a null pen makes a filled shape one pixel
// smaller, PS_INSIDEFRAME keeps a wide pen inside the box, lines leave out their last pixel,
// 1-bit bitmaps take the text and background colours, masks give transparency.
#include <cstddef>
#include <functional>

#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

using testkit::Canvas;
using testkit::FromArt;
using testkit::SamePicture;

// One row of the table below. The picture in expected also sets the canvas size, so a drawing that
// must show untouched margins needs them in its art. In the art a dot is untouched white, # is
// black, r, g, b and y are the pure colours and - is the grey of 128.
struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Drawing. Without it a parameter would be printed as raw bytes.
void PrintTo(const Drawing& d, std::ostream* os) { *os << d.name; }

// The caller owns the brush and has to delete it, after selecting it out of any DC.
HBRUSH Brush(COLORREF c) { return CreateSolidBrush(c); }

// Fills in logical coordinates, so a mapping mode set on the DC applies. The right and bottom
// edges are left out: Fill(dc, 1, 1, 4, 3, c) colours x 1 to 3 and y 1 to 2.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    RECT rc{l, t, r, b};
    HBRUSH br = Brush(c);
    FillRect(dc, &rc, br);
    DeleteObject(br);
}

// A 1-bit bitmap from rows of '0' and '1'.
HBITMAP MonoBitmap(const std::vector<std::string>& rows)
{
    // The width is taken from the first row, so there must be at least one row, and the others
    // must be no shorter or the loop reads past their end.
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    // CreateBitmap expects scan lines padded to 16 bits: a width of 2 gives 17 / 16 * 2 = 2 bytes,
    // a width of 17 gives 32 / 16 * 2 = 4.
    int stride = (w + 15) / 16 * 2;
    std::vector<BYTE> bits(static_cast<size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '1') {
                // The leftmost pixel is the highest bit of its byte, so "10" becomes 0x80 and "01"
                // becomes 0x40.
                bits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    // CreateBitmap copies the bits, so the vector may go when the function returns. The bitmap
    // belongs to the caller.
    return CreateBitmap(w, h, 1, 1, bits.data());
}

// The entries start from the DC's default state, such as a black pen, a white brush and opaque
// background mode, and change what they need. Objects they create are selected out before being
// deleted, because GDI does not delete a pen or brush that a DC still holds.
const Drawing kDrawings[] = {
    {"rectangle with pen and brush",
     [](HDC dc) {
         HBRUSH br = Brush(RGB(255, 0, 0));
         HGDIOBJ old = SelectObject(dc, br);
         // The box covers x 1 to 5 and y 1 to 4. The black pen takes its outermost pixels, which
         // leaves x 2 to 4 and y 2 to 3 for the brush.
         Rectangle(dc, 1, 1, 6, 5);
         SelectObject(dc, old);
         DeleteObject(br);
     },
     {"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}},
    {"rectangle without a pen is a pixel smaller",
     [](HDC dc) {
         HBRUSH br = Brush(RGB(255, 0, 0));
         SelectObject(dc, br);
         SelectObject(dc, GetStockObject(NULL_PEN));
         // The same box as above, but with no outline the fill stops one pixel earlier on the
         // right and at the bottom: x 1 to 4, y 1 to 3.
         Rectangle(dc, 1, 1, 6, 5);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         DeleteObject(br);
     },
     {"........", ".rrrr...", ".rrrr...", ".rrrr...", "........", "........"}},
    {"inside-frame pen of width 2",
     [](HDC dc) {
         HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(0, 0, 0));
         SelectObject(dc, pen);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         // The box is x and y 1 to 6. Both pixels of the pen's width go inwards, so the hole is 3
         // to 4; a pen centred on the edge would spill outside the box.
         Rectangle(dc, 1, 1, 7, 7);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     {"........", ".######.", ".######.", ".##..##.", ".##..##.", ".######.", ".######.", "........"}},
    {"lines leave out their last pixel",
     [](HDC dc) {
         MoveToEx(dc, 1, 1, nullptr);
         LineTo(dc, 6, 1);
         MoveToEx(dc, 7, 1, nullptr);
         LineTo(dc, 7, 6);
         MoveToEx(dc, 1, 3, nullptr);
         // The diagonal inks (1,3), (2,4), (3,5) and (4,6); its end (5,7) stays white, which is
         // why the bottom row is empty.
         LineTo(dc, 5, 7);
     },
     {"........", ".#####.#", ".......#", ".#.....#", "..#....#", "...#...#", "....#...", "........"}},
    {"polyline keeps its corners",
     [](HDC dc) {
         POINT pts[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
         // Each segment starts on the pixel the one before left out, so the corners are inked. The
         // very last point, (1,4), is not, and the bottom row begins at x 2.
         Polyline(dc, pts, 4);
     },
     {"........", ".#####..", ".....#..", ".....#..", "..####..", "........"}},
    {"nested squares alternate",
     [](HDC dc) {
         POINT pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
         INT counts[] = {4, 4};
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         // Under the default ALTERNATE mode a point is filled when a ray from it crosses an odd
         // number of edges. From inside the inner square it crosses two, so x and y 2 to 5 stay
         // white.
         PolyPolygon(dc, pts, counts, 2);
     },
     {"########.", "########.", "##....##.", "##....##.", "##....##.", "##....##.", "########.", "########.",
      "........."}},
    {"nested squares winding",
     [](HDC dc) {
         POINT pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
         INT counts[] = {4, 4};
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         // Both squares run in the same direction, so the winding number inside the inner one is
         // 2, not 0, and it is filled too. Reversing the order of one square's points would bring
         // the hole back.
         SetPolyFillMode(dc, WINDING);
         PolyPolygon(dc, pts, counts, 2);
     },
     {"########.", "########.", "########.", "########.", "########.", "########.", "########.", "########.",
      "........."}},
    {"triangle fill excludes right and bottom edges",
     [](HDC dc) {
         POINT pts[] = {{0, 0}, {6, 0}, {0, 6}};
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         // Row y keeps 6 - y pixels: six in row 0, one in row 5 and none in row 6, where the
         // lowest corner lies.
         Polygon(dc, pts, 3);
     },
     {"######.", "#####..", "####...", "###....", "##.....", "#......", "......."}},
    {"fill, frame and invert",
     [](HDC dc) {
         Fill(dc, 1, 1, 4, 3, RGB(0, 0, 255));
         RECT frame{5, 1, 8, 5};
         FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         RECT inv{0, 4, 8, 5};
         // This strip crosses the bottom edge of the frame in row 4. White x 0 to 4 turns black,
         // and the frame's black x 5 to 7 turns white, so the frame looks open at the bottom.
         InvertRect(dc, &inv);
     },
     {"........", ".bbb.###", ".bbb.#.#", ".....#.#", "#####...", "........"}},
    {"clip rectangle with a hole",
     [](HDC dc) {
         IntersectClipRect(dc, 1, 1, 7, 7);
         // Takes x and y 3 to 4 out of the clip set just before. The fill then covers the whole
         // canvas, and the clip alone shapes the ring.
         ExcludeClipRect(dc, 3, 3, 5, 5);
         Fill(dc, 0, 0, 8, 8, RGB(0, 0, 0));
     },
     {"........", ".######.", ".######.", ".##..##.", ".##..##.", ".######.", ".######.", "........"}},
    {"clip region from CombineRgn",
     [](HDC dc) {
         HRGN a = CreateRectRgn(0, 0, 4, 4);
         HRGN b = CreateRectRgn(2, 2, 6, 6);
         // The destination may also be a source. XOR drops the overlap, x and y 2 to 3, and keeps
         // the rest of both squares.
         CombineRgn(a, a, b, RGN_XOR);
         // SelectClipRgn works with a copy, so both regions remain this code's to delete.
         SelectClipRgn(dc, a);
         Fill(dc, 0, 0, 6, 6, RGB(0, 0, 0));
         DeleteObject(a);
         DeleteObject(b);
     },
     {"####..", "####..", "##..##", "##..##", "..####", "..####"}},
    {"dotted pen with transparent gaps",
     [](HDC dc) {
         HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
         SelectObject(dc, pen);
         // The dots are three pixels on and three off. Transparent mode leaves the gaps as they
         // were; the default opaque mode would paint them in the background colour, as the next
         // drawing shows.
         SetBkMode(dc, TRANSPARENT);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 12, 0);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     {"###...###...", "............"}},
    {"dotted pen with opaque gaps",
     [](HDC dc) {
         HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
         SelectObject(dc, pen);
         SetBkColor(dc, RGB(255, 0, 0));
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 12, 0);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     {"###rrr###rrr", "............"}},
    {"cross hatch over red with a transparent background",
     [](HDC dc) {
         Fill(dc, 0, 0, 10, 10, RGB(255, 0, 0));
         HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
         SelectObject(dc, hatch);
         // Without this the space between the hatch lines would be painted in the background
         // colour and hide the red. The pattern repeats every 8 pixels, so lines fall on 0 and 8
         // in both directions.
         SetBkMode(dc, TRANSPARENT);
         PatBlt(dc, 0, 0, 10, 10, PATCOPY);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         DeleteObject(hatch);
     },
     {"##########", "#rrrrrrr#r", "#rrrrrrr#r", "#rrrrrrr#r", "#rrrrrrr#r", "#rrrrrrr#r", "#rrrrrrr#r", "#rrrrrrr#r",
      "##########", "#rrrrrrr#r"}},
    {"1-bit pattern brush takes text and background colours",
     [](HDC dc) {
         // A 1 bit takes the background colour, yellow, and a 0 bit the text colour, blue. The 2 x
         // 2 pattern repeats from the origin, giving "ybyb" in row 0 and "byby" in row 1.
         HBITMAP bm = MonoBitmap({"10", "01"});
         HBRUSH br = CreatePatternBrush(bm);
         SetTextColor(dc, RGB(0, 0, 255));
         SetBkColor(dc, RGB(255, 255, 0));
         SelectObject(dc, br);
         PatBlt(dc, 0, 0, 4, 3, PATCOPY);
         SelectObject(dc, GetStockObject(WHITE_BRUSH));
         DeleteObject(br);
         DeleteObject(bm);
     },
     {"ybyb", "byby", "ybyb"}},
    {"1-bit bitmap copied onto colour",
     [](HDC dc) {
         HBITMAP bm = MonoBitmap({"1100", "0011"});
         HDC src = CreateCompatibleDC(dc);
         HGDIOBJ old = SelectObject(src, bm);
         // The colours for a 1-bit source are read from the destination DC, not from src: 1
         // becomes its background green and 0 its text red, so "1100" arrives as "ggrr".
         SetTextColor(dc, RGB(255, 0, 0));
         SetBkColor(dc, RGB(0, 255, 0));
         BitBlt(dc, 1, 1, 4, 2, src, 0, 0, SRCCOPY);
         SelectObject(src, old);
         DeleteDC(src);
         DeleteObject(bm);
     },
     {"......", ".ggrr.", ".rrgg.", "......"}},
    {"mask with SRCAND then image with SRCINVERT",
     [](HDC dc) {
         Fill(dc, 0, 0, 6, 6, RGB(128, 128, 128));
         // Mask: white (1) where the picture is transparent, black (0) where it shows.
         HBITMAP mask = MonoBitmap({"1111", "1001", "1001", "1111"});
         // Image: black where transparent.
         HBITMAP image = CreateCompatibleBitmap(dc, 4, 4);
         HDC src = CreateCompatibleDC(dc);
         HGDIOBJ old = SelectObject(src, image);
         // Black around the red square matters: XOR with black changes nothing, so the grey
         // survives there.
         Fill(src, 0, 0, 4, 4, RGB(0, 0, 0));
         Fill(src, 1, 1, 3, 3, RGB(255, 0, 0));
         SelectObject(src, mask);
         // With the default colours mask 1 is white and 0 is black. AND therefore keeps the grey
         // under the ones and clears the 2 x 2 middle to black.
         BitBlt(dc, 1, 1, 4, 4, src, 0, 0, SRCAND);
         SelectObject(src, image);
         // XOR onto the cleared middle gives exactly the image's red. In the opposite order the
         // AND would come last and leave the middle black.
         BitBlt(dc, 1, 1, 4, 4, src, 0, 0, SRCINVERT);
         SelectObject(src, old);
         DeleteDC(src);
         DeleteObject(mask);
         DeleteObject(image);
     },
     {"------", "------", "--rr--", "--rr--", "------", "------"}},
    {"stretch doubles pixels and mirrors",
     [](HDC dc) {
         HBITMAP bm = CreateCompatibleBitmap(dc, 2, 1);
         HDC src = CreateCompatibleDC(dc);
         HGDIOBJ old = SelectObject(src, bm);
         SetPixel(src, 0, 0, RGB(255, 0, 0));
         SetPixel(src, 1, 0, RGB(0, 0, 255));
         StretchBlt(dc, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY);
         // A negative width runs leftwards from x 4, so the copy covers x 0 to 3 with its sides
         // swapped and blue comes first.
         StretchBlt(dc, 4, 2, -4, 1, src, 0, 0, 2, 1, SRCCOPY);
         SelectObject(src, old);
         DeleteDC(src);
         DeleteObject(bm);
     },
     {"rrbb", "rrbb", "bbrr"}},
    {"mapping mode scales a rectangle",
     [](HDC dc) {
         // The mode has to come first, since the extents below are ignored in the default MM_TEXT.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 1, 1, nullptr);
         SetViewportExtEx(dc, 2, 2, nullptr);
         SetViewportOrgEx(dc, 1, 1, nullptr);
         // One unit is two pixels and the origin lies at device (1,1), so the 2 x 1 rectangle
         // covers device x 1 to 4 and y 1 to 2.
         Fill(dc, 0, 0, 2, 1, RGB(0, 0, 0));
     },
     {"......", ".####.", ".####.", "......"}},
    {"XOR pen drawn twice leaves nothing",
     [](HDC dc) {
         // XOR with white inverts: the first rectangle turns white to black, the second turns it
         // back.
         SetROP2(dc, R2_XORPEN);
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
         SelectObject(dc, pen);
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         Rectangle(dc, 0, 0, 4, 3);
         Rectangle(dc, 0, 0, 4, 3);
         // Drawn once, so it stays. It shows that the pen does draw, as a pen that did nothing
         // would also leave the first two rectangles invisible.
         Rectangle(dc, 1, 1, 3, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     {"....", ".##.", ".##."}},
};

class DrawingTest : public testkit::PlatformTest, public ::testing::WithParamInterface<Drawing> {};

// Draws one row of the table on a canvas the size of its art and compares all the pixels, so stray
// ink beside the shape fails as well.
TEST_P(DrawingTest, MatchesPictureByHand)
{
    const Drawing& d = GetParam();
    auto expected = FromArt(d.expected);
    Canvas canvas(expected.width, expected.height);
    d.draw(canvas.dc());
    EXPECT_TRUE(SamePicture(canvas.Pixels(), expected)) << d.name;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so the others are
// replaced: "1-bit bitmap copied onto colour" becomes "1_bit_bitmap_copied_onto_colour". Names
// must also stay unique after this, so two rows must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, DrawingTest, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<Drawing>& p) {
                             std::string n = p.param.name;
                             for (char& c : n) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char.
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return n;
                         });

// For shapes that are checked by extent, by chosen pixels or against a second drawing instead of
// by a picture in the table.
class ShapeTest : public testkit::PlatformTest {};

// An ellipse has no simple hand-drawn form, but it keeps to its box and is symmetric.
TEST_F(ShapeTest, EllipseStaysInItsBoxAndIsSymmetric)
{
    Canvas canvas(24, 24);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(canvas.dc(), 2, 3, 21, 18);
    auto p = canvas.Pixels();
    RECT ink = testkit::InkBox(p);
    EXPECT_EQ(ink.left, 2);
    EXPECT_EQ(ink.right, 20);  // a null pen loses the right and bottom edge
    EXPECT_GE(ink.top, 3);
    EXPECT_LE(ink.bottom, 17);
    EXPECT_GE(ink.bottom - ink.top, 12);
    for (int y = ink.top; y < ink.bottom; ++y) {
        // These start values make a row without ink fail below: the gaps would be 22 and 20, which
        // differ by more than 1.
        int a = 24, b = 0;
        for (int x = 0; x < 24; ++x) {
            if (p.At(x, y) == RGB(0, 0, 0)) {
                a = std::min(a, x);
                b = std::max(b, x + 1);
            }
        }
        // Compares the white gap on the left with that on the right inside the box, x 2 to 19. Ink
        // from 5 to 16 gives a = 5 and b = 17, so both gaps are 3; one pixel of rounding is
        // allowed.
        EXPECT_LE(std::abs((a - 2) - (20 - b)), 1) << "row " << y;
    }
    EXPECT_EQ(p.At(11, 10), RGB(0, 0, 0));
    // The corner of the box must stay white, since a filled rectangle would pass the checks above.
    EXPECT_EQ(p.At(2, 3), RGB(255, 255, 255));
}

// The line (5,6)-(15,6) drawn with a pen (deleted afterwards) on a white 20 x 12 picture.
testkit::Picture LineWith(HPEN pen)
{
    Canvas canvas(20, 12);
    // Keeps the gaps of styled pens white, so that InkBox and the row checks see the dashes alone.
    SetBkMode(canvas.dc(), TRANSPARENT);
    SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 5, 6, nullptr);
    LineTo(canvas.dc(), 15, 6);
    // The pen must leave the DC before it can be deleted. The function takes the pen over, so
    // callers must not use the handle again.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    return canvas.Pixels();
}

TEST_F(ShapeTest, WidePenCoversItsWidthAcrossTheLine)
{
    auto p = LineWith(CreatePen(PS_SOLID, 5, RGB(0, 0, 0)));
    // Round caps: rows 4..8 at the middle, the ends rounded beyond the end points.
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(p.At(10, y) == RGB(0, 0, 0), y >= 4 && y <= 8) << y;
    }
    RECT ink = testkit::InkBox(p);
    // The caps add half the width, 2.5, at both ends, so the ink runs from x 3 to 17; the right
    // side of the box is exclusive.
    EXPECT_EQ(ink.left, 3);
    EXPECT_EQ(ink.right, 18);
}

// CreatePen takes style and width only: a wide pen is round whatever cap bits it is given.
// ExtCreatePen's geometric pens take flat and square caps and user styles in logical units.
TEST_F(ShapeTest, PenCapsAndUserStylesAsWindowsDrawsThem)
{
    // Vertical hatch lines fall on multiples of 8, and x 8 is the only one between 5 and 14, so
    // the hatched pen leaves a single column.
    const LOGBRUSH black{BS_SOLID, RGB(0, 0, 0), 0}, vertical{BS_HATCHED, RGB(0, 0, 0), HS_VERTICAL};
    // Four on and two off from x 5: ink on 5 to 8, a gap on 9 and 10, ink on 11 to 14.
    const DWORD dashes[] = {4, 2};
    struct Case {
        const char* name;
        // A function instead of a handle, so a pen is made when its case runs; LineWith then
        // deletes it.
        std::function<HPEN()> pen;
        int left, right;            // the ink's extent along the line (5,6)-(15,6)
        // For PS_DASHDOT at width 1 the pattern is 3 on, 1 off, 1 on, 1 off: ink on 5 to 7, 9 and
        // 11 to 13. x 14 falls in a gap, so that case expects right to be 14, not 15.
        std::vector<int> inkAtRow;  // x of row 6 that are ink, when given
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"CreatePen with a flat-cap bit stays round",
         [] { return CreatePen(PS_SOLID | PS_ENDCAP_FLAT, 5, RGB(0, 0, 0)); }, 3, 18, {}},
        {"flat caps end at the end points",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, &black, 0, nullptr); }, 5, 15, {}},
        {"square caps reach half the width beyond them",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 4, &black, 0, nullptr); }, 3, 17, {}},
        {"user style 4 on, 2 off",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &black, 2, dashes); }, 5, 15,
         {5, 6, 7, 8, 11, 12, 13, 14}},
        {"cosmetic user style in pixels",
         [&] { return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &black, 2, dashes); }, 5, 15,
         {5, 6, 7, 8, 11, 12, 13, 14}},
        {"geometric PS_DASH: dashes of three widths, gaps of one",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 2, &black, 0, nullptr); }, 5, 15,
         {5, 6, 7, 8, 9, 10, 13, 14}},
        {"geometric PS_DOT: dots and gaps of one width",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 2, &black, 0, nullptr); }, 5, 15,
         {5, 6, 9, 10, 13, 14}},
        {"geometric PS_DASHDOT", [&] { return ExtCreatePen(PS_GEOMETRIC | PS_DASHDOT | PS_ENDCAP_FLAT, 1, &black, 0, nullptr); },
         5, 14, {5, 6, 7, 9, 11, 12, 13}},
        {"a hatched brush: only the vertical hatch line at x 8 is ink",
         [&] { return ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 6, &vertical, 0, nullptr); }, 8, 9, {8}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HPEN pen = c.pen();
        ASSERT_NE(pen, nullptr);
        auto p = LineWith(pen);
        RECT ink = testkit::InkBox(p);
        EXPECT_EQ(ink.left, c.left);
        EXPECT_EQ(ink.right, c.right);
        // An empty list means the case is checked by its extent alone, not that the row must be
        // blank.
        if (!c.inkAtRow.empty()) {
            std::vector<int> row;
            for (int x = 0; x < 20; ++x) {
                if (p.At(x, 6) == RGB(0, 0, 0)) {
                    row.push_back(x);
                }
            }
            EXPECT_EQ(row, c.inkAtRow);
        }
    }
}

// ExtCreatePen refuses what Windows refuses; GetObjectW gives an EXTLOGPEN with the style array.
TEST_F(ShapeTest, ExtCreatePenArgumentsAndGetObject)
{
    const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0}, hatched{BS_HATCHED, 0, HS_CROSS}, badHatch{BS_HATCHED, 0, 99};
    const DWORD user[] = {3, 1, 2};
    struct Bad {
        const char* name;
        DWORD style, width;
        const LOGBRUSH* brush;
        DWORD count;
        const DWORD* entries;
    };
    const Bad bad[] = {
        {"cosmetic wider than 1", PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr},
        {"cosmetic with a hatched brush", PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr},
        {"geometric with a hatch style that does not exist", PS_GEOMETRIC | PS_SOLID, 4, &badHatch, 0, nullptr},
        {"geometric PS_ALTERNATE", PS_GEOMETRIC | PS_ALTERNATE, 4, &solid, 0, nullptr},
        {"user style without entries", PS_GEOMETRIC | PS_USERSTYLE, 4, &solid, 0, nullptr},
        {"entries without PS_USERSTYLE", PS_GEOMETRIC | PS_SOLID, 4, &solid, 3, user},
        {"more than 16 entries", PS_GEOMETRIC | PS_USERSTYLE, 4, &solid, 17, user},
        {"no brush", PS_GEOMETRIC | PS_SOLID, 4, nullptr, 0, nullptr},
    };
    for (const Bad& b : bad) {
        // Cleared so that the error left by the row before cannot satisfy the check below.
        SetLastError(0);
        EXPECT_EQ(ExtCreatePen(b.style, b.width, b.brush, b.count, b.entries), nullptr) << b.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << b.name;
    }
    const DWORD style = PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER;
    HPEN pen = ExtCreatePen(style, 7, &solid, 3, user);
    ASSERT_NE(pen, nullptr);
    // With a null buffer GetObjectW returns the size it needs, which depends on the number of
    // style entries.
    const int need = GetObjectW(pen, 0, nullptr);
    // EXTLOGPEN declares room for one entry, so sizeof would not give the size for three; it is
    // counted from where the entries begin.
    EXPECT_EQ(need, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + 3 * sizeof(DWORD)));
    std::vector<uint8_t> buf(static_cast<size_t>(need));
    ASSERT_EQ(GetObjectW(pen, need, buf.data()), need);
    const auto* elp = reinterpret_cast<const EXTLOGPEN*>(buf.data());
    EXPECT_EQ(elp->elpPenStyle, style);
    EXPECT_EQ(elp->elpWidth, 7u);
    EXPECT_EQ(elp->elpBrushStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(elp->elpColor, RGB(1, 2, 3));
    EXPECT_EQ(elp->elpNumEntries, 3u);
    EXPECT_EQ(std::vector<DWORD>(elp->elpStyleEntry, elp->elpStyleEntry + 3), std::vector<DWORD>(user, user + 3));
    DeleteObject(pen);
    // Geometric pens take any brush; the EXTLOGPEN tells its style and hatch.
    pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 5, &hatched, 0, nullptr);
    ASSERT_NE(pen, nullptr);
    EXTLOGPEN hatchedPen{};
    // Without user entries the size ends where the style array would start, so it is less than the
    // buffer passed in.
    ASSERT_EQ(GetObjectW(pen, sizeof hatchedPen, &hatchedPen), static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry)));
    EXPECT_EQ(hatchedPen.elpBrushStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(hatchedPen.elpHatch, static_cast<ULONG_PTR>(HS_CROSS));
    DeleteObject(pen);
    HPEN plain = CreatePen(PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 1, RGB(0, 0, 0));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectW(plain, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH)) << "CreatePen keeps the style only";
    DeleteObject(plain);
}

TEST_F(ShapeTest, PieAndChordFillTheirSide)
{
    Canvas canvas(21, 21);
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    // The right half: from the bottom radial counterclockwise to the top.
    Pie(canvas.dc(), 0, 0, 21, 21, 10, 30, 10, -10);
    auto p = canvas.Pixels();
    EXPECT_EQ(p.At(15, 10), RGB(0, 0, 0));
    EXPECT_EQ(p.At(4, 10), RGB(255, 255, 255));
    Canvas chord(21, 21);
    SelectObject(chord.dc(), GetStockObject(BLACK_BRUSH));
    // The arc runs counterclockwise from the first radial, pointing right, over the top to the
    // second, pointing left. Swapping the two would fill the lower half.
    Chord(chord.dc(), 0, 0, 21, 21, 30, 10, -10, 10);  // the upper half
    auto q = chord.Pixels();
    EXPECT_EQ(q.At(10, 4), RGB(0, 0, 0));
    EXPECT_EQ(q.At(10, 15), RGB(255, 255, 255));
}

TEST_F(ShapeTest, PathFillMatchesPolygon)
{
    Canvas a(12, 12), b(12, 12);
    // Both canvases need the same pen and brush, as FillPath uses the current brush just as
    // Polygon does.
    for (HDC dc : {a.dc(), b.dc()}) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
    }
    POINT pts[] = {{1, 1}, {10, 2}, {6, 10}};
    Polygon(a.dc(), pts, 3);
    ASSERT_TRUE(BeginPath(b.dc()));
    MoveToEx(b.dc(), 1, 1, nullptr);
    LineTo(b.dc(), 10, 2);
    LineTo(b.dc(), 6, 10);
    // Joins (6,10) back to (1,1), which Polygon does by itself.
    CloseFigure(b.dc());
    ASSERT_TRUE(EndPath(b.dc()));
    ASSERT_TRUE(FillPath(b.dc()));
    EXPECT_TRUE(SamePicture(b.Pixels(), a.Pixels()));
    // Nothing was drawn while the path was recorded, and a finished path is gone.
    EXPECT_FALSE(FillPath(b.dc()));
}

TEST_F(ShapeTest, ClipPathLimitsLaterDrawing)
{
    Canvas canvas(8, 8);
    BeginPath(canvas.dc());
    Rectangle(canvas.dc(), 2, 2, 6, 6);
    EndPath(canvas.dc());
    // Needs the path closed by EndPath, and uses it up. RGN_COPY replaces the clip instead of
    // combining with it.
    ASSERT_TRUE(SelectClipPath(canvas.dc(), RGN_COPY));
    Fill(canvas.dc(), 0, 0, 8, 8, RGB(0, 0, 0));
    // The path of Rectangle(2, 2, 6, 6) runs through pixel centres 2 and 5: the region is [2, 5).
    EXPECT_EQ(testkit::InkBox(canvas.Pixels()).left, 2);
    EXPECT_EQ(testkit::InkBox(canvas.Pixels()).right, 5);
}

TEST_F(ShapeTest, GradientRunsFromColourToColour)
{
    Canvas canvas(16, 4);
    // The channels are 16 bits wide with the visible value in the high byte, so 0xFF00 is full
    // strength. The colour runs from blue at x 0 to white at x 16.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0xFF00, 0}, {16, 4, 0xFF00, 0xFF00, 0xFF00, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    auto p = canvas.Pixels();
    EXPECT_EQ(p.At(0, 0), RGB(0, 0, 0xFF));
    for (int x = 1; x < 16; ++x) {
        EXPECT_GE(GetRValue(p.At(x, 0)), GetRValue(p.At(x - 1, 0)));
        EXPECT_EQ(p.At(x, 0), p.At(x, 3));
    }
    // The white vertex lies one past the last column, so x 15 is about 15/16 of the way: a red
    // near 0xEF, not 0xFF.
    EXPECT_GT(GetRValue(p.At(15, 0)), 0xE0);
    // Index 7 points outside the two vertices, so the call must be refused.
    GRADIENT_RECT bad{0, 7};
    EXPECT_FALSE(GradientFill(canvas.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST_F(ShapeTest, FocusRectangleDrawnTwiceDisappears)
{
    Canvas canvas(10, 10);
    Fill(canvas.dc(), 2, 2, 6, 6, RGB(0, 0, 255));
    auto before = canvas.Pixels();
    RECT r{1, 1, 9, 9};
    DrawFocusRect(canvas.dc(), &r);
    // Makes sure the first call drew something; otherwise a call without effect would pass the
    // comparison below.
    EXPECT_FALSE(canvas.Pixels() == before);
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_TRUE(SamePicture(canvas.Pixels(), before));
}

}  // namespace
