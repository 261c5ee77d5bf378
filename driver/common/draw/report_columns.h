// The columns of a report list view widened to what they show, for the lists of ZUNTAR_U and
// ZUNTAR_D whose cells hold model and device texts of any length.
#pragma once

#include "winplat/windows.h"

// Widens each column of the report list view `list` that is narrower than its caption with the
// header's two margins, or than its widest cell text with the room its drawing keeps beside the text
// (`firstRoom` pixels in the first column, which holds the row's mark, `cellRoom` in the others,
// `pictureRoom` more in column `pictureColumn`, -1 for none); no column is made narrower.
void FitReportColumns(HWND list, int firstRoom, int cellRoom, int pictureColumn = -1, int pictureRoom = 0);
