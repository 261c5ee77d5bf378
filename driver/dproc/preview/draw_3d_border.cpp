/*
 * Frames a rectangle with two L-shaped strokes, shadow colour on the top and left, light colour on
 * the other two sides.
 */
#include "dproc/preview/draw_3d_border.h"

namespace {

constexpr int kBorderWidth = 4;

void DrawCorner(HDC dc, int colour, POINT a, POINT b, POINT c)
{
    HPEN pen = CreatePen(PS_SOLID, kBorderWidth, GetSysColor(colour));
    if (!pen) {
        return;
    }
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    LineTo(dc, c.x, c.y);
    // The old pen goes back first, because GDI must not delete a pen still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void Draw3DBorder(HDC dc, const RECT& rect)
{
    if (!dc) {
        return;
    }
    DrawCorner(dc, COLOR_BTNSHADOW, {rect.right, rect.top}, {rect.left, rect.top}, {rect.left, rect.bottom});
    DrawCorner(dc, COLOR_3DLIGHT, {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.right, rect.top});
}
