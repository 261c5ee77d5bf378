// A combo box whose items carry the address of their option row as item data: filled from a table
// of option rows, the row behind an item, selection by option id.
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
// The display text of an option row (its size from its head) into `text`, at most `chars` - 1.
void GetRowText(const BYTE* row, LPWSTR text, int chars);
// Empties combo `id`, gives its selection field and every item the height `itemHeight` and adds the
// rows of `rows` (option rows of `rowSize` bytes up to the first empty key) with their texts,
// leaving out those `skip` names (null: none). The row count added.
int FillOptionCombo(HWND dialog, int id, const void* rows, int itemHeight, bool (*skip)(const BYTE* row) = nullptr);
