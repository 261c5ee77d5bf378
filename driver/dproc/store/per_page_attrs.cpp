// The attributes of a per-page row as the editor offers them, their value lists, the tab numbers
// of a list's tab rows and the largest gap between tabs.
#include <algorithm>
#include <iterator>

#include "common/model/model_info.h"
#include "dproc/startup/model_loader.h"
#include "dproc/store/per_page_attrs.h"
#include "dproc/texts/option_texts.h"

namespace {

// The rows stand in the order the editor lists them, not by id: PPA_TabPaper (6) comes second.
// PPA_TabPosition has no row here, though the value and list functions below handle it.
const PERPAGEATTR kPerPageAttrTable[] = {
    {PPA_PrintType, "PerPageListPrintType", -1},
    {PPA_TabPaper, "PerPageListTabPaper", MF_PPS_TabPaperSetting},
    {PPA_PaperSource, "PerPageListPaperSrc", MF_PPS_PaperSrc},
    {PPA_Staple, "PerPageListStaple", MF_PPS_Staple},
    {PPA_StapleEnd, "PerPageListStapleEnd", MF_PPS_FinishStapling},
    {PPA_HolePunch, "PerPageListHolePunch", MF_PPS_HolePunch},
};

// The built-in value lists, their texts from the model's sections of the same names.
const OPTIONROW kTabPaperUse[] = {OptionRow("PPSTabNotUse", 0), OptionRow("PPSTabUse", 1), OptionEndRow()};
// The writable partner of kTabPaperUse, sized from it so that the end row has its place too;
// TableRows pairs the two below.
OPTIONROW g_tabPaperUse[std::size(kTabPaperUse)];
const OPTIONROW kStapleEnd[] = {OptionRow("PPSStapling_OFF", 0), OptionRow("PPSStapling_ON", 1), OptionEndRow()};
OPTIONROW g_stapleEnd[std::size(kStapleEnd)];
// The ids are the values a row keeps in nHolePunch. 255 survives the cut to 16 bits in
// SetPerPageAttrValue and reads back as 255, so its text is still found by id.
const OPTIONROW kHolePunch[] = {OptionRow("PPSHolePunchSameAsBody", 255), OptionRow("PPSHolePunch_OFF", 0),
                                OptionRow("PPSHolePunch_ON", 1), OptionEndRow()};
OPTIONROW g_holePunch[std::size(kHolePunch)];

// The first page of a row's page numbers, as a C runtime reads a leading number: blanks, a sign,
// digits; 0 when there is none. Bounded by the field and kept within 32 bits.
LONG LeadingNumber(const WCHAR (&text)[kPerPageNumberChars])
{
    // Each step checks the index before it reads, because a field filled to its last character has
    // no terminator to stop at.
    int i = 0;
    while (i < kPerPageNumberChars && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < kPerPageNumberChars && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    // Reading stops at the first character that is not a digit, so "12-15" gives 12.
    for (; i < kPerPageNumberChars && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The cap is applied at each digit, so the product never outgrows 64 bits however many
        // digits follow.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
    }
    // The cap also keeps the negated value within 32 bits. ComputeTabNumbers starts above page 0,
    // so a row whose number is 0 or negative gets no tab.
    return static_cast<LONG>(negative ? -value : value);
}

}  // namespace

const OptionTableRows kOptionTable_PerPageListTabPaper = TableRows(kTabPaperUse, g_tabPaperUse);
const OptionTableRows kOptionTable_PerPageListStapleEnd = TableRows(kStapleEnd, g_stapleEnd);
const OptionTableRows kOptionTable_PerPageListHolePunch = TableRows(kHolePunch, g_holePunch);

const PERPAGEATTR* GetPerPageAttrTable(size_t* count)
{
    if (count) {
        *count = std::size(kPerPageAttrTable);
    }
    return kPerPageAttrTable;
}

// An id outside the list reads as 0, which a caller can't tell from a stored 0.
LONG GetPerPageAttrValue(const ISPERPAGE& row, LONG id)
{
    switch (id) {
    case PPA_PrintType:
        return row.nPrintType;
    case PPA_PaperSource:
        return row.nPaperSource;
    case PPA_Staple:
        return row.nStaple;
    case PPA_StapleEnd:
        return row.fgStapleEnd;
    case PPA_HolePunch:
        return row.nHolePunch;
    case PPA_TabPaper:
        return row.fgUseTabPaper;
    case PPA_TabPosition:
        return row.TabText.nTabPos;
    default:
        return 0;
    }
}

void SetPerPageAttrValue(ISPERPAGE& row, LONG id, LONG value)
{
    switch (id) {
    case PPA_PrintType:
        row.nPrintType = value;
        break;
    case PPA_PaperSource:
        row.nPaperSource = value;
        break;
    case PPA_Staple:
        // Only the low 16 bits are kept: 70000 would be stored as 4464.
        row.nStaple = static_cast<SHORT>(value);
        break;
    case PPA_StapleEnd:
        row.fgStapleEnd = value;
        break;
    case PPA_HolePunch:
        row.nHolePunch = static_cast<SHORT>(value);
        break;
    case PPA_TabPaper:
        row.fgUseTabPaper = value;
        break;
    case PPA_TabPosition:
        row.TabText.nTabPos = value;
        break;
    default:
        break;
    }
}

const OPTIONHEAD* GetPerPageAttrList(LONG id)
{
    // The model supplies the first three lists, which are null without a model; the others come
    // from the option tables and don't need `mi`.
    const MODELINFO* mi = GetModelInfo();
    const void* rows = nullptr;
    switch (id) {
    case PPA_PrintType:
        rows = mi ? mi->pPerPagePrintType : nullptr;
        break;
    case PPA_PaperSource:
        rows = mi ? mi->pPerPagePaperSrc : nullptr;
        break;
    case PPA_Staple:
        rows = mi ? mi->pPerPageStaple : nullptr;
        break;
    case PPA_StapleEnd:
        rows = GetOptionTable(OT_PerPageListStapleEnd);
        break;
    case PPA_HolePunch:
        rows = GetOptionTable(OT_PerPageListHolePunch);
        break;
    case PPA_TabPaper:
        rows = GetOptionTable(OT_PerPageListTabPaper);
        break;
    case PPA_TabPosition:
        rows = GetOptionTable(OT_PerPageTabPosition);
        break;
    default:
        break;
    }
    return static_cast<const OPTIONHEAD*>(rows);
}

BOOL GetPerPageAttrText(LONG id, LONG value, LPWSTR out, int chars)
{
    return GetOptionListText(GetPerPageAttrList(id), value, out, chars);
}

LONG GetPerPageTabCount(const INTERSHEETLIST* list)
{
    // 5 stays 5, 40 becomes 15, and a negative count becomes 0. ComputeTabNumbers divides by this
    // result once it has ruled out 0.
    const LONG tabs = list ? list->TabPaper.nNumberOfTab : 0;
    return tabs <= 0 ? 0 : std::min(tabs, kMaxTabsPerBank);
}

void ComputeTabNumbers(const INTERSHEETLIST* list, LONG* tabNumbers, LONG* startPages)
{
    if (!list || !list->pPages || list->dwCount == 0 || !tabNumbers || !startPages) {
        return;
    }
    // Both tables are cleared before the check for tabs, so a list with rows but no tab bank still
    // leaves defined values in them.
    std::fill(tabNumbers, tabNumbers + kTabNumberSlots, 0);
    std::fill(startPages, startPages + kTabNumberSlots, 0);
    const DWORD count = list->dwCount;
    // At most 20 rows are numbered, so the last slot of both tables stays 0.
    const int rows = static_cast<int>(std::min<DWORD>(count, kTabNumberSlots - 1));
    for (int k = 0; k < rows; ++k) {
        const ISPERPAGE& r = list->pPages[k];
        // Both -1 and the 0 of a tab row without a readable page lie below the first page the
        // search accepts, so such rows are passed over.
        startPages[k] = r.fgUseTabPaper ? LeadingNumber(r.szPageNumber) : -1;
    }
    const LONG tabs = GetPerPageTabCount(list);
    // Returns with the start pages already filled in, and keeps the remainder below from dividing
    // by 0.
    if (tabs == 0) {
        return;
    }
    // The tab used last; 0 makes the first continued row take tab 1.
    LONG counter = 0;
    LONG page = 0;  // the start page last visited
    // With 5 tabs and continued rows starting on pages 10, 3 and 3, page 3 gives the second and
    // third rows tabs 1 and 2, then page 10 gives the first row tab 3. `page` rises on each pass,
    // so the loop ends when no higher start page is left.
    for (;;) {
        // The next start page above the last one: the smallest there is.
        LONG next = 0;
        for (int k = 0; k < rows; ++k) {
            if (startPages[k] > page && (next == 0 || startPages[k] < next)) {
                next = startPages[k];
            }
        }
        if (next == 0) {
            break;
        }
        page = next;
        int taken = 0;
        // Rows sharing a page are taken in array order; a third one keeps the 0 from the fill and
        // does not move the counter.
        for (int k = 0; k < rows && taken < 2; ++k) {
            if (startPages[k] != page) {
                continue;
            }
            ++taken;
            const LONG fixed = list->pPages[k].TabText.nTabPos;
            // A position outside the bank, such as 7 with 5 tabs, is numbered like a continued
            // row.
            if (fixed >= 1 && fixed <= tabs) {
                tabNumbers[k] = fixed;
            } else {
                // With 5 tabs, a counter of 3 gives 4 and a counter of 5 wraps to 1.
                tabNumbers[k] = counter % tabs + 1;
            }
            // A fixed tab moves the counter as well: after a row fixed at 3, the next continued
            // row gets 4.
            counter = tabNumbers[k];
        }
    }
}

void FormatTabNumberCell(const ISPERPAGE& row, LONG tabNumber, LONG tabCount, LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return;
    }
    // Emptied first, so the early return below leaves an empty cell and not the caller's old text.
    out[0] = 0;
    if (!row.fgUseTabPaper || tabNumber <= 0 || tabCount <= 0) {
        return;
    }
    // Tab 3 of 5 reads "3/5" when the row fixes its position and "*3/5" when the position is 0.
    wnsprintfW(out, chars, row.TabText.nTabPos != 0 ? u"%d/%d" : u"*%d/%d", static_cast<int>(tabNumber),
               static_cast<int>(tabCount));
}

BOOL GetOptionListText(const OPTIONHEAD* rows, LONG id, LPWSTR out, int chars)
{
    if (!out || chars <= 0) {
        return FALSE;
    }
    out[0] = 0;
    // Rows differ in size between lists, so each step advances by the row's own cbRow. A cbRow
    // smaller than the head ends the walk; a 0 there would otherwise repeat the same row forever.
    for (const OPTIONHEAD* h = rows; h && h->szKey[0] && h->cbRow >= sizeof(OPTIONHEAD);
         h = reinterpret_cast<const OPTIONHEAD*>(reinterpret_cast<const BYTE*>(h) + h->cbRow)) {
        if (h->nId == id) {
            // The row's size also gives the length of its text, so one function serves every list
            // layout.
            GetOptionRowTextAt(h, OptionTextChars(h->cbRow), out, static_cast<DWORD>(chars));
            return TRUE;
        }
    }
    return FALSE;
}

LONG GetMaxTabGap(const TABPAPER& t)
{
    // Each tab past the first that many leaves one millimetre less between tabs.
    const LONG from = t.nPaperSize == 1 ? 9 : 10;
    // With 12 tabs, size 1 gives 20 - 3 = 17 and any other size 20 - 2 = 18.
    return t.nNumberOfTab > from && t.nNumberOfTab <= 15 ? 20 - (t.nNumberOfTab - from) : 20;
}
