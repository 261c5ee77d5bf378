// A page's or dialog's control enabled as the feature table's restrictions say.
#pragma once

#include "dproc/constraints/feature_table.h"
#include "winplat/windows.h"

// Enables or disables a control as the feature table says: allow 0 disables it; otherwise the
// first row with that control (low 16 bits) that lists the dialog number (any dialog for 0)
// decides, enabled unless restricted; no such row: enabled. Returns the state set.
BOOL EnableFeatureCtrl(HWND dialog, LONG dialogId, LONG ctrlId, const FEATUREITEM* table, BOOL allow);
