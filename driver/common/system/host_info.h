// Facts of the process and the system that settings code follows: whether the host program is
// Microsoft Excel or the shell, and which Windows version the platform reports.
#pragma once

#include "winplat/windows.h"

// 1 when the current process's executable is named EXCEL.EXE (without regard to case), else 0.
BOOL IsHostExcel();
// 1 when it is named EXPLORER.EXE (without regard to case): a sheet opened from the printer folder
// rather than from an application.
BOOL IsExplorerHost();

// From GetVersionExW: 0 Windows NT 4, 1 Windows 2000 (5.0), 2 XP (5.1), 3 Server 2003 (5.2), 4 any
// later 5.x or a major version above 5; -1 otherwise (Windows 9x, older NT, or no answer).
int GetOSVersionClass();
