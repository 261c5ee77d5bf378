#include "dproc/sheet/option_combo.h"

#include "dproc/texts/option_texts.h"

const BYTE* ComboRowOfData(LRESULT data)
{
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
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return FALSE;
}
