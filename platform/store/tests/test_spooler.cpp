// The spooler: rights, printer data, printer and driver records, forms, ports and jobs.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platctl/control.h"
#include "platctl/store_control.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;
using testkit::W;

// The printer each test finds in place, made by SetUp.
constexpr const char16_t* kPrinter = ZPLAT_SAMPLE_PRINTER_NAME;

// A DEVMODE-shaped block: dmSize at 68, dmDriverExtra at 70.
std::string DevMode(WORD size, WORD extra, char fill)
{
    // The block is size + extra bytes long: DevMode(220, 16) gives 236. size must be at least 72,
    // or the two fields written below would not lie inside the main part. The other bytes are all
    // the fill letter, so blocks made with different letters can be told apart.
    std::string dm(size_t(size) + extra, fill);
    std::memcpy(&dm[68], &size, 2);
    std::memcpy(&dm[70], &extra, 2);
    return dm;
}

// Gives each test one sample printer with a file port. Most records are read with Fetch, which
// checks the size protocol on the way, so the tests themselves can turn to the contents.
class SpoolerTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        portFile_ = testkit::MakeSamplePrinter();
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // printer and a port path.
        ASSERT_FALSE(portFile_.empty());
    }
    // A whole call through the size protocol: the size query, then the call with that size.
    template <class F>
    static std::vector<BYTE> Fetch(F call)
    {
        // The call takes a buffer, its size and a pointer for the size needed. Asked with no
        // buffer it has to fail with ERROR_INSUFFICIENT_BUFFER, so Fetch does not suit calls that
        // succeed or fail in another way there.
        DWORD needed = 0;
        EXPECT_FALSE(call(nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        // At least one byte, so that data() is usable even if the size query gave 0. The 0xCD
        // filler keeps unwritten bytes from passing for zeros.
        std::vector<BYTE> buf(needed ? needed : 1, 0xCD);
        DWORD again = 0;
        // For a record of 100 bytes the calls offer 0, 99 and 100 bytes, and all three must name
        // 100. With a need of 1 the short call would only repeat the size query, so it is left
        // out.
        if (needed > 1) {
            EXPECT_FALSE(call(buf.data(), needed - 1, &again)) << "one byte short";
            EXPECT_EQ(again, needed);
        }
        EXPECT_TRUE(call(buf.data(), needed, &again)) << GetLastError();
        EXPECT_EQ(again, needed);
        return buf;
    }
    // Tells whether a record's pointer leads into the buffer that came with it, so that the record
    // stands on its own. It looks at the start of the pointed-to data and not at its end; a null
    // pointer counts as outside.
    static bool Inside(const std::vector<BYTE>& buf, const void* p)
    {
        auto* b = static_cast<const BYTE*>(p);
        return b >= buf.data() && b < buf.data() + buf.size();
    }
    // The port file's path in the host's form, for the file helpers. Where a port name is wanted
    // it goes through ZPlat_ToWindowsPath.
    std::string portFile_;
};

// Checks what a plain user is refused, and then the one setting he may change, his own DEVMODE,
// seen from his side and from another user's.
TEST_F(SpoolerTest, PlainUsersUseButDoNotAdminister)
{
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    EXPECT_EQ(testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(testkit::OpenTestPrinter(kPrinter, PRINTER_ACCESS_ADMINISTER), nullptr);
    // With the default arguments the handle asks for use access only, which a plain user gets.
    HANDLE h = testkit::OpenTestPrinter();
    ASSERT_NE(h, nullptr);

    DWORD v = 7;
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"InitializeData"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"InitializeData")), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The record holds no DEVMODE; the call must be refused for its missing right.
    PRINTER_INFO_8W eight{nullptr};
    EXPECT_FALSE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&eight), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Level 0 takes no record: the command is in the last argument.
    EXPECT_FALSE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
    EXPECT_FALSE(DeletePrinter(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // The user's own default DEVMODE is his to set, and only his.
    std::string dm = DevMode(220, 16, 'a');
    // Level 9 is the per-user DEVMODE, so the handle with use access is enough, where level 8 was
    // refused above.
    PRINTER_INFO_9W nine{reinterpret_cast<LPDEVMODEW>(dm.data())};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&nine), 0));
    auto mine = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 9, b, n, need); });
    auto* got = reinterpret_cast<PRINTER_INFO_9W*>(mine.data());
    ASSERT_NE(got->pDevMode, nullptr);
    // Compares all 236 bytes, the 16 driver bytes behind the main part included.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got->pDevMode), dm.size()), dm);
    // Level 2 gives what a job starts from: his own DEVMODE; level 8 still the printer's.
    const auto levelDevMode = [&](DWORD level) {
        // h is captured by reference, so after bob's handle is put in h the same lambda reads the
        // printer as bob.
        auto rec = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, level, b, n, need); });
        const LPDEVMODEW p = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(rec.data())->pDevMode
                                        : reinterpret_cast<PRINTER_INFO_8W*>(rec.data())->pDevMode;
        // The length comes from the block's own two size fields, and the bytes are copied out
        // because rec ends with the lambda. A null DEVMODE becomes an empty string.
        return p ? std::string(reinterpret_cast<char*>(p), size_t(p->dmSize) + p->dmDriverExtra) : std::string();
    };
    EXPECT_EQ(levelDevMode(2), dm);
    // No printer DEVMODE has been stored in this test, so this is the empty string, and bob's
    // level 2 must match it below.
    const std::string printers = levelDevMode(8);
    EXPECT_NE(printers, dm);
    ClosePrinter(h);

    ASSERT_TRUE(testkit::SwitchUser("bob", false));
    h = testkit::OpenTestPrinter();
    // A user without a DEVMODE still gets a level 9 record; only the pointer in it is null.
    auto his = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 9, b, n, need); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(his.data())->pDevMode, nullptr);
    EXPECT_EQ(levelDevMode(2), printers) << "without his own, the printer's";
    ClosePrinter(h);

    // Adding printers and ports is for administrators too.
    PRINTER_INFO_2W info{};
    // Local strings, because the record's fields point to writable text and have to stay valid
    // during the call.
    std::u16string name = u"Second", port = u"IP_192.0.2.9", driver = ZPLAT_SAMPLE_DRIVER_NAME;
    info.pPrinterName = name.data();
    info.pDriverName = driver.data();
    info.pPortName = port.data();
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)), nullptr);
    // The port named here does not exist either, but the answer is about rights: they are checked
    // before the record's contents.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ZPlat_AddPort(u"IP_192.0.2.9", ZPLAT_MONITOR_TCPIP, u"192.0.2.9"));
}

// Values are written with an administrator's handle and read with a plain one, then listed and
// deleted.
TEST_F(SpoolerTest, PrinterDataFollowsTheSizeProtocol)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    std::string chunk(1024, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) {
        // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and a
        // shifted or shortened copy would differ.
        chunk[i] = static_cast<char>(i * 7);
    }
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Private DevMode01"), REG_BINARY,
                              reinterpret_cast<BYTE*>(chunk.data()), 1024),
              ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"InitializeData"), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_SUCCESS);
    // A value may be empty: null data with a size of 0 is stored and is listed among the others
    // later.
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Empty"), REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    ClosePrinter(h);

    h = testkit::OpenTestPrinter();  // reading needs no more than use access
    // result, needed and type are what the call must leave behind. 0xEEEE is the marker both
    // outputs start with, so in the row for the missing value it means that they were not written.
    struct Case {
        const char* what;
        const char16_t* name;
        DWORD size;
        DWORD result;
        DWORD needed;
        DWORD type;
    };
    // needed is the size of the stored value, not of the buffer: a dword asked for with 8 bytes
    // reports 4. Too little room gives ERROR_MORE_DATA, but the size query on "Empty" succeeds,
    // since 0 bytes are enough for it.
    const Case cases[] = {
        {"size query", u"Private DevMode01", 0, ERROR_MORE_DATA, 1024, REG_BINARY},
        {"one byte short", u"Private DevMode01", 1023, ERROR_MORE_DATA, 1024, REG_BINARY},
        {"exact", u"Private DevMode01", 1024, ERROR_SUCCESS, 1024, REG_BINARY},
        {"room to spare", u"Private DevMode01", 4096, ERROR_SUCCESS, 1024, REG_BINARY},
        {"name without case", u"private devmode01", 1024, ERROR_SUCCESS, 1024, REG_BINARY},
        {"dword", u"InitializeData", 4, ERROR_SUCCESS, 4, REG_DWORD},
        {"dword asked for 8", u"InitializeData", 8, ERROR_SUCCESS, 4, REG_DWORD},
        {"empty value, size query", u"Empty", 0, ERROR_SUCCESS, 0, REG_BINARY},
        {"missing value", u"Private DevMode02", 4096, ERROR_FILE_NOT_FOUND, 0xEEEE, 0xEEEE},
    };
    for (const Case& c : cases) {
        std::string buf(4096, '\x11');
        DWORD needed = 0xEEEE, type = 0xEEEE;
        // A row of size 0 passes a null buffer as well, which makes it a pure size query.
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(c.name), &type,
                                   c.size ? reinterpret_cast<BYTE*>(buf.data()) : nullptr, c.size, &needed);
        EXPECT_EQ(rc, c.result) << c.what;
        EXPECT_EQ(needed, c.needed) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
        // The contents are compared for the 1024-byte value. After a failure the whole buffer must
        // still hold its filler, so no partial copy is allowed, not even at 1023 of 1024 bytes.
        if (rc == ERROR_SUCCESS && c.needed == 1024) {
            EXPECT_EQ(buf.substr(0, 1024), chunk) << c.what;
        } else if (rc != ERROR_SUCCESS) {
            EXPECT_EQ(buf, std::string(4096, '\x11')) << c.what << ": the buffer is untouched";
        }
    }
    DWORD needed = 0;
    // The name and the pointer for the needed size are both required; either one null is an
    // invalid parameter.
    EXPECT_EQ(GetPrinterDataW(h, nullptr, nullptr, nullptr, 0, &needed), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Empty"), nullptr, nullptr, 0, nullptr),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Enumeration: the sizes that fit every value, then the values in the order written.
    DWORD nameBytes = 0, dataBytes = 0;
    // With both sizes 0 the call returns the largest name and the largest data of the printer's
    // values, not those of value 0 as such. The longest name has 17 characters, so with its
    // terminator it needs 36 bytes.
    ASSERT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes), ERROR_SUCCESS);
    EXPECT_EQ(nameBytes, sizeof(u"Private DevMode01"));
    EXPECT_EQ(dataBytes, 1024u);
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[64];
        std::string data(dataBytes, '\0');
        DWORD nb = 0, db = 0, type = 0;
        // Sizes count bytes here, for names too, unlike the character counts of RegEnumKeyExW. The
        // two maxima from the first call let each value fit at the first try.
        DWORD rc =
            EnumPrinterDataW(h, i, name, nameBytes, &nb, &type, reinterpret_cast<BYTE*>(data.data()), dataBytes, &db);
        if (rc == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(rc, ERROR_SUCCESS);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Private DevMode01", u"InitializeData", u"Empty"}));
    // Four characters are 8 bytes, too few for the 36 the first name needs; the call has to report
    // the full need and not what would fit.
    WCHAR small[4];
    DWORD nb = 0, db = 0;
    EXPECT_EQ(EnumPrinterDataW(h, 0, small, sizeof small, &nb, nullptr, nullptr, 0, &db),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(nb, sizeof(u"Private DevMode01"));
    ClosePrinter(h);

    h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    // Deletion ignores case, so the second call, in the original spelling, finds nothing left.
    EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"EMPTY")), ERROR_SUCCESS);
    EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"Empty")), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ClosePrinter(h);
}

// Reads the sample printer at each supported level, then changes it as an administrator: DEVMODE,
// name and directory action. The later steps build on the earlier ones, so their order matters.
TEST_F(SpoolerTest, PrinterRecordsAtEveryLevel)
{
    HANDLE h = testkit::OpenTestPrinter();
    ASSERT_NE(h, nullptr);
    auto two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 2, b, n, need); });
    // p2 and the strings it leads to lie in two, so they are valid only as long as that vector is
    // neither changed nor replaced.
    auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(two.data());
    EXPECT_EQ(std::u16string(p2->pPrinterName), kPrinter);
    EXPECT_TRUE(Inside(two, p2->pPrinterName) && Inside(two, p2->pPortName) && Inside(two, p2->pDriverName));
    EXPECT_EQ(std::u16string(p2->pDriverName), ZPLAT_SAMPLE_DRIVER_NAME);
    // The port file lies in the state folder, which stores it by its place there.
    EXPECT_EQ(std::u16string(p2->pPortName), u"output\\" + std::u16string(kPrinter) + u".prn");
    EXPECT_EQ(p2->pDevMode, nullptr) << "no printer DEVMODE until the driver stores one";
    EXPECT_EQ(std::u16string(p2->pDatatype), u"RAW");
    EXPECT_EQ(std::u16string(p2->pPrintProcessor), u"winprint");
    EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_DEFAULT) << "the first printer is the default";

    auto one = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 1, b, n, need); });
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_1W*>(one.data())->pName), kPrinter);
    auto four = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 4, b, n, need); });
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_4W*>(four.data())->pPrinterName), kPrinter);
    auto five = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 5, b, n, need); });
    // The port name must agree between levels 5 and 2.
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_5W*>(five.data())->pPortName), p2->pPortName);
    auto seven = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 7, b, n, need); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_7W*>(seven.data())->dwAction, static_cast<DWORD>(DSPRINT_UNPUBLISH));
    DWORD needed = 0;
    // An unknown level is reported as such, before any size is worked out.
    EXPECT_FALSE(GetPrinterW(h, 3, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(h);

    // An administrator stores the printer's DEVMODE (level 8), renames the printer (level 2),
    // and the printer keeps its data.
    h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    // 220 + 7812 = 8032 bytes, a block whose driver part is far larger than its main part.
    std::string dm = DevMode(220, 7812, 'd');
    PRINTER_INFO_8W eight{reinterpret_cast<LPDEVMODEW>(dm.data())};
    ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&eight), 0));
    // An injected failure hits the next call of its level once and changes nothing; a cancelled
    // one never happens.
    std::string other = DevMode(220, 7812, 'o');
    PRINTER_INFO_8W otherEight{reinterpret_cast<LPDEVMODEW>(other.data())};
    ZPlat_FailNextSetPrinter(8, ERROR_DISK_FULL);
    // The call carries a valid record and proper rights, so the error can come only from the
    // injected failure. The read that follows must still find the block of d's.
    EXPECT_FALSE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&otherEight), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    auto kept = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 8, b, n, need); });
    const DEVMODEW* keptDm = reinterpret_cast<PRINTER_INFO_8W*>(kept.data())->pDevMode;
    ASSERT_NE(keptDm, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(keptDm), dm.size()), dm);
    ZPlat_FailNextSetPrinter(8, ERROR_DISK_FULL);
    // A second call with success as the error withdraws the failure armed just before.
    ZPlat_FailNextSetPrinter(0, ERROR_SUCCESS);
    EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&eight), 0));
    DWORD one32 = 1;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"InitializeData"), REG_DWORD, reinterpret_cast<BYTE*>(&one32), 4),
              ERROR_SUCCESS);
    // The new record replaces the old buffer, so p2 has to be taken from it again before it is
    // used.
    two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 2, b, n, need); });
    p2 = reinterpret_cast<PRINTER_INFO_2W*>(two.data());
    ASSERT_NE(p2->pDevMode, nullptr);
    EXPECT_TRUE(Inside(two, p2->pDevMode));
    // The DEVMODE is read in place as a structure, so it must start at a multiple of 8 within the
    // record.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p2->pDevMode) % 8, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p2->pDevMode), dm.size()), dm);
    std::u16string newName = u"Renamed QLM";
    // Read, change one pointer, write back. newName lies outside the buffer, which the call
    // accepts, and must live until SetPrinterW returns.
    p2->pPrinterName = newName.data();
    ASSERT_TRUE(SetPrinterW(h, 2, two.data(), 0));
    std::string bad = DevMode(220, 0, 'x');
    // A dmSize of 40 would end before the two size fields themselves, at 68 and 70, so the block
    // must be refused although 220 bytes are there.
    WORD tooSmall = 40;
    std::memcpy(&bad[68], &tooSmall, 2);
    eight.pDevMode = reinterpret_cast<LPDEVMODEW>(bad.data());
    EXPECT_FALSE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&eight), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Empties the list first, so that the count below covers this test's own actions only.
    ZPlat_ClearDirectoryActions();
    PRINTER_INFO_7W seven7{nullptr, DSPRINT_UPDATE};
    EXPECT_TRUE(SetPrinterW(h, 7, reinterpret_cast<BYTE*>(&seven7), 0));
    // An action that is none of the known ones must fail and leave no entry.
    PRINTER_INFO_7W badAction{nullptr, 0x40};
    EXPECT_FALSE(SetPrinterW(h, 7, reinterpret_cast<BYTE*>(&badAction), 0));
    seven7.dwAction = DSPRINT_UNPUBLISH;
    EXPECT_TRUE(SetPrinterW(h, 7, reinterpret_cast<BYTE*>(&seven7), 0));
    ASSERT_EQ(ZPlat_DirectoryActionCount(), 2u) << "the refused action is not recorded";
    const DWORD recorded[] = {DSPRINT_UPDATE, DSPRINT_UNPUBLISH};
    for (DWORD i = 0; i < 2; ++i) {
        DWORD action = 0;
        WCHAR name[8] = {};
        // Eight characters hold "Renamed" and the terminator; the rest of "Renamed QLM" is dropped
        // and the call still succeeds.
        ASSERT_TRUE(ZPlat_GetDirectoryAction(i, &action, name, 8));
        EXPECT_EQ(action, recorded[i]);
        EXPECT_EQ(std::u16string(name), u"Renamed") << "cut to the buffer";
    }
    // Two actions have the indices 0 and 1, so 2 lies past the end and gives FALSE.
    EXPECT_FALSE(ZPlat_GetDirectoryAction(2, nullptr, nullptr, 0));
    ZPlat_ClearDirectoryActions();
    EXPECT_EQ(ZPlat_DirectoryActionCount(), 0u);
    ClosePrinter(h);
    EXPECT_EQ(testkit::OpenTestPrinter(kPrinter), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    // The new name is found without regard to case, and the old one no longer opens anything.
    h = testkit::OpenTestPrinter(u"renamed qlm");
    ASSERT_NE(h, nullptr);
    DWORD v = 0;
    // This value was stored before the renaming, so printer data has to follow the printer and not
    // its name.
    EXPECT_EQ(
        GetPrinterDataW(h, const_cast<LPWSTR>(u"InitializeData"), nullptr, reinterpret_cast<BYTE*>(&v), 4, &needed),
        ERROR_SUCCESS);
    EXPECT_EQ(v, 1u);
    ClosePrinter(h);
}

// Checks the driver's file paths at three levels and that the driver folder agrees with them.
TEST_F(SpoolerTest, DriverFilesAndFolder)
{
    HANDLE h = testkit::OpenTestPrinter();
    auto d1 = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(h, nullptr, 1, b, n, need); });
    EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_1W*>(d1.data())->pName), ZPLAT_SAMPLE_DRIVER_NAME);
    auto d3 = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(h, nullptr, 3, b, n, need); });
    auto* info = reinterpret_cast<DRIVER_INFO_3W*>(d3.data());
    // This path ends in a backslash, so file names can be added to it directly.
    std::u16string dir = testkit::DriverDirW();
    EXPECT_EQ(std::u16string(info->pDriverPath), dir + u"ZUNTAR_X.DLL");
    EXPECT_EQ(std::u16string(info->pConfigFile), dir + u"ZUNTAR_C.DLL");
    EXPECT_EQ(std::u16string(info->pDataFile), dir + u"ZUNTAR_D.VPD");
    EXPECT_EQ(std::u16string(info->pHelpFile), dir + u"ZUNTAR__.HLP");
    EXPECT_EQ(std::u16string(info->pEnvironment), ZPLAT_PRINT_ENVIRONMENT);
    EXPECT_EQ(info->cVersion, 3u);
    auto d2 = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(h, nullptr, 2, b, n, need); });
    EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(d2.data())->pConfigFile), dir + u"ZUNTAR_C.DLL");
    DWORD needed = 0;
    // The environment names the platform a driver was made for; one that is not known here is an
    // error of its own, not a size query.
    EXPECT_FALSE(GetPrinterDriverW(h, const_cast<LPWSTR>(u"Windows 4.0"), 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ENVIRONMENT));
    ClosePrinter(h);

    auto folder = Fetch(
        [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, n, need); });
    EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(folder.data())) + u"\\", dir);
    // dir has a backslash at its end where folder has its terminator, so both have the same number
    // of characters: for "C:\\d\\" that is 5, or 10 bytes.
    EXPECT_EQ(folder.size(), dir.size() * 2) << "bytes, terminator included";
}

// Lists the built-in forms, then adds, finds and deletes a form as a plain user.
TEST_F(SpoolerTest, FormsBuiltInAndAdded)
{
    HANDLE h = testkit::OpenTestPrinter();
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Kept to the exact size, because the length of this list is compared with that of the longer
    // list further down.
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
    ASSERT_GE(count, 40u);
    auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
    EXPECT_EQ(std::u16string(forms[0].pName), u"Letter");
    bool a4 = false;
    for (DWORD i = 0; i < count; ++i) {
        EXPECT_EQ(forms[i].Flags, static_cast<DWORD>(FORM_BUILTIN));
        if (std::u16string(forms[i].pName) == u"A4") {
            // Sizes are in thousandths of a millimetre: A4 is 210 mm by 297 mm, and its printable
            // area reaches the full width.
            a4 = forms[i].Size.cx == 210000 && forms[i].Size.cy == 297000 && forms[i].ImageableArea.right == 210000;
        }
    }
    EXPECT_TRUE(a4);

    ASSERT_TRUE(testkit::SwitchUser("alice", false));  // users manage their forms
    std::u16string name = u"Tab A4+";
    // A form 225 mm wide and as high as A4. The name points into a local string, which is used
    // again below for the lookups.
    FORM_INFO_1W form{FORM_USER, name.data(), {225000, 297000}, {0, 0, 225000, 297000}};
    ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&form)));
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&form)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // This form has a width of 0 and also a name already taken. The expected error is the one for
    // the size, so the size is checked before the name.
    FORM_INFO_1W badSize{FORM_USER, name.data(), {0, 297000}, {0, 0, 0, 297000}};
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&badSize)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_SIZE));
    // The form was added as "Tab A4+"; it is found in capitals and comes back with its first
    // spelling.
    auto got = Fetch(
        [&](BYTE* b, DWORD n, DWORD* need) { return GetFormW(h, const_cast<LPWSTR>(u"TAB A4+"), 1, b, n, need); });
    EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(got.data())->Size.cx, 225000);
    EXPECT_EQ(std::u16string(reinterpret_cast<FORM_INFO_1W*>(got.data())->pName), name);
    // Only needed matters here, so either outcome is accepted as long as it is not a different
    // error.
    ASSERT_TRUE(EnumFormsW(h, 1, nullptr, 0, &needed, &count) || GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    // The list grows by one record and the name: 7 characters and a terminator, 16 bytes, with no
    // padding between.
    EXPECT_EQ(needed, buf.size() + sizeof(FORM_INFO_1W) + (name.size() + 1) * 2) << "one more form";
    // A built-in form cannot be deleted; the refusal is an invalid parameter and not a question of
    // rights.
    EXPECT_FALSE(DeleteFormW(h, const_cast<LPWSTR>(u"A4")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(DeleteFormW(h, name.data()));
    // With the form gone, even a size query fails, with the error for an unknown name.
    EXPECT_FALSE(GetFormW(h, name.data(), 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
    ClosePrinter(h);
}

// Opens a port by its Xcv name and asks for its address, then does the same with ports and users
// that cannot get one.
TEST_F(SpoolerTest, PortAddressThroughXcv)
{
    ASSERT_TRUE(ZPlat_AddPort(u"IP_192.0.2.7", ZPLAT_MONITOR_TCPIP, u"192.0.2.7"));
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    HANDLE xcv = nullptr;
    // The name is the fixed start ",XcvPort " followed by the port's name.
    std::u16string name = u",XcvPort IP_192.0.2.7";
    ASSERT_TRUE(OpenPrinterW(name.data(), &xcv, &admin));
    DWORD needed = 0, status = 0;
    // There are two results: the return value says that the command reached the port, and status
    // says how the command itself ended. A size query is therefore TRUE with
    // ERROR_INSUFFICIENT_BUFFER in status, and needs 10 characters, or 20 bytes.
    ASSERT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(needed, sizeof(u"192.0.2.7"));
    std::vector<BYTE> out(needed);
    ASSERT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, out.data(), needed, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(reinterpret_cast<WCHAR*>(out.data())), u"192.0.2.7");
    // An unknown command also returns TRUE; only status shows the failure, so callers must check
    // both.
    ASSERT_TRUE(XcvDataW(xcv, u"NoSuchCommand", nullptr, 0, out.data(), needed, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ClosePrinter(xcv);

    // A file port has no address; a plain user gets no Xcv handle at all.
    WCHAR winPath[1024];
    // A file port is named by its path in Windows form, so the host path has to be converted
    // first.
    ZPlat_ToWindowsPath(portFile_.c_str(), winPath, 1024);
    std::u16string local = u",XcvPort " + std::u16string(winPath);
    ASSERT_TRUE(OpenPrinterW(local.data(), &xcv, &admin));
    ASSERT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // needed was 20 from the calls before, so 0 shows that it was written even though the command
    // failed.
    EXPECT_EQ(needed, 0u);
    ClosePrinter(xcv);
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    EXPECT_FALSE(OpenPrinterW(name.data(), &xcv, &admin));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    std::u16string unknown = u",XcvPort IP_198.51.100.1";
    // Back to an administrator, so that the refusal concerns the unknown port and not the user's
    // rights.
    ASSERT_TRUE(testkit::SwitchUser("root-admin", true));
    EXPECT_FALSE(OpenPrinterW(unknown.data(), &xcv, &admin));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
}

// Where the port monitors keep a port's address, as Windows keeps it: the TCP/IP monitor in
// "IPAddress" for a numeric address and in "HostName" for a host name (the other value empty), the
// LPR monitor the server in "Server Name" and the queue in "Printer Name". Removing the port
// removes its key. The spooler library WINSPOOL.DRV offers XcvDataW, which answers no command for
// an LPR port.
TEST_F(SpoolerTest, PortMonitorsKeepTheAddressInTheirKeys)
{
    // value and other name the two registry values of a port, text and otherText what they hold.
    // The LPR row passes only the server as its address: "queue1" comes from the port's name, the
    // part after the colon.
    const struct {
        const char16_t* port;
        const char16_t* monitor;
        const char16_t* address;
        const char16_t* value;
        const char16_t* text;
        const char16_t* other;
        const char16_t* otherText;
    } cases[] = {
        {u"IP_192.0.2.7", ZPLAT_MONITOR_TCPIP, u"192.0.2.7", u"IPAddress", u"192.0.2.7", u"HostName", u""},
        {u"IP_v6", ZPLAT_MONITOR_TCPIP, u"2001:db8::7", u"IPAddress", u"2001:db8::7", u"HostName", u""},
        {u"IP_named", ZPLAT_MONITOR_TCPIP, u"printer7.example.test", u"HostName", u"printer7.example.test",
         u"IPAddress", u""},
        {u"lpd.example.test:queue1", ZPLAT_MONITOR_LPR, u"lpd.example.test", u"Server Name", u"lpd.example.test",
         u"Printer Name", u"queue1"},
    };
    const std::u16string monitors = u"System\\CurrentControlSet\\Control\\Print\\Monitors\\";
    // Expects the value to exist and to be REG_SZ, so an unused one has to be there as empty text
    // and may not be left out.
    auto text = [](HKEY key, const char16_t* name) {
        WCHAR buf[128] = {};
        DWORD size = sizeof buf;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS)
            << testkit::U8(name);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        return std::u16string(buf);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testkit::U8(c.port));
        ASSERT_TRUE(ZPlat_AddPort(c.port, c.monitor, c.address));
        const std::u16string path = monitors + c.monitor + u"\\Ports\\" + c.port;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
        EXPECT_EQ(text(key, c.value), c.text);
        EXPECT_EQ(text(key, c.other), c.otherText);
        RegCloseKey(key);
    }

    using XcvDataFn = BOOL (*)(HANDLE, LPCWSTR, PBYTE, DWORD, PBYTE, DWORD, PDWORD, PDWORD);
    HMODULE spooler = LoadLibraryW(u"C:\\Windows\\System32\\WINSPOOL.DRV");
    ASSERT_NE(spooler, nullptr);
    auto xcvData = reinterpret_cast<XcvDataFn>(GetProcAddress(spooler, "XcvDataW"));
    // The function looked up by name must be the very one this program links to, so both ways give
    // the same behaviour.
    ASSERT_EQ(xcvData, reinterpret_cast<XcvDataFn>(&XcvDataW));
    PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    std::u16string xcvName = u",XcvPort lpd.example.test:queue1";
    HANDLE xcv = nullptr;
    ASSERT_TRUE(OpenPrinterW(xcvName.data(), &xcv, &admin));
    // Starts at 1 so that the 0 expected below must have been written by the call.
    DWORD needed = 1;
    DWORD status = 0;
    EXPECT_TRUE(xcvData(xcv, u"IPAddress", nullptr, 0, nullptr, 0, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(needed, 0u);
    ClosePrinter(xcv);
    FreeLibrary(spooler);

    // The second pass runs after all the ports were made and the Xcv handle was closed, and finds
    // each key gone.
    for (const auto& c : cases) {
        ASSERT_TRUE(ZPlat_DeletePort(c.port));
        const std::u16string path = monitors + c.monitor + u"\\Ports\\" + c.port;
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(ZPlat_AddPort(u"lpd:q", ZPLAT_MONITOR_LPR, nullptr)) << "an LPR port needs its server";
}

// Adds what the job tests need: starting a document, moving the printer to a network port, and
// test bytes in which a misplaced piece shows.
class JobTest : public SpoolerTest {
protected:
    // Returns the job's id, or 0 on failure. No output file is named, so the job goes to the
    // printer's port.
    static DWORD Start(HANDLE h, const char16_t* doc)
    {
        std::u16string d = doc;
        DOC_INFO_1W info{d.data(), nullptr, nullptr};
        return StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
    }
    // Points the printer of an administrator's handle at a new Standard TCP/IP port of `address`
    // (its jobs then stay in the state folder), with `devmode` as its DEVMODE when given.
    void UseNetworkPort(HANDLE h, const std::u16string& address, std::string* devmode = nullptr)
    {
        std::u16string port = u"IP_" + address;
        ASSERT_TRUE(ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_TCPIP, address.c_str()));
        // The whole level 2 record is read and written back with one or two pointers changed,
        // which leaves the other settings as they are. port and devmode must live until
        // SetPrinterW returns.
        auto two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 2, b, n, need); });
        reinterpret_cast<PRINTER_INFO_2W*>(two.data())->pPortName = port.data();
        if (devmode) {
            reinterpret_cast<PRINTER_INFO_2W*>(two.data())->pDevMode = reinterpret_cast<LPDEVMODEW>(devmode->data());
        }
        // An ASSERT ends only this helper; the calling test goes on.
        ASSERT_TRUE(SetPrinterW(h, 2, two.data(), 0));
    }
    static std::string Pattern(size_t n)
    {
        std::string s(n, '\0');
        for (size_t i = 0; i < n; ++i) {
            // 131 is odd, so each row of 256 bytes holds every value once, and i / 256 shifts the
            // next row by one: byte 0 is 0, byte 1 is 131 and byte 256 is 1. Neighbouring rows
            // therefore differ, and a lost or moved piece shows.
            s[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
        }
        return s;
    }
};

// The finished job becomes its port file: on the state's file system the spool file itself is put in
// place (the port file is the very file the job was spooled to, of one link, owner-only, nothing left
// beside it), on another file system it is copied. A port file that now holds something other than a
// job (neither empty nor beginning with a job's start) is refused and left as it is, and the job's
// bytes are kept in its own file.
TEST_F(JobTest, TheFinishedJobIsHandedToItsPortFile)
{
    // Begins with a job's start, so the port file one round leaves behind counts as a job in the
    // next. With more than 300000 bytes it is larger than the 64 KiB the spooler gathers.
    const std::string job = "\x1B%-12345X@PJL\r\n" + Pattern(300000);
    const std::string jobs = std::string(ZPlat_GetStateDir()) + "/jobs/";
    // What one printed job leaves to check. error is meaningful only when ok is FALSE.
    struct Printed {
        BOOL ok = FALSE;
        DWORD error = 0;
        DWORD id = 0;
        ino_t spooled = 0;  // the spool file's, just before the end
    };
    const auto print = [&] {
        Printed p;
        // The handle is opened anew for each job, so a change of the printer's port made in
        // between applies to it.
        HANDLE h = testkit::OpenTestPrinter();
        p.id = Start(h, u"Handed over");
        DWORD written = 0;
        std::string bytes = job;
        EXPECT_TRUE(WritePrinter(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written));
        struct stat st {};
        // Must be read before EndDocPrinter, since the .spl name is gone once the job is
        // delivered.
        EXPECT_EQ(stat((jobs + std::to_string(p.id) + ".spl").c_str(), &st), 0);
        p.spooled = st.st_ino;
        p.ok = EndDocPrinter(h);
        // Taken at once, before ClosePrinter can change the last error.
        p.error = GetLastError();
        ClosePrinter(h);
        return p;
    };
    const auto entries = [](const std::string& folder) {
        std::vector<std::string> names;
        // The folder's order is not fixed; the lists compared here have a single name, so nothing
        // needs sorting.
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            names.push_back(e.path().filename().string());
        }
        return names;
    };
    const std::string name = portFile_.substr(portFile_.rfind('/') + 1);

    // Over an empty file, a new one and the last job: the spool file itself, put in place.
    for (const char* before : std::initializer_list<const char*>{"", nullptr, "\x1B%-12345X@PJL the last job"}) {
        // A null entry stands for no port file at all, while the empty string stands for a file of
        // 0 bytes.
        SCOPED_TRACE(before ? before : "(no file)");
        if (before) {
            testkit::WriteFileBytes(portFile_, before);
        } else {
            unlink(portFile_.c_str());
        }
        const Printed p = print();
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(testkit::ReadFileBytes(portFile_), job);
        struct stat st {};
        ASSERT_EQ(stat(portFile_.c_str(), &st), 0);
        // The same inode number means that the file was renamed into place; a copy would have a
        // number of its own.
        EXPECT_EQ(st.st_ino, p.spooled) << "moved, not copied";
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The port file must be alone in its folder, so no temporary or backup file may stay
        // behind.
        EXPECT_EQ(entries(portFile_.substr(0, portFile_.rfind('/'))), std::vector<std::string>{name});
        EXPECT_NE(access((jobs + std::to_string(p.id) + ".spl").c_str(), F_OK), 0);
    }

    // A port file that holds something else now: refused, left as it is, the bytes kept.
    testkit::WriteFileBytes(portFile_, "my notes, not a job");
    // The notes lack a job's start, so the spooler must not replace them. The failure comes from
    // EndDocPrinter, after the writes have succeeded.
    const Printed refused = print();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), "my notes, not a job");
    // The undelivered bytes are under the job's id with the ending .prn, no longer .spl.
    EXPECT_EQ(testkit::ReadFileBytes(jobs + std::to_string(refused.id) + ".prn"), job);
    EXPECT_EQ(entries(portFile_.substr(0, portFile_.rfind('/'))), std::vector<std::string>{name});

    // A port on another file system (the shared-memory one): the bytes are copied there.
    std::string other = "/dev/shm/zuntar-port-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so other holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(other.data()), nullptr);
    const std::string otherPort = other + "/far.prn";
    WCHAR windows[1024];
    ZPlat_ToWindowsPath(otherPort.c_str(), windows, 1024);
    // A local port is named by its file and takes no address, hence the null pointer.
    ASSERT_TRUE(ZPlat_AddPort(windows, ZPLAT_MONITOR_LOCAL, nullptr));
    HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    auto two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(admin, 2, b, n, need); });
    // windows must stay valid until SetPrinterW has taken over the port's name.
    reinterpret_cast<PRINTER_INFO_2W*>(two.data())->pPortName = windows;
    ASSERT_TRUE(SetPrinterW(admin, 2, two.data(), 0));
    ClosePrinter(admin);
    const Printed far = print();
    EXPECT_TRUE(far.ok) << far.error;
    EXPECT_EQ(testkit::ReadFileBytes(otherPort), job);
    struct stat st {};
    ASSERT_EQ(stat(otherPort.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries(other), std::vector<std::string>{"far.prn"});
    // After a copy the spool file has to be removed as a separate step, so its absence is checked
    // here too.
    EXPECT_NE(access((jobs + std::to_string(far.id) + ".spl").c_str(), F_OK), 0);
    // This folder lies outside the state folder, so the test removes it itself.
    testkit::RemoveTree(other);
}

// The bytes arrive whole and in order whatever the sizes of the writes: the driver's pieces of a
// few hundred bytes, single bytes, and blocks below, at and above the 64 KiB the spooler gathers
// before it writes, with and without smaller pieces waiting before them.
TEST_F(JobTest, WrittenBytesArriveInThePortFile)
{
    // Starts like a job, so that the spooler may replace it at the end.
    testkit::WriteFileBytes(portFile_, "\x1B%-12345Xprevious job");
    HANDLE h = testkit::OpenTestPrinter();
    DWORD id = Start(h, u"Report.txt");
    ASSERT_NE(id, 0u);
    std::string bytes = "\x1B%-12345X@PJL\r\n" + Pattern(600000);
    // The sizes lie around 65536: 65535 after a few small pieces, 65536 twice in a row, 70000
    // above it, and 700 followed by 64836, which together make exactly 65536. One round is 334195
    // bytes, so the 600015 bytes of the job take the list into a second round.
    constexpr size_t kPieces[] = {512, 512, 1, 65535, 3, 65536, 65536, 512, 70000, 700, 64 * 1024 - 700, 512};
    DWORD written = 0;
    for (size_t at = 0, k = 0; at < bytes.size(); ++k) {
        // The last piece is cut to what is left, so the loop ends exactly at the end of the job.
        DWORD n = static_cast<DWORD>(std::min<size_t>(kPieces[k % std::size(kPieces)], bytes.size() - at));
        // The page has to start before the first write; once at is above 0 the result no longer
        // matters, since a page is already under way.
        ASSERT_TRUE(StartPagePrinter(h) || at);
        ASSERT_TRUE(WritePrinter(h, bytes.data() + at, n, &written));
        ASSERT_EQ(written, n);
        at += n;
    }
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), "\x1B%-12345Xprevious job")
        << "nothing reaches the port before the end";

    auto info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(h, id, 2, b, n, need); });
    auto* j2 = reinterpret_cast<JOB_INFO_2W*>(info.data());
    EXPECT_EQ(j2->JobId, id);
    EXPECT_EQ(std::u16string(j2->pDocument), u"Report.txt");
    EXPECT_EQ(std::u16string(j2->pPrinterName), kPrinter);
    EXPECT_EQ(std::u16string(j2->pDriverName), ZPLAT_SAMPLE_DRIVER_NAME);
    // The size counts all bytes accepted so far, including any the spooler may still be gathering.
    EXPECT_EQ(j2->Size, bytes.size());
    EXPECT_TRUE(j2->Status & JOB_STATUS_SPOOLING);
    EXPECT_EQ(j2->Submitted.wYear, 2026);
    WCHAR user[64];
    DWORD cch = 64;
    ASSERT_TRUE(GetUserNameW(user, &cch));
    EXPECT_EQ(std::u16string(j2->pUserName), user);

    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), bytes);
    struct stat st {};
    ASSERT_EQ(stat(portFile_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The job can still be queried after its end, and its status is then exactly
    // JOB_STATUS_PRINTED, without the spooling flag.
    auto after = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(h, id, 1, b, n, need); });
    EXPECT_EQ(reinterpret_cast<JOB_INFO_1W*>(after.data())->Status, static_cast<DWORD>(JOB_STATUS_PRINTED));
    DWORD needed = 0;
    // No job has this id, which counts as an invalid parameter, even in a size query.
    EXPECT_FALSE(GetJobW(h, id + 1000, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // EndDocPrinter closed the document, so the handle needs a new StartDocPrinterW before it
    // takes bytes again.
    EXPECT_FALSE(WritePrinter(h, bytes.data(), 1, &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
    ClosePrinter(h);
}

// Three ways for a job to end without delivery: aborted by its own handle, cancelled through
// another one, and dropped when its handle closes.
TEST_F(JobTest, AbortedAndCancelledJobsLeaveThePortAlone)
{
    // Need not look like a job, because none of the jobs here gets as far as the port file.
    testkit::WriteFileBytes(portFile_, "previous job");
    HANDLE h = testkit::OpenTestPrinter();
    DWORD written = 0;
    ASSERT_NE(Start(h, u"aborted"), 0u);
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("half"), 4, &written));
    ASSERT_TRUE(AbortPrinter(h));
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), "previous job");

    DWORD id = Start(h, u"cancelled");
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("half"), 4, &written));
    HANDLE other = testkit::OpenTestPrinter();
    // The job is cancelled through a second handle, as another program would do it; the writing
    // handle is not told.
    ASSERT_TRUE(SetJobW(other, id, 0, nullptr, JOB_CONTROL_CANCEL));
    // The writer learns of it at its next write. EndDocPrinter then succeeds without delivering
    // anything and leaves the handle free for the next document.
    EXPECT_FALSE(WritePrinter(h, const_cast<char*>("more"), 4, &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
    EXPECT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), "previous job");

    // Another user's job is not a plain user's to cancel.
    id = Start(h, u"admin's");
    // The job was started by the first user and is still open, so alice meets a live job that is
    // not hers.
    ASSERT_TRUE(testkit::SwitchUser("alice", false));
    HANDLE hers = testkit::OpenTestPrinter();
    EXPECT_FALSE(SetJobW(hers, id, 0, nullptr, JOB_CONTROL_CANCEL));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ClosePrinter(hers);
    ClosePrinter(other);
    ClosePrinter(h);  // closing with a job open throws it away
    EXPECT_EQ(testkit::ReadFileBytes(portFile_), "previous job");
}

// A network port has no file of its own, so the finished bytes are looked for under the job's id.
TEST_F(JobTest, JobsOfNetworkPortsStayInTheStateFolder)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    UseNetworkPort(h, u"192.0.2.7");
    DWORD id = Start(h, u"net");
    std::string bytes = Pattern(4000);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written));
    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(testkit::ReadFileBytes(StateDir() + "/jobs/" + std::to_string(id) + ".prn"), bytes);
    ClosePrinter(h);
}

// Where each finished job went, as the platform tells a program: the port's file, the job's own
// file for a network port, the output file the document named; nothing for a job still spooling,
// an aborted one or a job of another printer.
TEST_F(JobTest, TheJobFileSaysWhereTheBytesWent)
{
    const auto jobFile = [](HANDLE h, DWORD id) {
        // The filler shows whether the call writes an empty string when there is no file;
        // otherwise "untouched" would come back.
        char path[1024] = "untouched";
        const DWORD n = ZPlat_GetJobFile(h, id, path, sizeof path);
        // The return value is the length without the terminator.
        EXPECT_EQ(n, std::string(path).size());
        return std::string(path);
    };
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    DWORD written = 0;
    DWORD id = Start(h, u"to the port");
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("port"), 4, &written));
    EXPECT_EQ(jobFile(h, id), "") << "still spooling";
    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(jobFile(h, id), portFile_);
    char shortBuffer[4];
    // A short buffer gets what fits, 3 characters and a terminator, and the return value is still
    // the full length, so a caller can see that the path was cut.
    EXPECT_EQ(ZPlat_GetJobFile(h, id, shortBuffer, sizeof shortBuffer), portFile_.size());
    EXPECT_EQ(std::string(shortBuffer), portFile_.substr(0, 3));

    const std::string named = StateDir() + "/named.prn";
    WCHAR windowsPath[1024];
    ASSERT_GT(ZPlat_ToWindowsPath(named.c_str(), windowsPath, 1024), 0u);
    std::u16string output = windowsPath, doc = u"to a file";
    // The second field names an output file, which takes the place of the printer's port for this
    // job.
    DOC_INFO_1W info{doc.data(), output.data(), nullptr};
    id = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("file"), 4, &written));
    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(jobFile(h, id), named);
    EXPECT_EQ(testkit::ReadFileBytes(named), "file");

    id = Start(h, u"aborted");
    ASSERT_TRUE(AbortPrinter(h));
    EXPECT_EQ(jobFile(h, id), "");
    // An unknown job also gives 0, like a job with no file; ERROR_INVALID_PARAMETER is what marks
    // it.
    EXPECT_EQ(ZPlat_GetJobFile(h, id + 1000, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // The same handle is used on: the port changes for the jobs started after this.
    UseNetworkPort(h, u"192.0.2.8");
    id = Start(h, u"net");
    ASSERT_TRUE(WritePrinter(h, const_cast<char*>("net"), 3, &written));
    ASSERT_TRUE(EndDocPrinter(h));
    EXPECT_EQ(jobFile(h, id), StateDir() + "/jobs/" + std::to_string(id) + ".prn");
    ClosePrinter(h);
}

// Finished jobs keep no DEVMODE, and only the last "JobHistory" of them to finish are kept (100
// without the value), the older ones with the files they have in the state folder; a printer that
// is removed takes its jobs with it.
TEST_F(JobTest, OnlyTheLastFinishedJobsAreKept)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    std::string dm = DevMode(220, 16, 'j');
    // The DEVMODE is put on the printer so that jobs have one to take over and then lose at their
    // end.
    UseNetworkPort(h, u"192.0.2.10", &dm);
    const auto print = [&] {
        const DWORD id = Start(h, u"job");
        DWORD written = 0;
        EXPECT_TRUE(WritePrinter(h, const_cast<char*>("bytes"), 5, &written));
        EXPECT_TRUE(EndDocPrinter(h));
        return id;
    };
    const auto kept = [&](DWORD id) {
        DWORD needed = 0;
        // The size query fails with ERROR_INSUFFICIENT_BUFFER for a job that exists and with
        // another error for one that does not.
        return GetJobW(h, id, 1, nullptr, 0, &needed) || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    };
    const auto jobFile = [&](DWORD id) { return StateDir() + "/jobs/" + std::to_string(id) + ".prn"; };

    // Aborted below before any other job ends, which makes it the oldest of the finished jobs.
    const DWORD spooling = Start(h, u"still spooling");
    auto info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(h, spooling, 2, b, n, need); });
    EXPECT_NE(reinterpret_cast<JOB_INFO_2W*>(info.data())->pDevMode, nullptr) << "a job in progress keeps it";
    ASSERT_TRUE(AbortPrinter(h));
    std::vector<DWORD> ids;
    // With the aborted one that makes 102 finished jobs. 100 are kept, so the aborted job and
    // ids[0] go, and ids[1] is the oldest one left.
    for (int i = 0; i < 101; ++i) {
        ids.push_back(print());
    }
    EXPECT_FALSE(kept(spooling)) << "the aborted job finished first";
    EXPECT_FALSE(kept(ids[0]));
    EXPECT_TRUE(kept(ids[1]));
    // A file that does not exist reads as empty, and since each job wrote 5 bytes, empty means
    // removed.
    EXPECT_TRUE(testkit::ReadFileBytes(jobFile(ids[0])).empty()) << "its file went with it";
    EXPECT_EQ(testkit::ReadFileBytes(jobFile(ids[1])), "bytes");
    info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(h, ids.back(), 2, b, n, need); });
    EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(info.data())->pDevMode, nullptr) << "a finished job keeps no DEVMODE";

    HKEY key = nullptr;
    // Creates the key or opens it if it is already there.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD three = 3;
    ASSERT_EQ(RegSetValueExW(key, u"JobHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The limit is applied as jobs finish, so one more job is printed to bring the new value into
    // force.
    const DWORD last = print();
    // Ids follow one another: were last 103, then 101, 102 and 103 would stay and the ones before
    // would be gone.
    for (DWORD id = ids[1]; id < last - 2; ++id) {
        EXPECT_FALSE(kept(id)) << id;
    }
    for (DWORD id = last - 2; id <= last; ++id) {
        EXPECT_TRUE(kept(id)) << id;
        EXPECT_EQ(testkit::ReadFileBytes(jobFile(id)), "bytes");
    }

    // Deletes the printer through its open handle; the handle itself still has to be closed
    // afterwards.
    ASSERT_TRUE(DeletePrinter(h));
    for (DWORD id = last - 2; id <= last; ++id) {
        EXPECT_TRUE(testkit::ReadFileBytes(jobFile(id)).empty()) << "removed with the printer";
    }
    ClosePrinter(h);
}

// A port file is written only where nothing else stands: a link put in its place, or another
// user's file, refuses the job's bytes (EndDocPrinter fails), the link and what it points to stay as
// they were, and the bytes are kept in the job's own file, with the reason in the log.
TEST_F(JobTest, APortFileIsTheUsersOwnRegularFile)
{
    std::vector<std::string> logged;
    // The sink is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the second argument. The vector must outlive the sink, which is why the sink is
    // taken out before the test ends.
    ZPlat_SetLogSink([](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
                     &logged);
    const std::string victim = StateDir() + "/victim";
    testkit::WriteFileBytes(victim, "precious");
    // plant puts the obstacle where the port file would be, and reason is the part of the log line
    // that explains the refusal.
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"a symbolic link", [&] { ASSERT_EQ(symlink(victim.c_str(), portFile_.c_str()), 0); },
         "it is a symbolic link (name the file it points to)"},
        {"a hard link", [&] { ASSERT_EQ(link(victim.c_str(), portFile_.c_str()), 0); },
         "it has other hard links, which would keep the old contents"},
    };
    // Giving a file to another user takes root's rights, so this case is added only then; that is
    // also why its text can name user id 0.
    if (testkit::RunningAsRoot()) {
        cases.push_back({"another user's file",
                         [&] {
                             testkit::WriteFileBytes(portFile_, "theirs");
                             ASSERT_TRUE(testkit::SetFileOwner(portFile_, 4242, 4242));
                         },
                         "it belongs to user id 4242, not to you (0)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the obstacle of the round before. For a link this removes the link only and
        // leaves the victim in place.
        unlink(portFile_.c_str());
        c.plant();
        logged.clear();
        HANDLE h = testkit::OpenTestPrinter();
        const DWORD id = Start(h, u"refused");
        DWORD written = 0;
        // Writing succeeds, because the bytes go to the spool file; the port file is examined only
        // at the end of the document.
        ASSERT_TRUE(WritePrinter(h, const_cast<char*>("job bytes"), 9, &written));
        EXPECT_FALSE(EndDocPrinter(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        ClosePrinter(h);
        EXPECT_EQ(testkit::ReadFileBytes(victim), "precious");
        const std::string kept = StateDir() + "/jobs/" + std::to_string(id) + ".prn";
        EXPECT_EQ(testkit::ReadFileBytes(kept), "job bytes");
        // Exactly one line per refusal, so the reason is neither lost nor repeated.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "job " + std::to_string(id) + " was not delivered: cannot write " + portFile_ + ": " +
                                 c.reason + "; its bytes are kept in " + kept)
            << logged[0];
    }
    ZPlat_SetLogSink(nullptr, nullptr);
}

// Calls with a good handle and then with a bad name, telling the two failures apart by their
// error.
TEST_F(SpoolerTest, DocumentPropertiesGoesToTheConfigurationDll)
{
    HANDLE h = testkit::OpenTestPrinter();
    // The configuration DLL has no DrvDocumentProperties yet: a clean failure, not a crash.
    SetLastError(0);
    LONG rc = DocumentPropertiesW(nullptr, h, nullptr, nullptr, nullptr, 0);
    if (rc < 0) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    } else {
        EXPECT_GT(rc, 0) << "once the export exists, the size of the driver's DEVMODE";
    }
    ClosePrinter(h);
    std::u16string missing = u"No such printer";
    // Without a handle the printer is looked up by name. The result is then -1, and the error
    // names the unknown printer.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, missing.data(), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

// Adds a second printer, goes through the ways adding can fail, and then removes both to see what
// remains.
TEST_F(SpoolerTest, PrintersComeAndGo)
{
    std::u16string name = u"Office", driver = ZPLAT_SAMPLE_DRIVER_NAME, port = u"IP_192.0.2.8";
    // The port has to exist before a printer can be added to it.
    ASSERT_TRUE(ZPlat_AddPort(port.c_str(), ZPLAT_MONITOR_TCPIP, u"192.0.2.8"));
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pDriverName = driver.data();
    info.pPortName = port.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
    std::u16string badPort = u"LPT9:", badName = u"a\\b", nodriver = u"Other driver";
    // Each row breaks the call in a way that must be recognized first. The second has an unknown
    // driver as well as a name in use, and the name decides the error.
    const struct {
        LPWSTR name, driver, port;
        DWORD error;
    } bad[] = {
        {badName.data(), driver.data(), port.data(), ERROR_INVALID_PRINTER_NAME},
        {info.pPrinterName, nodriver.data(), port.data(), ERROR_PRINTER_ALREADY_EXISTS},
    };
    for (const auto& b : bad) {
        PRINTER_INFO_2W i2{};
        i2.pPrinterName = b.name;
        i2.pDriverName = b.driver;
        i2.pPortName = b.port;
        EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&i2)), nullptr);
        EXPECT_EQ(GetLastError(), b.error);
    }
    // A name not yet used, so that the checks get past it: first the port is wrong and the driver
    // right, then the other way round.
    std::u16string other = u"Other";
    PRINTER_INFO_2W i3{};
    i3.pPrinterName = other.data();
    i3.pDriverName = driver.data();
    i3.pPortName = badPort.data();
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&i3)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
    i3.pPortName = port.data();
    i3.pDriverName = nodriver.data();
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&i3)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));

    DWORD needed = 0, count = 0;
    // Fetch does not fit here, because this call also reports a count, so the size query is
    // written out.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count));
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &count));
    ASSERT_EQ(count, 2u);
    // The second record is the second printer added.
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_4W*>(buf.data())[1].pPrinterName), name);

    WCHAR def[64];
    DWORD cch = 64;
    ASSERT_TRUE(GetDefaultPrinterW(def, &cch));
    EXPECT_EQ(std::u16string(def), kPrinter);
    // The default moves to "Office" first, so deleting the sample printer next does not take the
    // default with it.
    ASSERT_TRUE(SetDefaultPrinterW(u"office"));
    HANDLE first = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_TRUE(DeletePrinter(first));
    // The handle stays open after its printer is gone and reports ERROR_PRINTER_DELETED until it
    // is closed.
    EXPECT_FALSE(GetPrinterW(first, 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
    ClosePrinter(first);
    ASSERT_TRUE(DeletePrinter(h));
    ClosePrinter(h);
    // cch is both the room and the length returned, so it is set again before its second use.
    cch = 64;
    // With the last printer gone no other can take its place as the default.
    EXPECT_FALSE(GetDefaultPrinterW(def, &cch));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office", 0,
                            KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "the printer's data went with it";
    // A port does not go with its printers and is deleted on its own, once none of them uses it.
    EXPECT_TRUE(ZPlat_DeletePort(port.c_str()));
}

// Whether there is a printer, and which one becomes the default when the default goes, are asked
// of the printers' ids alone: no record of a printer the command does not name is read (here,
// Annex's damaged DEVMODE, which reading it would report in the log), so that the cost of a
// command that names one printer does not grow with the printers of the state.
TEST_F(SpoolerTest, TheDefaultPrinterIsFoundWithoutReadingTheOthers)
{
    // The sample printer from SetUp is older than both of these, which decides the default chosen
    // at the end.
    for (const char16_t* name : {u"Office", u"Annex"}) {
        ASSERT_FALSE(testkit::MakeSamplePrinter(name).empty());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((StateDir() + "/zuntar.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Written straight into the database, because SetPrinterW would refuse a DEVMODE of 3 bytes.
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE printers SET devmode = x'010203' WHERE name = 'Annex'", -1, &s, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    // The statement is finalized before the close, since sqlite3_close refuses a connection that
    // still has one.
    sqlite3_finalize(s);
    sqlite3_close(db);

    std::vector<std::string> logged;
    ZPlat_SetLogSink([](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
                     &logged);
    BOOL created = TRUE;
    // There are printers already, so the call succeeds without making one; created starts as TRUE
    // to show that it was set.
    EXPECT_TRUE(ZPlat_EnsureDefaultPrinter(testkit::DriverDirW().c_str(), &created));
    EXPECT_FALSE(created);
    ASSERT_TRUE(SetDefaultPrinterW(u"Office"));
    HANDLE office = testkit::OpenTestPrinter(u"Office", PRINTER_ALL_ACCESS);
    ASSERT_NE(office, nullptr);
    // Office is the default at this point, so its deletion forces the choice of a new one, with
    // the damaged Annex among the candidates.
    ASSERT_TRUE(DeletePrinter(office));
    ClosePrinter(office);
    WCHAR def[64];
    DWORD cch = 64;
    ASSERT_TRUE(GetDefaultPrinterW(def, &cch));
    EXPECT_EQ(std::u16string(def), kPrinter) << "the oldest printer left";
    ZPlat_SetLogSink(nullptr, nullptr);
    // Reading Annex's record would have left a line in the log. The text after << is evaluated
    // only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// DEVMODEs read back from the database are checked as a caller's are: one whose sizes do not match
// its stored bytes reads as none (printer, per-user and job DEVMODEs alike), with the reason in the
// log, so that GetPrinterW and a read-modify-write through SetPrinterW stay inside their buffers.
TEST_F(JobTest, DamagedStoredDevModesReadAsNone)
{
    HANDLE h = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
    ASSERT_NE(h, nullptr);
    std::string good = DevMode(220, 16, 'g');
    PRINTER_INFO_9W nine{reinterpret_cast<LPDEVMODEW>(good.data())};
    // Stores a DEVMODE for the current user, so that there is a row in user_devmodes to damage.
    ASSERT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&nine), 0));
    // Stays in progress until the end of the test, because a finished job would have no DEVMODE
    // left to read.
    const DWORD job = Start(h, u"Doc");
    ASSERT_NE(job, 0u);

    std::vector<std::string> logged;
    ZPlat_SetLogSink([](const char* line, void* to) { static_cast<std::vector<std::string>*>(to)->push_back(line); },
                     &logged);
    std::string huge = DevMode(220, 0, 'h');
    const WORD most = 0xFFFF;
    // Claims 65535 + 65535 = 131070 bytes in a block of 220, so a reader that believed the fields
    // would run far past its end.
    std::memcpy(&huge[68], &most, 2);
    std::memcpy(&huge[70], &most, 2);
    std::string cut = DevMode(220, 10, 'c');
    // The sizes still say 220 + 10 = 230 bytes, but 229 are left.
    cut.pop_back();
    // The blocks fail at different points: 3 and 71 bytes end before the size fields do, at byte
    // 72, and the rest have readable sizes that disagree with the length. good with one byte added
    // is 237 bytes against a stated 236, so surplus counts as damage too.
    const struct {
        const char* what;
        std::string blob;
    } cases[] = {
        {"3 bytes", "\x01\x02\x03"},
        {"71 bytes", std::string(71, '\xDC')},
        {"sizes 0xFFFF + 0xFFFF in 220 bytes", huge},
        {"one byte short of its sizes", cut},
        {"one byte more than its sizes", good + "x"},
    };
    for (const auto& c : cases) {
        sqlite3* db = nullptr;
        // A connection of its own, opened and closed in each round, so the change is complete
        // before the spooler reads.
        ASSERT_EQ(sqlite3_open((StateDir() + "/zuntar.db").c_str(), &db), SQLITE_OK);
        for (const char* sql : {"UPDATE printers SET devmode = ?", "UPDATE user_devmodes SET devmode = ?",
                                "UPDATE jobs SET devmode = ?"}) {
            sqlite3_stmt* s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
            // SQLITE_TRANSIENT makes SQLite take a copy of the blob for itself.
            sqlite3_bind_blob(s, 1, c.blob.data(), static_cast<int>(c.blob.size()), SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sql;
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        // From here the log holds only what reading this round's block brings up.
        logged.clear();

        // Level 2 can draw on the user's DEVMODE or the printer's, level 8 reads the printer's and
        // level 9 the user's; with both damaged, all three must give a null pointer.
        for (DWORD level : {2u, 8u, 9u}) {
            auto rec = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, level, b, n, need); });
            LPDEVMODEW dm = level == 2   ? reinterpret_cast<PRINTER_INFO_2W*>(rec.data())->pDevMode
                            : level == 8 ? reinterpret_cast<PRINTER_INFO_8W*>(rec.data())->pDevMode
                                         : reinterpret_cast<PRINTER_INFO_9W*>(rec.data())->pDevMode;
            EXPECT_EQ(dm, nullptr) << c.what << ", level " << level;
        }
        auto jobInfo = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetJobW(h, job, 2, b, n, need); });
        EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(jobInfo.data())->pDevMode, nullptr) << c.what;
        auto two = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 2, b, n, need); });
        // The record now carries a null DEVMODE, and writing it back must be accepted.
        EXPECT_TRUE(SetPrinterW(h, 2, two.data(), 0)) << c.what << ": read, changed nothing, written back";

        ASSERT_FALSE(logged.empty()) << c.what;
        // Fetch makes its call several times, so the number of lines is left open and each line is
        // checked for its content and the blob's true size.
        for (const std::string& line : logged) {
            EXPECT_NE(line.find("DEVMODE"), std::string::npos) << line;
            EXPECT_NE(line.find("damaged (" + std::to_string(c.blob.size()) + " bytes"), std::string::npos) << line;
        }
        // At least one line has to name the printer.
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("printer \"VORANTHEX QLM720_2ND\"") != std::string::npos;
        }));
    }
    ZPlat_SetLogSink(nullptr, nullptr);

    // A whole one reads back as it was stored.
    PRINTER_INFO_8W eight{reinterpret_cast<LPDEVMODEW>(good.data())};
    // A valid block stored over the damaged one has to bring the printer's DEVMODE back.
    ASSERT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&eight), 0));
    auto rec = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(h, 8, b, n, need); });
    LPDEVMODEW dm = reinterpret_cast<PRINTER_INFO_8W*>(rec.data())->pDevMode;
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dm), good.size()), good);
    // Ends the job started at the top, which was held open on purpose.
    AbortPrinter(h);
    ClosePrinter(h);
}

}  // namespace
