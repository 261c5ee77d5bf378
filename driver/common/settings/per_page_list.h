// One row of a per-page setting list: the pages it names and what they print with. The row is
// stored as it stands (572 bytes, fields back to back) in the per-user store, in settings files
// and in the block handed to the renderer. A list (INTERSHEETLIST) is an 82-byte header with its
// name, its row count, a pointer to its rows and the tab-paper settings.
#pragma once

#include <cstddef>

#include "winplat/windows.h"

constexpr int kPerPageNumberChars = 33;  // szPageNumber, terminator included
constexpr int kTabTextChars = 193;
constexpr int kTabFontNameChars = 32;

#pragma pack(push, 1)

// The tab text printed on a tab sheet.
struct TABTEXT {
    WCHAR szText[kTabTextChars];  // lines separated by CR LF
    LONG nTabPos;                 // 1-based tab, 0 = the next tab in turn
    LONG nOrient;
    LONG nPositionV;
    LONG nPositionH;
    WCHAR szFontName[kTabFontNameChars];
    LONG nStyle;
    DWORD dwSize;  // points
    LONG nRealTabPos;
};

struct ISPERPAGE {
    WCHAR szPageNumber[kPerPageNumberChars];  // page-range text such as 1-3,5
    LONG nPrintType;
    LONG nPaperSource;  // a tray id; 0x7FFF is the job's own tray
    SHORT nStaple;
    SHORT nHolePunch;
    LONG fgStapleEnd;
    LONG fgUseTabPaper;
    TABTEXT TabText;
    LONG nIndex;
    SHORT nCorrected;  // 1 while the per-page rules have corrected this row (evaluation state)
    SHORT nDeclined;   // 1 when the user declined that correction (evaluation state)
};

// The tab-paper settings of a list (36 bytes, nine i32).
struct TABPAPER {
    LONG nPaperSize;
    LONG sizPaper_cx;  // "sizPaper.cx" of the settings file
    LONG sizPaper_cy;
    LONG ofsHorzTab;
    LONG nNumberOfTab;
    LONG nSpaceAbove;
    LONG nSpaceBelow;
    LONG nGap;
    LONG nTextPosition;
};

constexpr int kInterSheetListNameChars = 17;

// A per-page setting list as the pages, the settings files and the private escapes hand it on
// (82 bytes, GlobalAlloc'd, its rows a GlobalAlloc'd array of `dwCount` rows).
struct INTERSHEETLIST {
    WCHAR szListName[kInterSheetListNameChars];
    DWORD dwCount;
    ISPERPAGE* pPages;
    TABPAPER TabPaper;
};

#pragma pack(pop)

// The tab text's tab as the tab text dialog sets it: always the first.
constexpr LONG kRealTabPos = 1;

// Brings the rows of a list into what the per-page editor makes: when a row's nIndex lies outside
// 1 to the count of rows, every row is numbered by its place (1, 2, ...), as the editor renumbers
// them; a tab text's nRealTabPos other than the dialog's kRealTabPos becomes it. The rows keep their
// order. TRUE when a row changed; FALSE for a null list.
BOOL BringPerPageRowsIntoRange(INTERSHEETLIST* list);

// A copy of a list: the header and its rows in new blocks, the copy's row pointer at the new rows
// (null when the list has no rows). Null, with nothing allocated, when `list` is null or either
// allocation fails. Free it with FreeInterSheetList.
INTERSHEETLIST* CopyInterSheetList(const INTERSHEETLIST* list);
// Frees the rows and the header of a list (GlobalAlloc'd); null is ignored.
void FreeInterSheetList(INTERSHEETLIST* list);
inline void FreeInterSheetListCopy(INTERSHEETLIST* list) { FreeInterSheetList(list); }

// Appends a copy of `row`: the rows move into a new block one row longer (the old block is freed).
// 1, or 0 (the list as it was) when memory runs out or an argument is null.
BOOL AddInterSheetPage(INTERSHEETLIST* list, const ISPERPAGE* row);
// Removes the row at `index` (from 0), moving the rows behind it up; an index that is not below the
// count changes nothing.
void DeleteInterSheetPage(INTERSHEETLIST* list, DWORD index);
// Exchanges rows `a` and `b`; equal or out-of-range indexes change nothing.
void SwapInterSheetPages(INTERSHEETLIST* list, DWORD a, DWORD b);

static_assert(sizeof(TABPAPER) == 36);
static_assert(sizeof(INTERSHEETLIST) == 82);
static_assert(offsetof(INTERSHEETLIST, dwCount) == 34 && offsetof(INTERSHEETLIST, pPages) == 38);
static_assert(offsetof(INTERSHEETLIST, TabPaper) == 46);
static_assert(sizeof(TABTEXT) == 478);
static_assert(sizeof(ISPERPAGE) == 572);
static_assert(offsetof(ISPERPAGE, szPageNumber) == 0);
static_assert(offsetof(ISPERPAGE, nPrintType) == 66);
static_assert(offsetof(ISPERPAGE, nPaperSource) == 70);
static_assert(offsetof(ISPERPAGE, nStaple) == 74);
static_assert(offsetof(ISPERPAGE, nHolePunch) == 76);
static_assert(offsetof(ISPERPAGE, fgStapleEnd) == 78);
static_assert(offsetof(ISPERPAGE, fgUseTabPaper) == 82);
static_assert(offsetof(ISPERPAGE, TabText) == 86);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nTabPos) == 472);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nOrient) == 476);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nPositionV) == 480);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nPositionH) == 484);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, szFontName) == 488);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nStyle) == 552);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, dwSize) == 556);
static_assert(offsetof(ISPERPAGE, TabText) + offsetof(TABTEXT, nRealTabPos) == 560);
static_assert(offsetof(ISPERPAGE, nIndex) == 564);
static_assert(offsetof(ISPERPAGE, nCorrected) == 568 && offsetof(ISPERPAGE, nDeclined) == 570);
