// The steps of drawing one watermark on a device context: the text at a point (with the strokes of
// a simulated bold), its circle or rectangle frame, the single stamp and the tiling of the page.
// Every point is turned about the stamp's centre with the integer tables of wmk_trig.h.
#pragma once

#include "duicore/docevents/wmk_trig.h"
#include "winplat/windows.h"

// A text call that fails is tried again after a pause, at most kWmkTextAttempts times in all.
constexpr DWORD kWmkRetryPauseMs = 50;
constexpr int kWmkTextAttempts = 10;

// What every stamp of one watermark shares. The font is selected in the DC with its escapement at
// `angle`, the alignment TA_LEFT | TA_BASELINE and the text colour set.
struct WmkStamp {
    const WCHAR* text = nullptr;
    int length = 0;
    int angle = 0;  // degrees counterclockwise, 0..359
    WmkTurn turn{10000, 0};
    LONG width = 0;     // the text's extent
    LONG height = 0;    // tmHeight
    LONG descent = 0;   // tmDescent
    WORD frame = 0;     // kWmkFrameCircle, kWmkFrameRect, anything else none
    WORD penWidth = 0;  // the frame's pen, pixels (the watermark's size in points)
    COLORREF color = 0;
    bool boldStrokes = false;  // a simulated bold: the text drawn around its position, not at it
};

constexpr WORD kWmkFrameCircle = 2;
constexpr WORD kWmkFrameRect = 3;

// The text colour: with greyscale (colorMode 1) the grey (59 green + 11 blue + 30 red) / 100,
// otherwise the colour without its top byte.
COLORREF WmkTextColor(COLORREF color, BYTE colorMode);

// The centre of a single stamp: `pos` is in percent of half the page from its centre, x to the
// right and y upwards.
POINT WmkSingleCentre(POINT pos, LONG pageW, LONG pageH);

// ExtTextOutW at `at` turned about `centre`; a failing call is repeated after a pause.
bool RotatedText(HDC hdc, const WmkStamp& s, POINT at, POINT centre);

// The text at the eight positions around `at` for each j = 1..count (offsets of j x step: left and
// right, up and down, up-left and down-right, up-right and down-left; each pair for every j before
// the next pair), never at `at` itself. False at the first failing call.
bool BoldStrokes(HDC hdc, const WmkStamp& s, POINT at, POINT centre, LONG step, LONG count);

// The frames about `centre`: an ellipse of 361 points with the half axes max (0.75 w, 0.75 h) and
// 0.75 h, or a closed rectangle of the half sides max (0.75 w, 0.75 h) and 0.75 h (w the text's
// width, h its height), turned with the text and drawn with a solid pen of the stamp's colour.
bool CircleFrame(HDC hdc, const WmkStamp& s, POINT centre);
bool RectFrame(HDC hdc, const WmkStamp& s, POINT centre);

// One stamp centred on `centre`: the text (or its bold strokes), then its frame.
bool DrawWmkSingle(HDC hdc, const WmkStamp& s, POINT centre);

// The cell of a tiled stamp: the bounding box of the turned text box (grown by the frame when
// there is one) plus 200 pixels each way.
SIZE WmkTileCell(const WmkStamp& s);

// Stamps over the whole page in cells of WmkTileCell, the grid shifted by `pos` in percent of a
// cell (y upwards); true when nothing was to be drawn.
bool DrawWmkTiled(HDC hdc, const WmkStamp& s, POINT pos, LONG pageW, LONG pageH);
