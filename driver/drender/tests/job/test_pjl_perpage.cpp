// Per-page sets in the PJL job header: range texts renumbered for inserted tab sheets, the chapter
// list, and the walk that writes one line per set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/per_page_list.h"
#include "common/system/field_text.h"
#include "drender/job/pjl_header.h"
#include "drender/job/pjl_perpage.h"
#include "drender/tests/job/pjl_test_kit.h"
#include "pxl/pxl_reader.h"

namespace {

// One row of a per-page list in short form, which Rows turns into the driver's own record.
struct Set {
    const char16_t* pages;
    LONG printType;
    bool tab;  // tab paper with a tab text
};

// The records are zeroed first, so every field a case does not name is off or empty. For a tab
// sheet both the tab paper flag and a text are set.
std::vector<ISPERPAGE> Rows(const std::vector<Set>& sets)
{
    std::vector<ISPERPAGE> rows(sets.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        std::memset(&rows[i], 0, sizeof rows[i]);
        SetFieldTextW(rows[i].szPageNumber, sizeof rows[i].szPageNumber, sets[i].pages);
        rows[i].nPrintType = sets[i].printType;
        rows[i].nPaperSource = 0x7FFF;
        if (sets[i].tab) {
            rows[i].fgUseTabPaper = 1;
            SetFieldTextW(rows[i].TabText.szText, sizeof rows[i].TabText.szText, u"Part A");
        }
    }
    return rows;
}

// A tab sheet takes a page number of its own, and whatever follows moves up. With one at page 2,
// it becomes page 3 and the set 4-6 becomes 5-7. Its print type 0 comes out as 1, while a set
// without pages comes out as type 0 whatever it asked for. Each row gives one text and one type,
// in the order of the rows.
TEST(PjlPerPage, RangeTextsMakeRoomForTabSheets)
{
    struct Case {
        const char* what;
        std::vector<Set> sets;
        std::vector<std::string> texts;
        std::vector<LONG> types;
    };
    const Case cases[] = {
        {"a tab sheet after the pages takes the next page",
         {{u"1-3", 1, false}, {u"5", 0, true}},
         {"1-3", "6"},
         {1, 1}},
        {"pages after a tab sheet move on", {{u"2", 0, true}, {u"4-6", 2, false}}, {"3", "5-7"}, {1, 2}},
        {"empty pieces are skipped", {{u",,3,,5-6,", 1, false}}, {"3,5-6"}, {1}},
        {"a set without pages", {{u"", 1, false}, {u"4", 2, false}}, {"", "4"}, {0, 2}},
        {"tab text without tab paper is no tab sheet", {{u"2", 0, false}, {u"4", 1, false}}, {"2", "4"}, {0, 1}},
        {"a range text that does not fit ends at a whole range",
         {{u"1000001-1000002,1000005-1000009", 1, false}},
         {"1000001-1000002"},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ISPERPAGE> rows = Rows(c.sets);
        std::vector<std::string> texts;
        std::vector<LONG> types;
        BuildPerPageRangeTexts(rows.data(), static_cast<DWORD>(rows.size()), texts, types);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(types, c.types);
    }
}

// Chapters are renumbered like the sets: a tab sheet at page 2 is printed as page 3, so chapter 5
// moves to 6 and a chapter 3 falls on the tab sheet and is left out. The capacity includes the
// terminator: 1,20 has four characters and fits in 5, but with 4 only the 1 is left.
TEST(PjlPerPage, ChapterPagesSkipTabSheets)
{
    struct Case {
        const char* what;
        std::vector<Set> sets;
        const char* chapters;
        DWORD capacity;
        std::string list;
    };
    const Case cases[] = {
        {"a tab sheet at page 2 moves chapter 5 to 6", {{u"2", 0, true}}, "1,5", 64, "1,6"},
        {"a chapter on the tab sheet's own page is not listed", {{u"2", 0, true}}, "3", 64, ""},
        {"ranges give every page", {}, "2-4,7", 64, "2,3,4,7"},
        {"cut before a number that does not fit", {}, "1,20,300", 5, "1,20"},
        {"cut to the first number", {}, "1,20,300", 4, "1"},
        {"a page 0 or a reversed range marks nothing", {}, "0,5-3,2", 64, "2"},
        {"a page beyond the limit refuses the whole text", {}, "1-4000000000", 512, ""},
        {"empty", {}, "", 64, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ISPERPAGE> rows = Rows(c.sets);
        EXPECT_EQ(BuildChapterPageList(rows.data(), static_cast<DWORD>(rows.size()), c.chapters, c.capacity), c.list);
    }
}

// Embeded_1 is the row written once for each set. The NEVER line of Embeded_3 would show up as an
// extra line in the test below.
const char kPerPageTemplates[] = R"(
section PJL_StartCommand records PjlCommand
    Embeded_1
        + PerPageSet        '"SET %s{PPSIndex(PPSIndex),4,,} %s{PPSIndex2(PPSIndex2),4,,} %s{PPSParam2(PPSParam2),200,,}\r\n"'
    Embeded_3
        + PerPageSet        '"NEVER\r\n"'
    Chapter
        + ChapterON         '"CHAPTERS %s{Chapter(Chapter),64,,}\r\n"'
        + ChapterOFF        '"NO CHAPTERS\r\n"'
)";

class PjlPerPageWalk : public pjltest::PjlTest {
protected:
    void SetUp() override
    {
        pjltest::PjlTest::SetUp();
        UseModel(kPerPageTemplates);
    }
    void TearDown() override
    {
        // The list and its rows are locals of the test and are gone by now, so the pointer is
        // cleared before the base class works on the PDEV.
        pdev->pInterSheetList = nullptr;
        pjltest::PjlTest::TearDown();
    }
};

TEST_F(PjlPerPageWalk, OneLinePerSetAndTheChapters)
{
    std::vector<ISPERPAGE> rows = Rows({{u"1-3", 3, false}, {u"4", 2, false}});
    // Makes the second set differ at the end of its line, where END stands in place of CONT.
    rows[1].fgStapleEnd = 1;
    INTERSHEETLIST list{};
    list.dwCount = 2;
    // The list only points at the rows, so the vector must stay alive and unchanged until the
    // header has been sent.
    list.pPages = rows.data();
    pdev->pInterSheetList = &list;
    settings->nDuplex = 1;
    settings->nBinding = 0;
    settings->bChapterMode = 1;
    std::strcpy(settings->szChapterPage, "1,4");
    TakePrinted();
    Pjl_SendJobHeader(pdev);
    const std::vector<std::string> lines = pxl::PjlLines(TakePrinted());
    // Two sets and one chapter line. Only the start and the end of each set line are compared.
    // PPSIndex counts from 1 and PPSIndex2 is one higher, so the lines begin with SET 1 2 and SET
    // 2 3.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    // Set 1: print type 3 with a one-sided job, left binding, the job's tray.
    EXPECT_EQ(lines[0].substr(0, 21), "SET 1 2 PRINT,LEFT,OF") << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 9), ",CONT,1-3") << lines[0];
    EXPECT_EQ(lines[1].substr(0, 20), "SET 2 3 PRINT,LEFT,O") << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), ",END,4") << lines[1];
    EXPECT_EQ(lines[2], "CHAPTERS 1,4");
    // Outside the walk the per-page values drop their line.
    BOOL ok = TRUE;
    EXPECT_EQ(Expand("\"%s{PPSParam2(PPSParam2),200,,}\"", &ok), "");
    EXPECT_FALSE(ok);
}

}  // namespace
