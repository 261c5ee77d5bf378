// The columns of a report list view sized to what they show and to the view, for the lists of
// ZUNTAR_U and ZUNTAR_D whose cells hold model and device texts of any length.
#pragma once

#include "winplat/windows.h"

// Sizes the columns of the report list view `list` so that together they are as wide as the view's
// client area. Each column needs its caption with the header's two margins and its widest cell text
// with the room its drawing keeps beside the text (`firstRoom` pixels in the first column, which
// holds the row's mark, `cellRoom` in the others, `pictureRoom` more in column `pictureColumn`, -1
// for none). When the view is wider than the columns need, the last column takes the rest. When it
// is narrower, the widest columns give up the difference, each narrowed to one common width but
// never below its caption (the narrower columns keep theirs), and their drawing ends the texts that
// no longer fit with an ellipsis. A view too narrow for the captions themselves keeps every column
// at what it needs, running past the view's edge as a list scrolled sideways would.
void FitReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn = -1, int pictureRoom = 0);

// Widens each column of `list` that is narrower than what it needs (as above); no column is made
// narrower, so the widths a list was built with stay where they are wider, and the columns may run
// past the view's edge.
void WidenReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn = -1, int pictureRoom = 0);

// The widths FitReportColumns gives columns that need `need[0..count)` pixels, `caption[0..count)`
// of them for their captions, in a view `view` pixels wide (0: not laid out, what they need), into
// `width[0..count)`.
void FitColumnWidths(const int* need, const int* caption, int* width, int count, int view);

// Before a report list is built again: its drawing stopped (the caller sends WM_SETREDRAW TRUE when
// it is done) and its header's buttons taken off, so that the captions do not look clickable. The
// list, or null when `dialog` has no control `id`.
HWND BeginReportListBuild(HWND dialog, int id);

// Inserts column `index` of `list`, left-aligned, `cx` pixels wide, captioned `text`.
void InsertReportColumn(HWND list, int index, LPWSTR text, int cx);
