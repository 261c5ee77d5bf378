// The per-page setting lists of a user in the registry: where they are stored, what a read gives
// back from what is stored (rows in order, counts that the stored rows do not back, rows that are
// not rows), and the list operations.
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/per_page_store.h"
#include "common/system/user_registry.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

constexpr const WCHAR* kVendor = u"VORANTHEX";
constexpr const WCHAR* kDriver = u"VORANTHEX QLM720 PCL XL";
constexpr const WCHAR* kPrinter = u"Office";

ISPERPAGE Row(const char16_t* pages, LONG index)
{
    ISPERPAGE r{};
    std::u16string p = pages;
    std::memcpy(r.szPageNumber, p.c_str(), (p.size() + 1) * sizeof(WCHAR));
    r.nPrintType = index * 10;
    r.nIndex = index;
    r.TabText.nRealTabPos = kRealTabPos;  // as the editor makes rows
    return r;
}

std::u16string Pages(const INTERSHEETLIST* list, DWORD i)
{
    WCHAR text[kPerPageNumberChars];
    std::memcpy(text, list->pPages[i].szPageNumber, sizeof text);
    return text;
}

// A list of `n` rows "1", "2", ... named `name`.
INTERSHEETLIST* MakeList(DWORD n, const char16_t* name = u"Chapters")
{
    auto* list = static_cast<INTERSHEETLIST*>(GlobalAlloc(GPTR, sizeof(INTERSHEETLIST)));
    std::u16string nm = name;
    std::memcpy(list->szListName, nm.c_str(), (nm.size() + 1) * sizeof(WCHAR));
    for (DWORD i = 1; i <= n; ++i) {
        const std::u16string pages = testkit::W(std::to_string(i));
        ISPERPAGE r = Row(pages.c_str(), static_cast<LONG>(i));
        EXPECT_TRUE(AddInterSheetPage(list, &r));
    }
    TABPAPER tab{9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
    list->TabPaper = tab;
    return list;
}

class PerPageStoreTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        ZPlat_SetAllocLimit(0);
        PlatformTest::TearDown();
    }
    // The key of list 3 of kPrinter in HKEY_CURRENT_USER.
    static HKEY ListKey(const std::u16string& printerPath = kPrinter)
    {
        const std::u16string path =
            std::u16string(u"Software\\VORANTHEX\\VORANTHEX QLM720 PCL XL\\") + printerPath + u"\\InterSheetList3";
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        return key;
    }
    static void SetDword(HKEY key, const char16_t* name, DWORD v)
    {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v), ERROR_SUCCESS);
    }
    static void SetBytes(HKEY key, const char16_t* name, const void* data, DWORD size, DWORD type = REG_BINARY)
    {
        EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    static INTERSHEETLIST* Read(BOOL compact) { return ReadInterSheetList(kVendor, kPrinter, kDriver, 3, compact); }
};

// A list reads back as written; writing 3 rows after 5 leaves the values of rows 4 and 5 in the
// store, and a read gives 3 rows.
TEST_F(PerPageStoreTest, ShorterListReadsBackShorter)
{
    INTERSHEETLIST* five = MakeList(5);
    ASSERT_TRUE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, five));
    INTERSHEETLIST* three = MakeList(3, u"Short");
    three->pPages[1].nCorrected = 1;
    ASSERT_TRUE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, three));
    for (BOOL compact : {FALSE, TRUE}) {
        INTERSHEETLIST* got = Read(compact);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(+got->dwCount, 3u);
        EXPECT_EQ(U8(got->szListName), "Short");
        EXPECT_EQ(std::memcmp(got->pPages, three->pPages, 3 * sizeof(ISPERPAGE)), 0) << "rows in order, marks kept";
        EXPECT_EQ(+got->TabPaper.nPaperSize, 9);
        EXPECT_EQ(+got->TabPaper.nGap, 10);
        FreeInterSheetList(got);
    }
    HKEY key = ListKey();
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"ISPageListData5", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof(ISPERPAGE));
    RegCloseKey(key);
    FreeInterSheetList(five);
    FreeInterSheetList(three);
}

// Rows read back as the per-page editor numbers them, whatever stored them: numbers within 1 to the
// count of rows are kept (in any order), else every row gets its place; a tab text's tab other than
// the one its dialog sets becomes it. The rows keep their order.
TEST_F(PerPageStoreTest, RowsReadBackNumberedAsTheEditorNumbersThem)
{
    struct Case {
        std::vector<LONG> indexes;
        std::vector<LONG> tabs;
        std::vector<LONG> readIndexes;
        std::vector<LONG> readTabs;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}},
        {{2, 3, 1}, {1, 1, 1}, {2, 3, 1}, {1, 1, 1}},
        {{0, 0}, {1, 1}, {1, 2}, {1, 1}},
        {{1, 7, 3}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}},
        {{-1}, {0}, {1}, {1}},
        {{1, 2}, {0, 5}, {1, 2}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.indexes) + " tabs " + ::testing::PrintToString(c.tabs));
        INTERSHEETLIST* list = MakeList(static_cast<DWORD>(c.indexes.size()));
        for (size_t i = 0; i < c.indexes.size(); ++i) {
            list->pPages[i].nIndex = c.indexes[i];
            list->pPages[i].TabText.nRealTabPos = c.tabs[i];
        }
        ASSERT_TRUE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, list));
        INTERSHEETLIST* got = Read(TRUE);
        ASSERT_EQ(+got->dwCount, c.indexes.size());
        for (size_t i = 0; i < c.indexes.size(); ++i) {
            EXPECT_EQ(+got->pPages[i].nIndex, c.readIndexes[i]) << "row " << i;
            EXPECT_EQ(+got->pPages[i].TabText.nRealTabPos, c.readTabs[i]) << "row " << i;
            EXPECT_EQ(+got->pPages[i].nPrintType, static_cast<LONG>(i + 1) * 10) << "the rows keep their order";
        }
        FreeInterSheetList(got);
        FreeInterSheetList(list);
    }
}

// A stored row that is not a row (another size or type): the plain read stops there, the
// compacting read leaves it out and keeps the rest in order. Rows the rules corrected (marked at
// byte 568) are kept by both.
TEST_F(PerPageStoreTest, CompactingReadClosesUpOverBadRows)
{
    INTERSHEETLIST* list = MakeList(4);
    list->pPages[0].nCorrected = 1;
    list->pPages[2].nDeclined = 1;
    ASSERT_TRUE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, list));
    HKEY key = ListKey();
    const BYTE shortRow[100] = {};
    SetBytes(key, u"ISPageListData2", shortRow, sizeof shortRow);
    RegCloseKey(key);

    INTERSHEETLIST* plain = Read(FALSE);
    ASSERT_EQ(+plain->dwCount, 1u);
    EXPECT_EQ(U8(Pages(plain, 0)), "1");
    EXPECT_EQ(+plain->pPages[0].nCorrected, 1);
    INTERSHEETLIST* compact = Read(TRUE);
    ASSERT_EQ(+compact->dwCount, 3u);
    EXPECT_EQ(U8(Pages(compact, 0)), "1");
    EXPECT_EQ(U8(Pages(compact, 1)), "3");
    EXPECT_EQ(U8(Pages(compact, 2)), "4");
    EXPECT_EQ(+compact->pPages[1].nDeclined, 1);
    FreeInterSheetList(plain);
    FreeInterSheetList(compact);
    FreeInterSheetList(list);
}

// "ISPageListNum" is outside input: a count far beyond the stored rows allocates only what is
// stored and reads those rows (a count-sized block would exceed the allocation limit set here).
TEST_F(PerPageStoreTest, RowCountBeyondTheStoredRowsIsCut)
{
    INTERSHEETLIST* list = MakeList(2);
    ASSERT_TRUE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, list));
    HKEY key = ListKey();
    SetDword(key, u"ISPageListNum", 0xFFFFFFFFu);
    RegCloseKey(key);
    ZPlat_SetAllocLimit(64 * 1024);
    for (BOOL compact : {FALSE, TRUE}) {
        INTERSHEETLIST* got = Read(compact);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(+got->dwCount, 2u);
        FreeInterSheetList(got);
    }
    ZPlat_SetAllocLimit(0);
    FreeInterSheetList(list);
}

// What a read makes of odd stored values: an unterminated name and row texts are cut inside their
// fields, a tab setting of another size and a count of another type read as none; a list that was
// never stored reads as an empty list.
TEST_F(PerPageStoreTest, OddStoredValues)
{
    INTERSHEETLIST* empty = Read(FALSE);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(+empty->dwCount, 0u);
    EXPECT_EQ(+empty->pPages, nullptr);
    EXPECT_EQ(empty->szListName[0], 0);
    EXPECT_EQ(+empty->TabPaper.nPaperSize, 0);
    FreeInterSheetList(empty);

    HKEY key = ListKey();
    std::u16string longName(40, u'N');
    SetBytes(key, u"InterSheetListName", longName.data(), 34, REG_SZ);
    ISPERPAGE row{};
    for (WCHAR& c : row.szPageNumber) {
        c = u'7';
    }
    for (WCHAR& c : row.TabText.szFontName) {
        c = u'F';
    }
    SetBytes(key, u"ISPageListData1", &row, sizeof row);
    SetDword(key, u"ISPageListNum", 1);
    const BYTE tab[35] = {1};
    SetBytes(key, u"TabSettingData", tab, sizeof tab);
    RegCloseKey(key);
    INTERSHEETLIST* got = Read(FALSE);
    ASSERT_EQ(+got->dwCount, 1u);
    EXPECT_EQ(U8(got->szListName), std::string(16, 'N'));
    EXPECT_EQ(Pages(got, 0), std::u16string(kPerPageNumberChars - 1, u'7'));
    EXPECT_EQ(+got->pPages[0].TabText.szFontName[kTabFontNameChars - 1], 0);
    EXPECT_EQ(+got->TabPaper.nPaperSize, 0);
    FreeInterSheetList(got);

    key = ListKey();
    const BYTE count[8] = {1};
    SetBytes(key, u"ISPageListNum", count, sizeof count);
    RegCloseKey(key);
    got = Read(TRUE);
    EXPECT_EQ(+got->dwCount, 0u);
    FreeInterSheetList(got);
}

// A connection's printer name "\\server\queue" loses its leading backslashes, so server and queue
// become two key levels; the Ex forms reach a named account's list.
TEST_F(PerPageStoreTest, ConnectionNameAndNamedAccount)
{
    INTERSHEETLIST* list = MakeList(1);
    ASSERT_TRUE(WriteInterSheetList(kVendor, u"\\\\print-srv\\Office", kDriver, 3, list));
    HKEY key = ListKey(u"print-srv\\Office");
    ASSERT_NE(key, nullptr);
    RegCloseKey(key);
    INTERSHEETLIST* got = ReadInterSheetList(kVendor, u"\\\\print-srv\\Office", kDriver, 3, FALSE);
    EXPECT_EQ(+got->dwCount, 1u);
    FreeInterSheetList(got);

    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    ASSERT_TRUE(testkit::SwitchUser("root-admin", true));
    BYTE sid[SECURITY_MAX_SID_SIZE];
    WCHAR machine[64];
    DWORD cbSid = sizeof sid;
    DWORD cch = 64;
    SID_NAME_USE use{};
    ASSERT_TRUE(LookupAccountNameW(nullptr, u"alice", sid, &cbSid, machine, &cch, &use));
    ASSERT_TRUE(WriteInterSheetListEx(u"alice", machine, kVendor, kPrinter, kDriver, 3, list));
    got = ReadInterSheetListEx(u"alice", machine, kVendor, kPrinter, kDriver, 3, FALSE);
    EXPECT_EQ(+got->dwCount, 1u);
    FreeInterSheetList(got);
    got = Read(FALSE);
    EXPECT_EQ(+got->dwCount, 0u) << "the administrator's own list is another";
    FreeInterSheetList(got);
    EXPECT_FALSE(WriteInterSheetList(kVendor, kPrinter, kDriver, 3, nullptr));
    FreeInterSheetList(list);
}

// The forms that take an open key: list n under the printer's key (a connection's server and
// queue two levels, as above) is the key the path forms read and write, the list's key is made when
// missing, and a key that could not be opened reads as an empty list and refuses the write.
TEST_F(PerPageStoreTest, ListKeyUnderThePrintersKeyIsThePathFormsKey)
{
    INTERSHEETLIST* list = MakeList(2, u"Under");
    HKEY printerKey = nullptr;
    ASSERT_EQ(OpenUserPrinterKey(kVendor, u"\\\\print-srv\\Office", kDriver, nullptr, TRUE, &printerKey),
              ERROR_SUCCESS);
    HKEY key = OpenInterSheetListKeyUnder(printerKey, 3);
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(WriteInterSheetListToKey(key, list));
    RegCloseKey(key);
    INTERSHEETLIST* got = ReadInterSheetList(kVendor, u"\\\\print-srv\\Office", kDriver, 3, FALSE);
    ASSERT_EQ(+got->dwCount, 2u);
    EXPECT_EQ(U8(Pages(got, 1)), "2");
    EXPECT_EQ(+got->TabPaper.sizPaper_cy, 2970);
    FreeInterSheetList(got);

    INTERSHEETLIST* other = MakeList(1, u"Path");
    ASSERT_TRUE(WriteInterSheetList(kVendor, u"\\\\print-srv\\Office", kDriver, 7, other));
    key = OpenInterSheetListKeyUnder(printerKey, 7);
    got = ReadInterSheetListFromKey(key, FALSE);
    RegCloseKey(key);
    ASSERT_EQ(+got->dwCount, 1u);
    EXPECT_EQ(U8(got->szListName), "Path");
    FreeInterSheetList(got);
    RegCloseKey(printerKey);

    EXPECT_EQ(OpenInterSheetListKeyUnder(nullptr, 3), nullptr);
    got = ReadInterSheetListFromKey(nullptr, FALSE);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(+got->dwCount, 0u);
    EXPECT_TRUE(got->pPages == nullptr);
    FreeInterSheetList(got);
    EXPECT_FALSE(WriteInterSheetListToKey(nullptr, list));
    FreeInterSheetList(other);
    FreeInterSheetList(list);
}

// Appending, removing and exchanging rows.
TEST(PerPageListTest, AddDeleteSwap)
{
    INTERSHEETLIST* list = MakeList(4);
    auto order = [&] {
        std::string s;
        for (DWORD i = 0; i < list->dwCount; ++i) {
            s += U8(Pages(list, i));
        }
        return s;
    };
    EXPECT_EQ(order(), "1234");
    SwapInterSheetPages(list, 0, 3);
    EXPECT_EQ(order(), "4231");
    SwapInterSheetPages(list, 1, 1);
    SwapInterSheetPages(list, 1, 4);
    EXPECT_EQ(order(), "4231");
    DeleteInterSheetPage(list, 1);
    EXPECT_EQ(order(), "431");
    DeleteInterSheetPage(list, 2);
    DeleteInterSheetPage(list, 2);
    EXPECT_EQ(order(), "43");
    EXPECT_FALSE(AddInterSheetPage(list, nullptr));
    EXPECT_FALSE(AddInterSheetPage(nullptr, &list->pPages[0]));
    ISPERPAGE r = Row(u"9", 9);
    ZPlat_SetAllocLimit(2 * sizeof(ISPERPAGE));
    EXPECT_FALSE(AddInterSheetPage(list, &r)) << "out of memory: the list as it was";
    ZPlat_SetAllocLimit(0);
    EXPECT_EQ(order(), "43");
    FreeInterSheetList(list);
    FreeInterSheetList(nullptr);
}

}  // namespace
