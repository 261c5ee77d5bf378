// The job's watermark, drawn with GDI on the job's device context at the end of each page.
#pragma once

#include "winplat/windows.h"

// The watermark part of DOCUMENTEVENT_ENDPAGE: 0, or -1 when the PDEV copy cannot be read or the
// renderer refused the drawing bracket (the page's tab text is then not drawn).
int EndPageWatermark(HDC hdc);
