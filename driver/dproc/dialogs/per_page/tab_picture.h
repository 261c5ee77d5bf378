// One tab of a tab sheet, enlarged, with the tab text of a per-page row placed, turned and clipped as
// the row sets it: the per-page editor's tab-sheet preview and the tab text details dialog draw it.
//
// The tab is fitted into the caller's rectangle: a tab of 37.8 mm or more fills its height (with
// slanted ends at both ends), a shorter one is drawn smaller in proportion. Nothing is drawn (and
// the rectangle stays as it was) for a row without a text size, a paper without a length, a list
// without tabs, a tab length of 0 or less (spaces and gap larger than the paper) or a rectangle
// without height.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// Tab texts are drawn a line at a time, at most this many characters of each line.
constexpr int kTabTextLineChars = 64;

// The geometry of a tab drawn into a rectangle of `height` pixels (all in pixels but `tabLength`).
struct TABGEOMETRY {
    LONG tabLength;  // the tab's length, tenths of a millimetre
    LONG scaled;     // A: the height the scale search settled on
    LONG slant;      // u: the slant of the tab's ends
    LONG margin;     // v: the sheet beyond the tab's ends
    LONG total;      // T = A + 2 (u + v)
    LONG fontHeight;
    LONG protrusion;  // B: how far the tab stands out
    LONG strip;       // c: the width of the sheet's edge strip
    LONG shiftLeft;   // how far the rectangle's left moves right
    LONG shiftTop;    // how far its top moves down
};

// The geometry of the tab of `row` on the tab paper `tab` of length `paperLength` (tenths of a
// millimetre) in a rectangle `width` x `height`. FALSE when nothing is to be drawn (see above).
BOOL ComputeTabGeometry(const ISPERPAGE* row, const TABPAPER* tab, LONG paperLength, LONG width, LONG height,
                        TABGEOMETRY* out);

// Draws the tab and its text into `rect` of `dc`; the rectangle's left and top are moved where the
// tab was placed. `paperSize` is the tab paper's width and length, tenths of a millimetre.
void DrawTabPicture(HDC dc, const ISPERPAGE* row, const TABPAPER* tab, RECT* rect, SIZE paperSize);

// The text lines of `row` inside the tab outlined by `points` (eight points, P0 to P7), `inset`
// (the slant) from its ends, with a font `fontHeight` pixels high; clipped to the tab (P3 to P6)
// within the DC's own clip region.
void DrawTabTextLines(HDC dc, const POINT* points, const ISPERPAGE* row, LONG inset, LONG fontHeight);

// Where line `k` (counted among the drawn lines) of `lines` goes in the tab's text rectangle `r`:
// the reference point and the text alignment, by the text's orientation and placement.
struct TABLINEPOS {
    LONG x;
    LONG y;
    UINT align;
};
TABLINEPOS PlaceTabTextLine(const TABTEXT& t, const RECT& r, LONG inset, LONG fontHeight, LONG lines, LONG k);

// The font of the row's tab text at `height` pixels: turned to run downwards (upwards when the
// text is flipped), bold and italic by its style, the DC's character set, the row's face ("@" before
// it for vertical writing).
void BuildTabTextFont(HDC dc, const ISPERPAGE* row, LOGFONTW* out, LONG height);

// The picture the tab text preview shows beside the tab count: the row's tab sheet blank (print type
// 0) or printed (any other).
UINT TabPrintTypePicture(const ISPERPAGE* row);

// Draws that picture with its top left at (x, y): its top `textHeight` rows (all of it at most)
// stretched to 1.2 times its width and 1.2 times `textHeight`. Nothing is drawn without a row, a
// text height or the picture.
void DrawTabPrintTypePicture(HDC dc, const ISPERPAGE* row, LONG x, LONG y, LONG textHeight);
