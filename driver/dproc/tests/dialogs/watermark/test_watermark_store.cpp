// The watermark sets in their stores: the defaults a printer receives through Prc_RegDefWMarkW, the
// shared set in the printer data and the personal set and order under the user's key, read back
// byte by byte; failed and refused writes; records from outside.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "dproc/dialogs/watermark/watermark_sheet_sets.h"
#include "dproc/exports.h"
#include "dproc/store/watermark_sets.h"
#include "dproc/texts/watermark_lists.h"
#include "platctl/store_control.h"
#include "testkit/testkit.h"

namespace {

constexpr WCHAR kPrinter[] = ZPLAT_SAMPLE_PRINTER_NAME;

class WatermarkStoreTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ResetWatermarkLists();  // the built-in defaults, whatever model an earlier test loaded
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::PlatformTest::TearDown();
    }
    // The bytes and type of a printer data value; empty when it cannot be read.
    std::string Get(const std::u16string& value, DWORD* type = nullptr)
    {
        std::u16string v = value;
        DWORD t = 0;
        DWORD needed = 0;
        GetPrinterDataW(printer_, v.data(), &t, nullptr, 0, &needed);
        std::string bytes(needed, '\0');
        if (needed == 0 || GetPrinterDataW(printer_, v.data(), &t, reinterpret_cast<BYTE*>(bytes.data()), needed,
                                           &needed) != ERROR_SUCCESS) {
            return {};
        }
        if (type) {
            *type = t;
        }
        return bytes;
    }
    void Set(const std::u16string& value, DWORD type, const std::string& bytes)
    {
        std::u16string v = value;
        ASSERT_EQ(SetPrinterDataW(printer_, v.data(), type, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                  static_cast<DWORD>(bytes.size())),
                  DWORD(ERROR_SUCCESS));
    }
    static std::string Dword(DWORD v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

    HANDLE printer_ = nullptr;
};

// A 449-byte record built from its fields at their offsets, zero elsewhere.
std::string Record(const char* key, const char16_t* title, const char16_t* text, int style, int size, int angle, int x,
                   int y, int frame)
{
    std::string r(449, '\0');
    std::memcpy(&r[0], key, std::strlen(key));
    auto wide = [&](size_t at, const char16_t* s) {
        for (size_t i = 0; s[i]; ++i) {
            r[at + 2 * i] = static_cast<char>(s[i] & 0xFF);
            r[at + 2 * i + 1] = static_cast<char>(s[i] >> 8);
        }
    };
    auto put = [&](size_t at, long v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            r[at + i] = static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xFF);
        }
    };
    wide(32, title);
    wide(96, text);
    wide(354, u"Arial");
    put(418, style, 2);
    put(420, size, 2);
    put(422, 0x0000FF, 4);
    put(426, angle, 2);
    put(428, x, 4);
    put(432, y, 4);
    put(444, frame, 2);
    return r;
}

std::vector<std::string> TheSixDefaults()
{
    return {
        Record("WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2),
        Record("WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3),
        Record("WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3),
        Record("WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3),
        Record("WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1),
        Record("WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1),
    };
}

const char16_t* const kValueNames[] = {u"WaterMark1", u"WaterMark2", u"WaterMark3",
                                       u"WaterMark4", u"WaterMark5", u"WaterMark6"};

// A printer without a watermark count receives the count 6 and the six built-in records.
TEST_F(WatermarkStoreTest, AFreshPrinterGetsTheSixDefaults)
{
    ASSERT_TRUE(Get(u"WMInfoCnt").empty());
    std::u16string name = kPrinter;
    EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 1) << "the result of closing the printer";
    DWORD type = 0;
    EXPECT_EQ(Get(u"WMInfoCnt", &type), Dword(6));
    EXPECT_EQ(type, DWORD(REG_DWORD));
    const std::vector<std::string> expected = TheSixDefaults();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testkit::U8(kValueNames[i]));
        const std::string got = Get(kValueNames[i], &type);
        EXPECT_EQ(type, DWORD(REG_BINARY));
        ASSERT_EQ(got.size(), 449u);
        for (size_t at = 0; at < got.size(); ++at) {
            ASSERT_EQ(got[at], expected[i][at]) << "offset " << at;
        }
    }
    EXPECT_TRUE(Get(u"WaterMark7").empty());
    EXPECT_TRUE(Get(u"WaterMark0").empty());
}

// Defaults go only to a printer that never had a set: a stored set of any size, even 0, is kept.
TEST_F(WatermarkStoreTest, AStoredSetOfAnySizeIsKept)
{
    const std::string mine = Record("", u"Mine", u"Mine", 2, 30, 10, 5, 5, 1);
    const struct {
        const char* what;
        DWORD count;
    } cases[] = {{"six", 6}, {"thirty", 30}, {"three", 3}, {"zero", 0}};
    std::u16string name = kPrinter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set(u"WMInfoCnt", REG_DWORD, Dword(c.count));
        for (const char16_t* v : kValueNames) {
            Set(v, REG_BINARY, mine);
        }
        EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 1);
        EXPECT_EQ(Get(u"WMInfoCnt"), Dword(c.count));
        for (const char16_t* v : kValueNames) {
            EXPECT_EQ(Get(v), mine) << testkit::U8(v);
        }
    }
}

// The ANSI export installs the same defaults; a failed write is the export's answer, and the
// count, written last, stays absent so that the next initialisation tries again.
TEST_F(WatermarkStoreTest, TheAnsiExportAndAFailedInstall)
{
    ZPlat_FailNextPrinterDataWrite(u"WaterMark4", ERROR_DISK_FULL);
    std::u16string name = kPrinter;
    EXPECT_EQ(Prc_RegDefWMarkW(name.c_str()), 0);
    EXPECT_TRUE(Get(u"WMInfoCnt").empty());

    std::string ansi;
    for (char16_t c : name) {
        ansi.push_back(static_cast<char>(c));
    }
    EXPECT_EQ(Prc_RegDefWMarkA(ansi.c_str()), 1);
    EXPECT_EQ(Get(u"WMInfoCnt"), Dword(6));
    EXPECT_EQ(Get(u"WaterMark4"), TheSixDefaults()[3]);
    EXPECT_EQ(Prc_RegDefWMarkA(nullptr), 0);
}

// A printer that cannot be opened gets nothing and the answer 0.
TEST_F(WatermarkStoreTest, AnUnknownPrinterGivesZero)
{
    EXPECT_EQ(Prc_RegDefWMarkW(u"No Such Printer"), 0);
    EXPECT_TRUE(Get(u"WMInfoCnt").empty());
}

// Records as the stores hold them, built from the test's byte images.
std::vector<WMINFO> Records(const std::vector<std::string>& images)
{
    std::vector<WMINFO> out(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        std::memcpy(&out[i], images[i].data(), sizeof(WMINFO));
    }
    return out;
}

std::string Bytes(const WMINFO& w) { return std::string(reinterpret_cast<const char*>(&w), sizeof w); }

// The shared set through the printer data, the personal set through the user's key: written and
// read back byte for byte; shrinking a shared set empties the values past the new count.
TEST_F(WatermarkStoreTest, BothSetsRoundTripByteForByte)
{
    std::vector<std::string> images = TheSixDefaults();
    images[1] = Record("", u"Mine", u"Hand made", 4, 600, -180, -100, 100, 3);
    images[1][446] = 1;
    images[1][447] = 1;
    images[1][448] = 1;
    std::memcpy(&images[1][422], "\x0a\x14\x1e\xff", 4);  // a picked colour: 10, 20, 30 and the marker
    const std::vector<WMINFO> five = Records({images[0], images[1], images[2], images[3], images[4]});
    std::u16string name = kPrinter;
    ASSERT_TRUE(SetPublicWMarkList(name.c_str(), five.data(), 5));
    EXPECT_EQ(Get(u"WMInfoCnt"), Dword(5));
    EXPECT_EQ(Get(u"WaterMark2"), images[1]);
    WMINFO* read = nullptr;
    ASSERT_EQ(GetPublicWMarkList(printer_, &read), DWORD(5));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Bytes(read[i]), images[i]) << i;
    }
    EXPECT_EQ(Bytes(read[5]), std::string(449, '\0')) << "the zeroed slot behind the records";
    LocalFree(read);

    ASSERT_TRUE(SetPublicWMarkList(name.c_str(), five.data(), 2));
    EXPECT_EQ(Get(u"WMInfoCnt"), Dword(2));
    for (const char16_t* v : {u"WaterMark3", u"WaterMark4", u"WaterMark5"}) {
        DWORD type = 0;
        DWORD needed = 1;
        std::u16string value = v;
        EXPECT_EQ(GetPrinterDataW(printer_, value.data(), &type, nullptr, 0, &needed), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(needed, 0u) << testkit::U8(v) << " is emptied";
    }

    ASSERT_TRUE(SetPrivateWMarkList(u"Vendor", u"\\\\server\\queue", u"Driver", five.data(), 3));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\Driver\\server\\queue", 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "the connection's server and queue are two key levels";
    RegCloseKey(key);
    ASSERT_EQ(GetPrivateWMarkList(u"Vendor", u"\\\\server\\queue", u"Driver", &read), DWORD(3));
    EXPECT_EQ(Bytes(read[1]), images[1]);
    LocalFree(read);
    ASSERT_TRUE(SetPrivateWMarkList(u"Vendor", u"\\\\server\\queue", u"Driver", five.data(), 1));
    ASSERT_EQ(GetPrivateWMarkList(u"Vendor", u"\\\\server\\queue", u"Driver", &read), DWORD(1));
    LocalFree(read);
    EXPECT_EQ(GetPrivateWMarkList(u"Vendor", u"Nobody", u"Driver", &read), DWORD(0));
    EXPECT_EQ(read, nullptr);
}

// Stored values are outside input: a shared value of 448 bytes drops the whole set, the same short
// value in the personal set passes zero-padded; texts without a terminator are cut inside their
// fields and unknown codes take the template's; a huge count reads no more than the cap.
TEST_F(WatermarkStoreTest, StoredRecordsAreCheckedBeforeUse)
{
    std::vector<std::string> images = TheSixDefaults();
    Set(u"WMInfoCnt", REG_DWORD, Dword(3));
    Set(u"WaterMark1", REG_BINARY, images[0]);
    Set(u"WaterMark2", REG_BINARY, images[1].substr(0, 448));
    Set(u"WaterMark3", REG_BINARY, images[2]);
    WMINFO* read = reinterpret_cast<WMINFO*>(1);
    EXPECT_EQ(GetPublicWMarkList(printer_, &read), DWORD(0));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(GetPublicWMarkList(printer_, nullptr), DWORD(0));

    std::string wild = images[0];
    for (size_t at = 0; at < 354 + 64; ++at) {
        wild[at] = 'A';  // key, title, text and face without a terminator
    }
    wild[418] = 9;                     // style
    std::memset(&wild[422], 0x12, 4);  // colour with a marker byte that is neither 0 nor 0xFF
    wild[444] = 7;                     // frame
    std::u16string name = kPrinter;
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\V\\D\\P", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const DWORD count = 0x7FFFFFFF;
    RegSetValueExW(key, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
    const std::string shortOne = images[1].substr(0, 448);
    RegSetValueExW(key, u"WaterMark1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(wild.data()), 449);
    RegSetValueExW(key, u"WaterMark2", 0, REG_BINARY, reinterpret_cast<const BYTE*>(shortOne.data()), 448);
    for (int i = 3; i <= 25; ++i) {
        std::u16string v = u"WaterMark" + testkit::W(std::to_string(i));
        RegSetValueExW(key, v.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(images[2].data()), 449);
    }
    RegCloseKey(key);
    ASSERT_EQ(GetPrivateWMarkList(u"V", u"P", u"D", &read), DWORD(20)) << "at most 20 personal records";
    const WMINFO& w = read[0];
    EXPECT_EQ(+w.szKey[31], 0);
    EXPECT_EQ(+w.szWmkTitle[31], 0);
    EXPECT_EQ(+w.szWmkStr[128], 0);
    EXPECT_EQ(+w.szFontName[31], 0);
    EXPECT_EQ(+w.szWmkTitle[30], u'\u4141');
    const WMINFO& tpl = GetNewWatermarkTemplate();
    EXPECT_EQ(+w.nStyle, +tpl.nStyle);
    EXPECT_EQ(+w.crColor, +tpl.crColor);
    EXPECT_EQ(+w.wFrame, +tpl.wFrame);
    EXPECT_EQ(Bytes(read[1]), shortOne + std::string(1, '\0'));
    LocalFree(read);
}

// A write that fails in the middle leaves the previous set readable as it was and says so; a user
// without the administrator right cannot write the shared set and changes nothing.
TEST_F(WatermarkStoreTest, AFailedOrRefusedWriteKeepsTheOldSet)
{
    const std::vector<std::string> images = TheSixDefaults();
    const std::vector<WMINFO> old = Records({images[0], images[1], images[2]});
    std::vector<WMINFO> fresh = Records({images[3], images[4], images[5], images[0]});
    std::u16string name = kPrinter;
    ASSERT_TRUE(SetPublicWMarkList(name.c_str(), old.data(), 3));
    for (const char16_t* failing : {u"WaterMark1", u"WaterMark3", u"WaterMark4", u"WMInfoCnt"}) {
        SCOPED_TRACE(testkit::U8(failing));
        ZPlat_FailNextPrinterDataWrite(failing, ERROR_DISK_FULL);
        EXPECT_FALSE(SetPublicWMarkList(name.c_str(), fresh.data(), 4));
        WMINFO* read = nullptr;
        ASSERT_EQ(GetPublicWMarkList(printer_, &read), DWORD(3));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Bytes(read[i]), images[i]) << i;
        }
        LocalFree(read);
    }

    ASSERT_TRUE(testkit::SwitchUser("plain", false));
    EXPECT_FALSE(SetPublicWMarkList(name.c_str(), fresh.data(), 4));
    EXPECT_FALSE(SetPublicWMarkList(name.c_str(), fresh.data(), 0));
    EXPECT_EQ(Get(u"WMInfoCnt"), Dword(3));
    EXPECT_EQ(Get(u"WaterMark1"), images[0]);
    EXPECT_TRUE(SetPrivateWMarkList(u"V", name.c_str(), u"D", fresh.data(), 4)) << "the personal set is the user's";
}

// The personal set the same way: a registry write failing at any record or at the count leaves
// the old set readable, for a longer and for a shorter new set.
TEST_F(WatermarkStoreTest, AFailedPersonalWriteKeepsTheOldSet)
{
    const std::vector<std::string> images = TheSixDefaults();
    const std::vector<WMINFO> old = Records({images[0], images[1], images[2]});
    const std::vector<WMINFO> fresh = Records({images[3], images[4], images[5], images[0]});
    const struct {
        const char16_t* failing;
        DWORD count;
    } cases[] = {{u"WaterMark1", 4}, {u"WaterMark3", 4}, {u"WaterMark4", 4}, {u"WMInfoCnt", 4}, {u"WMInfoCnt", 1}};
    ASSERT_TRUE(SetPrivateWMarkList(u"V", u"P", u"D", old.data(), 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.failing) + " of " + std::to_string(c.count));
        ZPlat_FailNextRegistryWrite(c.failing, ERROR_DISK_FULL);
        EXPECT_FALSE(SetPrivateWMarkList(u"V", u"P", u"D", fresh.data(), c.count));
        ZPlat_FailNextRegistryWrite(nullptr, 0);
        WMINFO* read = nullptr;
        ASSERT_EQ(GetPrivateWMarkList(u"V", u"P", u"D", &read), DWORD(3));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Bytes(read[i]), images[i]) << i;
        }
        LocalFree(read);
    }
    EXPECT_TRUE(SetPrivateWMarkList(u"V", u"P", u"D", fresh.data(), 4)) << "the next write goes through";
}

// The stored order is reconciled with the records: entries that name no record of their own set,
// or a record named before, are dropped; records nobody names follow, shared ones first.
TEST_F(WatermarkStoreTest, TheOrderIsReconciledWithTheRecords)
{
    const std::vector<WMINFO> shared = Records(
        {Record("WM_001", u"Memo", u"x", 1, 72, 0, 0, 0, 1), Record("WM_002", u"Draft", u"x", 1, 72, 0, 0, 0, 1)});
    const std::vector<WMINFO> personal =
        Records({Record("", u"Memo", u"x", 1, 72, 0, 0, 0, 1), Record("", u"Note", u"x", 1, 72, 0, 0, 0, 1)});
    auto entry = [](LONG isPublic, const char16_t* title) {
        WMORDER e{};
        e.bPublic = isPublic;
        CopyWideCut(e.szName, 32, title);
        return e;
    };
    const struct {
        const char* what;
        std::vector<WMORDER> stored;  // empty: no order key at all
        std::vector<std::pair<LONG, std::u16string>> expected;
    } cases[] = {
        {"no order stored", {}, {{1, u"Memo"}, {1, u"Draft"}, {0, u"Memo"}, {0, u"Note"}}},
        {"kept as stored",
         {entry(0, u"Note"), entry(1, u"Draft"), entry(0, u"Memo"), entry(1, u"Memo")},
         {{0, u"Note"}, {1, u"Draft"}, {0, u"Memo"}, {1, u"Memo"}}},
        {"wrong set, twice named, wrong case",
         {entry(1, u"Note"), entry(0, u"Note"), entry(0, u"Note"), entry(1, u"draft")},
         {{0, u"Note"}, {1, u"Memo"}, {1, u"Draft"}, {0, u"Memo"}}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string printer = u"P" + testkit::W(std::to_string(run++));
        if (!c.stored.empty()) {
            ASSERT_TRUE(
                SetWMarkOrder(u"V", printer.c_str(), u"D", c.stored.data(), static_cast<DWORD>(c.stored.size())));
        }
        WMORDER* order = nullptr;
        const DWORD n = GetWMarkOrder(u"V", printer.c_str(), u"D", 2, shared.data(), 2, personal.data(), &order);
        ASSERT_EQ(n, c.expected.size());
        for (DWORD i = 0; i < n; ++i) {
            EXPECT_EQ(+order[i].bPublic, c.expected[i].first) << i;
            EXPECT_EQ(std::u16string(order[i].szName), c.expected[i].second) << i;
        }
        LocalFree(order);
    }
    // A shorter order written later leaves no stale entry behind it.
    const WMORDER two[] = {entry(0, u"Note"), entry(1, u"Memo")};
    ASSERT_TRUE(SetWMarkOrder(u"V", u"P1", u"D", two, 2));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\V\\D\\P1\\WMOrder", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"WMOrder01", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_NE(RegQueryValueExW(key, u"WMOrder02", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
    WMORDER* order = nullptr;
    EXPECT_EQ(GetWMarkOrder(u"V", u"P1", u"D", 0, nullptr, 0, nullptr, &order), DWORD(0));
    EXPECT_EQ(order, nullptr);
}

// A sheet's lists: loaded with room for 30, 20 and 50; written back only when they differ from
// the store, so a user without the right applies an unchanged shared set without a write, while a
// changed one is refused by the spooler and leaves the store as it was.
TEST_F(WatermarkStoreTest, ASheetWritesBackOnlyWhatChanged)
{
    std::u16string name = kPrinter;
    ASSERT_EQ(Prc_RegDefWMarkW(name.c_str()), 1);
    auto work = std::make_unique<SHEETWORK>();
    std::memset(work.get(), 0, sizeof(SHEETWORK));
    LoadSheetWMarks(work.get(), printer_, u"V", name.c_str(), u"D");
    ASSERT_EQ(+work->dwPublicWMarkCount, 6u);
    EXPECT_EQ(+work->dwPrivateWMarkCount, 0u);
    ASSERT_EQ(+work->dwWMarkOrderCount, 6u);
    EXPECT_NE(+work->pPrivateWMarks, nullptr) << "room for the personal set, empty";
    EXPECT_TRUE(FieldTextEqualsW(work->pWMarkOrder[5].szName, 64, u"FINAL"));

    ASSERT_TRUE(testkit::SwitchUser("plain", false));
    EXPECT_TRUE(SaveSheetWMarks(work.get(), printer_, FALSE, u"V", name.c_str(), u"D"));
    work->pPublicWMarks[0].nAngle = 45;
    EXPECT_FALSE(SaveSheetWMarks(work.get(), printer_, FALSE, u"V", name.c_str(), u"D"));
    EXPECT_EQ(Get(u"WaterMark1"), TheSixDefaults()[0]);
    EXPECT_TRUE(SaveSheetWMarks(work.get(), printer_, TRUE, u"V", name.c_str(), u"D"))
        << "a document sheet of a connection never writes the shared set";

    ASSERT_TRUE(testkit::SwitchUser("admin", true));
    EXPECT_TRUE(SaveSheetWMarks(work.get(), printer_, FALSE, u"V", name.c_str(), u"D"));
    EXPECT_EQ(Get(u"WaterMark1")[426], 45);
    FreeSheetWMarks(work.get());
    EXPECT_EQ(+work->pPublicWMarks, nullptr);
    EXPECT_EQ(+work->dwWMarkOrderCount, 0u);
}

// A stored face that the display does not know comes to the sheet as the default face, in both
// sets; the replacement alone is no change, so a user without the right still applies cleanly and
// the store keeps what it had.
TEST_F(WatermarkStoreTest, AnUnknownFaceIsReplacedWhenASheetLoads)
{
    std::u16string name = kPrinter;
    const std::vector<std::string> images = TheSixDefaults();
    std::vector<WMINFO> records = Records({images[0], images[1]});
    SetFieldTextW(records[1].szFontName, sizeof records[1].szFontName, u"No Such Face");
    ASSERT_TRUE(SetPublicWMarkList(name.c_str(), records.data(), 2));
    ASSERT_TRUE(SetPrivateWMarkList(u"V", name.c_str(), u"D", records.data(), 2));
    const std::string stored = Get(u"WaterMark2");

    auto work = std::make_unique<SHEETWORK>();
    std::memset(work.get(), 0, sizeof(SHEETWORK));
    LoadSheetWMarks(work.get(), printer_, u"V", name.c_str(), u"D");
    ASSERT_EQ(+work->dwPublicWMarkCount, 2u);
    ASSERT_EQ(+work->dwPrivateWMarkCount, 2u);
    for (const WMINFO* set : {work->pPublicWMarks, work->pPrivateWMarks}) {
        EXPECT_TRUE(FieldTextEqualsW(set[1].szFontName, sizeof set[1].szFontName, u"Arial"));
        EXPECT_EQ(std::memcmp(&set[0], &records[0], sizeof(WMINFO)), 0) << "a known face stays";
    }
    ASSERT_TRUE(testkit::SwitchUser("plain", false));
    EXPECT_TRUE(SaveSheetWMarks(work.get(), printer_, FALSE, u"V", name.c_str(), u"D"));
    EXPECT_EQ(Get(u"WaterMark2"), stored);
    FreeSheetWMarks(work.get());
}

}  // namespace
