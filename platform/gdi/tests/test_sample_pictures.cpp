// Sample pictures for people to look at: shapes, a mask-and-image pair and rotated text, written
// as PNG files to <build>/pictures/gdi.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "testkit/pictures.h"
#include "testkit/testkit.h"

namespace {

// Draws four fixed scenes through GDI and checks the results as pixels. A table pairs each scene's
// name and canvas size with its drawing function, and both tests walk that table, giving every
// scene a new canvas. One test saves each picture as a PNG and reads it back for an exact
// comparison; the other compares the scenes without text with stored references, within a
// tolerance. A scene's name is also its file name, so the table, the saved files and the
// references must agree.
class SamplePictureTest : public testkit::PlatformTest {};

using testkit::Font;

void DrawShapes(HDC dc)
{
    HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 200));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(200, 0, 0));
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    HPEN frame = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 128, 0));
    SelectObject(dc, yellow);
    Rectangle(dc, 10, 10, 110, 70);
    SelectObject(dc, frame);
    RoundRect(dc, 130, 10, 230, 70, 30, 30);
    SelectObject(dc, wide);
    SelectObject(dc, hatch);
    Ellipse(dc, 250, 10, 370, 90);
    SelectObject(dc, dash);
    SelectObject(dc, yellow);
    // Arcs run counter-clockwise from the first radial point to the second. From (110,150), right
    // of the centre (60,150), to (60,100) above it, the pie is the upper right quarter; the chord
    // below goes from left to right and so takes the lower half.
    Pie(dc, 10, 100, 110, 200, 110, 150, 60, 100);
    Chord(dc, 130, 100, 230, 200, 130, 150, 230, 150);
    SelectObject(dc, wide);
    POINT star[] = {{300, 100}, {330, 190}, {255, 135}, {345, 135}, {270, 190}};
    // The star's outline crosses itself and winds twice round its middle. WINDING fills that
    // pentagon; the default ALTERNATE would leave it empty.
    SetPolyFillMode(dc, WINDING);
    Polygon(dc, star, 5);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    POINT curve[] = {{10, 260}, {60, 200}, {120, 320}, {180, 240}};
    PolyBezier(dc, curve, 4);
    Arc(dc, 200, 220, 300, 320, 300, 270, 200, 270);
    // TRIVERTEX channels have 16 bits, so 0xFF00 is full intensity: red at the top runs to blue at
    // the bottom.
    TRIVERTEX v[2] = {{320, 220, 0xFF00, 0, 0, 0}, {380, 320, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT gr{0, 1};
    GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
    // GDI does not delete an object that is still selected. The stock pen chosen earlier has
    // released the last pen, and this releases the yellow brush.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(yellow), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(wide),
                      static_cast<HGDIOBJ>(dash), static_cast<HGDIOBJ>(frame)}) {
        DeleteObject(o);
    }
}

void DrawMaskAndImage(HDC dc)
{
    // A checked background, then a round picture drawn transparently with a mask.
    HBRUSH gray = CreateSolidBrush(RGB(200, 200, 200));
    for (int y = 0; y < 120; y += 20) {
        for (int x = 0; x < 200; x += 20) {
            if ((x / 20 + y / 20) % 2) {
                RECT r{x, y, x + 20, y + 20};
                FillRect(dc, &r, gray);
            }
        }
    }
    DeleteObject(gray);
    HDC src = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(80, 80, 1, 1, nullptr);
    // Made from dc, not src: a new memory DC holds a 1-bit bitmap, and a bitmap compatible with it
    // would lose the colours.
    HBITMAP image = CreateCompatibleBitmap(dc, 80, 80);
    HGDIOBJ old = SelectObject(src, mask);
    // The mask ends up white (1) outside the disc and black (0) inside it.
    PatBlt(src, 0, 0, 80, 80, WHITENESS);
    SelectObject(src, GetStockObject(BLACK_BRUSH));
    Ellipse(src, 0, 0, 80, 80);
    SelectObject(src, image);
    // Black surroundings matter: XOR with 0 leaves the destination unchanged. Any image colour
    // outside the mask's disc would mix with the checks.
    PatBlt(src, 0, 0, 80, 80, BLACKNESS);
    HBRUSH red = CreateSolidBrush(RGB(220, 30, 30));
    SelectObject(src, red);
    SelectObject(src, GetStockObject(NULL_PEN));
    Ellipse(src, 0, 0, 80, 80);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    SelectObject(src, white);
    Ellipse(src, 20, 20, 60, 60);
    SelectObject(src, mask);
    // AND with white keeps the checks and AND with black clears the disc. The XOR that follows
    // then puts the image's own colours on the cleared pixels, so the order of the two blits
    // matters.
    BitBlt(dc, 20, 20, 80, 80, src, 0, 0, SRCAND);
    SelectObject(src, image);
    BitBlt(dc, 20, 20, 80, 80, src, 0, 0, SRCINVERT);
    // The image alone, without its mask, beside it.
    BitBlt(dc, 110, 20, 80, 80, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(mask);
    DeleteObject(image);
    DeleteObject(red);
}

void DrawRotatedText(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    // Escapement is in tenths of a degree: 450 is 45 degrees, giving eight directions about
    // (200,200). The text's leading spaces keep the words apart at that shared point. The colour
    // moves from blue at 0 to RGB(210, 0, 45) at 3150.
    for (int angle = 0; angle < 3600; angle += 450) {
        HFONT f = Font(u"Arial", -18, FW_NORMAL, angle);
        HGDIOBJ old = SelectObject(dc, f);
        SetTextColor(dc, RGB(angle / 15, 0, 255 - angle / 15));
        TextOutW(dc, 200, 200, u"  Rotated text", 14);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    SetTextColor(dc, RGB(0, 0, 0));
    struct {
        const char16_t* face;
        BYTE charset;
        const char16_t* text;
    } lines[] = {
        {u"Times New Roman", ANSI_CHARSET, u"Times New Roman"},
        {u"Courier New", ANSI_CHARSET, u"Courier New"},
        {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", SHIFTJIS_CHARSET, u"\u65E5\u672C\u8A9E\u306E\u6587\u5B57"}};
    // Baseline alignment is still set, so y is the baseline of each line: 30, 56, 82.
    int y = 30;
    for (const auto& l : lines) {
        HFONT f = Font(l.face, -20, FW_BOLD, 0, l.charset);
        HGDIOBJ old = SelectObject(dc, f);
        TextOutW(dc, 10, y, l.text, static_cast<int>(std::u16string(l.text).size()));
        SelectObject(dc, old);
        DeleteObject(f);
        y += 26;
    }
    RECT box{260, 330, 390, 390};
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HFONT f = Font(u"MS Shell Dlg", -13);
    HGDIOBJ old = SelectObject(dc, f);
    DrawTextW(dc, u"&DrawText centred", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    DeleteObject(f);
}

void DrawLinesAndBrushes(HDC dc)
{
    int y = 15;
    for (int style : {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
        // Width 1 is needed here, since CreatePen draws dashed styles only at that width.
        HPEN pen = CreatePen(style, 1, RGB(0, 0, 160));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 10, y, nullptr);
        LineTo(dc, 190, y);
        SelectObject(dc, old);
        DeleteObject(pen);
        y += 10;
    }
    struct {
        DWORD style;
        int width;
    } wide[] = {{PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 12},
                {PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 12},
                {PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 12}};
    int x = 20;
    for (const auto& w : wide) {
        const LOGBRUSH green{BS_SOLID, RGB(0, 140, 0), 0};
        // End caps and joins can be chosen only for geometric pens, which come from ExtCreatePen.
        HPEN pen = ExtCreatePen(w.style, static_cast<DWORD>(w.width), &green, 0, nullptr);
        HGDIOBJ old = SelectObject(dc, pen);
        POINT pts[] = {{x, 150}, {x + 20, 85}, {x + 45, 150}};
        // An open polyline shows both in one figure: caps at its two feet, the join at its peak.
        Polyline(dc, pts, 3);
        SelectObject(dc, old);
        DeleteObject(pen);
        x += 60;
    }
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        HBRUSH b = CreateHatchBrush(hatch, RGB(160, 0, 0));
        HGDIOBJ old = SelectObject(dc, b);
        // Hatch styles 0 to 5 fill two columns of three. Style 4 gives 4 / 3 = 1 and 4 % 3 = 1, so
        // its square starts at (310, 60).
        int left = 210 + (hatch / 3) * 100, top = 10 + (hatch % 3) * 50;
        Rectangle(dc, left, top, left + 40, top + 40);
        SelectObject(dc, old);
        DeleteObject(b);
    }
}

struct Sample {
    const char* name;
    int w, h;
    void (*draw)(HDC);
};
// Each size must hold all that its function draws at fixed coordinates; the shapes, for example,
// reach down to y 320 of 330. Changing a size also calls for a new reference where one is
// compared.
const Sample kSamples[] = {{"shapes", 400, 330, DrawShapes},
                           {"mask_and_image", 200, 120, DrawMaskAndImage},
                           {"rotated_text", 400, 400, DrawRotatedText},
                           {"lines_and_brushes", 400, 170, DrawLinesAndBrushes}};

TEST_F(SamplePictureTest, WritesPicturesToLookAt)
{
    for (const Sample& s : kSamples) {
        testkit::Canvas c(s.w, s.h);
        s.draw(c.dc());
        std::string path = testkit::SavePicture(c.dc(), "gdi", s.name);
        ASSERT_FALSE(path.empty()) << s.name;
        EXPECT_TRUE(std::filesystem::file_size(path) > 100) << path;
        // Something was drawn, and the file holds the same picture.
        EXPECT_NE(testkit::InkBox(c.Pixels()).right, 0) << s.name;
        EXPECT_TRUE(testkit::LoadPicture(path) == c.Pixels()) << s.name;
    }
}

// The pictures without text against references in the source tree (checked by eye: caps, joins,
// dashes, hatches, fill rules): a channel may be off by a little anywhere, by more in a few pixels.
TEST_F(SamplePictureTest, PicturesMatchTheirReferences)
{
    for (const Sample& s : kSamples) {
        const std::string name = s.name;
        if (name != "shapes" && name != "lines_and_brushes" && name != "mask_and_image") {
            continue;
        }
        SCOPED_TRACE(name);
        testkit::Canvas c(s.w, s.h);
        s.draw(c.dc());
        const testkit::Picture got = c.Pixels();
        const testkit::Picture want =
            testkit::LoadPicture(testkit::SourceDir() + "/platform/gdi/tests/reference/" + name + ".png");
        // The pixel loop indexes both pictures with one counter, so differing sizes must end the
        // test first.
        ASSERT_EQ(want.width, got.width);
        ASSERT_EQ(want.height, got.height);
        size_t off = 0;
        for (size_t i = 0; i < got.px.size(); ++i) {
            int worst = 0;
            // The shifts pick red, green and blue of a COLORREF; the top byte is not compared. The
            // casts to int let a difference go negative before abs.
            for (int shift : {0, 8, 16}) {
                worst = std::max(worst, std::abs(int((got.px[i] >> shift) & 0xFF) - int((want.px[i] >> shift) & 0xFF)));
            }
            // A pixel counts once, by its worst channel: a difference of 24 passes, 25 counts.
            off += worst > 24 ? 1 : 0;
        }
        // One pixel in 500 may be off: 264 of the 132000 in "shapes", 48 of the 24000 in
        // "mask_and_image".
        EXPECT_LE(off, got.px.size() / 500) << off << " pixels differ from the reference";
    }
}

}  // namespace
