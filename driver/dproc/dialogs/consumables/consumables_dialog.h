// The consumables dialog (template 152): up to twelve slots, each a label and a level bar with its
// percentage or a status text, as the device reports its supplies over SNMP; a refresh button and
// the supplies page. It changes no setting.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "dproc/texts/disp_tables.h"
#include "winplat/windows.h"

INT_PTR CALLBACK Prc_DlgConsumablesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The texts of the dialog's controls from its display table: row 0 the caption, every other row
// its controls; a label whose key names an item of ZUNTAR_D's supply table with the indent flag is
// indented by four blanks.
void LabelConsumableSlots(HWND dialog, const DISPSTRING* table);
// Asks the device at the sheet's address and shows the slots. FALSE without an address or when the
// request fails (the slots keep their state); TRUE when shown or the model check warned.
BOOL RefreshConsumables(HWND dialog, const UICONTEXT* ctx);

// The supplies page when the model names none: a neutral placeholder.
constexpr char kDefaultSuppliesUrl[] = "http://supplies.example/";
