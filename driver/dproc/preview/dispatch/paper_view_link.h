// The paper view of the preview, drawn by its own module. Until that module is part of the build,
// paper_view_stub.cpp stands in for it and draws nothing.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Draws the paper view of the sheet's current settings into `rect` of `dc`.
void DrawPaperView(HDC dc, const RECT& rect, const UICONTEXT* ctx);
