// The preset stores: records cut into chunks and read back whole, damaged stores read as far as
// they are good and never past what they hold, a failed save that keeps the old presets, the
// administrator-only shared store, the personal store, and the user's order.
#include <string>
#include <vector>

#include "dproc/tests/devmode_fixture.h"
#include "dproc/tests/presets/easyset_test_kit.h"
#include "platctl/store_control.h"

namespace {

using namespace presettest;

class EasySetStoreTest : public dproctest::DevModeTest {
protected:
    void SetUp() override
    {
        DevModeTest::SetUp();
        // The store's registry keys are named by the model's vendor: the model is attached here, so
        // that the cases do not depend on one run before them having attached it.
        AttachModel();
        admin_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin_, nullptr);
        driver_ = GetPrinterDriverName(printer_);
    }
    void TearDown() override
    {
        ZPlat_FailNextPrinterDataWrite(nullptr, 0);
        if (admin_) {
            ClosePrinter(admin_);
        }
        DevModeTest::TearDown();
    }
    std::vector<Row> ReadShared()
    {
        ListHolder list;
        ReadPublicEasySets(printer_, list);
        return Rows(list);
    }
    // Stores the records as raw chunks of `chunk` bytes with `count` as "EasySetDataCnt".
    void StoreRaw(const std::string& bytes, uint32_t count, size_t chunk = kEasySetChunkBytes)
    {
        for (size_t at = 0, n = 1; at < bytes.size(); at += chunk, ++n) {
            SetData(admin_, ChunkName(static_cast<int>(n)), bytes.substr(at, chunk));
        }
        SetData(admin_, u"EasySetDataCnt", Dword(count), REG_DWORD);
    }
    LPCWSTR Driver() { return driver_.c_str(); }

    HANDLE admin_ = nullptr;
    std::u16string driver_;
};

// Header offsets as stored: a record made by hand reads back with its name and text, and a
// record written from a node carries the fields at the same offsets.
TEST_F(EasySetStoreTest, HeaderLayoutAsStored)
{
    std::string rec = Record(u"Hand made", "TEXT");
    PutWide(rec, kAtComment, u"note");
    rec[kAtContent + 5] = 1;
    rec[kAtProtected] = 1;
    StoreRaw(rec, 1);
    ListHolder list;
    ASSERT_EQ(ReadPublicEasySets(printer_, list), 1);
    const EASYSETNODE* n = GetFirstEasySet(list);
    EXPECT_EQ(std::u16string(n->hdr.szName), u"Hand made");
    EXPECT_EQ(std::u16string(n->hdr.szComment), u"note");
    EXPECT_EQ(n->hdr.byContent[5], 1);
    EXPECT_EQ(n->hdr.wProtected, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(n->pText), 4), "TEXT");

    ASSERT_TRUE(SavePublicEasySets(list, admin_));
    EXPECT_EQ(Data(admin_, u"EasySetData0001"), rec);
    EXPECT_EQ(Data(admin_, u"EasySetDataCnt"), Dword(1));
}

// Records cut into chunks at any byte and read back whole; stale chunks go.
TEST_F(EasySetStoreTest, ChunksRoundTrip)
{
    struct Case {
        const char* what;
        std::vector<size_t> texts;   // text bytes of each record
        std::vector<size_t> chunks;  // expected chunk sizes
    };
    const size_t k = kEasySetChunkBytes;
    const Case cases[] = {
        {"empty set", {}, {}},
        {"one record filling one chunk", {k - kHdrBytes}, {k}},
        {"exactly two chunks", {k - kHdrBytes, k - kHdrBytes}, {k, k}},
        {"second header straddles the boundary", {k - kHdrBytes - 100, 40}, {k, 720}},
        {"one record over three chunks", {2 * k + 10}, {k, k, kHdrBytes + 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Five stale chunks beforehand.
        StoreRaw(std::string(5 * k, 'x'), 5);
        ListHolder list;
        std::vector<Row> want;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const std::u16string name = u"P" + std::u16string(1, char16_t(u'0' + i));
            ASSERT_TRUE(AddEasySet(list, Preset(name, c.texts[i], char('a' + i)), 0));
            want.push_back({0, name, std::string(c.texts[i], char('a' + i))});
        }
        ASSERT_TRUE(SavePublicEasySets(list, admin_));
        EXPECT_EQ(Data(admin_, u"EasySetDataCnt"), Dword(static_cast<uint32_t>(c.chunks.size())));
        for (size_t n = 1; n <= 6; ++n) {
            const std::string chunk = Data(admin_, ChunkName(static_cast<int>(n)));
            if (n <= c.chunks.size()) {
                EXPECT_EQ(chunk.size(), c.chunks[n - 1]) << n;
            } else {
                EXPECT_EQ(chunk, "(none)") << n;
            }
        }
        EXPECT_EQ(ReadShared(), want);
    }
}

// Damaged stores: the good records before the damage are kept and nothing is read past the data
// (a huge count reads at most kMaxEasySetChunks chunks).
TEST_F(EasySetStoreTest, DamagedStoresKeepTheGoodRecords)
{
    const std::string one = Record(u"One", "1111");
    const std::string two = Record(u"Two", "22");
    std::string badMagic = two;
    badMagic[0] = 'W';
    std::string hugeText = two;
    PutU32(hugeText, kAtTextLen, 0xFFFFFFFFu);
    std::string unterminated = Record(u"", "x");
    PutWide(unterminated, kAtName, std::u16string(32, u'N'));
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t count;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        {"bad magic in record 2", one + badMagic + Record(u"Three", ""), 1, {u"One"}},
        {"version 2 in record 2", one + Record(u"Two", "", 2), 1, {u"One"}},
        {"count larger than the chunks", one + two, 7, {u"One", u"Two"}},
        {"truncated last record", one + two.substr(0, two.size() - 1), 1, {u"One"}},
        {"truncated header", one + two.substr(0, 100), 1, {u"One"}},
        {"huge count", one, 0xFFFFFFFFu, {u"One"}},
        {"huge text length", one + hugeText, 1, {u"One"}},
        {"count 0", one, 0, {}},
        {"name without terminator", unterminated, 1, {std::u16string(31, u'N')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 1; n <= 3; ++n) {
            DeletePrinterDataW(admin_, const_cast<LPWSTR>(ChunkName(n).c_str()));
        }
        StoreRaw(c.bytes, c.count);
        std::vector<std::u16string> names;
        for (const Row& r : ReadShared()) {
            names.push_back(r.name);
        }
        EXPECT_EQ(names, c.names);
    }
}

// A chunk larger than a chunk may be ends the read before it.
TEST_F(EasySetStoreTest, OversizedChunkEndsTheRead)
{
    StoreRaw(Record(u"One", "1"), 2);
    SetData(admin_, u"EasySetData0002", Record(u"Big", std::string(kEasySetChunkBytes, 'b')));
    std::vector<std::u16string> names;
    for (const Row& r : ReadShared()) {
        names.push_back(r.name);
    }
    EXPECT_EQ(names, std::vector<std::u16string>{u"One"});
}

// Reading stops at the list's limits: 30 shared (the Default counting), 20 personal, 50 in all.
TEST_F(EasySetStoreTest, ReadKeepsTheListLimits)
{
    std::string records;
    for (int i = 0; i < 40; ++i) {
        records += Record(u"S" + std::u16string(1, char16_t(u'A' + i)), "");
    }
    StoreRaw(records, 2);
    ListHolder list;
    ASSERT_TRUE(AddEasySet(list, Preset(u"Default"), 0));
    EXPECT_EQ(ReadPublicEasySets(printer_, list), 29);
    EXPECT_EQ(CountPublicEasySets(list), 30);

    ListHolder personal;
    ASSERT_TRUE(AddEasySet(personal, Preset(u"Default"), 0));
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(AddEasySet(personal, Preset(u"P" + std::u16string(1, char16_t(u'A' + i))), 1));
    }
    ASSERT_TRUE(SavePrivateEasySets(personal, GetVendorName(), kPrinter, Driver()));
    ListHolder both;
    ReadPublicEasySets(printer_, both);
    EXPECT_EQ(ReadPrivateEasySets(GetVendorName(), kPrinter, Driver(), both), 20);
    EXPECT_EQ(CountEasySets(both), 50);
}

// A save that fails on any write keeps the presets stored before; the failure is reported.
TEST_F(EasySetStoreTest, FailedSaveKeepsTheOldPresets)
{
    const char16_t* failing[] = {u"EasySetData0001", u"EasySetData0002", u"EasySetData0003", u"EasySetDataCnt"};
    for (const char16_t* value : failing) {
        SCOPED_TRACE(testkit::U8(value));
        ListHolder old;
        ASSERT_TRUE(AddEasySet(old, Preset(u"Old A", kEasySetChunkBytes, 'a'), 0));
        ASSERT_TRUE(AddEasySet(old, Preset(u"Old B", 10, 'b'), 0));
        ASSERT_TRUE(SavePublicEasySets(old, admin_));
        const std::vector<Row> before = ReadShared();

        ListHolder next;
        ASSERT_TRUE(AddEasySet(next, Preset(u"New", 2 * kEasySetChunkBytes + 5, 'n'), 0));
        ZPlat_FailNextPrinterDataWrite(value, ERROR_DISK_FULL);
        EXPECT_FALSE(SavePublicEasySets(next, admin_));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
        EXPECT_EQ(ReadShared(), before);
        EXPECT_EQ(Data(admin_, u"EasySetDataCnt"), Dword(2));
        EXPECT_EQ(Data(admin_, u"EasySetData0003"), "(none)");
    }
}

// The shared store is written only through an administrator's handle; a refused save changes
// nothing and says why.
TEST_F(EasySetStoreTest, SharedStoreNeedsAdministerAccess)
{
    ListHolder old;
    ASSERT_TRUE(AddEasySet(old, Preset(u"Kept"), 0));
    ASSERT_TRUE(SavePublicEasySetsByName(old, kPrinter));
    ListHolder next;
    ASSERT_TRUE(AddEasySet(next, Preset(u"Intruder"), 0));

    EXPECT_FALSE(SavePublicEasySets(next, printer_)) << "a use-only handle";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(testkit::SwitchUser("plainuser", false));
    EXPECT_FALSE(SavePublicEasySetsByName(next, kPrinter));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(testkit::SwitchUser("boss", true));
    std::vector<std::u16string> names;
    for (const Row& r : ReadShared()) {
        names.push_back(r.name);
    }
    EXPECT_EQ(names, std::vector<std::u16string>{u"Kept"});
}

// Shared and personal presets of one name live in their own stores and are found apart; the
// personal store is the user's own.
TEST_F(EasySetStoreTest, SharedAndPersonalOfOneName)
{
    ListHolder list;
    ASSERT_TRUE(AddEasySet(list, Preset(u"Same", 2, 's'), 0));
    ASSERT_TRUE(AddEasySet(list, Preset(u"Same", 2, 'p'), 1));
    ASSERT_TRUE(SavePublicEasySets(list, admin_));
    ASSERT_TRUE(SavePrivateEasySets(list, GetVendorName(), kPrinter, Driver()));

    ListHolder back;
    ReadPublicEasySets(printer_, back);
    ReadPrivateEasySets(GetVendorName(), kPrinter, Driver(), back);
    EXPECT_EQ(Rows(back), (std::vector<Row>{{0, u"Same", "ss"}, {1, u"Same", "pp"}}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FindEasySet(back, u"Same", 1)->pText), 2), "pp");

    ASSERT_TRUE(testkit::SwitchUser("other", true));
    ListHolder others;
    EXPECT_EQ(ReadPrivateEasySets(GetVendorName(), kPrinter, Driver(), others), 0);
}

// The user's order: entries by name and kind, unknown names and values without a comma ignored,
// the presets no entry names behind the ordered ones.
TEST_F(EasySetStoreTest, OrderAppliesByNameAndKind)
{
    auto writeOrder = [&](const std::vector<std::u16string>& values) {
        HKEY key = nullptr;
        const std::u16string path =
            u"Software\\" + std::u16string(GetVendorName()) + u"\\" + driver_ + u"\\" + kPrinter;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        for (size_t i = 0; i < values.size(); ++i) {
            WCHAR name[32];
            wsprintfW(name, u"EasySetOrder%02d", static_cast<int>(i + 1));
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(values[i].c_str()),
                           static_cast<DWORD>((values[i].size() + 1) * 2));
        }
        const DWORD count = static_cast<DWORD>(values.size());
        RegSetValueExW(key, u"EasySetOrderCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
        RegCloseKey(key);
    };
    struct Case {
        const char* what;
        std::vector<std::u16string> order;
        std::vector<Row> want;  // text bytes left empty
    };
    const std::u16string tooLong = u"1," + std::u16string(100, u'x');
    const Case cases[] = {
        {"personal before the shared of the same name",
         {u"1,Same", u"0,Same"},
         {{1, u"Same", ""}, {0, u"Same", ""}, {0, u"Default", ""}, {1, u"Mine", ""}}},
        {"unknown names, no comma, a value too long, a repeat",
         {u"0,Gone", u"Mine", tooLong, u"1,Mine", u"1,Mine", u"0,Default"},
         {{1, u"Mine", ""}, {0, u"Default", ""}, {0, u"Same", ""}, {1, u"Same", ""}}},
        {"empty order", {}, {{0, u"Default", ""}, {0, u"Same", ""}, {1, u"Same", ""}, {1, u"Mine", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeOrder(c.order);
        ListHolder list;
        for (auto [name, personal] : {std::pair{u"Default", 0}, {u"Same", 0}, {u"Same", 1}, {u"Mine", 1}}) {
            ASSERT_TRUE(AddEasySet(list, Preset(name, 0), personal));
        }
        EASYSETNODE* sel = SelectEasySetByIndex(list, 2);
        EASYSETORDER order;
        ASSERT_TRUE(ReadEasySetOrder(GetVendorName(), kPrinter, Driver(), &order));
        ApplyEasySetOrder(&order, list);
        EXPECT_EQ(Rows(list), c.want);
        EXPECT_EQ(GetSelEasySet(list), sel);
        EXPECT_EQ(list->pTail->pNext, nullptr);
        EXPECT_EQ(list->pHead->pPrev, nullptr);
    }

    // Saving writes the list's order back, and stale values beyond it go.
    writeOrder({u"0,a", u"0,b", u"0,c", u"0,d", u"0,e", u"0,f"});
    ListHolder list;
    ASSERT_TRUE(AddEasySet(list, Preset(u"Mine", 0), 1));
    ASSERT_TRUE(AddEasySet(list, Preset(u"Default", 0), 0));
    ASSERT_TRUE(SaveEasySetOrder(list, GetVendorName(), kPrinter, Driver()));
    EASYSETORDER order;
    ASSERT_TRUE(ReadEasySetOrder(GetVendorName(), kPrinter, Driver(), &order));
    ASSERT_EQ(order.nCount, 2);
    EXPECT_EQ(std::u16string(order.aEntry[0].szName), u"Mine");
    EXPECT_EQ(order.aEntry[0].bPersonal, 1);
    EXPECT_EQ(std::u16string(order.aEntry[1].szName), u"Default");
    HKEY key = nullptr;
    const std::u16string path = u"Software\\" + std::u16string(GetVendorName()) + u"\\" + driver_ + u"\\" + kPrinter;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_NE(RegQueryValueExW(key, u"EasySetOrder03", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

// The list operations on their edges.
TEST_F(EasySetStoreTest, ListOperations)
{
    ListHolder list;
    EASYSETNODE* bad = Preset(u"Bad");
    bad->hdr.dwVersionNum = 2;
    EXPECT_FALSE(AddEasySet(list, bad, 0)) << "the caller keeps a refused node";
    FreeEasySetNode(bad);
    EASYSETNODE* a = Preset(u"A");
    EASYSETNODE* b = Preset(u"B");
    ASSERT_TRUE(AddEasySet(list, a, 0));
    ASSERT_TRUE(AddEasySet(list, b, 1));
    EXPECT_EQ(SelectEasySetByIndex(list, 1), b);
    EXPECT_EQ(SelectEasySetByIndex(list, 2), nullptr);
    EXPECT_EQ(GetSelEasySet(list), nullptr);
    EXPECT_EQ(SelectEasySetByIndex(list, -1), nullptr);
    EXPECT_TRUE(SelectEasySet(list, a));
    EASYSETNODE* clone = CloneEasySet(b);
    EXPECT_FALSE(SelectEasySet(list, clone)) << "not in the list";
    EXPECT_EQ(GetSelEasySet(list), a);
    EXPECT_EQ(clone->bPersonal, 1);
    EXPECT_EQ(Rows(list)[1].text, std::string(reinterpret_cast<const char*>(clone->pText), clone->hdr.dwTextLen));
    FreeEasySetNode(clone);
    EXPECT_EQ(FindEasySet(list, u"B", 0), nullptr);
    EXPECT_EQ(FindEasySet(list, u"b", 1), nullptr) << "names compare with case";
    EXPECT_EQ(FindEasySet(list, u"B", 1), b);
    EXPECT_EQ(CountPublicEasySets(list), 1);
    EXPECT_EQ(CountPrivateEasySets(list), 1);
    ClearEasySetList(list);
    EXPECT_EQ(CountEasySets(list), 0);
    EXPECT_EQ(GetSelEasySet(list), nullptr);
    EXPECT_EQ(CountEasySets(nullptr), 0);
    EXPECT_EQ(AddEasySet(nullptr, nullptr, 0), 0);
    FreeEasySetList(nullptr);
}

}  // namespace
