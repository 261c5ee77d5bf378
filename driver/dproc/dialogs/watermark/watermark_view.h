// The watermark picture: a miniature page with the current watermark drawn to scale, painted off
// screen and copied onto an owner-drawn control in one step. The view holds what the picture needs
// (the paper, the font, the colour, the frame and where the page lies in the control); the text,
// angle, size, position and repeat flag drawn are those of the settings' current watermark.
#pragma once

#include "common/settings/oemdev.h"
#include "common/settings/wminfo.h"
#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

constexpr int kWMarkViewTextChars = 64;  // 63 characters and the terminator

struct WMARKVIEW {
    RECT rcPaper;                           // 0, 0, paper width, height in tenths of a millimetre
    RECT rcPagePt;                          // 0, 0, page width, height in points: the logical page
    WCHAR szViewText[kWMarkViewTextChars];  // the text measured
    LOGFONTW lfView;                        // height in points, escapement in tenths of a degree
    COLORREF crViewColor;                   // as stored (the high byte may hold the picked-colour marker)
    WORD wViewFrame;                        // 1 none, 2 ellipse, 3 rectangle
    RECT rcPicture;                         // the page in the control's client pixels
};

// A new zero-filled view from local memory (free it with LocalFree); null when memory is short.
WMARKVIEW* AllocWMarkView();

// Every setter does nothing for a null view.
// The paper {cx, cy} in tenths of a millimetre, swapped unless `portrait`; the page in points.
void SetWMarkViewPaper(WMARKVIEW* view, BOOL portrait, SIZE paper);
// Text, font, colour and frame from the record. The face is the display's font family of exactly
// that name, else the default GUI font's, always asked for as TrueType under the record's face
// ("Courier" as "Courier New").
void SetWMarkViewFont(WMARKVIEW* view, const WMINFO& record);
// Weight and italic of style 1 regular, 2 italic, 3 bold, 4 bold italic (others change nothing).
void SetWMarkViewStyle(WMARKVIEW* view, int style);
void SetWMarkViewText(WMARKVIEW* view, LPCWSTR text);
void SetWMarkViewColor(WMARKVIEW* view, COLORREF color);
void SetWMarkViewFrame(WMARKVIEW* view, WORD frame);

// The LOGFONTW of the display's font family named exactly `face`, else of the default GUI font.
void FindDisplayFont(LPCWSTR face, LOGFONTW* out);

// Where the page lies in a control of client size `client`: 80 % of the client's height for a
// paper narrower than tall, else of its width, centred. Empty without a paper.
RECT LayoutWMarkView(const WMARKVIEW& view, const RECT& client);

// Paints the whole picture into `dc` (client size `client`): white, the sunken border, the page,
// the overlay corner marks (with `settings` bOverlay) and the watermark clipped to the page less
// 10 points each side. Lays the view out first; an empty paper draws the blank control.
void PaintWMarkPicture(WMARKVIEW* view, HDC dc, const RECT& client, const OEMDEV& settings);
// The text's grid over a page of `pageW` x `pageH` points (the current font selected in `dc`,
// w x h its text box): FALSE when a stamp failed.
BOOL DrawWMarkTiles(HDC dc, const WMARKVIEW& view, const WMINFO& mark, LONG w, LONG h, LONG pageW, LONG pageH,
                    COLORREF color, LONG rectPen);
// Paints control `id` of `dialog` through a 24-bit off-screen bitmap (through a palette of the
// system's 253 colours, white, the colour and its pale form on an 8-bit display).
void DrawWMarkPreview(WMARKVIEW* view, HWND dialog, int id, const OEMDEV* settings, const UICONTEXT* ctx);
