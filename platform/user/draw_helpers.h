// Plain drawing of window parts for the controls and frames: solid fills and frames, 3D edges,
// check boxes, radio buttons, arrows and text. Everything draws through the platform's GDI.
#pragma once

#include <string>

#include "user/user_internal.h"

namespace zplat::user {

void FillSolid(HDC dc, const RECT& r, COLORREF c);
// A one-pixel frame just inside the rectangle.
void FrameSolid(HDC dc, const RECT& r, COLORREF c);

enum class Edge { Raised, Sunken, Etched, Flat };
// Draws a two-pixel edge (one pixel for Flat) inside the rectangle and shrinks it by the edge.
void DrawEdge3D(HDC dc, RECT& r, Edge kind);

// A 13 x 13 check box (state BST_*) and radio button drawn at the box's top-left.
void DrawCheckBox(HDC dc, const RECT& box, UINT state, bool enabled);
void DrawRadioButton(HDC dc, const RECT& box, bool checked, bool enabled);
// A small filled triangle pointing down, centred in the rectangle.
void DrawArrowDown(HDC dc, const RECT& r, COLORREF c);

// The picture of a button or static (type IMAGE_ICON or IMAGE_BITMAP; none when image is null),
// centred in r or at its top-left corner.
void DrawPicture(HDC dc, UINT type, HANDLE image, const RECT& r, bool centre);

// Text in the font, with a transparent background; returns the height drawn.
int DrawLabel(HDC dc, HFONT font, const std::u16string& text, RECT r, UINT format, COLORREF color);
// Height of a line of text in the font.
int LineHeight(HFONT font);

}  // namespace zplat::user
