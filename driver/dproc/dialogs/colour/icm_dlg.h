// The dialogs of the colour folder that the launcher table opens.
#pragma once

#include "winplat/windows.h"

// The ICM dialog (template 129): the image colour management method and intent of OEMDEV.
INT_PTR CALLBACK Prc_DlgICMProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
