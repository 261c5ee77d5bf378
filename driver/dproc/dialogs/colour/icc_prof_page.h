// The ICC profile page (template 189) of the colour adjustment dialog.
#pragma once

#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgColAdjIccProfProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
