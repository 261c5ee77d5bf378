// The screened brush of a background watermark: while the printer interface draws a watermark
// that lies behind the page, its solid colours become a 4 x 4 checker of the watermark colour and
// transparent cells, so what is drawn under it stays visible.
#pragma once

#include "drender/ddi/pdev.h"

// TRUE while the watermark is being drawn (escape 0x20001) and the settings put it in the
// background: solid brushes are then the screen.
BOOL IsWatermarkScreenDrawing(const PDEV* pdev);
// Defines raster pattern wCurPatternId as the 16 x 16 screen in the watermark colour, selects it
// as the brush and makes paint and source transparent. The next pattern brush defines its own
// pattern again. Result 1.
int XL_SetWatermarkScreenBrush(PDEV* pdev);
