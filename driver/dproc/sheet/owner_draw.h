// Drawing of owner-drawn list, combo-box and list-view items: an icon or a picture of ZUNTAR_R with
// a text, the focus rectangle and the background.
//
// The text colour follows the item's state: COLOR_HIGHLIGHTTEXT when selected, else COLOR_GRAYTEXT
// when disabled, else COLOR_WINDOWTEXT; text is drawn with a transparent background.
#pragma once

#include "winplat/windows.h"

// Left edge of the text behind an icon.
constexpr int kItemIconTextIndent = 20;

// The system icon `iconId` (0 for none) as a square of the row's height at the left, and the text
// at left + 20 and top + 1 (at the left edge when there is no icon and the item is a combo box's
// edit part). The Ex form returns TextOutW's result.
void DrawItemIconText(const DRAWITEMSTRUCT* item, UINT iconId, LPCWSTR text);
BOOL DrawItemIconTextEx(const DRAWITEMSTRUCT* item, UINT iconId, LPCWSTR text);

// Row `row` of the picture `imageId` of ZUNTAR_R (cells of cellSize rows one under the other),
// drawn through its mask `maskId` (SRCAND, then the image with SRCINVERT; without a mask the image
// with SRCAND) into a square of cellSize at left + half the dialog base unit, centred vertically;
// the text at left + dialog base unit + cellWidth, centred vertically by the font's height.
void DrawItemBitmapText(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text, int cellSize,
                        int cellWidth);
// The same with cells of 32 x 32.
void DrawItemBitmap32Text(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text);
// The 32 x 32 picture, then, when both ids are given, the overlay picture's first cell over it
// through its mask; the text at left + dialog base unit + 32.
void DrawItemBitmapOverlayText(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, LPCWSTR text,
                               UINT overlayImageId, UINT overlayMaskId);

// The picture `imageId` of ZUNTAR_R through its mask `maskId`: the mask with SRCAND, then the
// image with SRCINVERT, at the picture's own size. `centre` set: centred in `area`; otherwise at the
// area's top-left corner and cut to the area's size. Nothing is drawn unless both pictures load.
// 1 when drawn.
BOOL DrawBitmapPair(HDC dc, UINT imageId, UINT maskId, const RECT& area, BOOL centre);

// Row `row` of the picture `imageId` (cells of cellSize rows one under the other) through its mask
// into a square of cellSize at x, centred vertically in the item; and the item's text at x,
// centred vertically, in the colour of the item's state. For items that put several pictures
// side by side.
void DrawItemPictureCell(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId, int row, int x, int cellSize);
void DrawItemTextAt(const DRAWITEMSTRUCT* item, int x, LPCWSTR text);

// DrawFocusRect of the item's rectangle inflated by `inflate`.
void DrawItemFocusRect(const DRAWITEMSTRUCT* item, int inflate);
// The focus rule after a list or combo item was drawn: its focus rectangle when the action is a
// focus change, or when the item has the focus state and its control the keyboard focus.
void DrawItemFocusIfDue(const DRAWITEMSTRUCT* item);
// Fills the item's rectangle inflated by `inflate`: COLOR_HIGHLIGHT when selected, else
// COLOR_WINDOW; a disabled item that is not a list-box item takes COLOR_INACTIVECAPTION and
// COLOR_BTNFACE instead.
void FillItemBackground(const DRAWITEMSTRUCT* item, int inflate);

// A logical palette (version 0x300) of the colour table behind `header`: 2, 16 or 256 entries for
// 1-, 4- and 8-bit pictures, each entry's red, green and blue from the table, flags 0. Null for
// other depths and for null.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* header);
