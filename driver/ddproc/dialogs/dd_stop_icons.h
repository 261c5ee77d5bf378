// The stop icons of this library's own dialogs: the stop-icon table ZUNTAR_D keeps (the same slots
// as ZUNTAR_U's, common/sheet/stop_icon_slots.h) and the two steps a dialog takes with it through
// ZUNTAR_U's exports, fetched from the library the dialog loaded (dd_dialog_services.h). Every
// dialog of this library uses these, so there is one table for the process.
//
// The rules of ZUNTAR_U's constraint pass decide which icons are shown; ZUNTAR_U places and draws
// them from the rectangles recorded at opening and takes the shown state for this table's slots
// from its own.
#pragma once

#include "common/sheet/stop_icon_info.h"
#include "winplat/windows.h"

// The table: a slot for every stop-icon control with its picture, then the end slot. Built on
// first use and kept until the library is unloaded; null when memory is short.
STOPICONINFO* GetDDStopIconTbl();

// WM_INITDIALOG, after ZUNTAR_U was loaded: records where the template placed each stop icon the
// dialog has (StoreStopIconRect with this table). Nothing without the export or the table.
void StoreDDStopIconRects(HWND dialog);

// WM_DRAWITEM: when the item is a stop-icon control of the table, ZUNTAR_U shows or hides it and
// draws it on the item's DC (ReqDrawStopInfoIcon with this table) and the answer is TRUE; FALSE for
// any other control, or without the export or the table (the message is then not handled).
BOOL DrawDDStopIcon(HWND dialog, const DRAWITEMSTRUCT* item);
