// A combo box whose items carry the address of their option row as item data (FillOptionCombo in
// ../dialogs/layout/nup_type_combo.h fills one): the row behind an item, selection by option id.
#pragma once

#include "winplat/windows.h"

// The option row an item's data names; null for CB_ERR or an empty item.
const BYTE* ComboRowOfData(LRESULT data);
// The option row behind item `index` of combo `id`; null for CB_ERR, an empty item or no row.
const BYTE* ComboItemRow(HWND dialog, int id, LRESULT index);
// The option row of the selected item; null when nothing is selected.
const BYTE* SelectedComboRow(HWND dialog, int id);
// Selects the item whose row's option id is `value`; none when no item has it. TRUE when one was
// selected.
BOOL SelectComboOption(HWND dialog, int id, LONG value);
