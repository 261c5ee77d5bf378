/*
 * Draws a fixed page into the caller's DC, checking line and shape calls with non-fatal
 * expectations so that one failure doesn't stop the rest. Each pen, brush and clip stays in force
 * until replaced, so statement order decides how a shape looks. The caller's pen and brush are put
 * back; the DC is left unclipped and in WINDING mode.
 */
#include "drender/tests/draw/vector_page.h"

#include <gtest/gtest.h>

#include "winplat/gdi.h"

namespace drawtest {

void DrawVectorPage(HDC dc, int scaleDown)
{
    // Lines: a one-dot cosmetic line, a wide red geometric pen, a dashed cosmetic pen.
    MoveToEx(dc, 100, 100, nullptr);
    EXPECT_TRUE(LineTo(dc, 1000, 100));
    LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
    HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 12, &red, 0, nullptr);
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, wide);
    MoveToEx(dc, 100, 200, nullptr);
    EXPECT_TRUE(LineTo(dc, 1000, 260));
    SelectObject(dc, dashed);
    MoveToEx(dc, 100, 300, nullptr);
    EXPECT_TRUE(LineTo(dc, 1000, 300));
    SelectObject(dc, oldPen);
    // A curve.
    const POINT curve[] = {{100, 400}, {300, 300}, {500, 600}, {700, 400}};
    EXPECT_TRUE(PolyBezier(dc, curve, 4));
    // A star with both fill modes, filled in light blue.
    HBRUSH blue = CreateSolidBrush(RGB(128, 160, 255));
    HGDIOBJ oldFill = SelectObject(dc, blue);
    const POINT star[] = {{200, 900}, {300, 600}, {400, 900}, {150, 700}, {450, 700}};
    SetPolyFillMode(dc, ALTERNATE);
    EXPECT_TRUE(Polygon(dc, star, 5));
    // The star's centre is wound twice: ALTERNATE left it empty, WINDING fills it.
    SetPolyFillMode(dc, WINDING);
    const POINT star2[] = {{600, 900}, {700, 600}, {800, 900}, {550, 700}, {850, 700}};
    EXPECT_TRUE(Polygon(dc, star2, 5));
    SelectObject(dc, oldFill);
    DeleteObject(blue);
    // A hatch.
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    EXPECT_TRUE(Ellipse(dc, 900, 600, 1300, 900));
    // Clipped by a rectangle, then by an ellipse.
    const int s = scaleDown;
    // Clip regions ignore the mapping mode, so logical 100 to 500 becomes pixels 25 to 125 when s
    // is 4. Zero would divide by zero.
    HRGN box = CreateRectRgn(100 / s, 1000 / s, 500 / s, 1200 / s);
    SelectClipRgn(dc, box);
    EXPECT_TRUE(Ellipse(dc, 50, 950, 600, 1300));
    HRGN round = CreateEllipticRgn(700 / s, 1000 / s, 1100 / s, 1300 / s);
    // Replaces the box clip rather than intersecting it; the hatch brush still fills.
    SelectClipRgn(dc, round);
    EXPECT_TRUE(Rectangle(dc, 650, 950, 1200, 1350));
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, oldBrush);
    // GDI clips with its own copy of a region.
    DeleteObject(round);
    DeleteObject(box);
    DeleteObject(hatch);
    DeleteObject(wide);
    DeleteObject(dashed);
}

}  // namespace drawtest
