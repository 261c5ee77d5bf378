// What one DoConstraints evaluation does to the window: restricted features and the enabling of
// their controls (with their related controls and radio siblings), forced values written into the
// settings and shown in the controls, refusing a greyed choice, the warning, question and
// information boxes, stop-icon and item tips, hint numbers.
//
// Every effect is also added to the record of effects (cst_record.h). The message boxes show the
// composed texts as they stand (model texts are never used as a format).
#pragma once

#include <vector>

#include "dproc/constraints/cst_file.h"
#include "dproc/constraints/cst_record.h"
#include "dproc/constraints/feature_table.h"
#include "dproc/sheet/stop_icons.h"
#include "winplat/windows.h"

// Clears the stop-icon slots whose controls the window has, then marks every target row of a
// holding restrict action (control and per-page rules) restricted and every other target row of
// such an action unrestricted, and shows the stop icon of every target row of a holding tool-tip
// action.
void ComputeFeatureRestrictions(HWND window, LONG ctrlId, BOOL deviceSheet);
// Enables a row's controls unless the row is restricted (hidden controls stay disabled): the
// control and its related controls; for radio buttons the button of the option at `value`, or
// every button of the feature when `value` names no single option.
void ApplyFeatureEnable(HWND window, LONG row, LONG value);
// When the rule's state is 1: writes the row's pending forced value into its field (a colour
// balance also into the colour-adjustment blocks after the bound one), shows it in the row's
// control (combo and list items by their item data, radio buttons, edits, check boxes; not while a
// list index is set) and clears it and the state. 0 for a control kind that cannot show a value.
LONG ApplyForcedValue(HWND window, LONG ctrlId, LONG rule, LONG row, LONG* ruleState);
// 101 when the option at `pos` of the row's list is greyed and is the value just chosen (the
// warning is shown), 65535 when the changed control has no row, else 0.
LONG RefuseRestrictedChoice(HWND window, LONG ctrlId, LONG row, LONG pos, LPCWSTR warning);
// Shows a warning that refuses the change.
void ShowCstWarning(HWND window, LPCWSTR text);
// Asks the question; IDYES or IDNO.
int AskCstQuestion(HWND window, LPCWSTR text);
// Asks the per-page question; IDYES or IDNO.
int AskCstPerPageQuestion(HWND window, LPCWSTR text);
// Adds the ToolChipStr entries of the holding tool-tip actions to the tips of the shown stop icons
// (the header once per slot, no number twice) and, for option rules, to the item tips of the greyed
// options they name. 0 (no built-in stop icons are set).
LONG CollectStopIconTips(HWND window, LONG ctrlId, BOOL deviceSheet, STOPICONINFO* slots);
// Adds the hint numbers of a holding hint rule for the dialogs of its first condition's row.
void AddRuleHints(HWND window, const CSTRULE* rule, LONG row, LONG truth);
// Shows the per-page information box.
void ShowPerPageInfo(HWND window);
