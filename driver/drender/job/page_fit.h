// The fit of a page onto an output paper other than its own: the zoom of N-up and booklet pages,
// the fitted page's offset and extent (the page clip keeps the drawing inside it), and the extents
// of the papers the fit compares.
#pragma once

#include "drender/ddi/pdev.h"

// The zoom percent that fits the document paper's printable area onto the output paper's, for
// N-up and booklet pages printed on another paper: the smaller of the two ratios, when it lies
// within 25 to 400. 100 otherwise, and whenever a paper cannot be found.
LONG CalcFitZoomPercent(PDEV* pdev);
// The extent of the page (its own units) that lands on the output paper: with a fixed zoom above
// the fit of the reported printable area into the output sheet's, the part the zoom leaves on the
// sheet; otherwise the reported printable area.
void CalcFitPageExtent(PDEV* pdev, LONG* width, LONG* height);
// The fit of the reported printable area into the printable area of the output sheet in
// `orientation` (millionths); 1,000,000 when either area is empty.
LONG CalcFitScale(PDEV* pdev, int orientation);
// The reported page fitted into the output sheet (in the settings' orientation) and centred between
// its larger margins: offset and size in dots. With N-up or booklet, the reported page's own
// printable offset and size.
void CalcFitPageOffset(PDEV* pdev, LONG* x, LONG* y, LONG* width, LONG* height);
// A paper's size and margins (0.1 mm) by its code: 256 the user size (the output one with output
// set), a custom or server code the output or server paper; those take the resolution's default
// margins. Any other code from the model's paper list. FALSE for a code the list lacks (the margins
// are then the resolution's and the size 0).
BOOL GetPaperExtent(PDEV* pdev, LONG code, BOOL output, LONG size[2], LONG margins[4]);
