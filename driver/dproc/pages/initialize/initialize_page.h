// What the Initialize page offers its tests and callers.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// Reads the code edit (at most four characters) into the settings' account code. An empty code is
// accepted (TRUE). Otherwise, while the page is being left, the code is accepted when it has four
// characters whose leading number is 2 to 9999 and holds no quote or control character, and a
// warning is shown when it is not; at any other time a code is not checked (FALSE, no message).
BOOL CheckDepartmentCode(HWND page, const UICONTEXT* ctx);
