/*
 * Gives an unnamed per-page list its default name and tab paper, cuts a list with too many rows,
 * and supplies the name to show for a list. Both naming paths find the default name by list number
 * in the same option table. An empty first character in szListName marks a list as unnamed, so a
 * list that has been given a name is not defaulted again.
 */
#include "dproc/store/per_page_lists.h"

#include <iterator>

#include "dproc/devmode/settings_defaults.h"
#include "dproc/texts/option_texts.h"

namespace {

// The default tab paper of a model without a tab paper of the user's default paper: A4.
constexpr TABPAPER kBuiltinTabPaper = {9, 2100, 2970, 1860, 5, 34, 34, 10, 0};

constexpr OPTIONROW ListRow(const char* key, LONG id)
{
    OPTIONROW r = OptionRow(key, id);
    r.hd.dwIconId = kPerPageListIconId;
    return r;
}

const OPTIONROW kListRows[] = {
    ListRow("PerPageList1", 1),
    ListRow("PerPageList2", 2),
    ListRow("PerPageList3", 3),
    ListRow("PerPageList4", 4),
    ListRow("PerPageList5", 5),
    ListRow("PerPageList6", 6),
    ListRow("PerPageList7", 7),
    ListRow("PerPageList8", 8),
    ListRow("PerPageList9", 9),
    ListRow("PerPageList10", 10),
    OptionEndRow(),
};
OPTIONROW g_listRows[std::size(kListRows)];

const OPTIONROW* FindListRow(int number)
{
    const OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_PerPageSetting);
    // The number is matched against the row ids, never used as an index, so a number without a row
    // gives null.
    for (const OPTIONROW* r = rows; r && r->hd.szKey[0] != '\0'; ++r) {
        if (r->hd.nId == number) {
            return r;
        }
    }
    return nullptr;
}

}  // namespace

const OptionTableRows kOptionTable_PerPageSetting = TableRows(kListRows, g_listRows);

TABPAPER GetDefTabPaper()
{
    const TABPAPER& model = GetDefaultTabPaper();
    // A paper size of 0 means the model has no tab paper to offer.
    return model.nPaperSize != 0 ? model : kBuiltinTabPaper;
}

BOOL SetDefInterSheetList(INTERSHEETLIST* list, int number)
{
    if (!list || list->szListName[0] != 0) {
        return FALSE;
    }
    // Without a matching row the name stays empty, but the list still gets its tab paper and the
    // call returns TRUE.
    if (const OPTIONROW* row = FindListRow(number)) {
        // The first 16 units; the 17th, the terminator of a list never named, stays as it is.
        for (int i = 0; i < kInterSheetListNameChars - 1; ++i) {
            list->szListName[i] = row->szText[i];
        }
    }
    list->TabPaper = GetDefTabPaper();
    return TRUE;
}

BOOL CapInterSheetRows(INTERSHEETLIST* list)
{
    if (!list || list->dwCount <= kMaxInterSheetRows) {
        return FALSE;
    }
    list->dwCount = kMaxInterSheetRows;
    return TRUE;
}

void GetPerPageListName(const INTERSHEETLIST* list, int number, LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return;
    }
    out[0] = 0;
    const OPTIONROW* row = FindListRow(number);
    if (!row) {
        return;
    }
    // A null list counts as unnamed and shows the default text.
    lstrcpynW(out, list && list->szListName[0] ? list->szListName : row->szText, chars);
}
