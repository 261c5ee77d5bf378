// The list views of the manager dialogs (the profile manager, the device overlay list): a report
// view with one row per entry, rows moved between two lists, added, removed and renamed, and rows
// drawn by the dialog with the device mark in front of the first column.
#pragma once

#include "dproc/texts/disp_tables.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

// How many items `list` holds.
int CountListItems(HWND list);
// The first selected item of `list`, or -1.
int SelectedListItem(HWND list);
// The data (lParam) of item `index`; false, `data` untouched, when there is no such item.
bool GetListItemData(HWND list, int index, LPARAM* data);
// The text of item `index` in `column`, at most chars - 1 characters, always terminated.
void GetListCellText(HWND list, int index, int column, WCHAR* out, int chars);
// Sets the texts of item `index`, one a column from column 0.
void SetListRowTexts(HWND list, int index, const WCHAR* const* texts, int columns);
// Appends an item with an empty text and `data`; its index, or -1 when the list refused it.
int AppendListItem(HWND list, LPARAM data);
// Selects and focuses item `index` and scrolls it into view; -1 clears the selection of every item.
void SelectListRow(HWND list, int index);
// The width of `text` in the list's font.
int ListTextWidth(HWND list, const WCHAR* text);
// After a row left `list` at `index`: the row now there (or the last) selected with the focus in the
// list; the OK button focused when the list is empty.
void FocusListAfterMove(HWND dialog, HWND list, int index);

// Writes the texts of the edits `ids` with the property `prop` set on the dialog meanwhile, so that
// their EN_CHANGE is known as the dialog's own and not an edit of the user.
void SetEditTextsQuietly(HWND dialog, const WCHAR* prop, const int* ids, const WCHAR* const* texts, int count);

// LVN_ITEMCHANGED of an item's state: `selected` when an item of list `listId` became selected,
// `other` for any other state change (each given the dialog). FALSE for any other notification.
BOOL RouteListStateChange(HWND dialog, const NMHDR* hdr, UINT listId, void (*selected)(HWND), void (*other)(HWND));

// Sets the widths of columns 0 to columns - 1.
void SetListColumnWidths(HWND list, const int* widths, int columns);

// A column of a report view: its caption's key in the dialog's display table, and the caption used
// when the table has no text for it.
struct ListColumn {
    const char* key;
    const WCHAR* text;
};
// The caption of `column` (48 characters at most): the display table's text for its key, else its own
// text (a column's caption, or a tab's).
void GetListColumnCaption(DispTableId table, const ListColumn& column, WCHAR (&caption)[48]);
// Inserts `count` columns, each as wide as its caption plus `pad` pixels.
void InsertListColumns(HWND list, DispTableId table, const ListColumn* columns, int count, int pad);

// The owner-drawn rows: the background by the list's state and the row's selection, the device mark
// (a picture pair, 16 by 16, centred on the row's height), the texts in their columns (the first one
// after the mark) and the focus rectangle.
struct ListRowLook {
    bool enabled;
    bool selected;
};
// Fills the row's background. False when the item is not to be drawn (no item, or neither a full
// draw nor a selection change).
bool PaintListRowBack(const DRAWITEMSTRUCT* item, ListRowLook* look);
void PaintListRowMark(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId);
void PaintListRowTexts(const DRAWITEMSTRUCT* item, const ListRowLook& look, const WCHAR* const* texts, int columns);
