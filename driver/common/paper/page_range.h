// Page lists typed by users ("1-3,5,8-9"): parsing into ranges, pages claimed twice, the highest
// page and the total number of pages, merging, and the normal form of a list.
//
// Range arrays and texts handed out are GlobalAlloc'd and belong to the caller, who frees them
// with FreePageRangeMem. The callers turn the result codes into message boxes.
#pragma once

#include "common/settings/per_page_list.h"
#include "winplat/windows.h"

// One range of pages, first <= last. The attributes tell whose pages they are: a per-page row's
// print type and paper source, or 0 and 0x7FFF for the page-range edit.
struct PAGERANGE {
    DWORD nFirst;
    DWORD nLast;
    LONG nAttrA;
    LONG nAttrB;
};
static_assert(sizeof(PAGERANGE) == 16);

// Result codes.
enum : int {
    PGR_OK = 0,
    PGR_BADARG = 2,       // bad argument, or nothing to check (no ranges)
    PGR_FORMAT = 3,       // a range could not be formatted
    PGR_NOMEMORY = 4,     // out of memory
    PGR_OVERLAP = 5,      // pages claimed twice; the overlapping pages are returned as text
    PGR_ABOVEMAX = 6,     // a page number above the highest page
    PGR_ZERO = 7,         // page 0, or a number written with a leading zero
    PGR_EMPTYNUMBER = 8,  // an empty number
    PGR_BADCHAR = 9,      // a character other than digits, "-" and ","
    PGR_EMPTYITEM = 10,   // an empty item (a comma at the start or two commas in a row)
    PGR_SECONDDASH = 11,  // a second "-" in one item
    PGR_TOTAL = 12,       // the total number of pages exceeds the limit
};

// The paper sources that count as one class when pages claimed twice are looked for.
constexpr LONG kPaperSourceTray1 = 1001;  // "PITray1"
constexpr LONG kPaperSourceTray2 = 1002;  // "PITray2"

// The per-page setting editor's page numbers: pages 1 to kPerPageMaxPage, as many in all.
constexpr DWORD kPerPageMaxPage = 9999;

// Process-wide limits, 9,999 each at start; the callers set both before each check.
void SetPageRangeMaxPage(DWORD maxPage);
void SetPageRangeMaxTotal(DWORD maxTotal);

// GlobalFree of an array or a text handed out here; null is allowed.
void FreePageRangeMem(void* p);

// The first character of `text` that is not in `allowed` decides: none 0; "," 10; "-" 11;
// anything else 9. Null arguments 2, an empty text 8.
int CheckPageRangeChars(LPCWSTR text, LPCWSTR allowed);

// One page number: null 2, empty 8, all digits 0 (7 when it begins with "0"); otherwise the
// first non-digit decides: "," 10, "-" 11, anything else 9.
int CheckPageNumberText(LPCWSTR text);

// Parses a page list into ranges carrying attributes a and b. An empty text gives 0 with no
// ranges (*ranges null, *count 0); a trailing comma is accepted. On an error nothing is handed
// out.
int ParsePageRangeText(LPCWSTR text, LONG attrA, LONG attrB, PAGERANGE** ranges, DWORD* count);

// Order by first page, then by last page: negative, 0 or positive.
int ComparePageRanges(const PAGERANGE* x, const PAGERANGE* y);
void SortPageRanges(PAGERANGE* ranges, DWORD count);

// Joins neighbours of a sorted array that overlap or touch (the second starts at most one page
// after the end of the first) into one range with the attributes of the earlier one; the
// slots freed at the end are zeroed and *count shrinks. 0, or 2 for null arguments.
int MergePageRanges(PAGERANGE* ranges, DWORD* count);

// Pages that two ranges of a sorted array both claim, where the two ranges fall in the same
// classes (attribute a: zero or not; attribute b: trays 1 and 2, or any other source). 5 with
// the common pages handed out sorted and merged; 0 with null and 0 when there are none; 2; 4.
int FindPageRangeOverlaps(const PAGERANGE* ranges, DWORD count, PAGERANGE** overlaps, DWORD* overlapCount);

// All lists together: pages claimed twice (5, with the overlaps handed out), then the total
// number of pages against the highest total (12). 0; 2 when there are no ranges at all; 4.
int CheckPageRangeTotal(const PAGERANGE* const* lists, const DWORD* counts, DWORD listCount, PAGERANGE** overlaps,
                        DWORD* overlapCount);

// The text of a range array: "first-last" or "page", joined by ",". 0 with the text handed out;
// 2 for null arguments or no ranges; 3; 4.
int FormatPageRanges(const PAGERANGE* ranges, DWORD count, LPWSTR* text);

// Checks the page list in `buf` and rewrites it in its normal form (sorted, merged). On 5 the
// overlapping pages are handed out as text in *overlapText (when it is not null); every other
// code leaves the buffer as it was. 3 also when the normal form does not fit in `cch`.
int NormalizePageRangeText(LPWSTR buf, DWORD cch, LONG attrA, LONG attrB, LPWSTR* overlapText);

// The same over the rows of a per-page list (each row's print type and paper source as its
// attributes): the first row that fails gives its code (a row without pages 2); then pages
// claimed twice across rows (5, overlap text) and the total. On 0 every row's szPageNumber
// holds its normal form; on any other code no row has changed.
int NormalizePageRangeLists(ISPERPAGE* rows, DWORD rowCount, LPWSTR* overlapText);

// The check of NormalizePageRangeLists on a copy of the rows, with the per-page editor's limits
// (kPerPageMaxPage): what the editor says at its OK of these rows (0 when it takes them), for rows
// that came from elsewhere (a settings file, a preset, the registry). The rows are not changed.
int CheckPerPageNumbers(const ISPERPAGE* rows, DWORD rowCount);
