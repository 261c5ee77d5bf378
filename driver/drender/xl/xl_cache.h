// What the writers share of the state cache beyond the public cache operations.
#pragma once

#include "drender/ddi/pdev.h"

// Brush or pen that leaves no mark: the null one, or white.
bool XlBrushInvisible(const PDEV* pdev);
bool XlPenInvisible(const PDEV* pdev);
// Blank-page detection is on and the printer interface is not drawing the watermark.
bool XlMarksWanted(const PDEV* pdev);
// Keeps a copy of the pen value; FALSE (and the entry forgotten) when it cannot be kept.
BOOL XlCachePenSource(PDEV* pdev, BYTE kind, const BYTE* data, DWORD length);
