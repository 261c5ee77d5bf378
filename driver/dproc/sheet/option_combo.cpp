/*
 * Fills combo boxes from a packed table of variable-length option rows and finds the row behind an
 * item again. FillOptionCombo stores each added row's address as item data, and the lookups go
 * from index to item data to row. The rows are not copied, so the table must stay in place while
 * the combo's items are in use.
 */
#include "dproc/sheet/option_combo.h"

#include "dproc/sheet/combo_tips.h"
#include "dproc/texts/option_texts.h"

const BYTE* ComboRowOfData(LRESULT data)
{
    // CB_ERR is -1 and would otherwise pass for a row address.
    return data == 0 || data == CB_ERR ? nullptr : reinterpret_cast<const BYTE*>(data);
}

const BYTE* ComboItemRow(HWND dialog, int id, LRESULT index)
{
    if (index < 0) {
        return nullptr;
    }
    return ComboRowOfData(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

const BYTE* SelectedComboRow(HWND dialog, int id)
{
    return ComboItemRow(dialog, id, SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
}

BOOL SelectComboOption(HWND dialog, int id, LONG value)
{
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const BYTE* row = ComboItemRow(dialog, id, i);
        if (row && OptionRowIdAt(row) == value) {
            SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
    }
    // Index -1 clears the selection, so an earlier choice does not stay visible for a value that
    // no item has.
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return FALSE;
}

void GetRowText(const BYTE* row, LPWSTR text, int chars)
{
    GetOptionRowTextAt(row, OptionTextChars(reinterpret_cast<const OPTIONHEADP*>(row)->cbRow), text,
                       static_cast<DWORD>(chars));
}

int FillOptionCombo(HWND dialog, int id, const void* rows, int itemHeight, bool (*skip)(const BYTE* row))
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    MarkComboItemsAsRows(GetDlgItem(dialog, id));
    SendDlgItemMessageW(dialog, id, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), itemHeight);
    int added = 0;
    for (auto* p = static_cast<const BYTE*>(rows); p && OptionRowKeyAt(p)[0] != '\0';) {
        const DWORD size = reinterpret_cast<const OPTIONHEADP*>(p)->cbRow;
        // The size is also the step to the next row: a size of 0 would loop here forever.
        if (size < sizeof(OPTIONHEAD)) {
            break;
        }
        if (!skip || !skip(p)) {
            WCHAR text[64] = {};
            GetRowText(p, text, 64);
            // A sorted combo may insert anywhere, so the returned index addresses the new item; a
            // negative one is an error and the row goes uncounted.
            const LRESULT i = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            if (i >= 0) {
                SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(p));
                SendDlgItemMessageW(dialog, id, CB_SETITEMHEIGHT, static_cast<WPARAM>(i), itemHeight);
                ++added;
            }
        }
        p += size;
    }
    return added;
}
