// Per-page settings in the PJL job header: the sets of the job's per-page list (INTERSHEETLIST,
// handed over by escape) each get one expansion of the template "PerPageSet", whose placeholders
// read the set being written; the range texts of the sets take the pages of inserted tab sheets
// into account. Also the chapter list: the pages that start a chapter, renumbered likewise.
#pragma once

#include <string>
#include <vector>

#include "common/settings/per_page_list.h"
#include "drender/job/pjl_expand.h"
#include "drender/job/pjl_templates.h"

// A page range of a set, as the renumbering sees it.
struct PAGEENTRY {
    LONG nPrintType;
    LONG nEffectiveType;
    LONG bTab;  // a tab sheet: print type 0 with tab paper and a tab text
    LONG nSet;
    LONG nRange;
    LONG nFirst;
    LONG nLast;
    LONG nNewFirst;
    LONG nNewLast;
};

// The highest page number a chapter list takes; a chapter text that names a later page is refused.
constexpr LONG kMaxChapterPage = 65535;

// The per-page walk: the list being written (also set by the header command "Chapter").
void Pjl_SetPerPageList(const INTERSHEETLIST* list);
const INTERSHEETLIST* Pjl_GetPerPageList();

// Expands the item "PerPageSet" of the start-table row once per set of the PDEV's per-page list.
void Pjl_WritePerPageSets(PDEV* pdev, const PJLTEMPLATEITEM* items);

// The ranges of one set (none for an empty text) and of all sets in set order.
std::vector<PAGEENTRY> ExpandSetRanges(const ISPERPAGE& row, LONG index);
std::vector<PAGEENTRY> ExpandAllSetRanges(const ISPERPAGE* rows, DWORD count);
// Renumbers the entries for the tab sheets inserted among the pages.
void RenumberForTabSheets(std::vector<PAGEENTRY>& entries);
// Range texts (at most 20 characters) and print types of the sets, after renumbering.
void BuildPerPageRangeTexts(const ISPERPAGE* rows, DWORD count, std::vector<std::string>& texts,
                            std::vector<LONG>& types);
// The pages that start a chapter, as "1,6,9", within `capacity` bytes (a number that does not fit
// is left out with all after it). Empty for an empty or refused chapter text.
std::string BuildChapterPageList(const ISPERPAGE* rows, DWORD count, const char* chapterText, DWORD capacity);

// The per-page values of the walk; FALSE outside it.
BOOL PpsValue(const char* name, const PjlValueRequest& request);
