// The job's watermark, drawn with GDI on the job's device context at the end of each page.
#pragma once

#include "common/model/model_info.h"
#include "common/settings/oemdev.h"
#include "winplat/windows.h"

// The watermark part of DOCUMENTEVENT_ENDPAGE: 0, or -1 when the PDEV copy cannot be read or the
// renderer refused the drawing bracket (the page's tab text is then not drawn).
int EndPageWatermark(HDC hdc);
// The same with the model record that tells whether the driver makes booklets (null: it does not).
int EndPageWatermark(HDC hdc, const MODELINFO* model);

// Draws the settings' watermark on a page of pageW x pageH pixels: the face of the settings, or the
// model's default watermark face when the DC has no TrueType face of that name (said in the log;
// false, nothing drawn, when it lacks that one too), its style with a simulated bold when
// the face has no bold of its own, the colour (grey with greyscale), the angle and position, a single
// stamp or a tiling, and the frame. False when a font cannot be made or a drawing call fails.
bool DrawWatermark(HDC hdc, const OEMDEV& oem, LONG pageW, LONG pageH);
