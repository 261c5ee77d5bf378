/*
 * Wraps the list-view messages behind plain functions: one group reads and changes rows and
 * columns, the other paints owner-drawn rows. Nothing is kept here between calls; rows, texts and
 * selection live in the control. For a painted row, PaintListRowBack goes first, because it fills
 * the whole row rectangle and would cover a mark or text drawn earlier. It also fills the
 * ListRowLook that PaintListRowTexts needs for its colours.
 */
#include "dproc/dialogs/kit/list_view_kit.h"

#include "common/system/field_text.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"

int CountListItems(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

int SelectedListItem(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

bool GetListItemData(HWND list, int index, LPARAM* data)
{
    // Lets a caller pass on the -1 of SelectedListItem without checking it first.
    if (index < 0) {
        return false;
    }
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
        return false;
    }
    *data = item.lParam;
    return true;
}

void GetListCellText(HWND list, int index, int column, WCHAR* out, int chars)
{
    // If the control writes nothing, the caller still reads an empty string. `chars` must be at
    // least 1, as the last line writes to out[chars - 1].
    out[0] = 0;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = out;
    item.cchTextMax = chars;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    out[chars - 1] = 0;
}

void SetListRowTexts(HWND list, int index, const WCHAR* const* texts, int columns)
{
    for (int column = 0; column < columns; ++column) {
        LVITEMW item{};
        item.iSubItem = column;
        // The cast is needed because LVITEMW has one non-const text pointer for both reading and
        // writing; setting a text does not write through it.
        item.pszText = const_cast<LPWSTR>(texts[column]);
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
}

int AppendListItem(HWND list, LPARAM data)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM | LVIF_TEXT;
    // An index equal to the count means after the last row: with 3 rows the new one gets index 3.
    item.iItem = CountListItems(list);
    item.pszText = const_cast<LPWSTR>(u"");
    item.lParam = data;
    return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void SelectListRow(HWND list, int index)
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // `stateMask` names the bits to change and `state` their new values, so 0 clears both. In a
    // multi-selection list, selecting one row leaves the others selected.
    item.state = index < 0 ? 0 : LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (index >= 0) {
        SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    }
}

int ListTextWidth(HWND list, const WCHAR* text)
{
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
}

void FocusListAfterMove(HWND dialog, HWND list, int index)
{
    const int n = CountListItems(list);
    if (n == 0) {
        SetFocusToDlgItem(dialog, IDOK);
        return;
    }
    SetFocus(list);
    // With 3 rows left, a row removed at index 1 selects 1, and one removed at index 3 selects 2.
    SelectListRow(list, index < n ? index : n - 1);
}

void GetListColumnCaption(DispTableId table, const ListColumn& column, WCHAR (&caption)[48])
{
    // The column's own text goes in first and stays when the table is null, lacks the key or has
    // an empty text for it. The loop does not stop at a match, so the last matching row with a
    // text wins.
    CopyWideCut(caption, 48, column.text);
    for (const DISPSTRING* row = GetDispTable(table); row && !IsDispTableEnd(*row); ++row) {
        if (FieldTextEqualsA(row->szKey, sizeof row->szKey, column.key) && row->szText[0]) {
            GetFieldTextW(row->szText, sizeof row->szText, caption, 48);
        }
    }
}

void InsertListColumns(HWND list, DispTableId table, const ListColumn* columns, int count, int pad)
{
    for (int i = 0; i < count; ++i) {
        WCHAR caption[48];
        GetListColumnCaption(table, columns[i], caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption;
        // Measured in the list's current font, so the font has to be set before the columns are
        // inserted. A caption 40 pixels wide with a pad of 12 gives 52.
        column.cx = ListTextWidth(list, caption) + pad;
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

bool PaintListRowBack(const DRAWITEMSTRUCT* item, ListRowLook* look)
{
    // An empty list reports itemID as (UINT)-1, which the cast turns negative. A focus-only action
    // is refused too, and `look` is then left unset, so the caller must not go on painting.
    if (static_cast<int>(item->itemID) < 0 || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        return false;
    }
    look->enabled = IsWindowEnabled(item->hwndItem) != FALSE;
    look->selected = (item->itemState & ODS_SELECTED) != 0;
    const int back = look->enabled ? (look->selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)
                                   : (look->selected ? COLOR_INACTIVECAPTION : COLOR_BTNFACE);
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(back));
    return true;
}

void PaintListRowMark(const DRAWITEMSTRUCT* item, UINT imageId, UINT maskId)
{
    // A row 20 high starting at 40 puts the mark at 42.
    const int top = item->rcItem.top + ((item->rcItem.bottom - item->rcItem.top) - 16) / 2;
    const RECT icon{item->rcItem.left, top, item->rcItem.left + 16, top + 16};
    DrawBitmapPair(item->hDC, imageId, maskId, icon, FALSE);
}

void PaintListRowTexts(const DRAWITEMSTRUCT* item, const ListRowLook& look, const WCHAR* const* texts, int columns)
{
    HWND list = item->hwndItem;
    SetBkMode(item->hDC, TRANSPARENT);
    // The disabled state is tested before the selection, so a selected row of a disabled list
    // still gets grey text.
    SetTextColor(item->hDC, GetSysColor(!look.enabled   ? COLOR_GRAYTEXT
                                        : look.selected ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
    const int inset = LOWORD(GetDialogBaseUnits()) / 4;
    for (int column = 0; column < columns; ++column) {
        RECT cell{};
        // The message takes its input in the rectangle itself, the column in `top` and the wanted
        // part in `left`, and then overwrites it. Both must therefore be set again for each
        // column.
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETSUBITEMRECT, item->itemID, reinterpret_cast<LPARAM>(&cell));
        // For column 0 the control returns the bounds of the whole row, so the cell is rebuilt
        // from the column width. With the row at 0 and a width of 100 it runs from 16, just past
        // the mark, to 100.
        if (column == 0) {
            cell.left = item->rcItem.left + 16;
            cell.right = cell.left + static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)) - 16;
        }
        cell.left += inset;
        DrawTextW(item->hDC, texts[column], -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Comes last so that the rectangle lies over the texts. DrawFocusRect inverts pixels, which
    // works here because the background has just been filled afresh.
    if ((item->itemState & ODS_FOCUS) && GetFocus() == list) {
        DrawFocusRect(item->hDC, &item->rcItem);
    }
}

void SetEditTextsQuietly(HWND dialog, const WCHAR* prop, const int* ids, const WCHAR* const* texts, int count)
{
    // SetDlgItemTextW returns after the edit has sent its EN_CHANGE, so the property covers all of
    // them and can be removed right after the loop. The value 1 is just a non-null marker. Calls
    // with the same `prop` must not nest, as the inner one would remove it early.
    SetPropW(dialog, prop, reinterpret_cast<HANDLE>(1));
    for (int i = 0; i < count; ++i) {
        SetDlgItemTextW(dialog, ids[i], texts[i]);
    }
    RemovePropW(dialog, prop);
}

BOOL RouteListStateChange(HWND dialog, const NMHDR* hdr, UINT listId, void (*selected)(HWND), void (*other)(HWND))
{
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
    // The code is tested first because `uChanged` exists only when the header belongs to an
    // NMLISTVIEW.
    if (hdr->code != LVN_ITEMCHANGED || !(lv->uChanged & LVIF_STATE)) {
        return FALSE;
    }
    // Comparing old and new state catches the moment of selection. Moving from row 2 to row 5 runs
    // `other` for row 2 losing it and `selected` for row 5; a change of focus alone goes to
    // `other`.
    if (hdr->idFrom == listId && (lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED)) {
        selected(dialog);
    } else {
        other(dialog);
    }
    return TRUE;
}

void SetListColumnWidths(HWND list, const int* widths, int columns)
{
    for (int column = 0; column < columns; ++column) {
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), widths[column]);
    }
}
