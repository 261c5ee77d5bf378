#include "dproc/dialogs/stamps/stamp_dlg_common.h"

#include <algorithm>
#include <vector>

#include "common/system/field_text.h"

void FillOptionCombo(HWND dialog, int id, OptionTableId table)
{
    SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
    const DWORD rows = OptionTableRowCount(table);
    for (DWORD i = 0; i < rows; ++i) {
        void* row = OptionTableRow(table, i);
        WCHAR text[48] = {};
        GetOptionRowTextAt(row, 48, text, 48);
        const LRESULT at = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0) {
            SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(row));
        }
    }
}

BOOL SelectOptionCombo(HWND dialog, int id, LONG value)
{
    const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (data != CB_ERR && data && OptionRowIdAt(reinterpret_cast<const void*>(data)) == value) {
            SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return 1;
        }
    }
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return 0;
}

const OPTIONROW* SelectedOptionRow(HWND dialog, int id)
{
    const LRESULT sel = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    if (sel < 0) {
        return nullptr;
    }
    const LRESULT data = SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return data == CB_ERR || !data ? nullptr : reinterpret_cast<const OPTIONROW*>(data);
}

LONG SelectedOptionId(HWND dialog, int id, BOOL* has)
{
    const OPTIONROW* row = SelectedOptionRow(dialog, id);
    if (has) {
        *has = row ? 1 : 0;
    }
    return row ? OptionRowIdAt(row) : 0;
}

void SetDlgItemU16(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, text.c_str()); }

void Utf8FieldText(const BYTE* field, size_t bytes, WCHAR* out, size_t chars)
{
    if (!out || chars == 0) {
        return;
    }
    std::memset(out, 0, chars * sizeof(WCHAR));
    const char* text = reinterpret_cast<const char*>(field);
    const int length = field ? static_cast<int>(FieldTextLengthA(text, bytes)) : 0;
    if (length == 0) {
        return;
    }
    std::vector<WCHAR> wide(bytes + 1);  // UTF-8 never gives more units than bytes
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), static_cast<int>(bytes));
    const size_t keep = units > 0 ? std::min(static_cast<size_t>(units), chars - 1) : 0;
    std::memcpy(out, wide.data(), keep * sizeof(WCHAR));
}

UINT ColourSwatchId(LONG colour)
{
    static const UINT kSwatches[] = {1068, 1072, 1070, 1067, 1073, 1071, 1069};  // black .. cyan
    return colour >= 1 && colour <= 7 ? kSwatches[colour - 1] : 0;
}

bool GetDrawnOptionRow(const DRAWITEMSTRUCT* item, WCHAR (&text)[48], LONG* id)
{
    if (item->itemID == static_cast<UINT>(-1) || !item->itemData) {
        return false;
    }
    const void* row = reinterpret_cast<const void*>(item->itemData);
    GetOptionRowTextAt(row, 48, text, 48);
    *id = OptionRowIdAt(row);
    return true;
}
