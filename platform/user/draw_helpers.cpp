// Plain drawing of window parts.
#include "user/draw_helpers.h"

#include "user/icons.h"

namespace zplat::user {
namespace {

// Draws the parts of controls through GDI: fills, frames, edges, marks, text and pictures. Nothing
// is kept between calls; colours come in as arguments or from SysColor. Pens and brushes created
// here last for one call, and those selected into a DC are swapped out again before they are
// deleted, because GDI objects must not be deleted while selected. Straight strokes go through
// Line, which like LineTo leaves out the end point, so its callers pass an end one step past the
// last pixel wanted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c)
{
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Top-left lines in one colour, bottom-right lines in another, one pixel inside r.
void Bevel(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // An empty or inverted rectangle draws nothing. DrawEdge3D relies on this, since its first
    // InflateRect can use up a small rectangle before the inner bevel.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) {
        return;
    }
    // The four strokes run round the rectangle, each starting on the corner that the one before
    // left out. The last one ends at r.left - 1 so that it covers the bottom-left pixel. That
    // corner and the top-right one therefore take the bottomRight colour.
    Line(dc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    Line(dc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
}

}  // namespace

void FillSolid(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FrameRect(dc, &r, b);
    DeleteObject(b);
}

// The outer ring is drawn first, then r shrinks by one pixel and the inner ring is drawn in the
// smaller rectangle. The caller's r ends up as the area inside the edge: 20 x 20 becomes 16 x 16,
// or 18 x 18 for Flat.
void DrawEdge3D(HDC dc, RECT& r, Edge kind)
{
    switch (kind) {
    case Edge::Raised:
        Bevel(dc, r, SysColor(COLOR_3DHIGHLIGHT), SysColor(COLOR_3DDKSHADOW));
        InflateRect(&r, -1, -1);
        Bevel(dc, r, SysColor(COLOR_3DLIGHT), SysColor(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
        break;
    case Edge::Sunken:
        Bevel(dc, r, SysColor(COLOR_3DSHADOW), SysColor(COLOR_3DHIGHLIGHT));
        InflateRect(&r, -1, -1);
        Bevel(dc, r, SysColor(COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT));
        InflateRect(&r, -1, -1);
        break;
    case Edge::Etched:
        Bevel(dc, r, SysColor(COLOR_3DSHADOW), SysColor(COLOR_3DHIGHLIGHT));
        InflateRect(&r, -1, -1);
        Bevel(dc, r, SysColor(COLOR_3DHIGHLIGHT), SysColor(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
        break;
    case Edge::Flat:
        FrameSolid(dc, r, SysColor(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
        break;
    }
}

void DrawCheckBox(HDC dc, const RECT& box, UINT state, bool enabled)
{
    // Only the top-left corner of box is used; the size stays 13 x 13 even if box is smaller or
    // larger.
    RECT r{box.left, box.top, box.left + 13, box.top + 13};
    FrameSolid(dc, r, SysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT in = r;
    InflateRect(&in, -1, -1);
    FillSolid(dc, in, SysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    COLORREF ink = SysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (state & BST_CHECKED) {
        // A tick of three-pixel-thick strokes.
        for (int t = 0; t < 3; ++t) {
            // The short stroke covers x offsets 3 and 4, and the long one 5 to 9, because each end
            // point is left out. With t at 0 the tick goes down from y offset 5 to 7 and up again
            // to 3; the passes for t 1 and 2 repeat it one pixel lower.
            Line(dc, r.left + 3, r.top + 5 + t, r.left + 5, r.top + 7 + t, ink);
            Line(dc, r.left + 5, r.top + 7 + t, r.left + 10, r.top + 2 + t, ink);
        }
    } else if (state & BST_INDETERMINATE) {
        RECT m{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        FillSolid(dc, m, SysColor(COLOR_3DSHADOW));
    }
}

void DrawRadioButton(HDC dc, const RECT& box, bool checked, bool enabled)
{
    RECT r{box.left, box.top, box.left + 13, box.top + 13};
    HPEN pen = CreatePen(PS_SOLID, 1, SysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HBRUSH fill = CreateSolidBrush(SysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    HGDIOBJ op = SelectObject(dc, pen);
    HGDIOBJ ob = SelectObject(dc, fill);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(SysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        // The null pen leaves the dot without an outline, so only its brush shows.
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, dot);
        Ellipse(dc, r.left + 4, r.top + 4, r.right - 3, r.bottom - 3);
        // Puts fill back so that dot is no longer selected when it is deleted.
        SelectObject(dc, fill);
        DeleteObject(dot);
    }
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    DeleteObject(fill);
}

void DrawArrowDown(HDC dc, const RECT& r, COLORREF c)
{
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // The rows are 7, 5, 3 and 1 pixels wide, from cy - 2 down to cy + 1.
        Line(dc, cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 2 + i, c);
    }
}

// r is a copy, so a format that makes DrawTextW change the rectangle does not affect the caller's.
// The DC's font, background mode and text colour are put back before returning.
int DrawLabel(HDC dc, HFONT font, const std::u16string& text, RECT r, UINT format, COLORREF color)
{
    HGDIOBJ of = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, color);
    int h = DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &r, format);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, of);
    return h;
}

int LineHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ of = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, of);
    DeleteDC(dc);
    // tm starts zeroed, so if the metrics cannot be read the height falls back to 13 rather than
    // 0.
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

void DrawPicture(HDC dc, UINT type, HANDLE image, const RECT& r, bool centre)
{
    if (!image) {
        return;
    }
    SIZE size{32, 32};
    BITMAP bm{};
    if (type != IMAGE_ICON) {
        // A handle that does not yield a full BITMAP is not drawn, as its size would be unknown.
        if (GetObjectW(image, sizeof bm, &bm) != sizeof bm) {
            return;
        }
        size = SIZE{bm.bmWidth, bm.bmHeight};
    }
    // The picture is neither scaled nor clipped to r. When centred, a larger one sticks out on
    // both sides: 32 pixels in a width of 20 starts at -6.
    const int x = centre ? (r.left + r.right - size.cx) / 2 : r.left;
    const int y = centre ? (r.top + r.bottom - size.cy) / 2 : r.top;
    if (type == IMAGE_ICON) {
        DrawIconImpl(dc, x, y, static_cast<HICON>(image), 0, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, image);
    BitBlt(dc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    // The bitmap is taken out of mem before the DC goes, since a bitmap can be selected into only
    // one DC at a time and the caller still owns it.
    SelectObject(mem, old);
    DeleteDC(mem);
}

}  // namespace zplat::user
