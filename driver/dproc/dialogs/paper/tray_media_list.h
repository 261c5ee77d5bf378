// The tray media list: a report list view with one row per input tray of the device option block
// and the media loaded in it (size, orientation, type and, as the model's media dialog type allows,
// weight, colour and pre-punched paper). The Device Options page shows it (owner-drawn), and the
// paper source tray dialog edits the same rows.
#pragma once

#include "common/sheet/sheet_instance.h"
#include "winplat/windows.h"

// The media attributes of a tray, in the order of the list's columns after the tray.
enum TrayMediaAttr : int { TMA_Size, TMA_Orientation, TMA_Type, TMA_Weight, TMA_Color, TMA_Hole, TMA_Count };

// Whether the list shows attribute `attr` for media dialog type `dlgType`: weight only for type 1,
// colour and pre-punched paper for every type but 3.
BOOL IsTrayMediaColumnShown(int attr, LONG dlgType);
// Whether the user may choose attribute `attr` for media dialog type `dlgType`: type 3 lets only the
// media type be chosen; otherwise every shown attribute.
BOOL IsMediaKeySelectable(int attr, LONG dlgType);

// The columns of list `id`: the tray, then each shown attribute, headed by the texts of
// "Dlg_PaperSourceTraySetting"; the list gets full-row selection and its small image list (the
// orientation pictures IDB_TRAY_MEDIA_PORTRAIT and IDB_TRAY_MEDIA_LANDSCAPE, then the system's
// warning icon), which it owns. Earlier columns are removed. The number of columns.
int InitTrayMediaListCols(HWND dialog, int id, LONG dlgType);
// The block's tray rows take the keys and ids of the model's input trays (the automatic tray
// skipped, at most 10); then one row per tray: its text and the texts of its media codes (empty
// for a code the lists do not hold), item data the row's index in the block. The number of columns
// that carry values (4 to 7).
int FillTrayMediaList(HWND dialog, const UICONTEXT* ctx, int id, LONG dlgType);
// WM_DRAWITEM of the owner-drawn list: the row's background and each column's text in its column;
// the tray's cell begins with the warning icon when the model marks the tray, the orientation's
// cell with the picture of the orientation (portrait, or any other).
void DrawTrayMediaListItem(const DRAWITEMSTRUCT* item);
