// How the display-string tables of this library are applied to a window, and the size of a single
// display string.
#pragma once

#include "common/model/disp_strings.h"
#include "winplat/windows.h"

// How a table is applied to a window. For each row up to the end row and each of its control ids
// up to the first 0, skipping id kDispTextOnly and rows with an empty text, `fn(LONG id, LPCWSTR
// text, bool caption)` is called: in the Dialog form row 0 sets the window's own caption
// (caption true) and every other row its controls; in the Common form (the common table) row 0 is
// a control row like the others and rows 1 to 5 (the other captions of the view button) are
// skipped.
enum class DispApply { Dialog, Common };
template <class F>
void ForEachDispAssignment(const DISPSTRING* table, DispApply form, F&& fn)
{
    if (!table) {
        return;
    }
    for (int r = 0; !IsDispTableEnd(table[r]) && table[r].anCtrlId[0] != 0; ++r) {
        if (form == DispApply::Common && r >= 1 && r <= 5) {
            continue;
        }
        const DISPSTRING& row = table[r];
        if (row.szText[0] == 0) {
            continue;
        }
        for (int i = 0; i < kDispCtrlIds && row.anCtrlId[i] != 0; ++i) {
            if (row.anCtrlId[i] == kDispTextOnly) {
                continue;
            }
            fn(row.anCtrlId[i], static_cast<LPCWSTR>(row.szText), form == DispApply::Dialog && r == 0);
        }
    }
}

// Characters the destination of SetDispStringSingle must hold (exports.h).
constexpr DWORD kDispSingleChars = kDispTextChars;
