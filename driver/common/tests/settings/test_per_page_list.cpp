// Copies of a per-page setting list: the 82-byte header and the rows in blocks of their own.
#include <cstddef>
#include <cstring>

#include "common/settings/per_page_list.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

ISPERPAGE* RowsOf(const INTERSHEETLIST* list)
{
    ISPERPAGE* rows = nullptr;
    std::memcpy(&rows, reinterpret_cast<const BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), sizeof rows);
    return rows;
}

void SetRows(INTERSHEETLIST* list, ISPERPAGE* rows)
{
    std::memcpy(reinterpret_cast<BYTE*>(list) + offsetof(INTERSHEETLIST, pPages), &rows, sizeof rows);
}

// True when the two headers agree in every byte but the row pointer.
bool SameHeader(const INTERSHEETLIST& a, const INTERSHEETLIST& b)
{
    const auto* pa = reinterpret_cast<const BYTE*>(&a);
    const auto* pb = reinterpret_cast<const BYTE*>(&b);
    constexpr size_t kRows = offsetof(INTERSHEETLIST, pPages);
    return std::memcmp(pa, pb, kRows) == 0 &&
           std::memcmp(pa + kRows + sizeof(void*), pb + kRows + sizeof(void*), sizeof a - kRows - sizeof(void*)) == 0;
}

class PerPageListCopyTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        std::memcpy(list_.szListName, u"Chapters", 18);
        list_.dwCount = 3;
        for (int i = 0; i < 3; ++i) {
            std::memset(&rows_[i], 0x11 * (i + 1), sizeof rows_[i]);
            rows_[i].nIndex = i + 1;
        }
        SetRows(&list_, rows_);
        list_.TabPaper.nPaperSize = 9;
        list_.TabPaper.nNumberOfTab = 5;
    }
    void TearDown() override
    {
        ZPlat_SetAllocLimit(0);
        testkit::PlatformTest::TearDown();
    }

    INTERSHEETLIST list_{};
    ISPERPAGE rows_[3]{};
};

// Header and rows are copied byte for byte into new blocks; the copy is the copy's own.
TEST_F(PerPageListCopyTest, CopiesHeaderAndRows)
{
    INTERSHEETLIST* copy = CopyInterSheetList(&list_);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameHeader(*copy, list_));
    EXPECT_EQ(+copy->dwCount, 3u);
    ISPERPAGE* rows = RowsOf(copy);
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows, rows_);
    EXPECT_EQ(std::memcmp(rows, rows_, sizeof rows_), 0);
    rows[1].nIndex = 99;
    EXPECT_EQ(+rows_[1].nIndex, 2) << "the source keeps its rows";
    FreeInterSheetListCopy(copy);
    FreeInterSheetListCopy(nullptr);
}

// A list without rows gives a copy without a row block; a count without rows gives zeroed rows.
TEST_F(PerPageListCopyTest, ListsWithoutRows)
{
    list_.dwCount = 0;
    INTERSHEETLIST* copy = CopyInterSheetList(&list_);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameHeader(*copy, list_));
    EXPECT_EQ(RowsOf(copy), nullptr);
    FreeInterSheetListCopy(copy);

    list_.dwCount = 2;
    SetRows(&list_, nullptr);
    copy = CopyInterSheetList(&list_);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(RowsOf(copy), nullptr);
    const ISPERPAGE zero{};
    EXPECT_EQ(std::memcmp(&RowsOf(copy)[1], &zero, sizeof zero), 0);
    FreeInterSheetListCopy(copy);

    EXPECT_EQ(CopyInterSheetList(nullptr), nullptr);
}

// When memory runs out for the header or for the rows the copy is null and nothing is left
// allocated (the leak checker of the sanitizer build watches the second case).
TEST_F(PerPageListCopyTest, OutOfMemory)
{
    ZPlat_SetAllocLimit(64);  // the 82-byte header is refused
    EXPECT_EQ(CopyInterSheetList(&list_), nullptr);
    ZPlat_SetAllocLimit(1000);  // the header fits, the 1,716 bytes of rows do not
    EXPECT_EQ(CopyInterSheetList(&list_), nullptr);
    ZPlat_SetAllocLimit(0);
    INTERSHEETLIST* copy = CopyInterSheetList(&list_);
    EXPECT_NE(copy, nullptr);
    FreeInterSheetListCopy(copy);
}

}  // namespace
