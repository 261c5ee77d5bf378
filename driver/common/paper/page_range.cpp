// Page lists typed by users: parsing, pages claimed twice, limits and the normal form.
#include "common/paper/page_range.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/system/field_text.h"
#include "common/system/heap_block.h"

namespace {

// Both limits are shared by all calls in the process and kept until a setter changes them.
// ParseItem holds each page number to g_maxPage, CheckPageRangeTotal the sum of pages to
// g_maxTotal; a value equal to its limit passes.
DWORD g_maxPage = 9999;
DWORD g_maxTotal = 9999;

// Characters of one formatted range: two 10-digit numbers, the dash and the terminator.
constexpr int kRangeTextChars = 24;

// A growing array of ranges.
struct RangeList {
    GlobalBlock<PAGERANGE> block;
    DWORD count = 0;
    DWORD capacity = 0;

    bool Append(const PAGERANGE& r)
    {
        if (count == capacity) {
            DWORD next = capacity ? capacity * 2 : 4;
            // The capacity goes 4, 8, 16 and so on. Doubling 0x80000000 would wrap to 0, which the
            // first test catches before a block is asked for.
            if (next <= capacity || !block.Grow(next, count)) {
                return false;
            }
            capacity = next;
        }
        block[count++] = r;
        return true;
    }
};

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// CheckPageNumberText over `n` characters that need not be terminated.
int CheckNumber(const WCHAR* s, SIZE_T n)
{
    if (n == 0) {
        return PGR_EMPTYNUMBER;
    }
    for (SIZE_T i = 0; i < n; ++i) {
        if (!IsDigit(s[i])) {
            // The code tells what stood in the way of the digits. ParseItem cuts at the first
            // dash, so "1-2-3" brings "2-3" here and its dash gives PGR_SECONDDASH.
            return s[i] == u',' ? PGR_EMPTYITEM : s[i] == u'-' ? PGR_SECONDDASH : PGR_BADCHAR;
        }
    }
    // Any leading zero is refused, so "007" gives PGR_ZERO just as "0" does.
    return s[0] == u'0' ? PGR_ZERO : PGR_OK;
}

// The value of a checked digit string; numbers beyond the 32-bit range read as the largest.
DWORD ReadNumber(const WCHAR* s, SIZE_T n)
{
    uint64_t v = 0;
    for (SIZE_T i = 0; i < n; ++i) {
        // The value is at most 0xFFFFFFFF before each step, so ten times that plus a digit cannot
        // overflow 64 bits. "4294967296" passes the limit at its last digit and reads as
        // 0xFFFFFFFF.
        v = v * 10 + uint64_t(s[i] - u'0');
        if (v > 0xFFFFFFFFull) {
            return 0xFFFFFFFFu;
        }
    }
    return DWORD(v);
}

// Parses one item "a" or "a-b" of `n` characters into a range.
int ParseItem(const WCHAR* item, SIZE_T n, LONG attrA, LONG attrB, PAGERANGE* out)
{
    // Without a dash this ends at n and the item is a single page. "12-5" splits at 2 into 12 and
    // 5 and is stored as 5 to 12, so nFirst never exceeds nLast. "-5" and "5-" leave one side
    // empty and give PGR_EMPTYNUMBER.
    SIZE_T dash = 0;
    while (dash < n && item[dash] != u'-') {
        ++dash;
    }
    int rc = CheckNumber(item, dash);
    if (rc != PGR_OK) {
        return rc;
    }
    DWORD first = ReadNumber(item, dash);
    DWORD last = first;
    if (dash < n) {
        const WCHAR* end = item + dash + 1;
        SIZE_T endLen = n - dash - 1;
        rc = CheckNumber(end, endLen);
        if (rc != PGR_OK) {
            return rc;
        }
        last = ReadNumber(end, endLen);
    }
    // A number too big for 32 bits was read as 0xFFFFFFFF, so any smaller limit refuses it here.
    if (first > g_maxPage || last > g_maxPage) {
        return PGR_ABOVEMAX;
    }
    if (first == 0 || last == 0) {
        return PGR_ZERO;
    }
    *out = PAGERANGE{std::min(first, last), std::max(first, last), attrA, attrB};
    return PGR_OK;
}

// Classes of the attributes: ranges claim the same pages only within one class.
bool SameClass(const PAGERANGE& x, const PAGERANGE& y)
{
    auto trayClass = [](LONG source) { return source == kPaperSourceTray1 || source == kPaperSourceTray2; };
    // Only zero or non-zero counts for nAttrA, and trays 1 and 2 form one class against all other
    // sources. With equal nAttrA, page 3 from tray 1 and page 3 from tray 2 therefore clash, while
    // page 3 from another source does not clash with either.
    return (x.nAttrA != 0) == (y.nAttrA != 0) && trayClass(x.nAttrB) == trayClass(y.nAttrB);
}

// Formats ranges into a GlobalAlloc'd text held by *text.
int FormatInto(const PAGERANGE* ranges, DWORD count, GlobalBlock<WCHAR>* text)
{
    GlobalBlock<WCHAR> out;
    // The longest piece, "4294967294-4294967295", has 21 characters and its comma makes 22, so 24
    // for each range is enough; the added 1 is for the final terminator. Two ranges get 49
    // characters.
    SIZE_T cap = SIZE_T(count) * kRangeTextChars + 1;
    if (!out.Allocate(cap)) {
        return PGR_NOMEMORY;
    }
    SIZE_T used = 0;
    for (DWORD i = 0; i < count; ++i) {
        WCHAR piece[kRangeTextChars];
        const PAGERANGE& r = ranges[i];
        int n = r.nFirst < r.nLast ? wnsprintfW(piece, kRangeTextChars, u"%u-%u", r.nFirst, r.nLast)
                                   : wnsprintfW(piece, kRangeTextChars, u"%u", r.nFirst);
        if (n <= 0 || n >= kRangeTextChars) {
            return PGR_FORMAT;
        }
        if (i > 0) {
            out[used++] = u',';
        }
        std::memcpy(&out[used], piece, SIZE_T(n) * sizeof(WCHAR));
        used += SIZE_T(n);
    }
    out[used] = 0;
    // *text is replaced only here, so a failed call leaves it as it was.
    text->Adopt(out.Release());
    return PGR_OK;
}

// Parses into a sorted array held by *ranges; a text without pages is a bad argument here.
int ParseInto(LPCWSTR text, LONG attrA, LONG attrB, GlobalBlock<PAGERANGE>* ranges, DWORD* count)
{
    PAGERANGE* parsed = nullptr;
    int rc = ParsePageRangeText(text, attrA, attrB, &parsed, count);
    // Adopting before the result is checked is right for both outcomes: ParsePageRangeText hands
    // out an array only on success, and parsed stays null otherwise.
    ranges->Adopt(parsed);
    if (rc != PGR_OK) {
        return rc;
    }
    if (*count == 0) {
        return PGR_BADARG;
    }
    SortPageRanges(ranges->Get(), *count);
    return PGR_OK;
}

// CheckPageRangeTotal over sorted lists; on pages claimed twice the overlap text is handed out
// when the caller asked for it.
int CheckLists(const PAGERANGE* const* lists, const DWORD* counts, DWORD listCount, LPWSTR* overlapText)
{
    PAGERANGE* overlaps = nullptr;
    DWORD overlapCount = 0;
    int rc = CheckPageRangeTotal(lists, counts, listCount, &overlaps, &overlapCount);
    GlobalBlock<PAGERANGE> held;
    held.Adopt(overlaps);
    if (rc == PGR_OVERLAP && overlapText) {
        GlobalBlock<WCHAR> text;
        // When the overlap text cannot be made, the caller gets that error in place of
        // PGR_OVERLAP.
        int frc = FormatInto(overlaps, overlapCount, &text);
        if (frc != PGR_OK) {
            return frc;
        }
        *overlapText = text.Release();
    }
    return rc;
}

}  // namespace

void SetPageRangeMaxPage(DWORD maxPage) { g_maxPage = maxPage; }

void SetPageRangeMaxTotal(DWORD maxTotal) { g_maxTotal = maxTotal; }

void FreePageRangeMem(void* p) { FreeGlobalBlock(p); }

int CheckPageRangeChars(LPCWSTR text, LPCWSTR allowed)
{
    if (!text || !allowed) {
        return PGR_BADARG;
    }
    if (!text[0]) {
        return PGR_EMPTYNUMBER;
    }
    for (const WCHAR* p = text; *p; ++p) {
        bool ok = false;
        for (const WCHAR* a = allowed; *a && !ok; ++a) {
            ok = *a == *p;
        }
        if (!ok) {
            // A comma or dash gets here only when the caller left it out of the allowed set, and
            // then has its own code.
            return *p == u',' ? PGR_EMPTYITEM : *p == u'-' ? PGR_SECONDDASH : PGR_BADCHAR;
        }
    }
    return PGR_OK;
}

int CheckPageNumberText(LPCWSTR text)
{
    if (!text) {
        return PGR_BADARG;
    }
    return CheckNumber(text, TextLengthW(text, SIZE_MAX));
}

// The ranges come back in typed order, neither sorted nor merged: "3,1-2" gives 3-3 and then 1-2.
// On success the array belongs to the caller, who frees it with FreePageRangeMem; an empty text
// succeeds with a null array and count 0.
int ParsePageRangeText(LPCWSTR text, LONG attrA, LONG attrB, PAGERANGE** ranges, DWORD* count)
{
    if (!text || !ranges || !count) {
        return PGR_BADARG;
    }
    *ranges = nullptr;
    *count = 0;
    if (!text[0]) {
        return PGR_OK;
    }
    // Checking the whole text first lets a foreign character win over an earlier mistake: "0,x"
    // gives PGR_BADCHAR, not PGR_ZERO.
    int rc = CheckPageRangeChars(text, u"0123456789-,");
    if (rc != PGR_OK) {
        return rc;
    }
    RangeList list;
    const WCHAR* item = text;
    for (;;) {
        const WCHAR* end = item;
        while (*end && *end != u',') {
            ++end;
        }
        // "1," leaves item on the terminator and ends the loop with one range, while ",1" and
        // "1,,2" leave it on a comma and fail.
        if (end == item) {
            if (!*item) {
                break;  // a trailing comma ends the list
            }
            return PGR_EMPTYITEM;
        }
        PAGERANGE r;
        rc = ParseItem(item, SIZE_T(end - item), attrA, attrB, &r);
        if (rc != PGR_OK) {
            return rc;
        }
        if (!list.Append(r)) {
            return PGR_NOMEMORY;
        }
        if (!*end) {
            break;
        }
        item = end + 1;
    }
    *count = list.count;
    *ranges = list.block.Release();
    return PGR_OK;
}

// The attributes take no part, so ranges with the same pages compare as equal whatever their
// class.
int ComparePageRanges(const PAGERANGE* x, const PAGERANGE* y)
{
    if (x->nFirst != y->nFirst) {
        return x->nFirst < y->nFirst ? -1 : 1;
    }
    if (x->nLast != y->nLast) {
        return x->nLast < y->nLast ? -1 : 1;
    }
    return 0;
}

void SortPageRanges(PAGERANGE* ranges, DWORD count)
{
    if (!ranges) {
        return;
    }
    // A stable sort keeps ranges with equal pages in the order they were given.
    std::stable_sort(ranges, ranges + count,
                     [](const PAGERANGE& x, const PAGERANGE& y) { return ComparePageRanges(&x, &y) < 0; });
}

// The ranges must be sorted by ComparePageRanges. Attributes are not looked at, and a merged range
// keeps those of its first part, so callers pass ranges whose attributes all agree.
int MergePageRanges(PAGERANGE* ranges, DWORD* count)
{
    if (!ranges || !count) {
        return PGR_BADARG;
    }
    DWORD n = *count;
    // From the last pair to the first; after a merge the grown range is compared with its new
    // neighbour again, so a range that swallows its neighbour also reaches the ones behind it.
    for (DWORD i = n > 1 ? n - 1 : 0; i-- > 0;) {
        // The added 1 also joins neighbours that only touch: 1-3 and 4-6 become 1-6. In 64 bits an
        // nLast of 0xFFFFFFFF does not wrap to 0.
        while (i + 1 < n && uint64_t(ranges[i + 1].nFirst) <= uint64_t(ranges[i].nLast) + 1) {
            // The next range may end earlier: 1-10 followed by 2-3 must stay 1-10.
            ranges[i].nLast = std::max(ranges[i].nLast, ranges[i + 1].nLast);
            std::memmove(&ranges[i + 1], &ranges[i + 2], SIZE_T(n - i - 2) * sizeof(PAGERANGE));
            --n;
            ranges[n] = PAGERANGE{};
        }
    }
    *count = n;
    return PGR_OK;
}

int FindPageRangeOverlaps(const PAGERANGE* ranges, DWORD count, PAGERANGE** overlaps, DWORD* overlapCount)
{
    if (!ranges || !overlaps || !overlapCount) {
        return PGR_BADARG;
    }
    *overlaps = nullptr;
    *overlapCount = 0;
    RangeList found;
    for (DWORD i = 0; i < count; ++i) {
        // Sorted by first page: once a range starts behind the end of range i, so do the rest.
        for (DWORD j = i + 1; j < count && ranges[j].nFirst <= ranges[i].nLast; ++j) {
            // A range of another class is passed over without ending the scan, since a later one
            // may still clash with range i.
            if (!SameClass(ranges[i], ranges[j])) {
                continue;
            }
            // By the sort order range j starts no earlier than range i, so the shared part begins
            // at its first page: 1-10 and 5-20 share 5-10.
            PAGERANGE common{ranges[j].nFirst, std::min(ranges[i].nLast, ranges[j].nLast), 0, 0};
            if (!found.Append(common)) {
                return PGR_NOMEMORY;
            }
        }
    }
    if (found.count == 0) {
        return PGR_OK;
    }
    SortPageRanges(found.block.Get(), found.count);
    // Three or more ranges can report the same pages several times. 1-10, 2-6 and 5-8 give 2-6,
    // 5-8 and 5-6, which merge into 2-8.
    MergePageRanges(found.block.Get(), &found.count);
    *overlapCount = found.count;
    *overlaps = found.block.Release();
    return PGR_OVERLAP;
}

int CheckPageRangeTotal(const PAGERANGE* const* lists, const DWORD* counts, DWORD listCount, PAGERANGE** overlaps,
                        DWORD* overlapCount)
{
    if (!lists || !counts || !overlaps || !overlapCount) {
        return PGR_BADARG;
    }
    *overlaps = nullptr;
    *overlapCount = 0;
    uint64_t total = 0;
    for (DWORD l = 0; l < listCount; ++l) {
        // A null list is accepted as long as its count is 0.
        if (counts[l] && !lists[l]) {
            return PGR_BADARG;
        }
        total += counts[l];
    }
    if (total == 0) {
        return PGR_BADARG;
    }
    // The joined array is indexed and counted with a DWORD, so a larger sum cannot be handled.
    if (total > 0xFFFFFFFFull) {
        return PGR_NOMEMORY;
    }
    GlobalBlock<PAGERANGE> all;
    if (!all.Allocate(SIZE_T(total))) {
        return PGR_NOMEMORY;
    }
    DWORD n = 0;
    for (DWORD l = 0; l < listCount; ++l) {
        if (counts[l]) {
            std::memcpy(&all[n], lists[l], SIZE_T(counts[l]) * sizeof(PAGERANGE));
            n += counts[l];
        }
    }
    // Lists sorted one by one are not in order once joined, and the overlap search stops early on
    // the strength of that order.
    SortPageRanges(all.Get(), n);
    int rc = FindPageRangeOverlaps(all.Get(), n, overlaps, overlapCount);
    if (rc != PGR_OK) {
        return rc;
    }
    uint64_t pages = 0;
    for (DWORD i = 0; i < n; ++i) {
        // Pages named in different classes count once for each: 1-5 in two classes makes 10.
        // Clashes within a class have already returned above.
        pages += uint64_t(all[i].nLast) - all[i].nFirst + 1;
    }
    return pages > g_maxTotal ? PGR_TOTAL : PGR_OK;
}

int FormatPageRanges(const PAGERANGE* ranges, DWORD count, LPWSTR* text)
{
    if (!ranges || !text || count == 0) {
        // The output is set to null even for bad arguments, so the caller never finds an old
        // pointer there.
        if (text) {
            *text = nullptr;
        }
        return PGR_BADARG;
    }
    *text = nullptr;
    GlobalBlock<WCHAR> out;
    int rc = FormatInto(ranges, count, &out);
    *text = out.Release();
    return rc;
}

// Rewrites the text in place. "7,5-3,6" is parsed and sorted to 3-5, 6 and 7, found free of
// clashes, merged and written back as "3-7".
int NormalizePageRangeText(LPWSTR buf, DWORD cch, LONG attrA, LONG attrB, LPWSTR* overlapText)
{
    if (overlapText) {
        *overlapText = nullptr;
    }
    if (!buf || cch == 0) {
        return PGR_BADARG;
    }
    // The text must end inside its buffer.
    if (TextLengthW(buf, cch) == cch) {
        return PGR_BADARG;
    }
    GlobalBlock<PAGERANGE> ranges;
    DWORD count = 0;
    int rc = ParseInto(buf, attrA, attrB, &ranges, &count);
    if (rc != PGR_OK) {
        return rc;
    }
    const PAGERANGE* lists[1] = {ranges.Get()};
    // This must come before the merge, which would swallow the repeated page: "1-5,3" fails here
    // with overlap text "3" instead of turning into "1-5".
    rc = CheckLists(lists, &count, 1, overlapText);
    if (rc != PGR_OK) {
        return rc;
    }
    MergePageRanges(ranges.Get(), &count);
    GlobalBlock<WCHAR> text;
    rc = FormatInto(ranges.Get(), count, &text);
    if (rc != PGR_OK) {
        return rc;
    }
    SIZE_T textLen = TextLengthW(text.Get(), SIZE_MAX);
    if (textLen >= cch) {
        return PGR_FORMAT;
    }
    // The buffer is first written here, after every step that can fail, so on an error it still
    // holds the typed text.
    std::memcpy(buf, text.Get(), (textLen + 1) * sizeof(WCHAR));
    return PGR_OK;
}

int NormalizePageRangeLists(ISPERPAGE* rows, DWORD rowCount, LPWSTR* overlapText)
{
    if (overlapText) {
        *overlapText = nullptr;
    }
    if (!rows || rowCount == 0) {
        return PGR_BADARG;
    }
    GlobalBlock<PAGERANGE*> lists;
    GlobalBlock<DWORD> counts;
    GlobalBlock<LPWSTR> texts;
    if (!lists.Allocate(rowCount) || !counts.Allocate(rowCount) || !texts.Allocate(rowCount)) {
        return PGR_NOMEMORY;
    }
    // Every temporary array and text is freed on the way out, whatever the result.
    struct Cleanup {
        PAGERANGE** lists;
        LPWSTR* texts;
        DWORD n;
        // cleanup is declared after the blocks it points into, so it is destroyed before them,
        // while both pointer arrays still exist.
        ~Cleanup()
        {
            for (DWORD i = 0; i < n; ++i) {
                FreePageRangeMem(lists[i]);
                FreePageRangeMem(texts[i]);
            }
        }
    } cleanup{lists.Get(), texts.Get(), rowCount};

    for (DWORD i = 0; i < rowCount; ++i) {
        // The row's text is copied out of the packed row; it must end inside its field.
        WCHAR text[kPerPageNumberChars];
        std::memcpy(text, rows[i].szPageNumber, sizeof(text));
        if (std::find(text, text + kPerPageNumberChars, u'\0') == text + kPerPageNumberChars) {
            return PGR_BADARG;
        }
        GlobalBlock<PAGERANGE> ranges;
        // The row's print type and paper source become the attributes that SameClass compares.
        // "1-4" from tray 1 and "3" from tray 2 clash over page 3 when both print types are zero
        // or both non-zero.
        int rc = ParseInto(text, rows[i].nPrintType, rows[i].nPaperSource, &ranges, &counts[i]);
        if (rc != PGR_OK) {
            return rc;
        }
        // From here on cleanup frees the array, not the local block.
        lists[i] = ranges.Release();
    }
    // All rows are checked in one call, so clashes between rows are found and the total limit
    // covers the rows together.
    int rc = CheckLists(lists.Get(), counts.Get(), rowCount, overlapText);
    if (rc != PGR_OK) {
        return rc;
    }
    // All normal forms are made before the first row changes.
    for (DWORD i = 0; i < rowCount; ++i) {
        // Each row is merged by itself, because touching ranges of different rows can have
        // different print types or sources.
        MergePageRanges(lists[i], &counts[i]);
        GlobalBlock<WCHAR> text;
        rc = FormatInto(lists[i], counts[i], &text);
        if (rc != PGR_OK) {
            return rc;
        }
        if (TextLengthW(text.Get(), SIZE_MAX) >= SIZE_T(kPerPageNumberChars)) {
            return PGR_FORMAT;
        }
        texts[i] = text.Release();
    }
    for (DWORD i = 0; i < rowCount; ++i) {
        // The zero fill clears the rest of the field, so nothing of a longer earlier text remains
        // behind the terminator.
        WCHAR field[kPerPageNumberChars] = {};
        std::memcpy(field, texts[i], (TextLengthW(texts[i], SIZE_MAX) + 1) * sizeof(WCHAR));
        std::memcpy(rows[i].szPageNumber, field, sizeof(field));
    }
    return PGR_OK;
}

int CheckPerPageNumbers(const ISPERPAGE* rows, DWORD rowCount)
{
    // No rows means nothing to object to here, whereas NormalizePageRangeLists takes it as a bad
    // argument.
    if (!rows || rowCount == 0) {
        return PGR_OK;
    }
    // The check runs the full normalization, which rewrites its rows, so it works on a copy and
    // the caller's rows stay as they are.
    std::vector<ISPERPAGE> copy(rows, rows + rowCount);
    // One value serves as both limits: no page number above it, and no more pages than that over
    // all rows together.
    SetPageRangeMaxPage(kPerPageMaxPage);
    SetPageRangeMaxTotal(kPerPageMaxPage);
    LPWSTR overlap = nullptr;
    const int result = NormalizePageRangeLists(copy.data(), rowCount, &overlap);
    FreePageRangeMem(overlap);
    return result;
}
