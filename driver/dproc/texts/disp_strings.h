// Display-string tables: the rows that relabel a page or dialog from the model file.
//
// A table is an array of DISPSTRING rows ended by a row whose first control id is 0 and whose key
// is empty. Each row names up to five controls and the model-file item (its key) that supplies
// the text; a row whose first id is kDispTextOnly names no control and only carries a text that
// other code takes over. Texts are empty until the model is loaded, and an empty text is never
// applied, so a control keeps its template's text.
#pragma once

#include <cstddef>

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr LONG kDispTextOnly = -1;
constexpr int kDispCtrlIds = 5;
constexpr int kDispTextChars = 48;  // 47 characters and the terminator

struct DISPSTRING {
    LONG anCtrlId[kDispCtrlIds];  // controls that show the text; 0 ends the list early
    WCHAR szText[kDispTextChars];
    CHAR szKey[32];  // name of the string item of the table's section
};
static_assert(sizeof(DISPSTRING) == 148 && offsetof(DISPSTRING, szText) == 20 && offsetof(DISPSTRING, szKey) == 116);

// True for the row that ends a table.
inline bool IsDispTableEnd(const DISPSTRING& row) { return row.anCtrlId[0] == 0 && row.szKey[0] == '\0'; }

// Fills the texts of one table from `section`: for each string item along the section's chain,
// the first row whose key equals the item's name without regard to case takes the item's UTF-16
// value (cut to 47 characters). Items no row names, and empty values, change nothing. 0 when the
// section is absent (the table as it was), else 1.
BOOL LoadDispStrings(VPDFILE* vf, LPCSTR section, DISPSTRING* table);

// Clears every row's text.
void ClearDispTexts(DISPSTRING* table);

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
