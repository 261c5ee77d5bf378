// The fit of a page onto an output paper other than its own: the zoom of N-up and booklet pages
// and the extent of the fitted page, which the page clip keeps the drawing inside.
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
