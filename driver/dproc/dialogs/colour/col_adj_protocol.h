// The messages the colour adjustment dialog (template 146) sends to its tab pages.
#pragma once

#include "winplat/windows.h"

// Validate and store every control of the page: the page answers 1 and sets DWLP_MSGRESULT 1
// when it accepts; 0 when it refuses (it has shown its message and focused the bad control).
constexpr UINT WM_COLADJ_SAVE = WM_APP + 1002;
// Relabel the page and fill every control from the settings.
constexpr UINT WM_COLADJ_REFRESH = WM_APP + 1003;
