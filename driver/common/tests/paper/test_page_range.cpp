// Page lists: parsing, pages claimed twice by tray class, limits, merging and the normal form.
#include <cstring>
#include <string>
#include <vector>

#include "common/paper/page_range.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;
using testkit::W;

constexpr LONG kEditPrintType = 0;
constexpr LONG kEditSource = 0x7FFF;

class PageRangeTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        SetPageRangeMaxPage(9999);
        SetPageRangeMaxTotal(9999);
    }
    void TearDown() override
    {
        SetPageRangeMaxPage(9999);
        SetPageRangeMaxTotal(9999);
        testkit::PlatformTest::TearDown();
    }
};

// The ranges as "first-last" texts joined by blanks, attributes included when asked.
std::string Describe(const PAGERANGE* r, DWORD n, bool attrs = false)
{
    std::string out;
    for (DWORD i = 0; i < n; ++i) {
        out += (i ? " " : "") + std::to_string(r[i].nFirst) + "-" + std::to_string(r[i].nLast);
        if (attrs) {
            out += "/" + std::to_string(r[i].nAttrA) + "/" + std::to_string(r[i].nAttrB);
        }
    }
    return out;
}

// Normalises `text` in a buffer of `cch` characters: the code, the buffer afterwards and the
// overlap text.
struct Normalized {
    int rc;
    std::string text;
    std::string overlaps;
};

Normalized Normalize(const std::string& text, DWORD cch = 64)
{
    std::u16string buf = W(text);
    buf.resize(cch, u'\0');
    LPWSTR overlap = nullptr;
    int rc = NormalizePageRangeText(buf.data(), cch, kEditPrintType, kEditSource, &overlap);
    Normalized out{rc, U8(buf.c_str()), overlap ? U8(overlap) : ""};
    FreePageRangeMem(overlap);
    return out;
}

ISPERPAGE Row(const std::string& pages, LONG printType, LONG source)
{
    ISPERPAGE row{};
    std::u16string text = W(pages);
    std::memcpy(row.szPageNumber, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    row.nPrintType = printType;
    row.nPaperSource = source;
    row.nStaple = 2;
    row.nIndex = 7;
    return row;
}

std::string PageText(const ISPERPAGE& row)
{
    WCHAR text[kPerPageNumberChars + 1] = {};
    std::memcpy(text, row.szPageNumber, sizeof(row.szPageNumber));
    return U8(text);
}

TEST_F(PageRangeTest, NumberAndCharacterChecks)
{
    struct Case {
        const char* text;
        int rc;
    };
    const Case numbers[] = {{"12", PGR_OK},         {"", PGR_EMPTYNUMBER},   {"0", PGR_ZERO},     {"012", PGR_ZERO},
                            {"1,2", PGR_EMPTYITEM}, {"1-2", PGR_SECONDDASH}, {"1a", PGR_BADCHAR}, {"a1", PGR_BADCHAR}};
    for (const auto& c : numbers) {
        EXPECT_EQ(CheckPageNumberText(W(c.text).c_str()), c.rc) << c.text;
    }
    EXPECT_EQ(CheckPageNumberText(nullptr), PGR_BADARG);

    struct CharCase {
        const char* text;
        const char* allowed;
        int rc;
    };
    const CharCase chars[] = {
        {"1-3,4", "0123456789-,", PGR_OK},     {"1-3", "0123456789", PGR_SECONDDASH},
        {"12,3", "0123456789", PGR_EMPTYITEM}, {"1;3", "0123456789,", PGR_BADCHAR},
        {"", "0123456789", PGR_EMPTYNUMBER},
    };
    for (const auto& c : chars) {
        EXPECT_EQ(CheckPageRangeChars(W(c.text).c_str(), W(c.allowed).c_str()), c.rc) << c.text;
    }
    EXPECT_EQ(CheckPageRangeChars(nullptr, u"1"), PGR_BADARG);
    EXPECT_EQ(CheckPageRangeChars(u"1", nullptr), PGR_BADARG);
}

TEST_F(PageRangeTest, ParseTable)
{
    struct Case {
        const char* text;
        int rc;
        const char* ranges;  // in text order
    };
    const Case cases[] = {
        {"5-3", PGR_OK, "3-5"},
        {"1,2,3", PGR_OK, "1-1 2-2 3-3"},
        {"1-3,4", PGR_OK, "1-3 4-4"},
        {"7,1-2", PGR_OK, "7-7 1-2"},
        {"9999", PGR_OK, "9999-9999"},
        {"1,", PGR_OK, "1-1"},  // a trailing comma ends the list
        {"", PGR_OK, ""},
        {"01", PGR_ZERO, ""},
        {"0", PGR_ZERO, ""},
        {"2-0", PGR_ZERO, ""},
        {"1,,2", PGR_EMPTYITEM, ""},
        {",1", PGR_EMPTYITEM, ""},
        {",", PGR_EMPTYITEM, ""},
        {"1,,", PGR_EMPTYITEM, ""},
        {"1a", PGR_BADCHAR, ""},
        {"1 2", PGR_BADCHAR, ""},
        {"10000", PGR_ABOVEMAX, ""},
        {"3-10000", PGR_ABOVEMAX, ""},
        {"99999999999999999999", PGR_ABOVEMAX, ""},
        {"-5", PGR_EMPTYNUMBER, ""},
        {"5-", PGR_EMPTYNUMBER, ""},
        {"1-2-3", PGR_SECONDDASH, ""},
        {"1-3,5-6-7", PGR_SECONDDASH, ""},
    };
    for (const auto& c : cases) {
        PAGERANGE* ranges = reinterpret_cast<PAGERANGE*>(1);
        DWORD count = 99;
        EXPECT_EQ(ParsePageRangeText(W(c.text).c_str(), 3, 1001, &ranges, &count), c.rc) << c.text;
        EXPECT_EQ(Describe(ranges, count), c.ranges) << c.text;
        for (DWORD i = 0; i < count; ++i) {
            EXPECT_EQ(ranges[i].nAttrA, 3);
            EXPECT_EQ(ranges[i].nAttrB, 1001);
        }
        if (c.rc != PGR_OK || !*c.text) {
            EXPECT_EQ(ranges, nullptr) << c.text;
            EXPECT_EQ(count, 0u) << c.text;
        }
        FreePageRangeMem(ranges);
    }
    PAGERANGE* ranges = nullptr;
    DWORD count = 0;
    EXPECT_EQ(ParsePageRangeText(nullptr, 0, 0, &ranges, &count), PGR_BADARG);
    EXPECT_EQ(ParsePageRangeText(u"1", 0, 0, nullptr, &count), PGR_BADARG);

    // The highest page is a setting.
    SetPageRangeMaxPage(20);
    EXPECT_EQ(ParsePageRangeText(u"21", 0, 0, &ranges, &count), PGR_ABOVEMAX);
    EXPECT_EQ(ParsePageRangeText(u"20", 0, 0, &ranges, &count), PGR_OK);
    FreePageRangeMem(ranges);
}

TEST_F(PageRangeTest, MergeJoinsOverlappingAndTouchingNeighbours)
{
    struct Case {
        std::vector<PAGERANGE> in;  // sorted
        const char* out;
    };
    const Case cases[] = {
        {{{1, 3, 1, 5}, {4, 5, 2, 6}}, "1-5/1/5"},
        {{{1, 3, 1, 5}, {5, 6, 2, 6}}, "1-3/1/5 5-6/2/6"},
        {{{1, 4, 0, 0}, {2, 3, 0, 0}}, "1-4/0/0"},
        // A range that swallows its neighbour reaches the ones behind it too.
        {{{1, 10, 0, 0}, {2, 3, 0, 0}, {5, 6, 0, 0}, {11, 12, 0, 0}, {14, 14, 0, 0}}, "1-12/0/0 14-14/0/0"},
        {{{2, 2, 0, 0}}, "2-2/0/0"},
    };
    for (const auto& c : cases) {
        auto ranges = c.in;
        DWORD count = DWORD(ranges.size());
        EXPECT_EQ(MergePageRanges(ranges.data(), &count), PGR_OK);
        EXPECT_EQ(Describe(ranges.data(), count, true), c.out);
        for (size_t i = count; i < ranges.size(); ++i) {
            EXPECT_EQ(Describe(&ranges[i], 1, true), "0-0/0/0") << "freed slot " << i << " of " << c.out;
        }
    }
    DWORD count = 0;
    EXPECT_EQ(MergePageRanges(nullptr, &count), PGR_BADARG);
}

TEST_F(PageRangeTest, FormatRanges)
{
    const PAGERANGE ranges[] = {{1, 3, 0, 0}, {5, 5, 0, 0}, {7, 9, 0, 0}, {4000000000u, 4294967295u, 0, 0}};
    LPWSTR text = nullptr;
    ASSERT_EQ(FormatPageRanges(ranges, 4, &text), PGR_OK);
    EXPECT_EQ(U8(text), "1-3,5,7-9,4000000000-4294967295");
    FreePageRangeMem(text);
    EXPECT_EQ(FormatPageRanges(ranges, 0, &text), PGR_BADARG);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(FormatPageRanges(nullptr, 1, &text), PGR_BADARG);
}

TEST_F(PageRangeTest, NormalizeOneList)
{
    struct Case {
        const char* text;
        int rc;
        const char* after;  // the buffer afterwards
        const char* overlaps;
    };
    const Case cases[] = {
        {"1,2,3", PGR_OK, "1-3", ""},
        {"1-3,4", PGR_OK, "1-4", ""},
        {"1-3,5", PGR_OK, "1-3,5", ""},
        {"5-3", PGR_OK, "3-5", ""},
        {"9,10,3,1", PGR_OK, "1,3,9-10", ""},
        {"4-4,", PGR_OK, "4", ""},
        {"1-5,3-7", PGR_OVERLAP, "1-5,3-7", "3-5"},
        {"2,8,2-3,8", PGR_OVERLAP, "2,8,2-3,8", "2,8"},
        // Pages claimed by a range that holds two others are reported once.
        {"1-10,1-10,2-3,5-6", PGR_OVERLAP, "1-10,1-10,2-3,5-6", "1-10"},
        {"", PGR_BADARG, "", ""},
        {",", PGR_EMPTYITEM, ",", ""},
        {"1a", PGR_BADCHAR, "1a", ""},
        {"01", PGR_ZERO, "01", ""},
        {"10000", PGR_ABOVEMAX, "10000", ""},
    };
    for (const auto& c : cases) {
        Normalized n = Normalize(c.text);
        EXPECT_EQ(n.rc, c.rc) << c.text;
        EXPECT_EQ(n.text, c.after) << c.text;
        EXPECT_EQ(n.overlaps, c.overlaps) << c.text;
    }

    // The page-range edit allows 30 pages in all.
    SetPageRangeMaxTotal(30);
    EXPECT_EQ(Normalize("1-31").rc, PGR_TOTAL);
    EXPECT_EQ(Normalize("1-15,16-31").rc, PGR_TOTAL);
    EXPECT_EQ(Normalize("1-30").rc, PGR_OK);
    EXPECT_EQ(Normalize("1-15,16-30").text, "1-30");

    // A text that does not end inside its buffer is refused and left alone.
    WCHAR full[3] = {u'1', u',', u'2'};
    EXPECT_EQ(NormalizePageRangeText(full, 3, 0, 0, nullptr), PGR_BADARG);
    EXPECT_EQ(std::u16string(full, 3), u"1,2");
    // Without an overlap text wanted, overlaps are still found.
    WCHAR overlapping[] = u"1-5,3-7";
    EXPECT_EQ(NormalizePageRangeText(overlapping, 8, 0, 0, nullptr), PGR_OVERLAP);
    EXPECT_EQ(NormalizePageRangeText(nullptr, 8, 0, 0, nullptr), PGR_BADARG);
}

TEST_F(PageRangeTest, PerPageRowsOverlapByClass)
{
    constexpr LONG tray1 = kPaperSourceTray1, tray2 = kPaperSourceTray2, ordinary = 3, other = 4;
    struct Case {
        LONG typeA, sourceA, typeB, sourceB;
        int rc;
        const char* overlaps;
    };
    // Rows "1-5" and "3-7": pages 3-5 are claimed twice when both rows fall in one class of
    // print type (zero or not) and one class of paper source (trays 1 and 2, or the others).
    const Case cases[] = {
        {1, ordinary, 2, other, PGR_OVERLAP, "3-5"}, {1, tray1, 1, ordinary, PGR_OK, ""},
        {1, tray1, 2, tray2, PGR_OVERLAP, "3-5"},    {1, ordinary, 1, 0x7FFF, PGR_OVERLAP, "3-5"},
        {0, ordinary, 1, ordinary, PGR_OK, ""},      {0, tray2, 0, tray2, PGR_OVERLAP, "3-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typeA << "/" << c.sourceA << " " << c.typeB << "/" << c.sourceB);
        ISPERPAGE rows[2] = {Row("1-5", c.typeA, c.sourceA), Row("3-7", c.typeB, c.sourceB)};
        LPWSTR overlap = nullptr;
        EXPECT_EQ(NormalizePageRangeLists(rows, 2, &overlap), c.rc);
        EXPECT_EQ(overlap ? U8(overlap) : "", c.overlaps);
        FreePageRangeMem(overlap);
        EXPECT_EQ(PageText(rows[0]), "1-5");
        EXPECT_EQ(PageText(rows[1]), "3-7");
    }
}

TEST_F(PageRangeTest, NormalizeRows)
{
    // Every row gets its normal form; the other fields stay.
    ISPERPAGE rows[3] = {Row("3,1,2", 1, 3), Row("9-8,10", 1, 3), Row("20,12-13", 2, 1001)};
    const ISPERPAGE before = rows[2];
    LPWSTR overlap = nullptr;
    ASSERT_EQ(NormalizePageRangeLists(rows, 3, &overlap), PGR_OK);
    EXPECT_EQ(overlap, nullptr);
    EXPECT_EQ(PageText(rows[0]), "1-3");
    EXPECT_EQ(PageText(rows[1]), "8-10");
    EXPECT_EQ(PageText(rows[2]), "12-13,20");
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&rows[2]) + sizeof(rows[2].szPageNumber),
                          reinterpret_cast<const BYTE*>(&before) + sizeof(before.szPageNumber),
                          sizeof(ISPERPAGE) - sizeof(before.szPageNumber)),
              0);

    // The first row that fails gives its code, and no row changes.
    struct Case {
        std::vector<std::string> pages;
        int rc;
    };
    const Case failing[] = {
        {{"2,1", "1a", ""}, PGR_BADCHAR},
        {{"2,1", ""}, PGR_BADARG},
        {{"2,1", "5,,6"}, PGR_EMPTYITEM},
        {{"2,1", "1-2-3", "x"}, PGR_SECONDDASH},
    };
    for (const auto& c : failing) {
        std::vector<ISPERPAGE> list;
        for (const auto& p : c.pages) {
            list.push_back(Row(p, 1, 3));
        }
        EXPECT_EQ(NormalizePageRangeLists(list.data(), DWORD(list.size()), nullptr), c.rc) << c.pages[1];
        EXPECT_EQ(PageText(list[0]), "2,1");
    }

    // The total counts every row.
    SetPageRangeMaxTotal(10);
    ISPERPAGE two[2] = {Row("1-5", 1, 3), Row("6-11", 1, 1001)};
    EXPECT_EQ(NormalizePageRangeLists(two, 2, nullptr), PGR_TOTAL);
    two[1] = Row("6-10", 1, 1001);
    EXPECT_EQ(NormalizePageRangeLists(two, 2, nullptr), PGR_OK);

    // A page text that does not end inside its field is refused.
    ISPERPAGE unterminated = Row("1", 1, 3);
    for (int i = 0; i < kPerPageNumberChars; ++i) {
        unterminated.szPageNumber[i] = u'1';
    }
    EXPECT_EQ(NormalizePageRangeLists(&unterminated, 1, nullptr), PGR_BADARG);
    EXPECT_EQ(NormalizePageRangeLists(nullptr, 1, nullptr), PGR_BADARG);
    EXPECT_EQ(NormalizePageRangeLists(rows, 0, nullptr), PGR_BADARG);
}

TEST_F(PageRangeTest, TotalOverSeveralLists)
{
    const PAGERANGE a[] = {{1, 4, 1, 3}, {8, 9, 1, 3}};
    const PAGERANGE b[] = {{5, 7, 1, 3}};
    const PAGERANGE* lists[] = {a, b, nullptr};
    const DWORD counts[] = {2, 1, 0};
    PAGERANGE* overlaps = nullptr;
    DWORD overlapCount = 0;
    EXPECT_EQ(CheckPageRangeTotal(lists, counts, 3, &overlaps, &overlapCount), PGR_OK);
    EXPECT_EQ(overlaps, nullptr);
    SetPageRangeMaxTotal(8);
    EXPECT_EQ(CheckPageRangeTotal(lists, counts, 3, &overlaps, &overlapCount), PGR_TOTAL);

    // Pages claimed twice come before the total.
    const PAGERANGE c[] = {{2, 8, 2, 4}};
    const PAGERANGE* withOverlap[] = {a, b, c};
    const DWORD overlapCounts[] = {2, 1, 1};
    EXPECT_EQ(CheckPageRangeTotal(withOverlap, overlapCounts, 3, &overlaps, &overlapCount), PGR_OVERLAP);
    EXPECT_EQ(Describe(overlaps, overlapCount), "2-8");
    FreePageRangeMem(overlaps);

    const DWORD none[] = {0, 0, 0};
    EXPECT_EQ(CheckPageRangeTotal(lists, none, 3, &overlaps, &overlapCount), PGR_BADARG);
    const DWORD countWithoutList[] = {0, 0, 1};
    EXPECT_EQ(CheckPageRangeTotal(lists, countWithoutList, 3, &overlaps, &overlapCount), PGR_BADARG);
}

}  // namespace
