/*
 * Draws a watermark's text and its optional frame with GDI calls, once at a computed centre or
 * repeated in a grid that covers the page. Both ways end in DrawWmkSingle, which derives the start
 * of the text from the centre and turns text and frame about that same centre. The stamp is only
 * read, and the device context must already hold its font, alignment and text colour. A drawing
 * call that finally fails ends the work with false, and what was drawn before it stays.
 */
#include "duicore/docevents/watermark_draw.h"

#include <algorithm>
#include <cstdint>

COLORREF WmkTextColor(COLORREF color, BYTE colorMode)
{
    if (colorMode == 1) {
        // The weights add up to 100, so white stays 255; pure red gives 30 * 255 / 100 = 76.
        const DWORD g = (59 * GetGValue(color) + 11 * GetBValue(color) + 30 * GetRValue(color)) / 100;
        return RGB(g, g, g);
    }
    return color & 0xFFFFFF;
}

POINT WmkSingleCentre(POINT pos, LONG pageW, LONG pageH)
{
    const int64_t halfW = pageW / 2;
    const int64_t halfH = pageH / 2;
    // halfW and halfH are 64-bit, so the products are too. On a page 4000 wide and 6000 high, pos
    // (50, 50) gives x = 2000 + 1000 and y = 3000 - 1500.
    return POINT{WmkClampCoordinate(halfW + pos.x * halfW / 100), WmkClampCoordinate(halfH - halfH * pos.y / 100)};
}

bool RotatedText(HDC hdc, const WmkStamp& s, POINT at, POINT centre)
{
    // The font's escapement slants the glyphs but does not move the start point, so the point is
    // turned here.
    const POINT p = WmkRotateAbout(s.turn, at, centre);
    for (int attempt = 1;; ++attempt) {
        if (ExtTextOutW(hdc, p.x, p.y, 0, nullptr, s.text, static_cast<UINT>(s.length), nullptr)) {
            return true;
        }
        // The last attempt returns without a pause, so a lasting failure costs nine pauses, 450
        // ms.
        if (attempt == kWmkTextAttempts) {
            return false;
        }
        Sleep(kWmkRetryPauseMs);
    }
}

bool BoldStrokes(HDC hdc, const WmkStamp& s, POINT at, POINT centre, LONG step, LONG count)
{
    struct Pair {
        int x1, y1, x2, y2;
    };
    static constexpr Pair kPairs[] = {{-1, 0, 1, 0}, {0, -1, 0, 1}, {-1, -1, 1, 1}, {1, -1, -1, 1}};
    for (const Pair& pair : kPairs) {
        for (LONG j = 1; j <= count; ++j) {
            const LONG d = j * step;
            // The offsets are applied before the turn, so the strokes shift along the text's own
            // axes at any angle.
            if (!RotatedText(hdc, s, POINT{at.x + pair.x1 * d, at.y + pair.y1 * d}, centre) ||
                !RotatedText(hdc, s, POINT{at.x + pair.x2 * d, at.y + pair.y2 * d}, centre)) {
                return false;
            }
        }
    }
    return true;
}

namespace {

// Polyline through `points` with a solid pen of the stamp's width and colour.
bool FramePolyline(HDC hdc, const WmkStamp& s, const POINT* points, int count)
{
    HPEN pen = CreatePen(PS_SOLID, s.penWidth, s.color);
    if (!pen) {
        return false;
    }
    HGDIOBJ old = SelectObject(hdc, pen);
    const bool ok = Polyline(hdc, points, count) != FALSE;
    // The pen has to leave the DC before DeleteObject, which fails on a selected pen.
    SelectObject(hdc, old);
    DeleteObject(pen);
    return ok;
}

// Three quarters of a length, truncated.
int64_t ThreeQuarters(int64_t v) { return v * 3 / 4; }

}  // namespace

bool CircleFrame(HDC hdc, const WmkStamp& s, POINT centre)
{
    const int64_t ry = ThreeQuarters(s.height);
    // Short text gets a circle: width 40 and height 100 give ry = 75 and rx = max(30, 75) = 75.
    const int64_t rx = std::max(ThreeQuarters(s.width), ry);
    POINT points[361];
    for (int i = 0; i <= 360; ++i) {
        // Index i + 180 is the entry for i degrees, and the two divisions undo the millionths. At
        // i = 360 the index 540 is normalised to 180, the entry of i = 0, which closes the curve.
        const int64_t dx = rx * WmkCosTable(i + 180) / 100 / 10000;
        const int64_t dy = ry * WmkSinTable(i + 180) / 100 / 10000;
        points[i] = WmkRotateOffset(s.turn, dx, dy, centre);
    }
    return FramePolyline(hdc, s, points, 361);
}

bool RectFrame(HDC hdc, const WmkStamp& s, POINT centre)
{
    const int64_t hy = ThreeQuarters(s.height);
    const int64_t hx = std::max(ThreeQuarters(s.width), hy);
    // Polyline does not close a figure, so the first corner is repeated as the fifth point.
    const POINT points[5] = {
        WmkRotateOffset(s.turn, -hx, hy, centre), WmkRotateOffset(s.turn, hx, hy, centre),
        WmkRotateOffset(s.turn, hx, -hy, centre), WmkRotateOffset(s.turn, -hx, -hy, centre),
        WmkRotateOffset(s.turn, -hx, hy, centre),
    };
    return FramePolyline(hdc, s, points, 5);
}

bool DrawWmkSingle(HDC hdc, const WmkStamp& s, POINT centre)
{
    // The point is on the baseline, descent above the bottom of the text box: height 100 and
    // descent 20 put it 30 below the centre.
    const POINT at{centre.x - s.width / 2, centre.y + s.height / 2 - s.descent};
    bool ok;
    if (s.boldStrokes) {
        // The stroke count grows with the text: 650 pixels above the baseline give k = 3 and
        // offsets of 2, 4 and 6, while anything under 200 gives one ring at 1 pixel.
        const LONG k = (s.height - s.descent) / 200;
        ok = k == 0 ? BoldStrokes(hdc, s, at, centre, 1, 1) : BoldStrokes(hdc, s, at, centre, 2, k);
    } else {
        ok = RotatedText(hdc, s, at, centre);
    }
    if (!ok) {
        return false;
    }
    if (s.frame == kWmkFrameCircle) {
        return CircleFrame(hdc, s, centre);
    }
    if (s.frame == kWmkFrameRect) {
        return RectFrame(hdc, s, centre);
    }
    return true;
}

SIZE WmkTileCell(const WmkStamp& s)
{
    int64_t hx, hy;
    if (s.frame == kWmkFrameCircle || s.frame == kWmkFrameRect) {
        hy = ThreeQuarters(int64_t{s.height} + s.penWidth / 2);
        hx = ThreeQuarters(int64_t{s.width} + s.penWidth / 2);
    } else {
        hy = s.height / 2;
        hx = s.width / 2;
    }
    hx = std::max(hx, hy);
    const POINT origin{0, 0};
    const POINT p1 = WmkRotateOffset(s.turn, -hx, hy, origin);
    const POINT p2 = WmkRotateOffset(s.turn, hx, hy, origin);
    const POINT p3 = WmkRotateOffset(s.turn, hx, -hy, origin);
    const POINT p4 = WmkRotateOffset(s.turn, -hx, -hy, origin);
    auto span = [](LONG a, LONG b) { return a > b ? int64_t{a} - b : int64_t{b} - a; };
    // The larger extent of the two diagonals is the bounding box of the turned rectangle. The
    // added 200 also keeps the cell above zero, which DrawWmkTiled needs as a divisor.
    const int64_t h = std::max(span(p3.y, p1.y), span(p4.y, p2.y)) + 200;
    const int64_t w = std::max(span(p3.x, p1.x), span(p4.x, p2.x)) + 200;
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

bool DrawWmkTiled(HDC hdc, const WmkStamp& s, POINT pos, LONG pageW, LONG pageH)
{
    const SIZE cell = WmkTileCell(s);
    const int64_t cellW = cell.cx;
    const int64_t cellH = cell.cy;
    // Finds the first row at or above the page's top edge, on a grid through the shifted page
    // middle. With pageH 6000, cellH 1000 and pos.y 30 the remainder is 3700 % 1000 = 700, moved
    // to -300. A remainder can already be negative for a large pos.y and is then kept.
    int64_t y0 = (pageH / 2 + cellH - pos.y * cellH / 100) % cellH;
    if (y0 > 0) {
        y0 -= cellH;
    }
    int64_t x0 = (pageW / 2 + pos.x * cellW / 100 + cellW) % cellW;
    if (x0 > 0) {
        x0 -= cellW;
    }
    // The test uses the cell's near edge, so a stamp centred beyond the page is still drawn while
    // its cell reaches in.
    for (int64_t y = y0; y - cellH / 2 < pageH; y += cellH) {
        for (int64_t x = x0; x - cellW / 2 < pageW; x += cellW) {
            if (!DrawWmkSingle(hdc, s, POINT{static_cast<LONG>(x), static_cast<LONG>(y)})) {
                return false;
            }
        }
    }
    return true;
}
