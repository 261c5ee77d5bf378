// Display-string tables: the rows that relabel a page or dialog from the model file. Each library
// keeps its own tables and fills them when it loads its model data.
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
