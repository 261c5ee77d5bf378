/*
 * Sets two private window message numbers, both offset from WM_APP.
 */
#pragma once
#include "winplat/windows.h"
inline constexpr UINT WM_COLADJ_SAVE = WM_APP + 1002;
inline constexpr UINT WM_COLADJ_REFRESH = WM_APP + 1003;
