// The grammar of a per-page row as the editor and the settings core read it: the attributes a row
// offers, their value lists and texts, the tab numbers of a list's tab rows, and the limits of the
// tab paper and tab text dialogs.
#pragma once

#include <cstddef>

#include "common/model/option_rows.h"
#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// Rows of the tab-number tables: one a row, and one more.
constexpr int kTabNumberSlots = 21;
// The most tabs a tab bank has; a stored list with more is taken as having this many.
constexpr LONG kMaxTabsPerBank = 15;

// The attributes of a per-page row the editor's attribute list offers (PerPageAttrTable), in
// list order; the caption position (8) is edited with its own chooser.
enum PerPageAttr : LONG {
    PPA_PrintType = 1,
    PPA_PaperSource = 2,
    PPA_Staple = 3,
    PPA_StapleEnd = 4,
    PPA_HolePunch = 5,
    PPA_TabPaper = 6,
    PPA_TabPosition = 8,
};
struct PERPAGEATTR {
    PerPageAttr id;
    const char* key;  // the caption's key in "Dlg_PerPageSetting"
    int feature;      // the model switch (ModelFeature) that shows it; -1 always shown
};
// The table and its length.
const PERPAGEATTR* GetPerPageAttrTable(size_t* count);
// The value of attribute `id` in `row`, and writing it (16 bits for staple and punch).
LONG GetPerPageAttrValue(const ISPERPAGE& row, LONG id);
void SetPerPageAttrValue(ISPERPAGE& row, LONG id, LONG value);
// The first option row of the value list of attribute `id` (rows of their own sizes, each
// beginning with an OPTIONHEAD, ended by an empty key); null when the model has none.
const OPTIONHEAD* GetPerPageAttrList(LONG id);
// The display text of the row whose option id is `id` in a list of option rows of any size into
// `out` (empty when the list does not hold it). TRUE when found.
BOOL GetOptionListText(const OPTIONHEAD* rows, LONG id, LPWSTR out, int chars);
// The display text of `value` in that list into `out` (empty when the list does not hold it). TRUE
// when found.
BOOL GetPerPageAttrText(LONG id, LONG value, LPWSTR out, int chars);

// The tab bank a list's rows take (nNumberOfTab cut to 15; 0 for a list without tab paper).
LONG GetPerPageTabCount(const INTERSHEETLIST* list);
// The tab numbers of the rows of `list` (tabNumbers[k] for row k in array order, 0 for none) and
// their start pages (startPages[k], -1 for a row without tab paper), both kTabNumberSlots long:
// tab rows are taken in the order of their first pages (at most two rows on one page); a row with
// a fixed tab position takes that tab, the others the tab after the last one used, starting again
// at 1 after the last tab of the bank. A list with no rows leaves the tables as they are; a list
// without tabs gives no row a number.
void ComputeTabNumbers(const INTERSHEETLIST* list, LONG* tabNumbers, LONG* startPages);
// The caption-position cell of a row: "t/N" for a fixed position, "*t/N" for a continued one, empty
// when the row has no tab number.
void FormatTabNumberCell(const ISPERPAGE& row, LONG tabNumber, LONG tabCount, LPWSTR out, int chars);

// The tab paper settings dialog's limits, millimetres: the space above and below the tabs (from 0),
// the text's position either way; the tab text details dialog's font size, points.
constexpr LONG kTabSpaceMax = 50;
constexpr LONG kTabTextPositionLimit = 10;
constexpr LONG kTabTextSizeMin = 8;
constexpr LONG kTabTextSizeMax = 32;
// The largest gap between tabs, millimetres: 20, one less for each tab past 9 on size 1 (Letter)
// and past 10 on every other size.
LONG GetMaxTabGap(const TABPAPER& tab);
