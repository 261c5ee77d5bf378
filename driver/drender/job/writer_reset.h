// The writer's state reset by phase and by page: the PCL XL state cache, the clip and the font
// cache together, as the DDI entries, the escapes and the job engine need them.
#pragma once

#include "drender/ddi/pdev.h"

// Phases of XL_ResetWriterState.
enum XlPhase {
    kXlPhaseEnablePdev = 1,
    kXlPhaseDisablePdev = 2,
    kXlPhaseEndDoc = 3,
    kXlPhaseStartPage = 4,
    kXlPhaseEnableSurface = 5,
    kXlPhaseDisableSurface = 6,
};
// settings: the job's settings block (nullptr: the PDEV's own). Returns 1.
int XL_ResetWriterState(PDEV* pdev, const OEMDEV* settings, int phase);
// Forgets what a new page, N-up cell or user stream does not inherit.
void XL_ResetPageCache(PDEV* pdev);
