// The quality view (the Quality page's preview: a sample picture for the colour mode and the
// colour-matching choice, with the two-colour badge) and the function-icon panel under the
// preview of every document page (5 x 3 cells of icons, each with a tip that spells its state out).
//
// The pictures are bitmaps of ZUNTAR_R addressed by number: the quality pictures are read as raw
// bitmap resources (header, colour table, bits) and checked before they are drawn; a picture
// whose header does not fit its resource draws nothing.
#pragma once

#include <vector>

#include "common/settings/oemdev.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Rows of the quality tables (the last, row 9, is empty).
constexpr int kQualityRows = 10;
struct QualityPicture {
    int image;
    int mask;
};
// The picture row of a colour-matching value (nColorMatch), and the row whose picture places the
// two-colour badge.
int QualityPictureRow(int colorMatch);
int QualityBadgeRow(int colorMatch);
// The picture pair of the settings: the colour table for colour modes 0 and 2, else the grayscale
// table.
QualityPicture QualityPictureOf(const OEMDEV& oem);

// Where the pictures come from: ZUNTAR_R by default. A test hands its own loaders (null: back to
// ZUNTAR_R). `bitmap` loads a bitmap the caller deletes; `dib` gives a raw bitmap resource and its
// size in bytes, or null.
struct PreviewPictureSource {
    HBITMAP (*bitmap)(int id);
    const void* (*dib)(int id, DWORD* size);
};
void SetPreviewPictureSource(const PreviewPictureSource* source);

// A raw bitmap resource that passed the checks: a BITMAPINFOHEADER of at least 40 bytes, 1, 4, 8
// or 24 bits, no compression, a width and height from 1 to 4,096, at most 2^bits colours, and the
// colour table and the bits inside the resource.
struct CheckedDib {
    const BITMAPINFO* info = nullptr;
    const BYTE* bits = nullptr;
    LONG width = 0;
    LONG height = 0;         // absolute
    bool fullTable = false;  // the resource holds all 2^bits table entries (a palette can be made)
};
bool CheckDib(const void* data, DWORD size, CheckedDib* out);

// Draws the quality view into `rect` of `dc` (origin at 0, 0): composed in a white memory bitmap,
// framed, copied with the picture's palette realised, which is then deleted.
void DrawQualityView(HDC dc, const RECT& rect, const UICONTEXT* ctx);
// The picture of the settings centred on (cx, cy): the mask with SRCAND, then the image with
// SRCINVERT, each at its own size through StretchDIBits. Nothing unless both load and pass
// CheckDib. The image's palette (1-, 4- and 8-bit pictures), which the caller deletes, or null.
HPALETTE DrawQualityPicture(HDC dc, const OEMDEV& oem, int cx, int cy);
// The two-colour badge (colour mode 2 only) at x = 15, just inside the top of the picture.
void DrawQualityBadge(HDC dc, const RECT& rect, const OEMDEV& oem);

// Draws the function-icon panel into `rect` of `dc`: composed in a white memory bitmap, framed and
// copied. `page` holds the page context, `toolWnd` the page's tool-tip window.
void DrawFunctionPanel(HDC dc, const RECT& rect, HWND page, HWND toolWnd);
// The cells alone, drawn into `dc` as they are into the panel's memory bitmap, each registering
// its tip.
void DrawPanelCells(HDC dc, const RECT& rect, HWND page, HWND toolWnd);
// One icon in `cell`: shrunk with its proportions kept and centred when larger than the cell, else
// at its own size at the cell's top-left corner; mask with SRCAND, image with SRCINVERT.
void DrawPanelIcon(HDC dc, const RECT& cell, HBITMAP image, HBITMAP mask);

// What one panel cell shows: its icon pairs, bottom first, and its tip numbers in order.
struct PanelCell {
    int row = 0;
    int column = 0;
    std::vector<QualityPicture> icons;
    std::vector<int> tips;
};
// The cells the settings and the model show, in drawing order (the cells a feature gates out are
// left out).
std::vector<PanelCell> PanelCellsOf(const UICONTEXT* ctx);
