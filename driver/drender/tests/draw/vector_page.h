// The page of vector drawing the application-style tests print and draw on a memory DC: lines of
// several widths and styles, a curve, stars with both fill modes, a hatched ellipse, and drawing
// clipped by a rectangle and by an ellipse, within (0, 0)-(1400, 1400) of the page's dots.
#pragma once

#include "winplat/windows.h"

namespace drawtest {

constexpr int kVectorPageExtent = 1400;

// Draws the page in logical units. With `scaleDown` above 1 the caller has mapped `scaleDown`
// logical units to one device pixel, and the clip regions (device units) are made to match.
void DrawVectorPage(HDC dc, int scaleDown = 1);

}  // namespace drawtest
