/*
 * Looks up, reads back and draws the entries of combo boxes whose item data is the address of an
 * OPTIONHEAD, and finds the working list being edited.
 */
#include "dproc/dialogs/per_page/sub_dlg_combos.h"

#include "dproc/constraints/pps_lists.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/store/per_page_lists.h"

INTERSHEETLIST* GetEditedPerPageList()
{
    const PerPageEditState& s = GetPerPageEditState();
    // An index outside the working lists gives null.
    return s.curList >= 0 && s.curList < kPerPageListCount ? s.workLists[s.curList] : nullptr;
}

BOOL SelectOptionById(HWND dialog, int combo, LONG id)
{
    const LRESULT n = SendDlgItemMessageW(dialog, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendDlgItemMessageW(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        // CB_ERR is ruled out before the data is used as an address.
        if (data != CB_ERR && data != 0 && reinterpret_cast<const OPTIONHEAD*>(data)->nId == id) {
            SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return TRUE;
        }
    }
    // Without a match the selection is cleared, so the earlier entry doesn't stay chosen.
    SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return FALSE;
}

const OPTIONHEAD* GetSelectedOption(HWND dialog, int combo)
{
    const LRESULT sel = SendDlgItemMessageW(dialog, combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const OPTIONHEAD*>(data);
}

void DrawOptionComboItem(const DRAWITEMSTRUCT* item, LPCWSTR text)
{
    FillItemBackground(item, 0);
    // An item id of -1 is drawn for an empty selection: background and focus only.
    if (item->itemID != static_cast<UINT>(-1) && item->itemData && item->itemData != static_cast<ULONG_PTR>(CB_ERR)) {
        const auto* head = reinterpret_cast<const OPTIONHEAD*>(item->itemData);
        // A zero nFlag passes 0 in place of the icon's id.
        DrawItemIconText(item, head->nFlag ? head->dwIconId : 0, text);
    }
    if (item->itemState & ODS_FOCUS) {
        DrawItemFocusRect(item, 0);
    }
}
