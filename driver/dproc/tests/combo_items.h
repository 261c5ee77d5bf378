// The option ids behind a combo box's items, as the pages and dialogs keep them (each item's data
// is the address of its option row), for tests to compare and choose by.
#pragma once

#include <vector>

#include "dproc/texts/option_texts.h"
#include "winplat/windows.h"

namespace dproctest {

// The option ids of combo `id`'s items, in order (-1 for an item without a row).
inline std::vector<LONG> ComboItemIds(HWND dialog, int id)
{
    std::vector<LONG> ids;
    const LRESULT n = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        ids.push_back(data && data != CB_ERR ? OptionRowIdAt(reinterpret_cast<const void*>(data)) : -1);
    }
    return ids;
}

// The index of the item whose option id is `option`; -1 when none.
inline int ComboIndexOf(HWND dialog, int id, LONG option)
{
    const std::vector<LONG> ids = ComboItemIds(dialog, id);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == option) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace dproctest
