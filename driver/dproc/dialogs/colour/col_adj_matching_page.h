// The colour matching page (template 147) of the colour adjustment dialog.
#pragma once

#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgColAdjMatchingProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
