// What the stamp dialogs' tests read back from the controls: a list view's cell, a combo item's text.
#pragma once

#include <string>

#include "winplat/commctrl.h"
#include "winplat/windows.h"

namespace dproctest {

// The text of cell (`item`, `column`) of list view `list`.
inline std::u16string Cell(HWND list, int item, int column)
{
    WCHAR buf[128] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = buf;
    lv.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return buf;
}

// The text of item `index` of combo `id`; empty when it is longer than 63 characters or missing.
inline std::u16string ComboText(HWND dialog, int id, int index)
{
    WCHAR buf[64] = {};
    const LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n >= 0 && n < 64) {
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
    }
    return buf;
}

// The text of control `id` (at most 127 characters).
inline std::u16string Text(HWND dialog, int id)
{
    WCHAR buf[128] = {};
    GetDlgItemTextW(dialog, id, buf, 128);
    return buf;
}

// Control `id` has the focus.
inline bool HasFocus(HWND dialog, int id) { return GetFocus() == GetDlgItem(dialog, id); }

}  // namespace dproctest
