// What the constraint engine's built-in limits do to the window: the fixes written into their
// controls, and the stop icons the engine shows by its fixed conditions (which read the state of the
// window's lists). The limits themselves are constraints/option_limits.h.
#pragma once

#include "dproc/constraints/option_limits.h"
#include "dproc/sheet/stop_icons.h"
#include "winplat/windows.h"

// Writes each fix into its field and shows it: the staple and punch combo boxes select the item
// whose item data is the value, the check boxes 1159 and 2266 are set. 1 when a combo box was set.
BOOL ApplyFixList(HWND window, LONG ctrlId, const CSTFIXENTRY* fixes);
// The stop icons the engine shows by its built-in conditions (the settings, the model, the device,
// the host, the administrator right and the state of other pages and dialogs): for each slot whose
// icon control is in the window and whose condition holds, the slot is shown and the condition's
// ToolChipStr entries are added to its tip. Also works out whether transparency interleaving can be
// offered, turning it off in the settings where the media rules it out. 1.
BOOL SetFixedStopIcons(HWND window, STOPICONINFO* table);
