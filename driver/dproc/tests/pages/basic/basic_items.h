// What the Basic page's tests read of its combo boxes.
#pragma once

#include "common/model/option_rows.h"
#include "winplat/windows.h"

namespace basictest {

// The index of the item of a combo box whose row has option id `id`, or -1.
inline int ItemOf(HWND page, int combo, LONG id)
{
    const LRESULT n = SendDlgItemMessageW(page, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const auto* row = reinterpret_cast<const OPTIONHEAD*>(
            SendDlgItemMessageW(page, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (row && row->nId == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace basictest
